#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace suite {

// Paints a cell's text broken into lines that fit its column: at word boundaries, and inside a
// word only when that word alone is wider than the column; line breaks in the text are kept.
// A cell asks for the height of all its lines at the column's current width and for the width
// of its longest line unbroken, so that nothing is elided. The view must not use uniform row
// heights and must lay its items out again when a column's width changes.
class WrappedTextDelegate : public QStyledItemDelegate
{
public:
    // Pixels between a cell's edges and its text, on each side.
    static constexpr int horizontalMargin = 4;
    static constexpr int verticalMargin = 2;

    explicit WrappedTextDelegate(QTreeView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height a cell of `text` needs in a column `columnWidth` pixels wide (at least one line).
    static int cellHeight(const QString &text, const QFont &font, int columnWidth);
    // The width a cell needs to show `text` without breaking any of its lines.
    static int cellWidth(const QString &text, const QFont &font);

private:
    QTreeView *m_view;
};

} // namespace suite
