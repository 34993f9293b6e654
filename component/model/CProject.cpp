/*
 * Implements a project's type changes, copying, backup and restore, and the table through which
 * late-bound callers reach it by name. State moves as a package: cloning, restoring and clearing
 * all go through GetPackage and SetPackage. The backup is itself a project object, made by Clone,
 * so RestoreProject needs an earlier BackupProject or ClearProject. The table's handlers convert
 * arguments and results and leave the work to the typed methods.
 */
#include "CProject.h"

#include "modPDM.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"

namespace R2OZAVurevuv {

using namespace automation;

// The map cannot be given its project here, because no shared_ptr owns the object during
// construction. Until setProject is called on it, its LoadFieldMap answers False.
CProject::CProject() : m_objFieldMap(std::make_shared<CFieldMap>()) {}

// A new type reloads the field map, since an unstored project's rows depend on it. The type is
// stored before the load because LoadFieldMap reads it back from the project; an unchanged type
// returns early and spares the server call.
void CProject::setProjectType(qint32 lProjectType)
{
    if (lProjectType == m_lProjectType)
        return;
    m_lProjectType = lProjectType;
    // The map can be null, as the late-bound FieldMap property accepts Nothing.
    if (!m_objFieldMap)
        return;
    m_objFieldMap->LoadFieldMap();
}

QString CProject::ProjectTypeName() const
{
    return modPDM::ProjectTypeName(m_lProjectType);
}

// Values go in as they are, without quoting, so a comma inside a name looks like a separator. The
// text suits reading, not parsing back.
QString CProject::ToString() const
{
    return QStringLiteral("FInterID=") + QString::number(m_lFInterID) + QStringLiteral(",ProjectName=") +
           m_sProjectName + QStringLiteral(",Description=") + m_sDescription +
           QStringLiteral(",ProjectType=") + QString::number(m_lProjectType) +
           QStringLiteral(",TemplatePath=") + m_sTemplatePath + QStringLiteral(",Source=") + m_sSource;
}

std::shared_ptr<CProject> CProject::Clone()
{
    // An error goes to the caller untrapped; the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.Clone"),
                                ProcLogScope::LeaveOpenOnError);
    // Only what the package carries reaches the copy; this project's own backup is not handed over
    // here.
    auto objProject = create();
    objProject->SetPackage(GetPackage());
    return objProject;
}

// Keeps a single level: a new backup replaces the one before. If Clone throws, the assignment is
// not reached and the earlier backup stays.
void CProject::BackupProject()
{
    m_objBackup = Clone();
}

void CProject::RestoreProject()
{
    // With no backup made yet this raises, so the caller does not take an unchanged project for a
    // restored one.
    if (!m_objBackup)
        throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
    // The backup is kept, so the project can be restored from it again.
    SetPackage(m_objBackup->GetPackage());
}

void CProject::ClearProject()
{
    // The backup is taken after the new dictionary is in place, so a later RestoreProject returns
    // to the cleared project and not to the one before it.
    SetPackage(CreateObject(QStringLiteral("Platform.Dictionary")));
    BackupProject();
}

} // namespace R2OZAVurevuv

