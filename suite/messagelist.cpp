/*
 * Shows rows of text in columns whose widths are set in two steps: setContent() fixes each
 * column's least width, then fillViewport() gives the last column what the viewport has left. A
 * resize of the viewport repeats the second step, and a changed section width schedules a new
 * layout. sizeHint() starts from the least widths, not the present ones, so the size it asks for
 * does not depend on how wide the list is now.
 */
#include "messagelist.h"

#include "wrappedtextdelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

#include <numeric>

namespace suite {

namespace {
// Pixels. The smallest width sizeHint() asks for, and the width it measures an empty line in.
constexpr int leastWidth = 360;
} // namespace

MessageList::MessageList(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With uniform heights the view would measure one row and use its height for the rest, cutting
    // off texts that wrap onto more lines.
    setUniformRowHeights(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);
    // The view does not take ownership of its delegate; the parent given here deletes it with the
    // list.
    setItemDelegate(new WrappedTextDelegate(this));
    // The last column's width is left to fillViewport(), which keeps its least width even where
    // the viewport is narrower.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Row heights follow the widths their texts wrap in.
    connect(header(), &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });
}

void MessageList::setContent(const QStringList &titles, const QList<int> &widths,
                             const QList<QStringList> &rows)
{
    clear();
    setColumnCount(int(titles.size()));
    setHeaderLabels(titles);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &cells : rows) {
        auto *item = new QTreeWidgetItem(cells);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        items.append(item);
    }
    // The rows go in before the columns are sized, because resizeColumnToContents() measures the
    // items present. The tree owns the items from here on.
    addTopLevelItems(items);
    m_leastWidths.clear();
    for (int column = 0; column < columnCount(); ++column) {
        // value() gives 0 past the end, so a width list shorter than the titles leaves the
        // remaining columns sized to their texts.
        const int width = widths.value(column);
        if (width > 0)
            setColumnWidth(column, width);
        else
            resizeColumnToContents(column);
        // Recorded before fillViewport() widens the last column; otherwise the stretched width
        // would become its minimum and the column could not shrink again.
        m_leastWidths.append(columnWidth(column));
    }
    fillViewport();
}

QString MessageList::selectedText() const
{
    QStringList lines;
    // Walks the rows from top to bottom because selectedItems() promises no order.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = topLevelItem(row);
        if (!item->isSelected())
            continue;
        QStringList cells;
        for (int column = 0; column < columnCount(); ++column)
            cells.append(item->text(column));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

QList<int> MessageList::widthsFor(int viewportWidth) const
{
    QList<int> widths;
    for (int column = 0; column < columnCount(); ++column)
        widths.append(columnWidth(column));
    // Without columns there is no last element for the sum and last() below.
    if (widths.isEmpty())
        return widths;
    const int others = std::accumulate(widths.cbegin(), widths.cend() - 1, 0);
    // With columns of 100, 200 and 300 pixels and a least last width of 300, a viewport of 800
    // gives the last column 500. A viewport of 500 leaves only 200, so it stays at 300 and the
    // list scrolls sideways.
    widths.last() = qMax(m_leastWidths.value(widths.size() - 1), viewportWidth - others);
    return widths;
}

void MessageList::fillViewport()
{
    // widthsFor() returns the other columns' present widths, so only the last one can change here
    // and widths the user has dragged are kept.
    const QList<int> widths = widthsFor(viewport()->width());
    for (int column = 0; column < int(widths.size()); ++column) {
        if (columnWidth(column) != widths.at(column))
            setColumnWidth(column, widths.at(column));
    }
}

QSize MessageList::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect screenArea = screen()->availableGeometry();
    // On a screen 1920 pixels wide the list may take 1152, less the frame and a vertical scroll
    // bar.
    const int widestViewport = screenArea.width() * 3 / 5 - frame - scrollBar;

    // The last column as wide as its longest text, within the widest list.
    QList<int> widths = m_leastWidths;
    if (!widths.isEmpty()) {
        const int last = int(widths.size()) - 1;
        int longest = 0;
        for (int row = 0; row < topLevelItemCount(); ++row)
            longest = qMax(longest, WrappedTextDelegate::cellWidth(topLevelItem(row)->text(last), font()));
        const int others = std::accumulate(widths.cbegin(), widths.cend() - 1, 0);
        // With 300 pixels in the other columns and 1100 available, a longest text of 900 is held
        // to 800 and wraps. The outer qMax keeps the least width even when the room left is
        // smaller or negative.
        widths.last() = qMax(widths.last(), qMin(longest, widestViewport - others));
    }
    const int contentWidth = std::accumulate(widths.cbegin(), widths.cend(), 0);

    int rowsHeight = 0;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        // A row is as tall as its tallest cell, measured at the widths chosen above so that the
        // wrapping counted here matches them.
        int rowHeight = 0;
        for (int column = 0; column < int(widths.size()); ++column)
            rowHeight = qMax(rowHeight, WrappedTextDelegate::cellHeight(topLevelItem(row)->text(column),
                                                                        font(), widths.at(column)));
        rowsHeight += rowHeight;
    }
    const int headerHeight = header()->sizeHint().height();
    const int leastRows = preferredLines * WrappedTextDelegate::cellHeight(QString(), font(), leastWidth);
    // On a low screen half the height can be less than the ten least lines; qMax then raises the
    // upper limit, since qBound needs its minimum not to exceed its maximum.
    const int tallestRows = qMax(leastRows, screenArea.height() / 2 - headerHeight - frame - scrollBar);
    const int rowsShown = qBound(leastRows, rowsHeight, tallestRows);

    const bool scrollsDown = rowsHeight > rowsShown;
    const bool scrollsSideways = contentWidth > widestViewport;
    // Each scroll bar takes room from the other direction, so its extent is added only where the
    // content overflows.
    const int width = qMin(contentWidth, widestViewport) + frame + (scrollsDown ? scrollBar : 0);
    const int height = headerHeight + rowsShown + frame + (scrollsSideways ? scrollBar : 0);
    return {qMax(leastWidth, width), height};
}

void MessageList::keyPressEvent(QKeyEvent *event)
{
    // Handled before the base class, whose own copy takes just the current cell.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Called for the viewport's resizes, also when a scroll bar comes or goes.
void MessageList::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    fillViewport();
}

} // namespace suite
