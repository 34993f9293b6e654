#include "messagelist.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace suite {

namespace {
constexpr int leastWidth = 360;
} // namespace

MessageList::MessageList(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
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
    addTopLevelItems(items);
    for (int column = 0; column < columnCount(); ++column) {
        const int width = widths.value(column);
        if (width > 0)
            setColumnWidth(column, width);
        else
            resizeColumnToContents(column);
    }
}

QString MessageList::selectedText() const
{
    QStringList lines;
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

QSize MessageList::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int line =
        fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    const int width = qMax(leastWidth, header()->length() + frame + scrollBar);
    const int height = header()->sizeHint().height() + preferredLines * line + frame + scrollBar;
    return {width, height};
}

void MessageList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace suite
