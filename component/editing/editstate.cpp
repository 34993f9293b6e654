#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/registry.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/ignoringerrors.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Entering the adding and modifying states, and the question about unsaved data that every
// way out of them asks.
namespace R2OZAVurevuv {

using namespace automation;

namespace {

constexpr qint32 ModifyFunctionCode = 25;
const QString ModifyFunctionId = QStringLiteral("JH0901");

} // namespace

frmPDMProject::UnsavedData frmPDMProject::AskToSaveEdits()
{
    if (!isEditing())
        return UnsavedData::NotEditing;
    const qint32 lAnswer = MMTS::MsgBox(QStringLiteral("编辑的数据未保存，是否保存？"),
                                        suite::messagebox::YesNoCancel | suite::messagebox::Question);
    if (lAnswer == suite::messagebox::Yes) {
        Save();
        return m_sEditState == u"OK" ? UnsavedData::Saved : UnsavedData::Kept;
    }
    if (lAnswer == suite::messagebox::No) {
        m_sEditState = QStringLiteral("OK");
        // Edits dropped: the lock of the project goes with them.
        ReleaseEditLock();
        return UnsavedData::Dropped;
    }
    return UnsavedData::Kept;
}

void frmPDMProject::ReleaseEditLock()
{
    if (m_ITaskID > 0)
        ignoringErrors([&] { MNetControl::ReleaseFunc(m_ITaskID); });
    m_ITaskID = 0;
}

bool frmPDMProject::AddNew()
{
    // An error goes to the calling command untrapped; the log shows the scope unfinished.
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.AddNew"),
                          ProcLogScope::LeaveOpenOnError);
    if (AskToSaveEdits() == UnsavedData::Kept) {
        logScope.leaveOpen(); // The user went back to the unsaved edits; nothing was added.
        return false;
    }
    ShowProject(0);
    if (m_sCurrentID.trimmed().isEmpty())
        m_sCurrentID = RootKey;
    m_sEditState = QStringLiteral("ADD");
    return true;
}

void frmPDMProject::Edit()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.Edit"));
    if (m_sEditState == u"ADD" || m_sCurrentID == RootKey) {
        logScope.leaveOpen(); // Adding, or the root selected: there is nothing to modify.
        return;
    }
    try {
        if (m_ITaskID > 0)
            MNetControl::ReleaseFunc(m_ITaskID);
        m_ITaskID = MNetControl::ExecFunc(ModifyFunctionCode, ModifyFunctionId, 0, 0,
                                          Variant(Val(m_sCurrentID)), true);
        // What is shown may have been read long ago: someone else may have saved or deleted
        // the project since. Once modifying, the lock keeps what was read current, and the
        // edits on show stay.
        if (m_sEditState == u"OK" && !ReloadForEdit()) {
            ReleaseEditLock();
            logScope.fail();
            return;
        }
        m_sEditState = QStringLiteral("MODIFY");
    } catch (const std::exception &failure) {
        ReportError(failure);
        ReleaseEditLock();
        // Modifying goes on only under the lock.
        if (m_sEditState == u"MODIFY")
            m_sEditState = QStringLiteral("OK");
        logScope.fail();
    }
}

bool frmPDMProject::ReloadForEdit()
{
    const qint32 lFInterID = CLng(Val(m_sCurrentID));
    const QStringList shownBefore = ShownContent();
    if (!m_objProject->LoadProject(lFInterID)) {
        const auto rsStill = CProject::create()->GetProjectList(lFInterID).objectAs<Recordset>();
        if (rsStill && rsStill->recordCount() == 0) {
            MMTS::MsgBox(QStringLiteral("此方案已被其他用户删除，不能修改。"),
                         suite::messagebox::Information);
            RefreshTree();
        } else {
            MMTS::MsgBox(QStringLiteral("读取方案数据出错，不能修改，请重新试过！"),
                         suite::messagebox::Information);
        }
        return false;
    }
    // Showing the project again passes through an empty template, which turns to the first page;
    // the user stays on the page where Modify was pressed.
    const int lTab = tabProject->currentTab();
    ShowLoadedProject();
    if (tabProject->tabEnabled(lTab))
        tabProject->setCurrentTab(lTab);
    if (ShownContent() != shownBefore)
        MMTS::MsgBox(QStringLiteral("此方案在显示之后已被其他用户修改，现在显示的是保存的最新内容。"),
                     suite::messagebox::Information);
    return true;
}

QStringList frmPDMProject::ShownContent() const
{
    QStringList content = {txtName->text(), txtDesc->text(), txtTemplate->text(), cboType->text(),
                           cboSource->text()};
    for (int lRow = 1; lRow <= vsMap->maxRows(); ++lRow) {
        for (int lCol = 0; lCol <= vsMap->maxCols(); ++lCol)
            content.append(vsMap->cellText(lCol, lRow));
    }
    return content;
}

void frmPDMProject::ReportError(const std::exception &failure)
{
    const ErrorInfo info = errorInfo(failure);
    ignoringErrors([&] {
        const ObjectPtr objError = CreateObject(QStringLiteral("Platform.ErrObject"));
        objError->put(QStringLiteral("Number"), info.number);
        objError->put(QStringLiteral("Source"), info.source);
        objError->put(QStringLiteral("Description"), info.description);
        CreateObject(QStringLiteral("Platform.ErrorReporter"))
            ->call(QStringLiteral("ShowError"), {Variant(objError), Variant(Vector::create())});
    });
}

} // namespace R2OZAVurevuv
