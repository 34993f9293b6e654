/*
 * Wraps the project server's late-bound methods in typed functions. Each one builds its argument
 * list, sends it through `call`, and then checks or converts the Variant that comes back, so
 * callers work with recordsets, dictionaries, vectors and plain values. No server object is kept
 * between calls, so nothing here depends on an earlier call having been made.
 */
#include "projectserverclient.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "contract/projectserver.h"

namespace projectfiles::serverclient {

using automation::Variant;
namespace member = projectserver::project;

namespace {

// The object is created anew for each call and released on return, so state set on one server
// object is not there for the next call.
Variant call(const QString &name, automation::Arguments args)
{
    const automation::ObjectPtr server = automation::CreateObject(projectserver::ProjectProgId);
    return server->invoke(name, automation::CallKind::Method, args);
}

[[noreturn]] void wrongAnswer(const QString &name, const Variant &answer)
{
    throw automation::AutomationError(automation::error::TypeMismatch,
                                      QStringLiteral("%1 answered %2").arg(name, answer.debugString()),
                                      projectserver::ProjectProgId);
}

// Returns a non-null pointer or raises, which is why callers can dereference the result of
// fieldMap or emptyFieldMap directly.
template <class T> std::shared_ptr<T> objectAnswer(const QString &name, const Variant &answer)
{
    auto object = answer.objectAs<T>();
    if (!object)
        wrongAnswer(name, answer);
    return object;
}

} // namespace

std::shared_ptr<automation::Recordset> projectList(const QString &login)
{
    namespace field = projectserver::projectlist;
    const Variant answer = call(member::GetProjectList, member::getProjectListArgs(login, 0));
    auto list = objectAnswer<automation::Recordset>(member::GetProjectList, answer);
    // The fields are checked once here so that callers can use the indexes to read records without
    // testing for a negative one.
    for (const QString &name : {field::FInterID, field::FName, field::FProjectType}) {
        if (list->fieldIndex(name) < 0)
            wrongAnswer(member::GetProjectList, answer);
    }
    return list;
}

std::shared_ptr<automation::Dictionary> loadProject(const QString &login, qint32 id)
{
    const Variant answer = call(member::LoadProject, member::loadProjectArgs(login, id));
    // Nothing is tested before the kind check, so an absent project comes back as nullptr while an
    // answer of another kind raises an error.
    return answer.isNothing() ? nullptr : objectAnswer<automation::Dictionary>(member::LoadProject, answer);
}

std::shared_ptr<automation::Vector> fieldMap(const QString &login, qint32 id)
{
    return objectAnswer<automation::Vector>(member::GetFieldMap,
                                            call(member::GetFieldMap, member::getFieldMapArgs(login, id)));
}

std::shared_ptr<automation::Vector> emptyFieldMap(const QString &login, qint32 projectType)
{
    return objectAnswer<automation::Vector>(
        member::GetEmptyFieldMap,
        call(member::GetEmptyFieldMap, member::getEmptyFieldMapArgs(login, projectType)));
}

std::shared_ptr<automation::Vector> fieldMapOf(const QString &login, qint32 id,
                                               const automation::Dictionary &project)
{
    // An entry that is missing or holds something other than a Vector gives a null pointer here
    // and leads to the separate GetFieldMap call, not to an error.
    auto rows =
        project.value(projectserver::package::FieldMap, Variant::nothing()).objectAs<automation::Vector>();
    return rows ? rows : fieldMap(login, id);
}

bool nameIsFree(const QString &login, const QString &name)
{
    const Variant answer = call(member::ValidateProjectName, member::validateProjectNameArgs(login, name));
    // Null is ruled out before CBool sees it, so such an answer makes the name count as taken.
    return !answer.isNull() && automation::CBool(answer);
}

qint32 saveProject(const QString &login, const std::shared_ptr<automation::Dictionary> &package)
{
    return automation::CLng(call(member::SaveProject, member::saveProjectArgs(login, package)));
}

// The parameter `call` is only the method name for the error text; inside this function it hides
// the helper of the same name. One element of the wrong kind fails the whole list, so a caller
// does not get a shortened one.
QList<std::shared_ptr<automation::Dictionary>> rowsOf(const automation::Vector &fieldMap, const QString &call)
{
    QList<std::shared_ptr<automation::Dictionary>> rows;
    rows.reserve(fieldMap.count());
    for (const Variant &item : fieldMap.items())
        rows.append(objectAnswer<automation::Dictionary>(call, item));
    return rows;
}

} // namespace projectfiles::serverclient
