/*
 * Exports the selected project to a file and imports a file as a new project. Both commands get
 * their path from the same dialog routine and leave the file format and the database work to
 * projectfiles. Export goes by the id in m_sCurrentID and refuses while edits are open. Import
 * settles open edits first, then a duplicate name, then stores the project, reads it back and
 * selects its new tree node. Failures from that work end in a message built by failureText.
 */
#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "controls/controlerror.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/projecttransfer.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// The File menu's project files: the selected project written to a file, and a file read in as
// a new project.
namespace R2OZAVurevuv {

using namespace automation;

namespace {

// Description and pattern alternate between the bars, so filter index 1 is the *.json pair and
// index 2 the *.* pair. The pattern in brackets is only text for the user.
QString projectFileFilter()
{
    return MMTS::LoadLocalString(QStringLiteral("PDM导入方案文件 (*.json)")) + QStringLiteral("|*.json|") +
           MMTS::LoadLocalString(QStringLiteral("所有文件 (*.*)")) + QStringLiteral("|*.*");
}

// The failure in the user's language: a project-file error by its own text and arguments.
QString failureText(const std::exception &failure)
{
    // The specific types are tried first, because what() is the last resort: it is shown as it
    // stands, without a lookup of local text.
    if (const auto *fileError = dynamic_cast<const projectfiles::ProjectFileError *>(&failure))
        return MMTS::FormatLocalString(fileError->text(), fileError->arguments());
    if (const auto *error = dynamic_cast<const AutomationError *>(&failure))
        return MMTS::LoadLocalString(error->description());
    return QString::fromUtf8(failure.what());
}

} // namespace

// Returns no value both when the dialog is cancelled and when it closes with an empty file name,
// so callers simply stop without a message. The dialog object is shared with the template
// selection, hence each setting is made anew before it opens.
std::optional<QString> frmPDMProject::AskProjectFile(bool bSaving, const QString &sSuggested)
{
    dlgSelFile->setFilter(projectFileFilter());
    dlgSelFile->setFilterIndex(1);
    dlgSelFile->setDefaultExt(QStringLiteral("json"));
    // Makes Cancel arrive as a ControlError, which the catch below turns into an empty result.
    dlgSelFile->setCancelError(true);
    dlgSelFile->setFlags(bSaving ? controls::FileDialog::PathMustExist : controls::FileDialog::FileMustExist);
    // The folder the template dialog started in means nothing for project files.
    dlgSelFile->setInitialDirectory(QString());
    dlgSelFile->setFileName(sSuggested);
    try {
        if (bSaving)
            dlgSelFile->showSave();
        else
            dlgSelFile->showOpen();
    } catch (const controls::ControlError &) {
        // Cancelled.
        dlgSelFile->setDefaultExt(QString());
        return std::nullopt;
    }
    // The json extension is taken back on this path as well as on the cancelled one, so that it
    // does not carry over to the dialog's next use.
    dlgSelFile->setDefaultExt(QString());
    if (dlgSelFile->fileName().isEmpty())
        return std::nullopt;
    return dlgSelFile->fileName();
}

void frmPDMProject::ExportProjectFile()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ExportProjectFile"));
    if (m_sCurrentID == RootKey || m_sNodeKey == RootKey) {
        MMTS::MsgBox(QStringLiteral("请先在左边选择要导出的方案。"), suite::messagebox::Information);
        return;
    }
    if (isEditing()) {
        // The file holds the stored project; edits not yet saved would be missing from it.
        MMTS::MsgBox(QStringLiteral("请先保存或放弃正在编辑的方案，再导出方案。"),
                     suite::messagebox::Information);
        return;
    }
    // The suggestion comes from the loaded project, so one named "A" is offered as "A.json"; what
    // gets written is looked up by id below.
    const std::optional<QString> sPath =
        AskProjectFile(true, m_objProject->ProjectName() + QStringLiteral(".json"));
    if (!sPath)
        return;
    try {
        projectfiles::exportProject(MMTS::GetPropsString(), CLng(Val(m_sCurrentID)), *sPath);
        logScope.info(QStringLiteral("FInterID=%1 File={%2}").arg(m_sCurrentID, *sPath));
        MMTS::MsgBox(MMTS::FormatLocalString(QStringLiteral("方案已导出到文件：%1"), {*sPath}),
                     suite::messagebox::Information);
    } catch (const std::exception &failure) {
        MMTS::MsgBox(failureText(failure), suite::messagebox::Critical);
        logScope.fail();
    }
}

