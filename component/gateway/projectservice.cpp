#include "model/CProject.h"

#include "contract/projectserver.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/registry.h"

// The project calls of CProject: listing, loading, saving and deleting on the project server.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;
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
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.GetProjectList"));
    try {
        const Variant rsList =
            callServer(server::GetProjectList, server::getProjectListArgs(MMTS::GetPropsString(), lFInterID));
        if (!rsList.isNothing() && !rsList.objectAs<Recordset>())
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        EndProcLog(hLog, 0);
        return rsList;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return Variant::nothing();
    }
}

bool CProject::LoadProject(qint32 lFInterID)
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.LoadProject"));
    try {
        const Variant dctPackage =
            callServer(server::LoadProject, server::loadProjectArgs(MMTS::GetPropsString(), lFInterID));
        if (!dctPackage.isObject())
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        if (SetPackage(dctPackage)) {
            BackupProject();
            EndProcLog(hLog, 0);
            return true;
        }
        EndProcLog(hLog, 1);
        return false;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return false;
    }
}

qint32 CProject::SaveProject()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.SaveProject"));
    try {
        const qint32 lFInterID = CLng(
            callServer(server::SaveProject, server::saveProjectArgs(MMTS::GetPropsString(), GetPackage())));
        if (lFInterID >= 1) {
            m_lFInterID = lFInterID;
            BackupProject();
            EndProcLog(hLog, 0);
            return lFInterID;
        }
        EndProcLog(hLog, 1);
        return 0;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return 0;
    }
}

bool CProject::DeleteProject(qint32 lFInterID)
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.DeleteProject"));
    try {
        const bool bDeleted = CBool(
            callServer(server::DeleteProject, server::deleteProjectArgs(MMTS::GetPropsString(), lFInterID)));
        EndProcLog(hLog, 0);
        return bDeleted;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return false;
    }
}

void CProject::SyncItemCustomField()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.SyncItemCustomField"));
    callServer(server::SyncItemCustomField, server::syncItemCustomFieldArgs(MMTS::GetPropsString()));
    EndProcLog(hLog, 0);
}

} // namespace R2OZAVurevuv
