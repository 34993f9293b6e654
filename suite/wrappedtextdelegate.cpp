/*
 * Measures and paints item text that wraps within its column. Size hints and painting share
 * layoutText() and breakIntoLines(), so both follow the same line-breaking rules. Painting lets
 * the style draw the cell without text first and then draws the wrapped lines over it.
 */
#include "wrappedtextdelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <QTreeView>

#include <cmath>

namespace suite {

namespace {

// The text as QTextLayout breaks it: a line break of any kind becomes a line separator.
QString layoutText(const QString &text)
{
    QString prepared = text;
    // The pair must go first; otherwise "a\r\nb" would get two separators and show an empty line
    // between a and b.
    prepared.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    prepared.replace(u'\n', QChar::LineSeparator);
    prepared.replace(u'\r', QChar::LineSeparator);
    return prepared;
}

// Lays `layout` out in lines of at most `width` pixels and answers the height of them all.
qreal breakIntoLines(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(layout.font());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A column narrower than its margins gives a negative width, which is raised to one pixel.
        line.setLineWidth(qMax<qreal>(width, 1));
        line.setLeadingIncluded(true);
        // Each line starts where the ones before it end, so `height` is both the next position and
        // the running total.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Keeps at least one line's height, also for an empty text.
    return qMax(height, metrics.lineSpacing());
}

int textWidthIn(int columnWidth)
{
    // Takes off both side margins: a column of 100 pixels leaves 92 for text.
    return columnWidth - 2 * WrappedTextDelegate::horizontalMargin;
}

} // namespace

WrappedTextDelegate::WrappedTextDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

int WrappedTextDelegate::cellHeight(const QString &text, const QFont &font, int columnWidth)
{
    QTextLayout layout(layoutText(text), font);
    // Rounded up so that a fraction of a pixel is not cut off: lines of 30.4 pixels need 31, and
    // 35 with the margins.
    return int(std::ceil(breakIntoLines(layout, textWidthIn(columnWidth)))) + 2 * verticalMargin;
}

int WrappedTextDelegate::cellWidth(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    // Measures each line between the text's own breaks, without wrapping; the widest one decides.
    for (const QString &line : layoutText(text).split(QChar::LineSeparator))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return int(std::ceil(widest)) + 2 * horizontalMargin;
}

QSize WrappedTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    return {cellWidth(text, option.font), cellHeight(text, option.font, m_view->columnWidth(index.column()))};
}

void WrappedTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    // Fills in the text, font, palette and state for this index, so the text must be copied out
    // before it is cleared below.
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The style draws the cell without its text: background, selection and focus.
    cell.text.clear();
    // An option without a widget falls back to the application's style.
    QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    // Uses the same margins that cellHeight() and cellWidth() add.
    const QRect area =
        option.rect.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
    QTextLayout layout(layoutText(text), cell.font);
    breakIntoLines(layout, area.width());
    // Disabled is tested first, so a disabled cell has the disabled colours even in an active
    // window.
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role =
        (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The pen and clip set below must not carry over to whatever the painter draws next.
    painter->save();
    painter->setPen(cell.palette.color(group, role));
    // Lines that do not fit the row are cut at the cell's edge instead of running into its
    // neighbours.
    painter->setClipRect(option.rect);
    layout.draw(painter, area.topLeft());
    painter->restore();
}

} // namespace suite
