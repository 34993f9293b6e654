#pragma once

#include <QTreeWidget>

namespace suite {

// A read-only list of message lines. Rows are selected whole, Ctrl+C copies the selected rows.
// Every cell shows its whole text: lines too long for their column wrap within it, and rows are
// as tall as their wrapped texts. A column given a width keeps at least that width; a column
// given none is as wide as its longest text. The last column takes the width that the list has
// beyond the others. The preferred size fits the longest texts on one line each as far as a
// list of at most three fifths of the screen's width allows, and shows every row up to half the
// screen's height (at least preferredLines lines).
class MessageList : public QTreeWidget
{
public:
    static constexpr int preferredLines = 10;

    explicit MessageList(QWidget *parent = nullptr);

    // Widths in pixels, one per title; 0 sizes the column to its texts.
    void setContent(const QStringList &titles, const QList<int> &widths, const QList<QStringList> &rows);

    // The selected rows in list order: cells separated by tabs, rows by line breaks.
    QString selectedText() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The columns' widths with the last one widened to fill `viewportWidth`.
    QList<int> widthsFor(int viewportWidth) const;
    void fillViewport();

    QList<int> m_leastWidths;
};

} // namespace suite
