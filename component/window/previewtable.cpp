/*
 * Fills a table with previewed rows and later answers from the table's own items what it shows. A
 * cell's mark is kept only as its background colour: showLines paints it and cellMark translates
 * it back, so both must use the same constants. A position without an item reads as empty text or
 * no mark.
 */
#include "window/previewtable.h"

#include <QHeaderView>

namespace R2OZAVurevuv {

namespace {

// The two backgrounds must differ from each other and from an unpainted item's colour, or cellMark
// confuses the marks.
const QColor FaultyBackground(255, 205, 205);
const QColor FaultyText(170, 0, 0);
const QColor WarnedBackground(255, 226, 160);
const QColor WarnedText(120, 70, 0);

} // namespace

PreviewTable::PreviewTable(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the table for the next control; the arrows move between cells.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void PreviewTable::showLines(const QStringList &captions, const QList<PreviewLine> &lines)
{
    // clear drops items and header labels but keeps the dimensions, so both counts are set anew
    // before anything is filled in.
    clear();
    setColumnCount(int(captions.size()));
    setRowCount(int(lines.size()));
    setHorizontalHeaderLabels(captions);
    QStringList rowNumbers;
    for (int line = 0; line < lines.size(); ++line) {
        rowNumbers.append(QString::number(lines.at(line).row));
        const QList<PreviewCell> &cells = lines.at(line).cells;
        // Stops at the shorter list: under 3 captions, a line of 5 cells shows its first 3, and a
        // line of 2 leaves the third position without an item.
        for (int column = 0; column < cells.size() && column < captions.size(); ++column) {
            const PreviewCell &cell = cells.at(column);
            auto *item = new QTableWidgetItem(cell.text);
            if (cell.mark == PreviewCell::Mark::Fault) {
                item->setBackground(FaultyBackground);
                item->setForeground(FaultyText);
            } else if (cell.mark == PreviewCell::Mark::Warning) {
                item->setBackground(WarnedBackground);
                item->setForeground(WarnedText);
            }
            item->setToolTip(cell.tip);
            // The table takes ownership of the item.
            setItem(line, column, item);
        }
    }
    setVerticalHeaderLabels(rowNumbers);
    resizeColumnsToContents();
}

QString PreviewTable::columnCaption(int column) const
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

QString PreviewTable::cellText(int line, int column) const
{
    const QTableWidgetItem *cell = item(line, column);
    return cell ? cell->text() : QString();
}

PreviewCell::Mark PreviewTable::cellMark(int line, int column) const
{
    const QTableWidgetItem *cell = item(line, column);
    if (!cell)
        return PreviewCell::Mark::None;
    // An unmarked item has the default brush, whose black matches neither background.
    const QColor background = cell->background().color();
    if (background == FaultyBackground)
        return PreviewCell::Mark::Fault;
    if (background == WarnedBackground)
        return PreviewCell::Mark::Warning;
    return PreviewCell::Mark::None;
}

QString PreviewTable::cellTip(int line, int column) const
{
    const QTableWidgetItem *cell = item(line, column);
    return cell ? cell->toolTip() : QString();
}

} // namespace R2OZAVurevuv
