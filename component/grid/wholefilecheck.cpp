/*
 * Runs file checks, single-row reads and rejected-row exports on background jobs and shows their
 * results in the preview page's check panel. The check and the export share one job, so they
 * exclude each other; row reads have a second job and can run beside it. A check keeps its path,
 * sheet and mapping in a shared record, which becomes the last check only if it ends without
 * failure or cancellation. Row reads and exports work from that record, not from what the page
 * shows by then. InitFileCheck has to come first, because it creates both jobs.
 */
#include "controls/controlerror.h"
#include "editing/templatefolder.h"
#include "grid/backgroundjob.h"
#include "grid/previewlines.h"
#include "importcheck/rowexport.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/errorinfo.h"
#include "suite/messagebox.h"
#include "templates/templatereader.h"
#include "window/frmPDMProject.h"
#include "window/importpreviewpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

// The check of a whole export on the import-preview page: every row through the shown mapping on
// a thread of its own, the faults listed, a fault's row read again on demand, and the rejected
// rows written out.
namespace R2OZAVurevuv {

using importcheck::Fault;

namespace {

// A failure as the user reads it.
QString failureText(const std::exception &failure)
{
    return MMTS::LoadLocalString(errorInfo(failure).description);
}

// For the jobs' finished callbacks, which receive a failure as an exception_ptr; rethrowing gives
// access to the exception inside. The pointer must not be null, as rethrow_exception requires one
// that holds an exception, so callers test it first.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return failureText(error);
    } catch (...) {
        // An exception outside std::exception has no description to read, so the reason stays
        // empty.
        return QString();
    }
}

// The message for a file that cannot be checked.
QString cannotCheck(const QString &sReason)
{
    return MMTS::FormatLocalString(QStringLiteral("无法检查文件：%1"), {sReason});
}

} // namespace

// What a completed check was run on and found, for the rows read again and written out.
struct frmPDMProject::CompletedCheck
{
    QString sPath;
    QString sSheet;
    // Taken from the page when the check starts, then used again for row reads and the export, so
    // these follow the mapping the faults were found with.
    importcheck::CheckSetup setup;
    QStringList captions;
    QStringList descriptions;
    // Null until the check's finished callback sets it. That happens before m_lastCheck is
    // assigned, so code going through m_lastCheck finds a report here.
    std::shared_ptr<const importcheck::Report> report;
};

// Meant to run once per window: a second call would connect the buttons again, and one click would
// then run its handler twice. The jobs are created before the connections because the handlers use
// them without a null test.
void frmPDMProject::InitFileCheck()
{
    m_checkJob = std::make_unique<BackgroundJob>(this);
    m_rowJob = std::make_unique<BackgroundJob>(this);
    FileCheckPanel &panel = pagPreview->check();
    connect(panel.checkButton(), &QPushButton::clicked, this, [this] { RunFileCheck(); });
    connect(panel.chooseFileButton(), &QPushButton::clicked, this, [this] { ChooseCheckFile(); });
    connect(panel.saveButton(), &QPushButton::clicked, this, [this] { SaveRejectedRows(); });
    connect(panel.cancelButton(), &QPushButton::clicked, this, [this] { m_checkJob->cancel(); });
    panel.setFaultChosen([this](const Fault &fault) { ShowFaultRow(fault); });
}

// False before InitFileCheck too, while the job is still null. True during an export of rejected
// rows as well, since that runs on the same job; this is how a check, a file choice and an export
// keep out of each other's way.
bool frmPDMProject::IsFileCheckRunning() const
{
    return m_checkJob && m_checkJob->isRunning();
}

// Cancels whichever of check or export is running and leaves a row read alone; StopFileCheck deals
// with both jobs and waits for them.
void frmPDMProject::CancelFileCheck()
{
    if (IsFileCheckRunning())
        m_checkJob->cancel();
}

void frmPDMProject::StopFileCheck()
{
    // The waiting row goes first: if the row job's finished callback ran with it still set, it
    // would start another read.
    m_pendingFaultRow.reset();
    // The list holds addresses because a unique_ptr cannot be copied into it. A job not created
    // yet is null and skipped.
    for (const std::unique_ptr<BackgroundJob> *job : {&m_checkJob, &m_rowJob}) {
        if (*job)
            (*job)->cancelAndWait();
    }
}

