#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "frmPDMProject.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/errorinfo.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"

// The command bar's tools as commands: the right asked first, the operation log written for
// the guarded ones, the command run, the controls brought in line with the state.
namespace R2OZAVurevuv {

using namespace automation;

namespace rights = projectserver::rights;
namespace logcodes = projectserver::logcodes;

struct frmPDMProject::Command
{
    QString key;
    // The right the user must hold (rights::...); 0 for a command anyone may run.
    qint32 right;
    QString logCode; // written to the operation log before it runs; "" for none
    void (frmPDMProject::*run)();
    bool refreshesControls;
    // Runs once the controls follow the state: where the keyboard goes next; nullptr for nowhere.
    void (frmPDMProject::*thenFocus)() = nullptr;
};

const frmPDMProject::Command *frmPDMProject::commandOf(const QString &sToolName)
{
    // An imported or copied project is a new one.
    static const QList<Command> commands = {
        {QStringLiteral("NEW"), rights::NewProject, logcodes::NewProject, &frmPDMProject::RunAddNew, true,
         &frmPDMProject::FocusProjectName},
        {QStringLiteral("MODIFY"), rights::ModifyProject, logcodes::ModifyProject, &frmPDMProject::Edit,
         true},
        {QStringLiteral("SAVEBAR"), 0, QString(), &frmPDMProject::RunSave, true},
        {QStringLiteral("DELETE"), rights::DeleteProject, logcodes::DeleteProject, &frmPDMProject::Delete,
         true},
        {QStringLiteral("COPY"), rights::NewProject, QString(), &frmPDMProject::Copy, true},
        {QStringLiteral("CLOSE"), 0, QString(), &frmPDMProject::RunClose, false},
        {QStringLiteral("BTNSYNCITEM"), 0, QString(), &frmPDMProject::RunSyncItem, false},
        {QStringLiteral("MENURETURN"), 0, QString(), &frmPDMProject::tvwProjectName_DblClick, false},
        {QStringLiteral("AUTOMATCH"), 0, QString(), &frmPDMProject::AutoMatchMapping, true},
        {QStringLiteral("UNDOAUTOMATCH"), 0, QString(), &frmPDMProject::UndoAutoMatch, true},
        {QStringLiteral("EXPORTPROJECT"), 0, QString(), &frmPDMProject::ExportProjectFile, true},
        {QStringLiteral("IMPORTPROJECT"), rights::NewProject, QString(), &frmPDMProject::ImportProjectFile,
         true},
    };
    const QString sKey = sToolName.toUpper();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const Command &candidate) { return candidate.key == sKey; });
    return command != commands.end() ? &*command : nullptr;
}

void frmPDMProject::mnuMain_ToolClick(const QString &sToolName)
{
    try {
        if (!CheckRight(sToolName)) {
            MMTS::MsgBox(QStringLiteral("对不起，你没有相应的权限"), suite::messagebox::Information);
            return;
        }
        const Command *command = commandOf(sToolName);
        if (command) {
            if (!command->logCode.isEmpty())
                MNetControl::CreateGLData()->call(projectserver::gldata::WriteLog,
                                                  {command->logCode, qint16(1)});
            (this->*command->run)();
            if (!command->refreshesControls)
                return;
        }
        EditUI();
        if (command && command->thenFocus)
            (this->*command->thenFocus)();
    } catch (const std::exception &failure) {
        // Nothing is shown, as for every command that fails untrapped; the log keeps the error.
        const ErrorInfo info = errorInfo(failure);
        ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.mnuMain_ToolClick"));
        logScope.info(QStringLiteral("Tool=%1 Error=%2 Source=%3 Description=%4")
                          .arg(sToolName, QString::number(info.number), info.source, info.description));
        logScope.fail();
    }
}

bool frmPDMProject::CheckRight(const QString &Action)
{
    const Command *command = commandOf(Action);
    if (!command || command->right == 0)
        return true;
    Arguments args = {rights::Application, rights::Object, command->right};
    return CBool(
        MNetControl::CreateGLData()->invoke(projectserver::gldata::AccessCheck, CallKind::Method, args));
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
