#include "automation/automationerror.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/ignoringerrors.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Saving what the window holds: the checks in their order, the server call, the tree node.
namespace R2OZAVurevuv {

using namespace automation;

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
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.Save"));
    if (m_sEditState == u"OK" || m_sNodeKey.isEmpty()) {
        logScope.leaveOpen(); // Nothing is being edited, so nothing is saved.
        return false;
    }
    if (m_sCurrentID == RootKey && m_sEditState == u"MODIFY") {
        logScope.leaveOpen(); // The root is no project; nothing is saved.
        return false;
    }
    try {
        tvwProjectName->setFocus();
        if (SaveProjectData() && m_ITaskID > 0) {
            MNetControl::ReleaseFunc(m_ITaskID);
            m_ITaskID = 0;
        }
        return true;
    } catch (const std::exception &) {
        logScope.fail();
        return false;
    }
}

bool frmPDMProject::SaveProjectData()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.SaveProjectData"));
    std::shared_ptr<CProject> objBeforeCopy;
    try {
        const QString sStoredName = m_objProject->ProjectName();
        logScope.info(QStringLiteral("[Before Save]Project={%1}").arg(m_objProject->ToString()));
        logScope.info(QStringLiteral("[Before Save]BackupProject={%1}").arg(backupText(*m_objProject)));
        if (!ValidateProjectName(txtName->text(), sStoredName)) {
            logScope.leaveOpen(); // The name check has shown its own message; nothing is saved.
            return false;
        }
        if (txtTemplate->text().isEmpty())
            throw SaveRefused{MMTS::LoadLocalString(QStringLiteral("模板文件的路径不能为空!"))};
        if (cboSource->text().isEmpty())
            throw SaveRefused{MMTS::LoadLocalString(QStringLiteral("字段来源不能为空!"))};
        if (!ValidateFieldMap()) {
            logScope.leaveOpen(); // The field-map check has listed its faults; nothing is saved.
            return false;
        }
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
        logScope.info(QStringLiteral("[After Save]Project={%1}").arg(m_objProject->ToString()));
        logScope.info(QStringLiteral("[After Save]BackupProject={%1}").arg(backupText(*m_objProject)));
        m_sEditState = QStringLiteral("OK");
        return true;
    } catch (const SaveRefused &refused) {
        RestoreBeforeSave(objBeforeCopy);
        ReportSaveFailure(logScope, refused.detail);
    } catch (const std::exception &failure) {
        RestoreBeforeSave(objBeforeCopy);
        ReportSaveFailure(logScope, MMTS::LoadLocalString(errorInfo(failure).description));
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

void frmPDMProject::ReportSaveFailure(ProcLogScope &logScope, const QString &sDetail)
{
    logScope.fail();
    const QString sShown = sDetail.isEmpty() ? QString() : QStringLiteral("\r\n") + sDetail;
    ignoringErrors([&] {
        MMTS::MsgBox(MMTS::LoadLocalString(QStringLiteral("保存出错，请重新试过！")) + sShown,
                     suite::messagebox::Information);
    });
}

bool frmPDMProject::ValidateProjectName(const QString &sName, const QString &sStoredName)
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ValidateProjectName"));
    if (sName == sStoredName && !sName.isEmpty()) {
        logScope.leaveOpen(); // The stored name is kept; the server is not asked.
        return true;
    }
    try {
        qint32 lErrType = 0;
        QString sWarning;
        const bool bValid = m_objProject->ValidateProjectName(sName, lErrType, sWarning);
        logScope.succeed();
        if (bValid)
            return true;
        MMTS::MsgBox(sWarning.isEmpty() ? QStringLiteral("检查方案名称错误") : sWarning,
                     suite::messagebox::Information);
        return false;
    } catch (const std::exception &) {
        logScope.fail();
        return false;
    }
}

} // namespace R2OZAVurevuv