namespace R2OZAVurevuv {

namespace {

// The value is a template argument, so each constant gets a plain function in the form the table
// expects, with no object state read.
template <qint32 value> Variant constant(CProject &, Arguments &)
{
    return Variant(value);
}

// Nothing becomes a null pointer and is allowed; any other value that is no field map raises. The
// type name is written out because no instance is at hand.
std::shared_ptr<CFieldMap> fieldMapArgument(const Variant &value)
{
    if (value.isNothing())
        return nullptr;
    if (auto objFieldMap = value.objectAs<CFieldMap>())
        return objFieldMap;
    throw AutomationError::runtime(error::TypeMismatch, QStringLiteral("CProject"));
}

// Turns a null pointer into Nothing, so a caller can test the result instead of receiving an
// object that is not there.
Variant objectOrNothing(const ObjectPtr &object)
{
    return object ? Variant(object) : Variant::nothing();
}

} // namespace

// The late-bound surface, in the slot order of the class's interface.
const MemberTable<CProject> &CProject::members()
{
    // Built once, on first use. Keep the order of the entries when adding or moving one, since it
    // follows the interface.
    static const MemberTable<CProject> table = [] {
        MemberTable<CProject> t;
        t.method(QStringLiteral("ToString"), 0, 0,
                 [](CProject &self, Arguments &) { return Variant(self.ToString()); });
        t.method(QStringLiteral("BackupProject"), 0, 0, [](CProject &self, Arguments &) {
            self.BackupProject();
            return Variant();
        });
        t.method(QStringLiteral("RestoreProject"), 0, 0, [](CProject &self, Arguments &) {
            self.RestoreProject();
            return Variant();
        });
        t.method(QStringLiteral("GetBackupProject"), 0, 0,
                 [](CProject &self, Arguments &) { return objectOrNothing(self.GetBackupProject()); });
        t.method(QStringLiteral("Clone"), 0, 0,
                 [](CProject &self, Arguments &) { return Variant(self.Clone()); });
        t.method(QStringLiteral("GetPackage"), 0, 0,
                 [](CProject &self, Arguments &) { return self.GetPackage(); });
        // Takes no argument or one; a missing one counts as 0.
        t.method(QStringLiteral("GetProjectList"), 0, 1, [](CProject &self, Arguments &args) {
            return self.GetProjectList(CLng(optionalArg(args, 0, 0)));
        });
        t.method(QStringLiteral("SetPackage"), 1, 1,
                 [](CProject &self, Arguments &args) { return Variant(self.SetPackage(args.at(0))); });
        // lErrType and strWarning are written back only when the name is refused.
        t.method(QStringLiteral("ValidateProjectName"), 1, 3, [](CProject &self, Arguments &args) {
            // The locals take the typed outputs, and the size tests copy back only what the caller
            // passed: with two arguments, a refused name sets args[1] to the error type and the
            // warning text is dropped.
            qint32 lErrType = INVALID_NAME_TYPE_DEFAULT;
            QString strWarning;
            const bool bValid = self.ValidateProjectName(CStr(args.at(0)), lErrType, strWarning);
            if (!bValid && args.size() > 1)
                args[1] = lErrType;
            if (!bValid && args.size() > 2)
                args[2] = strWarning;
            return Variant(bValid);
        });
        t.method(QStringLiteral("ClearProject"), 0, 0, [](CProject &self, Arguments &) {
            self.ClearProject();
            return Variant();
        });
        t.method(QStringLiteral("SaveProject"), 0, 0,
                 [](CProject &self, Arguments &) { return Variant(self.SaveProject()); });
        t.method(QStringLiteral("LoadProject"), 1, 1,
                 [](CProject &self, Arguments &args) { return Variant(self.LoadProject(CLng(args.at(0)))); });
        t.method(QStringLiteral("DeleteProject"), 1, 1, [](CProject &self, Arguments &args) {
            return Variant(self.DeleteProject(CLng(args.at(0))));
        });
        t.method(QStringLiteral("SyncItemCustomField"), 0, 0, [](CProject &self, Arguments &) {
            self.SyncItemCustomField();
            return Variant();
        });
        // The constants have a getter and no setter, so callers can only read them.
        t.property(QStringLiteral("MAX_LENGTH_NAME"), constant<MAX_LENGTH_NAME>);
        t.property(QStringLiteral("MAX_LENGTH_DESCRIPTION"), constant<MAX_LENGTH_DESCRIPTION>);
        t.property(QStringLiteral("INVALID_NAME_TYPE_DEFAULT"), constant<INVALID_NAME_TYPE_DEFAULT>);
        t.property(QStringLiteral("INVALID_NAME_TYPE_OVERLENGTH"), constant<INVALID_NAME_TYPE_OVERLENGTH>);
        t.property(QStringLiteral("INVALID_NAME_TYPE_DUPLICATE"), constant<INVALID_NAME_TYPE_DUPLICATE>);
        t.property(QStringLiteral("INVALID_NAME_TYPE_ZEROLENGTH"), constant<INVALID_NAME_TYPE_ZEROLENGTH>);
        t.property(QStringLiteral("INVALID_NAME_TYPE_QUOTATION"), constant<INVALID_NAME_TYPE_QUOTATION>);
        t.property(
            QStringLiteral("Source"), [](CProject &self, Arguments &) { return Variant(self.Source()); },
            [](CProject &self, Arguments &, const Variant &value) { self.setSource(CStr(value)); });
        t.property(
            QStringLiteral("TemplatePath"),
            [](CProject &self, Arguments &) { return Variant(self.TemplatePath()); },
            [](CProject &self, Arguments &, const Variant &value) { self.setTemplatePath(CStr(value)); });
        // Assignment goes through setProjectType, so a late-bound change of type reloads the field
        // map too.
        t.property(
            QStringLiteral("ProjectType"),
            [](CProject &self, Arguments &) { return Variant(self.ProjectType()); },
            [](CProject &self, Arguments &, const Variant &value) { self.setProjectType(CLng(value)); });
        // As the default member, this is what an expression naming only the project stands for.
        t.property(
             QStringLiteral("FInterID"), [](CProject &self, Arguments &) { return Variant(self.FInterID()); },
             [](CProject &self, Arguments &, const Variant &value) { self.setFInterID(CLng(value)); })
            .defaultMember(QStringLiteral("FInterID"));
        t.property(
            QStringLiteral("Description"),
            [](CProject &self, Arguments &) { return Variant(self.Description()); },
            [](CProject &self, Arguments &, const Variant &value) { self.setDescription(CStr(value)); });
        t.property(
            QStringLiteral("ProjectName"),
            [](CProject &self, Arguments &) { return Variant(self.ProjectName()); },
            [](CProject &self, Arguments &, const Variant &value) { self.setProjectName(CStr(value)); });
        // The value setter is left empty, so the map is assigned by reference only, through the
        // last handler.
        t.property(
            QStringLiteral("FieldMap"),
            [](CProject &self, Arguments &) { return objectOrNothing(self.FieldMap()); }, {},
            [](CProject &self, Arguments &, const Variant &value) {
                self.setFieldMap(fieldMapArgument(value));
            });
        t.property(QStringLiteral("ProjectTypeName"),
                   [](CProject &self, Arguments &) { return Variant(self.ProjectTypeName()); });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
