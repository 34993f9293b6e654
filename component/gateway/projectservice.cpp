/*
 * Each method opens a log scope, builds its arguments with the MMTS property string and sends them
 * through callServer, which creates a server object for that one call. Listing, loading, saving
 * and deleting turn a failure into Nothing, false or 0, so their callers need no handler but learn
 * no cause. Loading and saving also change the state of the object, and they call BackupProject
 * only after the exchange has succeeded.
 */
#include "model/CProject.h"

#include "contract/projectserver.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/registry.h"

// The project calls of CProject: listing, loading, saving and deleting on the project server.
namespace R2OZAVurevuv {

using namespace automation;
namespace server = projectserver::project;

namespace {

Variant callServer(const QString &member, Arguments args)
{
    const ObjectPtr objServer = CreateObject(projectserver::ProjectProgId);
    return objServer->invoke(member, CallKind::Method, args);
}

} // namespace

Variant CProject::GetProjectList(qint32 lFInterID)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.GetProjectList"));
        const Variant rsList =
            callServer(server::GetProjectList, server::getProjectListArgs(MMTS::GetPropsString(), lFInterID));
        // Nothing is accepted as an answer and passed on. Anything else that is not a Recordset
        // raises a type mismatch, which the catch below turns into Nothing, so the caller gets a
        // Recordset or Nothing.
        if (!rsList.isNothing() && !rsList.objectAs<Recordset>())
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        return rsList;
    } catch (const std::exception &) {
        return Variant::nothing();
    }
}

bool CProject::LoadProject(qint32 lFInterID)
{
    try {
        ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.LoadProject"));
        const Variant dctPackage =
            callServer(server::LoadProject, server::loadProjectArgs(MMTS::GetPropsString(), lFInterID));
        if (!dctPackage.isObject())
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        // A refusal by SetPackage raises no exception, so the scope has to be told of the failure
        // explicitly, and no backup is made.
        if (SetPackage(dctPackage)) {
            BackupProject();
            return true;
        }
        logScope.fail();
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

qint32 CProject::SaveProject()
{
    try {
        ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.SaveProject"));
        const qint32 lFInterID = CLng(
            callServer(server::SaveProject, server::saveProjectArgs(MMTS::GetPropsString(), GetPackage())));
        // Only an id from 1 upwards counts as saved: 57 is stored and returned, while 0 or -1
        // gives 0 and leaves m_lFInterID and the backup as they were.
        if (lFInterID >= 1) {
            m_lFInterID = lFInterID;
            BackupProject();
            return lFInterID;
        }
        logScope.fail();
        return 0;
    } catch (const std::exception &) {
        return 0;
    }
}

bool CProject::DeleteProject(qint32 lFInterID)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.DeleteProject"));
        return CBool(
            callServer(server::DeleteProject, server::deleteProjectArgs(MMTS::GetPropsString(), lFInterID)));
    } catch (const std::exception &) {
        return false;
    }
}

void CProject::SyncItemCustomField()
{
    // A failure of the server goes to the caller and the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.SyncItemCustomField"),
                                ProcLogScope::LeaveOpenOnError);
    callServer(server::SyncItemCustomField, server::syncItemCustomFieldArgs(MMTS::GetPropsString()));
}

} // namespace R2OZAVurevuv
