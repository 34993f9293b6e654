#pragma once

#include "importcheck/filecheck.h"
#include "window/previewtable.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace R2OZAVurevuv {

// The check of a whole export on the import-preview page: the buttons that start it, choose
// another file and save the rejected rows; while a run goes, its progress and Cancel; then the
// summary, the faults listed by cause and the row of the fault chosen. The window runs the
// check; the panel only shows what it is given.
class FileCheckPanel : public QWidget
{
public:
    explicit FileCheckPanel(QWidget *parent = nullptr);

    // Called with the fault chosen in the list (a click, or Enter on it).
    void setFaultChosen(std::function<void(const importcheck::Fault &)> chosen);

    // The file and sheet a check reads, "" path for none; `sheets` the user picks the sheet from
    // (the sheet box shown while they are given), "" sheet while none is picked.
    void showSource(const QString &sPath, const QString &sSheet, const QStringList &sheets = {});
    // The sheet picked in the sheet box while it is shown, else "".
    QString pickedSheet() const;

    // A run starts: the progress at 0 with what runs, Cancel shown and focused, the other buttons
    // off; what is shown below stays.
    void showRunning(const QString &sWhat);
    void showProgress(const templates::ReadProgress &progress);
    // The run has ended: the progress and Cancel hidden, the buttons on again.
    void showIdle();
    // The figures and the faults of a check; Save is offered when the check completed with
    // rejected rows.
    void showReport(const importcheck::Report &report);
    // A line instead of figures (a check that could not run); the list is emptied.
    void showMessage(const QString &sMessage);
    // The row of a chosen fault, under a line naming it, scrolled to the fault's field (0-based,
    // -1 for none); or only the line.
    void showRow(const QString &sCaption, const QStringList &captions, const QList<PreviewLine> &lines,
                 int field = -1);

    // The faults listed under the cause chosen in the cause box, in order.
    const QList<importcheck::Fault> &listedFaults() const { return m_listed; }
    // Chooses the fault of line `line` of the list, as a click does.
    void chooseFault(int line);

    QPushButton *checkButton() const { return m_check; }
    QPushButton *chooseFileButton() const { return m_chooseFile; }
    QComboBox *sheetBox() const { return m_sheet; }
    QPushButton *saveButton() const { return m_save; }
    QCheckBox *applyNamesBox() const { return m_applyNames; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    QComboBox *causeBox() const { return m_cause; }
    QTableWidget *faultList() const { return m_faults; }
    PreviewTable *rowTable() const { return m_row; }
    QString sourceText() const;
    QString summaryText() const;
    QString rowCaption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listFaults();
    void fitRowTable();

    QPushButton *m_check;
    QPushButton *m_chooseFile;
    QComboBox *m_sheet;
    QPushButton *m_save;
    QCheckBox *m_applyNames;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_source;
    QLabel *m_summary;
    QLabel *m_causeLabel;
    QComboBox *m_cause;
    QTableWidget *m_faults;
    QLabel *m_rowCaption;
    PreviewTable *m_row;
    std::function<void(const importcheck::Fault &)> m_chosen;
    QList<importcheck::Fault> m_all;
    QList<importcheck::Fault> m_listed;
    bool m_canSave = false;
};

} // namespace R2OZAVurevuv
