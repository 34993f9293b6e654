#include "automation/automationerror.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/ignoringerrors.h"
#include "platform/modRBLogMsg.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Saving what the window holds: the checks in their order, the server call, the tree node.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

namespace {

// A failed check of the save, with the detail the user is shown.
struct SaveRefused
{
    QString detail;
};

QString backupText(const CProject &objProject)
{
    const std::shared_ptr<CProject> objBackup = objProject.GetBackupProject();
    return objBackup ? objBackup->ToString() : QString();
}

} // namespace

bool frmPDMProject::Save()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.Save"));
    if (m_sEditState == u"OK" || m_sNodeKey.isEmpty())
        return false;
    if (m_sCurrentID == RootKey && m_sEditState == u"MODIFY")
        return false;
    try {
        tvwProjectName->setFocus();
        if (SaveProjectData() && m_ITaskID > 0) {
            MNetControl::ReleaseFunc(m_ITaskID);
            m_ITaskID = 0;
        }
        EndProcLog(hLog, 0);
        return true;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return false;
    }
}

bool frmPDMProject::SaveProjectData()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.SaveProjectData"));
    std::shared_ptr<CProject> objBeforeCopy;
    try {
        const QString sStoredName = m_objProject->ProjectName();
        ProcLogInfo(hLog, QStringLiteral("[Before Save]Project={%1}").arg(m_objProject->ToString()));
        ProcLogInfo(hLog, QStringLiteral("[Before Save]BackupProject={%1}").arg(backupText(*m_objProject)));
        if (!ValidateProjectName(txtName->text(), sStoredName))
            return false;
        if (txtTemplate->text().isEmpty())
            throw SaveRefused{MMTS::LoadLocalString(QStringLiteral("模板文件的路径不能为空!"))};
        if (cboSource->text().isEmpty())
            throw SaveRefused{MMTS::LoadLocalString(QStringLiteral("字段来源不能为空!"))};
        if (!ValidateFieldMap())
            return false;
        // What a failure puts back: the project as it stood just before the window was copied
        // into it, with what the change handlers wrote (template, sheet, type).
        objBeforeCopy = m_objProject->Clone();
        GetProjectData();
        const qint32 lFInterID = m_objProject->SaveProject();
        if (lFInterID <= 0)
            throw SaveRefused{};
        const QString sKey = QStringLiteral("%1 %2").arg(lFInterID).arg(RootKey);
        const QString sText = modPDM::TreeNodeText(m_objProject->ProjectName(), m_objProject->ProjectType());
        if (m_sEditState == u"ADD") {
            AddTreeNode(sKey, sText, RootKey);
        } else {
            try {
                tvwProjectName->setText(sKey, sText);
            } catch (const std::exception &) {
                MMTS::MsgBox(QStringLiteral("显示数据出错！"), suite::messagebox::Critical);
            }
        }
        ProcLogInfo(hLog, QStringLiteral("[After Save]Project={%1}").arg(m_objProject->ToString()));
        ProcLogInfo(hLog, QStringLiteral("[After Save]BackupProject={%1}").arg(backupText(*m_objProject)));
        m_sEditState = QStringLiteral("OK");
        EndProcLog(hLog, 0);
        return true;
    } catch (const SaveRefused &refused) {
        RestoreBeforeSave(objBeforeCopy);
        ReportSaveFailure(hLog, refused.detail);
    } catch (const std::exception &failure) {
        RestoreBeforeSave(objBeforeCopy);
        ReportSaveFailure(hLog, MMTS::LoadLocalString(errorInfo(failure).description));
    }
    return false;
}

void frmPDMProject::RestoreBeforeSave(const std::shared_ptr<CProject> &objBeforeCopy)
{
    // Before the window was copied in there is nothing to undo: the project holds what the
    // change handlers wrote, which the controls still show.
    if (objBeforeCopy)
        ignoringErrors([&] { m_objProject->SetPackage(objBeforeCopy->GetPackage()); });
}

void frmPDMProject::ReportSaveFailure(qint32 hLog, const QString &sDetail)
{
    EndProcLog(hLog, 1);
    const QString sShown = sDetail.isEmpty() ? QString() : QStringLiteral("\r\n") + sDetail;
    ignoringErrors([&] {
        MMTS::MsgBox(MMTS::LoadLocalString(QStringLiteral("保存出错，请重新试过！")) + sShown,
                     suite::messagebox::Information);
    });
}

bool frmPDMProject::ValidateProjectName(const QString &sName, const QString &sStoredName)
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.ValidateProjectName"));
    if (sName == sStoredName && !sName.isEmpty())
        return true;
    try {
        qint32 lErrType = 0;
        QString sWarning;
        const bool bValid = m_objProject->ValidateProjectName(sName, lErrType, sWarning);
        EndProcLog(hLog, 0);
        if (bValid)
            return true;
        MMTS::MsgBox(sWarning.isEmpty() ? QStringLiteral("检查方案名称错误") : sWarning,
                     suite::messagebox::Information);
        return false;
    } catch (const std::exception &) {
        EndProcLog(hLog, 1);
        return false;
    }
}

} // namespace R2OZAVurevuv
