/*
 * Lays out the file-check controls and turns the results handed to them into text and list lines.
 * A run is framed by showRunning and showIdle, with showProgress between them; showReport or
 * showMessage then replaces the previous result. m_all keeps the faults of the last report, and
 * listFaults filters them by cause into m_listed, whose index is also the line number in the
 * table. Choosing a line passes its fault to the callback in m_chosen, and showRow displays the
 * row that belongs to it.
 */
#include "window/filecheckpanel.h"

#include "platform/MMTS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace R2OZAVurevuv {

using importcheck::Cause;
using importcheck::Fault;

namespace {

// The progress bar's range: the reader's units scaled into what an int holds.
constexpr int ProgressSteps = 1000;

// Used for both the cause box and the summary, so the two read alike: a count of 12 gives the
// caption followed by （12）.
QString causeWithCount(Cause cause, qint64 count)
{
    return MMTS::FormatLocalString(
        QStringLiteral("%1（%2）"),
        {MMTS::LoadLocalString(importcheck::causeCaption(cause)), QString::number(count)});
}

} // namespace

// Creates the controls in their idle state, each a child of the panel and so deleted with it. Only
// the cause box and the fault list are connected here; the buttons are handed out through the
// accessors for their clicks to be connected.
FileCheckPanel::FileCheckPanel(QWidget *parent)
    : QWidget(parent), m_check(new QPushButton(MMTS::LoadLocalString(QStringLiteral("检查整个文件")), this)),
      m_chooseFile(new QPushButton(MMTS::LoadLocalString(QStringLiteral("选择文件...")), this)),
      m_sheet(new QComboBox(this)),
      m_save(new QPushButton(MMTS::LoadLocalString(QStringLiteral("保存被拒绝的行...")), this)),
      m_applyNames(
          new QCheckBox(MMTS::LoadLocalString(QStringLiteral("将按名称取得的代码写入保存的行")), this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(MMTS::LoadLocalString(QStringLiteral("取消")), this)),
      m_source(new QLabel(this)), m_summary(new QLabel(this)),
      m_causeLabel(new QLabel(MMTS::LoadLocalString(QStringLiteral("原因：")), this)),
      m_cause(new QComboBox(this)), m_faults(new QTableWidget(this)), m_rowCaption(new QLabel(this)),
      m_row(new PreviewTable(this))
{
    setObjectName(QStringLiteral("pnlFileCheck"));
    for (QPushButton *button : {m_check, m_chooseFile, m_save, m_cancel}) {
        // Enter on the fault list shows a row; it must not press a button of the window.
        button->setAutoDefault(false);
        // Lets Tab as well as a click reach the buttons, which the tab order below depends on.
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // Hidden until showSource brings sheets; pickedSheet takes the hidden state to mean that there
    // is no choice.
    m_sheet->setVisible(false);
    m_sheet->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_save->setEnabled(false);
    m_progress->setRange(0, ProgressSteps);
    m_progress->setVisible(false);
    m_cancel->setVisible(false);
    m_source->setWordWrap(true);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cause->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_causeLabel->setBuddy(m_cause);

    m_faults->setColumnCount(4);
    m_faults->setHorizontalHeaderLabels(
        {MMTS::LoadLocalString(QStringLiteral("行")), MMTS::LoadLocalString(QStringLiteral("列")),
         MMTS::LoadLocalString(QStringLiteral("字段")), MMTS::LoadLocalString(QStringLiteral("说明"))});
    m_faults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_faults->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_faults->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the next control instead of walking through its cells.
    m_faults->setTabKeyNavigation(false);
    m_faults->verticalHeader()->setVisible(false);
    m_faults->verticalHeader()->setDefaultSectionSize(m_faults->fontMetrics().height() + 6);
    m_faults->horizontalHeader()->setStretchLastSection(true);
    // Row numbers widen far down a long list: every line counts when the columns are fitted.
    m_faults->horizontalHeader()->setResizeContentsPrecision(-1);
    // Sends the list's key presses through eventFilter, which turns Enter into choosing a fault.
    m_faults->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addWidget(m_chooseFile);
    buttons->addWidget(m_sheet);
    buttons->addStretch(1);
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_cancel);
    auto *saving = new QHBoxLayout;
    saving->addWidget(m_save);
    saving->addWidget(m_applyNames);
    saving->addStretch(1);
    auto *causes = new QHBoxLayout;
    causes->addWidget(m_causeLabel);
    causes->addWidget(m_cause);
    causes->addStretch(1);
    // Groups the caption with the one-line table. The group gets no stretch in the page layout, so
    // spare height goes to the fault list.
    auto *rowPart = new QWidget(this);
    auto *rowLayout = new QVBoxLayout(rowPart);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_rowCaption);
    rowLayout->addWidget(m_row, 1);
    fitRowTable();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addLayout(saving);
    layout->addWidget(m_source);
    layout->addWidget(m_summary);
    layout->addLayout(causes);
    layout->addWidget(m_faults, 1);
    layout->addWidget(rowPart);
    setTabOrder(m_check, m_chooseFile);
    setTabOrder(m_chooseFile, m_sheet);
    setTabOrder(m_sheet, m_save);
    setTabOrder(m_save, m_applyNames);
    setTabOrder(m_applyNames, m_cancel);
    setTabOrder(m_cancel, m_cause);
    setTabOrder(m_cause, m_faults);
    setTabOrder(m_faults, m_row);

    // Filling or clearing the box also changes its index, which is why showReport and showMessage
    // block its signals meanwhile.
    connect(m_cause, &QComboBox::currentIndexChanged, this, [this] { listFaults(); });
    connect(m_faults, &QTableWidget::cellClicked, this, [this](int line, int) { chooseFault(line); });
}