void frmPDMProject::ImportProjectFile()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ImportProjectFile"));
    // The file first: cancelling it leaves the project being edited as it is.
    const std::optional<QString> sPath = AskProjectFile(false, QString());
    if (!sPath)
        return;
    const UnsavedData answer = AskToSaveEdits();
    if (answer == UnsavedData::Kept)
        return;
    // Dropped edits must not stay on show as if they were the stored project.
    const auto showStoredAfterDrop = [&] {
        // Only the Dropped answer needs this, since after Saved or NotEditing the window holds no
        // abandoned input. With the root current, id 0 brings up the empty template.
        if (answer == UnsavedData::Dropped)
            ShowProject(m_sCurrentID == RootKey ? 0 : CLng(Val(m_sCurrentID)));
    };
    try {
        projectfiles::ProjectFile file = projectfiles::loadProjectFile(*sPath);
        qint32 lErrType = 0;
        QString sWarning;
        // Only a duplicate name leads to a prompt; after any other refusal the name goes on to
        // importProject unchanged.
        if (!m_objProject->ValidateProjectName(file.projectName, lErrType, sWarning) &&
            lErrType == CProject::INVALID_NAME_TYPE_DUPLICATE) {
            // A name already taken is asked for again, as a copy asks for its name.
            MMTS::MsgBox(sWarning, suite::messagebox::Information);
            // InputNewProjectName counts its prompts in this member, so a count left from an
            // earlier command would use up the tries of this one. A taken name "A" is first
            // offered as "A_01".
            m_lNameTryCount = 0;
            file.projectName = InputNewProjectName(file.projectName + QStringLiteral("_01"),
                                                   QStringLiteral("方案名称多次不符合要求，未导入方案！"));
            // An empty name means the user cancelled or the prompts ended, and nothing has been
            // stored yet.
            if (file.projectName.trimmed().isEmpty()) {
                showStoredAfterDrop();
                return;
            }
        }
        const projectfiles::ImportResult result = projectfiles::importProject(MMTS::GetPropsString(), file);
        // Read back by its new id, so that the tree and the closing message show the name and type
        // as stored.
        auto objImported = CProject::create();
        if (!objImported->LoadProject(result.id))
            throw AutomationError(
                error::GenericFailure,
                MMTS::FormatLocalString(QStringLiteral("方案不存在（编号%1）！"), {result.id}), typeName());
        const QString sKey = QStringLiteral("%1 %2").arg(result.id).arg(RootKey);
        AddTreeNode(sKey, modPDM::TreeNodeText(objImported->ProjectName(), objImported->ProjectType()),
                    RootKey);
        // AddTreeNode only selects the node; the click also shows the project. It does not ask
        // about edits again, because they were settled above.
        tvwProjectName_NodeClick(sKey);
        logScope.info(QStringLiteral("File={%1} FInterID=%2").arg(*sPath).arg(result.id));
        QString sMessage =
            MMTS::FormatLocalString(QStringLiteral("已导入方案“%1”。"), {objImported->ProjectName()});
        // The import has succeeded at this point; the message only adds which field rows were left
        // out.
        if (!result.unknownKeys.isEmpty())
            sMessage += QStringLiteral("\r\n") +
                        MMTS::FormatLocalString(
                            QStringLiteral("目标数据库的导入字段中没有以下字段，这些行未导入：%1"),
                            {result.unknownKeys.join(MMTS::LoadLocalString(QStringLiteral("、")))});
        MMTS::MsgBox(sMessage, suite::messagebox::Information);
    } catch (const std::exception &failure) {
        MMTS::MsgBox(failureText(failure), suite::messagebox::Critical);
        showStoredAfterDrop();
        logScope.fail();
    }
}

} // namespace R2OZAVurevuv
