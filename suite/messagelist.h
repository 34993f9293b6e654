#pragma once

#include <QTreeWidget>

namespace suite {

// A read-only list of message lines. Rows are selected whole, Ctrl+C copies the selected rows,
// and its preferred height shows about ten lines. Cells of a column given a width wrap within
// it; the other columns are as wide as their texts and the list scrolls sideways.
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
};

} // namespace suite
