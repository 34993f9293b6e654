#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/ignoringerrors.h"
#include "platform/modRBLogMsg.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Entering the adding and modifying states, and the question about unsaved data that every
// way out of them asks.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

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
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.AddNew"));
    if (AskToSaveEdits() == UnsavedData::Kept)
        return false;
    ShowProject(0);
    if (m_sCurrentID.trimmed().isEmpty())
        m_sCurrentID = RootKey;
    m_sEditState = QStringLiteral("ADD");
    EndProcLog(hLog, 0);
    return true;
}

void frmPDMProject::Edit()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.Edit"));
    if (m_sEditState == u"ADD" || m_sCurrentID == RootKey)
        return;
    try {
        if (m_ITaskID > 0)
            MNetControl::ReleaseFunc(m_ITaskID);
        m_ITaskID = MNetControl::ExecFunc(ModifyFunctionCode, ModifyFunctionId, 0, 0,
                                          Variant(Val(m_sCurrentID)), true);
        m_sEditState = QStringLiteral("MODIFY");
        EndProcLog(hLog, 0);
    } catch (const std::exception &failure) {
        ReportError(failure);
        ReleaseEditLock();
        // Modifying goes on only under the lock.
        if (m_sEditState == u"MODIFY")
            m_sEditState = QStringLiteral("OK");
        EndProcLog(hLog, 1);
    }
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