// Replaces any earlier callback; an empty one is allowed, and a chosen line is then only selected.
void FileCheckPanel::setFaultChosen(std::function<void(const Fault &)> chosen)
{
    m_chosen = std::move(chosen);
}

void FileCheckPanel::showSource(const QString &sPath, const QString &sSheet, const QStringList &sheets)
{
    m_sheet->clear();
    m_sheet->addItems(sheets);
    // Without a sheet name the first sheet stays current, as a combo box selects its first item
    // when filled, so pickedSheet answers that one until the user picks another.
    if (!sSheet.isEmpty())
        m_sheet->setCurrentText(sSheet);
    m_sheet->setVisible(!sPath.isEmpty() && !sheets.isEmpty());
    // Three cases: a file with sheets but none settled asks for a choice, a file with its sheet
    // names both, and anything else, such as a file with neither, leaves the line empty.
    if (!sPath.isEmpty() && sSheet.isEmpty() && !sheets.isEmpty())
        m_source->setText(MMTS::FormatLocalString(
            QStringLiteral(
                "检查的文件：%1。文件中没有方案的工作表，请选择要检查的工作表，再点“检查整个文件”。"),
            {sPath}));
    else if (!sPath.isEmpty() && !sSheet.isEmpty())
        m_source->setText(
            MMTS::FormatLocalString(QStringLiteral("检查的文件：%1，工作表“%2”。"), {sPath, sSheet}));
    else
        m_source->clear();
}

QString FileCheckPanel::pickedSheet() const
{
    // isHidden instead of isVisible: the latter is also false while the whole page is out of view,
    // and the pick would be lost.
    return m_sheet->isHidden() ? QString() : m_sheet->currentText();
}

void FileCheckPanel::showRunning(const QString &sWhat)
{
    m_progress->setFormat(sWhat + QStringLiteral(" %p%"));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_cancel->setVisible(true);
    // The cause box and the fault list are left on, so the previous result can still be browsed
    // during a run.
    for (QWidget *control : {static_cast<QWidget *>(m_check), static_cast<QWidget *>(m_chooseFile),
                             static_cast<QWidget *>(m_sheet), static_cast<QWidget *>(m_save)})
        control->setEnabled(false);
    m_cancel->setFocus();
}

void FileCheckPanel::showProgress(const templates::ReadProgress &progress)
{
    // Multiplies before dividing, since whole-number division first would give 0 until the end: 3
    // of 8 becomes 3 * 1000 / 8 = 375. With a total of 0 the bar stays where it is.
    if (progress.total > 0)
        m_progress->setValue(int(progress.done * ProgressSteps / progress.total));
}

void FileCheckPanel::showIdle()
{
    // Read before Cancel is hidden, because hiding a focused control takes the focus from it.
    const bool hadFocus = m_cancel->hasFocus();
    m_progress->setVisible(false);
    m_cancel->setVisible(false);
    m_check->setEnabled(true);
    m_chooseFile->setEnabled(true);
    m_sheet->setEnabled(true);
    // Falls back on the last result, so a run that brings no new one leaves saving as it was.
    m_save->setEnabled(m_canSave);
    // Only after m_check is enabled again, as a disabled button takes no focus. A focus the user
    // has moved elsewhere stays there.
    if (hadFocus)
        m_check->setFocus();
}