void frmPDMProject::ResetFileCheck()
{
    // Comes before the clearing, so that no check or row read is still at work while its state is
    // taken away.
    StopFileCheck();
    m_sCheckPath.clear();
    m_sCheckSheet.clear();
    m_checkSheets.clear();
    m_lastCheck.reset();
    FileCheckPanel &panel = pagPreview->check();
    panel.showSource(m_objProject->TemplatePath(), m_objProject->Source());
    panel.showMessage(QString());
}

// Settles the file and sheet, records them with the mapping, and starts the job. The worker
// function uses just the shared record and report; the panel is updated from the progress and
// finished callbacks.
void frmPDMProject::RunFileCheck()
{
    if (IsFileCheckRunning())
        return;
    FileCheckPanel &panel = pagPreview->check();
    // Without a file chosen for the check, the project's template and source sheet are used. With
    // one, the sheet settled by ChooseCheckFile counts, and if that is empty, the one picked in
    // the panel: an empty m_sCheckSheet with "Data" picked checks "Data".
    const bool bOtherFile = !m_sCheckPath.isEmpty();
    const QString sPath = bOtherFile ? m_sCheckPath : m_objProject->TemplatePath();
    const QString sSheet = !bOtherFile               ? m_objProject->Source()
                           : m_sCheckSheet.isEmpty() ? panel.pickedSheet()
                                                     : m_sCheckSheet;
    // Dropped ahead of the early returns, so after a refused or failed start no row is read or
    // saved from an older check.
    m_lastCheck.reset();
    if (sPath.isEmpty())
        return panel.showMessage(MMTS::LoadLocalString(QStringLiteral("未选择模板文件，没有可检查的数据。")));
    if (sSheet.isEmpty())
        return panel.showMessage(MMTS::LoadLocalString(QStringLiteral("未选择工作表，没有可检查的数据。")));
    // The sheet names go along only while the sheet is the user's pick. The pick is not stored in
    // m_sCheckSheet, so the next run asks the panel again.
    panel.showSource(sPath, sSheet, bOtherFile && m_sCheckSheet.isEmpty() ? m_checkSheets : QStringList{});

    auto check = std::make_shared<CompletedCheck>();
    check->sPath = sPath;
    check->sSheet = sSheet;
    // The mapping is collected before the job starts, so the worker has no need of the page. A
    // failure here ends the attempt with a message and no job.
    try {
        const ShownFields shown = PreviewFields();
        check->setup = ShownCheckSetup(shown);
        check->captions = FieldCaptions(shown);
        check->descriptions = shown.descriptions;
    } catch (const std::exception &failure) {
        return panel.showMessage(cannotCheck(failureText(failure)));
    }
    // The record's own report pointer is to const, so the worker fills this object and the
    // finished callback attaches it to the record.
    auto report = std::make_shared<importcheck::Report>();
    panel.showMessage(QString());
    panel.showRunning(
        MMTS::FormatLocalString(QStringLiteral("正在检查“%1”……"), {QFileInfo(sPath).fileName()}));
    m_checkJob->start(
        [check, report](const BackgroundJob::Cancelled &cancelled, const BackgroundJob::Progress &progress) {
            *report = importcheck::checkFile(check->sPath, check->sSheet, check->setup,
                                             {cancelled, progress, {}, nullptr});
        },
        [this](const templates::ReadProgress &reached) { pagPreview->check().showProgress(reached); },
        [this, check, report](std::exception_ptr failure) {
            FileCheckPanel &done = pagPreview->check();
            done.showIdle();
            if (failure)
                return done.showMessage(cannotCheck(failureText(failure)));
            // A cancelled check still shows what its report holds but does not become the last
            // check. Choosing one of its faults then gives only the fault's text, and there is
            // nothing to save.
            check->report = report;
            if (!report->cancelled)
                m_lastCheck = check;
            done.showReport(*report);
        });
}

