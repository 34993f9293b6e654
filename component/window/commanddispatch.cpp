#include "automation/conversions.h"
#include "frmPDMProject.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/modRBLogMsg.h"
#include "suite/messagebox.h"

// The command bar's tools as commands: the right asked first, the operation log written for
// the guarded ones, the command run, the controls brought in line with the state.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

namespace {

constexpr qint32 RightsFunction = 1015;
constexpr qint32 RightsGroup = 47;

struct Command
{
    QString key;
    QString logCode; // written to the operation log before it runs; "" for none
    void (frmPDMProject::*run)();
    bool refreshesControls;
    // Runs once the controls follow the state: where the keyboard goes next; nullptr for nowhere.
    void (frmPDMProject::*thenFocus)() = nullptr;
};

} // namespace

void frmPDMProject::mnuMain_ToolClick(const QString &sToolName)
{
    static const QList<Command> commands = {
        {QStringLiteral("NEW"), QStringLiteral("K151101"), &frmPDMProject::RunAddNew, true,
         &frmPDMProject::FocusProjectName},
        {QStringLiteral("MODIFY"), QStringLiteral("K151102"), &frmPDMProject::Edit, true},
        {QStringLiteral("SAVEBAR"), QString(), &frmPDMProject::RunSave, true},
        {QStringLiteral("DELETE"), QStringLiteral("K151103"), &frmPDMProject::Delete, true},
        {QStringLiteral("COPY"), QString(), &frmPDMProject::Copy, true},
        {QStringLiteral("CLOSE"), QString(), &frmPDMProject::RunClose, false},
        {QStringLiteral("BTNSYNCITEM"), QString(), &frmPDMProject::RunSyncItem, false},
        {QStringLiteral("MENURETURN"), QString(), &frmPDMProject::tvwProjectName_DblClick, false},
        {QStringLiteral("AUTOMATCH"), QString(), &frmPDMProject::AutoMatchMapping, true},
        {QStringLiteral("UNDOAUTOMATCH"), QString(), &frmPDMProject::UndoAutoMatch, true},
        {QStringLiteral("EXPORTPROJECT"), QString(), &frmPDMProject::ExportProjectFile, true},
        {QStringLiteral("IMPORTPROJECT"), QString(), &frmPDMProject::ImportProjectFile, true},
    };
    try {
        if (!CheckRight(sToolName)) {
            MMTS::MsgBox(QStringLiteral("对不起，你没有相应的权限"), suite::messagebox::Information);
            return;
        }
        const QString sKey = sToolName.toUpper();
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const Command &candidate) { return candidate.key == sKey; });
        if (command != commands.end()) {
            if (!command->logCode.isEmpty())
                MNetControl::CreateGLData()->call(QStringLiteral("WriteLog"), {command->logCode, qint16(1)});
            (this->*command->run)();
            if (!command->refreshesControls)
                return;
        }
        EditUI();
        if (command != commands.end() && command->thenFocus)
            (this->*command->thenFocus)();
    } catch (const std::exception &failure) {
        // Nothing is shown, as for every command that fails untrapped; the log keeps the error.
        const ErrorInfo info = errorInfo(failure);
        const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.mnuMain_ToolClick"));
        ProcLogInfo(hLog, QStringLiteral("Tool=%1 Error=%2 Source=%3 Description=%4")
                              .arg(sToolName, QString::number(info.number), info.source, info.description));
        EndProcLog(hLog, 1);
    }
}

bool frmPDMProject::CheckRight(const QString &Action)
{
    qint32 lMask = 0;
    // An imported project is a new one.
    if (Action.compare(u"New", Qt::CaseInsensitive) == 0 || Action.compare(u"Copy", Qt::CaseInsensitive) == 0
        || Action.compare(u"ImportProject", Qt::CaseInsensitive) == 0)
        lMask = 0x20000;
    else if (Action.compare(u"Modify", Qt::CaseInsensitive) == 0)
        lMask = 0x400000;
    else if (Action.compare(u"Delete", Qt::CaseInsensitive) == 0)
        lMask = 0x10000;
    else
        return true;
    Arguments args = {RightsFunction, RightsGroup, lMask};
    return CBool(MNetControl::CreateGLData()->invoke(QStringLiteral("AccessCheck"), CallKind::Method, args));
}

void frmPDMProject::mnuMain_BandOpen(const QString &sBandName, bool &bCancel)
{
    if (sBandName == u"SysCustomize")
        bCancel = true;
}

void frmPDMProject::RunAddNew()
{
    AddNew();
}

void frmPDMProject::FocusProjectName()
{
    if (m_sEditState != u"ADD")
        return;
    tabProject->setCurrentTab(0);
    txtName->setFocus(Qt::OtherFocusReason);
}

void frmPDMProject::RunSave()
{
    Save();
}

void frmPDMProject::RunClose()
{
    close();
}

void frmPDMProject::RunSyncItem()
{
    m_objProject->SyncItemCustomField();
}

} // namespace R2OZAVurevuv
