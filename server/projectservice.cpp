/*
 * Answers a client's calls on projects and field maps. The member table leads from a method name
 * to a private method, which checks the session before it reads any other argument, then asks
 * ProjectStore or FieldCatalogue and wraps the result as a package, a recordset or a plain value.
 * Calls that change projects also compare the user's rights before the store is touched.
 */
#include "projectservice.h"

#include "arguments.h"
#include "projectpackage.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "contract/projectserver.h"

namespace server {

using automation::Arguments;
using automation::Variant;
namespace member = projectserver::project;

namespace {

const QString &source()
{
    return projectserver::ProjectProgId;
}

// The page a row belongs to, for the filter in getFieldMap; a row without the entry counts as page
// 1.
qint32 pageOf(const automation::Dictionary &fieldRow)
{
    try {
        return automation::CLng(fieldRow.value(projectserver::row::FPage, qint32(1)));
    } catch (const automation::AutomationError &) {
        // An FPage that cannot be converted gives 0, which matches no requested page, as the
        // filter runs only for pages above 0. Such a row is still answered when no page is asked
        // for, and does not make the whole call fail.
        return 0;
    }
}

} // namespace

// Members are initialised in the order the class declares them, so m_projects copies the pointer
// before m_catalogue takes it over. Declaring them the other way round would leave the store with
// an empty pointer.
ProjectService::ProjectService(std::shared_ptr<Database> database, CallerSession caller)
    : m_caller(std::move(caller)), m_projects(database), m_catalogue(std::move(database))
{}

void ProjectService::checkSession(const Arguments &args) const
{
    m_caller.check(loginArgument(args, source()), source());
}

// Like checkSession, but for methods that need the user's rights afterwards.
SessionUser ProjectService::caller(const Arguments &args) const
{
    return m_caller.verify(loginArgument(args, source()), source());
}

void ProjectService::requireRight(const SessionUser &user, qint32 mask, const QString &what)
{
    // Comparing with the mask, not with zero, demands all its bits: rights 2 against mask 6 leave
    // 2 and are refused.
    if ((user.rights & mask) != mask)
        throw automation::AutomationError(
            projectserver::errors::NoRight,
            QStringLiteral("The user \"%1\" has no right to %2").arg(user.userName, what), source());
}

qint32 ProjectService::idArgument(const Variant &value) const
{
    return longArgument(value, QStringLiteral("FInterID"), source());
}

Variant ProjectService::getProjectList(const Arguments &args) const
{
    checkSession(args);
    // A missing id becomes 0, which lists all projects.
    const qint32 id = idArgument(automation::optionalArg(args, 1, qint32(0)));
    using FieldType = automation::Recordset::FieldType;
    auto list = automation::Recordset::create();
    list->appendField(projectserver::projectlist::FInterID, qint32(FieldType::Integer));
    list->appendField(projectserver::projectlist::FName, qint32(FieldType::VarWChar), 255);
    list->appendField(projectserver::projectlist::FProjectType, qint32(FieldType::Integer));
    list->open();
    // The values follow the order in which the fields were appended above.
    for (const ProjectRecord &project : m_projects.list(id))
        list->appendRecord({project.id, project.name, project.type});
    return list;
}

Variant ProjectService::loadProject(const Arguments &args) const
{
    checkSession(args);
    const std::optional<StoredProject> project = m_projects.load(idArgument(args.at(1)));
    return project ? makeProjectPackage(*project) : Variant::nothing();
}

Variant ProjectService::saveProject(const Arguments &args) const
{
    const SessionUser user = caller(args);
    const ReceivedPackage received = readProjectPackage(args.at(1));
    // The id decides which right is needed, so the package is read first. The test has to stay the
    // same as the one in ProjectStore::save: were they to differ, an insert could pass with the
    // right to modify, or the reverse.
    if (received.record.id < 1)
        requireRight(user, projectserver::rights::NewProject, QStringLiteral("save a new project"));
    else
        requireRight(user, projectserver::rights::ModifyProject, QStringLiteral("modify a project"));
    return m_projects.save(received.record, received.rows);
}

Variant ProjectService::deleteProject(const Arguments &args) const
{
    const SessionUser user = caller(args);
    const qint32 id = idArgument(args.at(1));
    requireRight(user, projectserver::rights::DeleteProject, QStringLiteral("delete a project"));
    return m_projects.remove(id);
}

Variant ProjectService::validateProjectName(const Arguments &args) const
{
    checkSession(args);
    // The answer reserves nothing: another client may take the name before this one saves, and
    // saveProject then answers 0.
    return m_projects.nameIsFree(textArgument(args.at(1), QStringLiteral("The project name"), source()));
}

Variant ProjectService::syncItemCustomField(const Arguments &args) const
{
    checkSession(args);
    m_catalogue.syncItemCustomFields();
    return {};
}

Variant ProjectService::getFieldMap(const Arguments &args) const
{
    checkSession(args);
    const qint32 id = idArgument(args.at(1));
    const qint32 page =
        longArgument(automation::optionalArg(args, 2, qint32(0)), QStringLiteral("The page"), source());
    FieldRows rows = m_projects.rows(id);
    // Page 0 or below keeps all rows. With page 2, rows whose FPage is 2 stay and those without an
    // FPage, counted as 1, go.
    if (page > 0)
        rows.removeIf([page](const auto &fieldRow) { return pageOf(*fieldRow) != page; });
    return makeFieldMapPackage(rows);
}

Variant ProjectService::getEmptyFieldMap(const Arguments &args) const
{
    checkSession(args);
    const qint32 type = longArgument(args.at(1), QStringLiteral("The project type"), source());
    FieldRows rows;
    for (const CatalogueField &field : m_catalogue.fields(type))
        rows.append(emptyFieldRow(field));
    return makeFieldMapPackage(rows);
}

const automation::MemberTable<ProjectService> &ProjectService::members()
{
    // Built on the first call and shared by all objects; it holds no object, as the one called is
    // passed in as self.
    static const automation::MemberTable<ProjectService> table = [] {
        automation::MemberTable<ProjectService> t;
        const auto bind = [&t](const QString &name, int minArgs, int maxArgs,
                               Variant (ProjectService::*body)(const Arguments &) const) {
            // The member pointer is captured by value because the stored function outlives this
            // call of bind.
            t.method(name, minArgs, maxArgs,
                     [body](ProjectService &self, Arguments &args) { return (self.*body)(args); });
        };
        // The counts include the login at index 0. A minimum of 2 is what lets a method use
        // args.at(1) unchecked; arguments beyond the minimum are read through optionalArg.
        bind(member::GetProjectList, 1, 2, &ProjectService::getProjectList);
        bind(member::LoadProject, 2, 2, &ProjectService::loadProject);
        bind(member::SaveProject, 2, 2, &ProjectService::saveProject);
        bind(member::DeleteProject, 2, 2, &ProjectService::deleteProject);
        bind(member::ValidateProjectName, 2, 2, &ProjectService::validateProjectName);
        bind(member::SyncItemCustomField, 1, 1, &ProjectService::syncItemCustomField);
        bind(member::GetFieldMap, 2, 3, &ProjectService::getFieldMap);
        bind(member::GetEmptyFieldMap, 2, 2, &ProjectService::getEmptyFieldMap);
        return t;
    }();
    return table;
}

} // namespace server