void frmPDMProject::ChooseCheckFile()
{
    if (IsFileCheckRunning())
        return;
    FileCheckPanel &panel = pagPreview->check();
    // The dialog object is shared with SaveRejectedRows, so filter, flags, folder and name are set
    // anew before it opens.
    dlgSelFile->setFilter(templateFileFilter());
    dlgSelFile->setFilterIndex(1);
    // With this set, a cancelled dialog throws the ControlError caught below.
    dlgSelFile->setCancelError(true);
    dlgSelFile->setFlags(controls::FileDialog::FileMustExist);
    dlgSelFile->setInitialDirectory(templateStartFolder(m_objProject->TemplatePath()));
    dlgSelFile->setFileName(QString());
    try {
        dlgSelFile->showOpen();
    } catch (const controls::ControlError &) {
        // Cancelled: the file checked stays as it was.
        return;
    }
    const QString sPath = dlgSelFile->fileName();
    if (sPath.isEmpty())
        return;
    QStringList sheets;
    // The sheet names are read before any member changes, so a file that fails here leaves the
    // earlier choice and the last check in place.
    try {
        sheets = templates::sheetNames(sPath);
    } catch (const std::exception &failure) {
        return panel.showMessage(cannotCheck(failureText(failure)));
    }
    m_sCheckPath = sPath;
    m_checkSheets = sheets;
    m_lastCheck.reset();
    // An empty answer beside a non-empty list leaves the choice to the user. If the list is empty
    // too, RunFileCheck goes on and reports a missing sheet unless the panel supplies one.
    m_sCheckSheet = importcheck::sheetToCheck(sheets, m_objProject->Source());
    if (m_sCheckSheet.isEmpty() && !sheets.isEmpty()) {
        // The user picks the sheet, then starts the check.
        panel.showSource(sPath, QString(), sheets);
        panel.showMessage(QString());
        panel.sheetBox()->setFocus();
        return;
    }
    RunFileCheck();
}

// Reads the row from the file as it is now, which may differ from what the check saw. At most one
// read runs and one more waits.
void frmPDMProject::ShowFaultRow(const Fault &fault)
{
    FileCheckPanel &panel = pagPreview->check();
    // For example, while row 5 is being read, choosing row 8 and then row 12 overwrites 8 with 12;
    // once the read of 5 has ended, its finished callback starts 12.
    if (m_rowJob->isRunning()) {
        // The row chosen last is read when the read under way has ended.
        m_pendingFaultRow = fault;
        return m_rowJob->cancel();
    }
    // Without a completed check, or with a row number below 2, no row is read and the fault's own
    // text is shown.
    if (!m_lastCheck || fault.row < 2)
        return panel.showRow(fault.text, {}, {});
    // This copy keeps the check alive for the read even if m_lastCheck is reset meanwhile.
    const std::shared_ptr<const CompletedCheck> check = m_lastCheck;
    panel.showRow(MMTS::FormatLocalString(QStringLiteral("正在读取第 %1 行……"), {fault.row}), {}, {});
    // Far into a large file the row takes a while to reach: it is read off the window's thread.
    struct RowRead
    {
        // Stays empty when the row was not found or the read was cancelled.
        std::optional<importcheck::CheckedRow> checked;
        bool cancelled = false;
    };
    auto read = std::make_shared<RowRead>();
    // The reader's index is one less than the fault's row number: a fault in row 7 looks for index
    // 6.
    m_rowJob->start(
        [check, read, sheetRow = fault.row - 1](const BackgroundJob::Cancelled &cancelled,
                                                const BackgroundJob::Progress &) {
            std::optional<templates::TemplateRow> found;
            // The callback answers false after one row, as just one is wanted. The index test
            // keeps a different row from being taken for the one asked for.
            templates::readRows(check->sPath, check->sSheet, sheetRow,
                                [&](const templates::TemplateRow &row, const templates::ReadProgress &) {
                                    if (row.index == sheetRow)
                                        found = row;
                                    return false;
                                });
            // Noted before the return, so the finished callback can tell a cancelled read from a
            // row that is gone.
            read->cancelled = cancelled();
            if (!found || read->cancelled)
                return;
            importcheck::RowChecker checker(check->setup,
                                            templates::headerNames(check->sPath, check->sSheet));
            read->checked = checker.check(found->index, found->cells);
        },
        [](const templates::ReadProgress &) {},
        [this, check, read, fault](std::exception_ptr failure) {
            FileCheckPanel &shown = pagPreview->check();
            // A waiting row takes precedence over any outcome of this read, failure included. It
            // is copied and cleared before the call; left set, it would be started again after
            // each read. The job must no longer count as running at this point, or ShowFaultRow
            // would only put the row back to wait.
            if (m_pendingFaultRow) {
                const Fault next = *m_pendingFaultRow;
                m_pendingFaultRow.reset();
                return ShowFaultRow(next);
            }
            if (read->cancelled)
                return shown.showRow(QString(), {}, {});
            if (failure)
                return shown.showRow(MMTS::FormatLocalString(QStringLiteral("无法读取第 %1 行：%2"),
                                                             {fault.row, failureText(failure)}),
                                     {}, {});
            if (!read->checked)
                return shown.showRow(
                    MMTS::FormatLocalString(QStringLiteral("第 %1 行已不在文件中。"), {fault.row}), {}, {});
            // The faults of the check: a single row shows neither its repeated key nor its cycle.
            QList<Fault> faults;
            for (const Fault &listed : check->report->faults) {
                if (listed.row == fault.row)
                    faults.append(listed);
            }
            shown.showRow(MMTS::FormatLocalString(QStringLiteral("第 %1 行："), {fault.row}), check->captions,
                          {{read->checked->row, previewCells(*read->checked, faults, check->descriptions)}},
                          fault.field);
        });
}

