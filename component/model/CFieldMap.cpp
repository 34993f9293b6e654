/*
 * Holds a project's field-map package and fills it from the project server through late-bound
 * calls. LoadFieldMap chooses the stored or the empty map by the project's id, and both routes
 * pass the server's answer through SetPackage, which alone replaces the package. The member table
 * offers loading and package access to callers by name.
 */
#include "CFieldMap.h"

#include "CProject.h"
#include "contract/projectserver.h"
#include "platform/MMTS.h"

#include "automation/automationerror.h"
#include "automation/registry.h"

namespace R2OZAVurevuv {

using namespace automation;

Variant CFieldMap::GetPackage() const
{
    return m_vctPackage ? Variant(m_vctPackage) : Variant::nothing();
}

bool CFieldMap::SetPackage(const Variant &vctPackage)
{
    // Tested first, so that clearing the package counts as success and is not refused as a value
    // that is no vector.
    if (vctPackage.isNothing()) {
        m_vctPackage = nullptr;
        return true;
    }
    const auto vector = vctPackage.objectAs<Vector>();
    if (!vector)
        return false;
    m_vctPackage = vector;
    return true;
}

bool CFieldMap::LoadFieldMap()
{
    // The lock keeps the project alive until the load has ended; if it is already gone, there is
    // nothing to load for.
    const std::shared_ptr<CProject> objProject = m_objProject.lock();
    if (!objProject)
        return false;
    if (objProject->FInterID() < 1)
        LoadEmptyFieldMap(*objProject);
    else
        LoadStoredFieldMap(*objProject);
    return true;
}

void CFieldMap::LoadStoredFieldMap(const CProject &objProject)
{
    try {
        holdServerAnswer(
            projectserver::project::GetFieldMap,
            projectserver::project::getFieldMapArgs(MMTS::GetPropsString(), objProject.FInterID()));
    } catch (const std::exception &) {
    }
}

void CFieldMap::LoadEmptyFieldMap(const CProject &objProject)
{
    try {
        holdServerAnswer(
            projectserver::project::GetEmptyFieldMap,
            projectserver::project::getEmptyFieldMapArgs(MMTS::GetPropsString(), objProject.ProjectType()));
    } catch (const std::exception &) {
    }
}

// Calls the server and holds its answer as the package; an answer that is no vector (nor
// Nothing) raises 13 and leaves the held package as it was.
void CFieldMap::holdServerAnswer(const QString &member, Arguments args)
{
    const ObjectPtr objServer = CreateObject(projectserver::ProjectProgId);
    const Variant answer = objServer->invoke(member, CallKind::Method, args);
    if (!SetPackage(answer))
        throw AutomationError::runtime(error::TypeMismatch, typeName());
}

const MemberTable<CFieldMap> &CFieldMap::members()
{
    // Built on first use and shared by all instances; each handler receives its instance as self.
    static const MemberTable<CFieldMap> table = [] {
        MemberTable<CFieldMap> t;
        t.method(QStringLiteral("GetPackage"), 0, 0,
                 [](CFieldMap &self, Arguments &) { return self.GetPackage(); });
        t.method(QStringLiteral("SetPackage"), 1, 1,
                 [](CFieldMap &self, Arguments &args) { return Variant(self.SetPackage(args.at(0))); });
        // The empty getter and value setter leave a property that can be assigned an object but
        // not read.
        t.property(QStringLiteral("Project"), {}, {}, [](CFieldMap &self, Arguments &, const Variant &value) {
            // Without this test a wrong object would turn into a null pointer and silently detach
            // the map from its project.
            if (!value.isNothing() && !value.objectAs<CProject>())
                throw AutomationError::runtime(error::TypeMismatch, self.typeName());
            self.setProject(value.objectAs<CProject>());
        });
        t.method(QStringLiteral("LoadFieldMap"), 0, 0,
                 [](CFieldMap &self, Arguments &) { return Variant(self.LoadFieldMap()); });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
