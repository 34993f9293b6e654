#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/errorinfo.h"
#include "platform/modRBLogMsg.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Copying the shown project under a new name, and deleting it.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

namespace {

constexpr qint32 MaxNamePrompts = 10;

} // namespace

void frmPDMProject::Copy()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.Copy"));
    QString sNewName;
    try {
        const UnsavedData answer = AskToSaveEdits();
        if (answer == UnsavedData::Kept) {
            logScope.leaveOpen(); // The user went back to the unsaved edits; nothing is copied.
            return;
        }
        if (m_sCurrentID == RootKey) {
            logScope.leaveOpen(); // The root is no project; nothing is copied.
            return;
        }
        // The declined edits are not what gets copied: the selected project as stored is. When
        // it can no longer be read (deleted meanwhile) there is nothing to copy; ShowProject
        // has said so.
        if (answer == UnsavedData::Dropped && !ShowProject(CLng(Val(m_sCurrentID)))) {
            logScope.fail();
            return;
        }
        m_lNameTryCount = 0;
        sNewName = InputNewProjectName(m_objProject->ProjectName() + QStringLiteral("_01"),
                                       QStringLiteral("方案名称多次不符合要求，未复制方案！"));
        if (sNewName.trimmed().isEmpty()) {
            ShowProject(CLng(Val(m_sCurrentID)));
            logScope.leaveOpen(); // No name was given or the prompts ran out; nothing is copied.
            return;
        }
        const std::shared_ptr<CProject> objCopy = m_objProject->Clone();
        objCopy->setFInterID(0);
        objCopy->setProjectName(sNewName);
        const qint32 lFInterID = objCopy->SaveProject();
        if (lFInterID <= 0) {
            ReportCopyFailure(logScope, sNewName);
            return;
        }
        m_objProject = objCopy;
        AddTreeNode(QStringLiteral("%1 %2").arg(lFInterID).arg(RootKey),
                    modPDM::TreeNodeText(sNewName, objCopy->ProjectType()), RootKey);
        ShowProject(lFInterID);
    } catch (const std::exception &failure) {
        ReportCopyFailure(logScope, MMTS::LoadLocalString(errorInfo(failure).description));
    }
}

void frmPDMProject::ReportCopyFailure(ProcLogScope &logScope, const QString &sDetail)
{
    logScope.fail();
    const QString sShown = sDetail.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n") + sDetail;
    MMTS::MsgBox(MMTS::LoadLocalString(QStringLiteral("复制方案出错！")) + sShown,
                 suite::messagebox::Information);
}

QString frmPDMProject::InputNewProjectName(const QString &sDefaultName, const QString &sAbandoned)
{
    ++m_lNameTryCount;
    const QString sEntered =
        CStr(CreateObject(QStringLiteral("Platform.InputDialog"))
                 ->call(QStringLiteral("Show"),
                        {MMTS::LoadLocalString(QStringLiteral("Tessaly提示")),
                         MMTS::LoadLocalString(QStringLiteral("方案名称：")),
                         MMTS::FormatLocalString(QStringLiteral("请输入新的方案名称，名称长度不能超过%1个字"),
                                                 {CProject::MAX_LENGTH_NAME}),
                         sDefaultName, CProject::MAX_LENGTH_NAME}));
    if (sEntered.isEmpty())
        return QString();
    qint32 lErrType = 0;
    QString sWarning;
    if (m_objProject->ValidateProjectName(sEntered, lErrType, sWarning))
        return sEntered;
    MMTS::MsgBox(sWarning.isEmpty() ? QStringLiteral("检查方案名称错误") : sWarning,
                 suite::messagebox::Information);
    // The last refused name ends the prompts, after its warning and a word that nothing was made.
    if (m_lNameTryCount >= MaxNamePrompts) {
        MMTS::MsgBox(sAbandoned, suite::messagebox::Information);
        return QString();
    }
    if (lErrType == CProject::INVALID_NAME_TYPE_DEFAULT)
        return QString();
    return InputNewProjectName(sEntered, sAbandoned);
}

void frmPDMProject::Delete()
{
    try {
        ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.Delete"));
        if (m_sEditState == u"ADD") {
            if (AddNew()) {
                m_sEditState = QStringLiteral("OK");
                SelectRootWithoutClick();
            }
            logScope.leaveOpen(); // A project not yet stored has nothing to delete.
            return;
        }
        if (m_sNodeKey == RootKey || CLng(Val(m_sNodeKey)) == 0) {
            logScope.leaveOpen(); // The root is no project; nothing is deleted.
            return;
        }
        if (MMTS::MsgBox(QStringLiteral("是否删除此方案！"),
                         suite::messagebox::YesNo | suite::messagebox::Question) != suite::messagebox::Yes) {
            logScope.leaveOpen(); // The user declined; nothing is deleted.
            return;
        }
        // Deleting ends a modification: its edits are given up and its lock goes, so that
        // nothing afterwards offers to save the deleted project.
        const bool bWasModifying = m_sEditState == u"MODIFY";
        m_sEditState = QStringLiteral("OK");
        ReleaseEditLock();
        if (!m_objProject->DeleteProject(CLng(Val(m_sCurrentID)))) {
            MMTS::MsgBox(QStringLiteral("删除出错，请重新试过！"), suite::messagebox::Critical);
            // The given-up edits must not stay on show as if they were stored.
            if (bWasModifying)
                ShowProject(CLng(Val(m_sCurrentID)));
            logScope.leaveOpen(); // The server refused; its message has been shown.
            return;
        }
        const QString sDeletedKey = m_sNodeKey;
        QString sNextKey = tvwProjectName->nextSiblingKey(sDeletedKey);
        if (sNextKey.isEmpty())
            sNextKey = tvwProjectName->previousSiblingKey(sDeletedKey);
        if (sNextKey.isEmpty())
            sNextKey = tvwProjectName->parentKey(sDeletedKey);
        tvwProjectName->removeNode(sDeletedKey);
        m_sNodeKey = sNextKey;
        m_sCurrentID = FirstWord(sNextKey);
        tvwProjectName->selectNode(sNextKey);
        if (m_sNodeKey != RootKey)
            ShowProject(CLng(Val(m_sCurrentID)));
        else
            AddNew();
        m_sEditState = QStringLiteral("OK");
    } catch (const std::exception &) {
        MMTS::MsgBox(QStringLiteral("删除出错，请重新试过！"), suite::messagebox::Critical);
    }
}

void frmPDMProject::SelectRootWithoutClick()
{
    m_sNodeKey = RootKey;
    m_sCurrentID = RootKey;
    tvwProjectName->selectNode(RootKey);
}

} // namespace R2OZAVurevuv