void frmPDMProject::SaveRejectedRows()
{
    if (IsFileCheckRunning() || !m_lastCheck)
        return;
    const std::shared_ptr<const CompletedCheck> check = m_lastCheck;
    FileCheckPanel &panel = pagPreview->check();
    const QFileInfo checked(check->sPath);
    // Labels and patterns alternate between the bars; only the labels are localized.
    dlgSelFile->setFilter(
        MMTS::LoadLocalString(QStringLiteral("Excel 工作簿 (*.xlsx)")) + QStringLiteral("|*.xlsx|") +
        MMTS::LoadLocalString(QStringLiteral("CSV 文本 (*.csv)")) + QStringLiteral("|*.csv"));
    dlgSelFile->setFilterIndex(1);
    dlgSelFile->setDefaultExt(QStringLiteral("xlsx"));
    dlgSelFile->setCancelError(true);
    dlgSelFile->setFlags(controls::FileDialog::PathMustExist);
    dlgSelFile->setInitialDirectory(checked.absolutePath());
    dlgSelFile->setFileName(
        MMTS::FormatLocalString(QStringLiteral("%1-被拒绝的行"), {checked.completeBaseName()}) +
        QStringLiteral(".xlsx"));
    // Stays empty on cancel. The catch does not return by itself, because the default extension
    // has to be reset first.
    QString sTarget;
    try {
        dlgSelFile->showSave();
        sTarget = dlgSelFile->fileName();
    } catch (const controls::ControlError &) {
        // Cancelled.
    }
    // Reset on both paths, since ChooseCheckFile uses the same dialog and sets no default
    // extension of its own.
    dlgSelFile->setDefaultExt(QString());
    if (sTarget.isEmpty())
        return;
    // Any other ending gets .xlsx appended, not replaced: "rows.txt" becomes "rows.txt.xlsx",
    // while "ROWS.CSV" stays as typed.
    const QString sSuffix = QFileInfo(sTarget).suffix().toLower();
    if (sSuffix != u"xlsx" && sSuffix != u"csv")
        sTarget += QStringLiteral(".xlsx");

    importcheck::ExportTargets targets;
    targets.rejectedRowsPath = sTarget;
    // The box is read here, on the window's thread, and its state reaches the worker in the copied
    // targets.
    targets.applyResolvedNames = panel.applyNamesBox()->isChecked();
    auto counts = std::make_shared<importcheck::ExportCounts>();
    panel.showRunning(MMTS::FormatLocalString(QStringLiteral("正在保存被拒绝的行到“%1”……"),
                                              {QDir::toNativeSeparators(sTarget)}));
    // Running on the check's job lets the panel's cancel button and progress display serve the
    // export too.
    m_checkJob->start(
        [check, targets, counts](const BackgroundJob::Cancelled &cancelled,
                                 const BackgroundJob::Progress &progress) {
            *counts = importcheck::exportRows(check->sPath, check->sSheet, check->setup, *check->report,
                                              targets, {cancelled, progress, {}, nullptr});
        },
        [this](const templates::ReadProgress &reached) { pagPreview->check().showProgress(reached); },
        [this, counts, sTarget](std::exception_ptr failure) {
            // The counts matter only when nothing was thrown; if completed is still false then,
            // the save was cancelled.
            pagPreview->check().showIdle();
            if (failure)
                MMTS::MsgBox(
                    MMTS::FormatLocalString(QStringLiteral("无法保存被拒绝的行：%1"), {failureText(failure)}),
                    suite::messagebox::Critical);
            else if (!counts->completed)
                MMTS::MsgBox(QStringLiteral("保存已取消，没有写入文件。"), suite::messagebox::Information);
            else
                MMTS::MsgBox(MMTS::FormatLocalString(
                                 QStringLiteral("已将 %1 行被拒绝的行保存到“%2”。"),
                                 {QString::number(counts->rejectedRows), QDir::toNativeSeparators(sTarget)}),
                             suite::messagebox::Information);
        });
}

} // namespace R2OZAVurevuv