void FileCheckPanel::showReport(const importcheck::Report &report)
{
    const importcheck::Summary &summary = report.summary;
    // The order matches %1 to %4 in both texts below.
    const QList<automation::Variant> figures = {
        QString::number(summary.rowsRead), QString::number(summary.rowsWithoutFault),
        QString::number(summary.rowsWithFaults), QString::number(summary.warnings)};
    QString text =
        report.cancelled
            ? MMTS::FormatLocalString(
                  QStringLiteral("检查已取消。已读取 %1 行：%2 行无错误，%3 行有错误，%4 条警告。"), figures)
            : MMTS::FormatLocalString(QStringLiteral("已读取 %1 行：%2 行无错误，%3 行有错误，%4 条警告。"),
                                      figures);
    QStringList byCause;
    // Otherwise clearing and refilling the box would run listFaults while m_all still holds the
    // previous report.
    m_cause->blockSignals(true);
    m_cause->clear();
    // -1 stands for no filter; listFaults lets every fault through for a negative cause.
    m_cause->addItem(MMTS::LoadLocalString(QStringLiteral("全部")), -1);
    // Causes without faults are left out, so a position in the box is not a cause number. If only
    // causes 2 and 5 occur, they stand at positions 1 and 2, and the item data carries the 2 and
    // the 5.
    for (int cause = 0; cause < importcheck::CauseCount; ++cause) {
        const qint64 count = summary.byCause[size_t(cause)];
        if (count == 0)
            continue;
        byCause.append(causeWithCount(Cause(cause), count));
        m_cause->addItem(byCause.last(), cause);
    }
    m_cause->blockSignals(false);
    if (!byCause.isEmpty())
        text += u'\n' + byCause.join(MMTS::LoadLocalString(QStringLiteral("，")));
    if (report.faultsNotListed > 0)
        text += u'\n' + MMTS::FormatLocalString(QStringLiteral("已列出前 %1 条。"),
                                                {QString::number(report.faults.size())});
    m_summary->setText(text);
    m_all = report.faults;
    // Warnings alone do not enable saving: 0 rows with faults and 5 warnings leave it off. Kept in
    // a member because showIdle sets the button again.
    m_canSave = !report.cancelled && summary.rowsWithFaults > 0;
    m_save->setEnabled(m_canSave);
    m_rowCaption->clear();
    m_row->showLines({}, {});
    // Last, once m_all and the box are both new; the box stands on its first entry, so the full
    // list appears.
    listFaults();
}

// With the cause box emptied its index is -1, which listFaults reads as no filter; m_all is empty
// too, so the table ends up without lines.
void FileCheckPanel::showMessage(const QString &sMessage)
{
    m_summary->setText(sMessage);
    m_all.clear();
    m_canSave = false;
    m_save->setEnabled(false);
    m_cause->blockSignals(true);
    m_cause->clear();
    m_cause->blockSignals(false);
    m_rowCaption->clear();
    m_row->showLines({}, {});
    listFaults();
}

void FileCheckPanel::showRow(const QString &sCaption, const QStringList &captions,
                             const QList<PreviewLine> &lines, int field)
{
    m_rowCaption->setText(sCaption);
    m_row->showLines(captions, lines);
    fitRowTable();
    // For field -1 or an empty table there is no such cell, and the view is not scrolled.
    if (const QTableWidgetItem *cell = m_row->item(0, field))
        m_row->scrollToItem(cell, QAbstractItemView::PositionAtCenter);
}

void FileCheckPanel::fitRowTable()
{
    // The row of a fault is one line: the list takes the height the page has beyond it.
    const int header =
        qMax(m_row->horizontalHeader()->sizeHint().height(), m_row->fontMetrics().height() + 8);
    const int line =
        m_row->rowCount() > 0 ? m_row->rowHeight(0) : m_row->verticalHeader()->defaultSectionSize();
    // The scroll bar's height is counted whether it shows or not, so it cannot cover the row. With
    // a header of 24, a line of 22, a bar of 16 and a frame of 1 the height is 24 + 22 + 16 + 2 =
    // 64.
    m_row->setFixedHeight(header + line + m_row->horizontalScrollBar()->sizeHint().height() +
                          2 * m_row->frameWidth());
}

// Rebuilds m_listed and the table together, in the order of the report, so that line n of the
// table is always m_listed[n]; chooseFault depends on that.
void FileCheckPanel::listFaults()
{
    const int cause = m_cause->currentIndex() < 0 ? -1 : m_cause->currentData().toInt();
    m_listed.clear();
    for (const Fault &fault : std::as_const(m_all)) {
        if (cause < 0 || int(fault.cause) == cause)
            m_listed.append(fault);
    }
    m_faults->clearContents();
    m_faults->setRowCount(int(m_listed.size()));
    for (int line = 0; line < m_listed.size(); ++line) {
        const Fault &fault = m_listed.at(line);
        const QString column =
            fault.column < 0 ? QString() : importcheck::columnLetter(fault.column) + u' ' + fault.columnName;
        // A row number of 0 or less, or a negative column, means the fault has no such place, and
        // its cell stays blank.
        const QStringList cells = {fault.row > 0 ? QString::number(fault.row) : QString(), column,
                                   fault.fieldCaption, fault.text};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setToolTip(c == 3 ? fault.text : QString());
            m_faults->setItem(line, c, item);
        }
    }
    // The text takes the width the others leave.
    for (int column = 0; column < 3; ++column)
        m_faults->resizeColumnToContents(column);
}

// Clicks, Enter and outside callers all come through here. The range check also covers the -1 that
// currentRow gives when no line is current.
void FileCheckPanel::chooseFault(int line)
{
    if (line < 0 || line >= m_listed.size())
        return;
    m_faults->setCurrentCell(line, 0);
    // The fault is passed by reference into m_listed, so a callback that fills the list anew must
    // copy it first.
    if (m_chosen)
        m_chosen(m_listed.at(line));
}

QString FileCheckPanel::sourceText() const
{
    return m_source->text();
}

QString FileCheckPanel::summaryText() const
{
    return m_summary->text();
}

QString FileCheckPanel::rowCaption() const
{
    return m_rowCaption->text();
}

bool FileCheckPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_faults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseFault(m_faults->currentRow());
            // Consumes the key, so neither the list nor the window acts on the same Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace R2OZAVurevuv
