#pragma once

#include "window/filecheckpanel.h"
#include "window/previewtable.h"

#include <QWidget>

class QLabel;

namespace R2OZAVurevuv {

// The import-preview page: a line that says what is shown (or why nothing is), and a read-only
// table with one column per import field and one line per data row, faulty cells in red, cells
// taken with a warning amber; below it the check of the whole file.
class ImportPreviewPage : public QWidget
{
public:
    explicit ImportPreviewPage(QWidget *parent = nullptr);

    // Puts the page at `rect` of its tab and lays out its contents for that size, also while the
    // tab is not shown, so that every control has its size from the start.
    void place(const QRect &rect);

    // Shows the lines under the captions, with the message above them.
    void showLines(const QString &sMessage, const QStringList &captions, const QList<PreviewLine> &lines);
    // Shows only the message; the table is emptied.
    void showMessage(const QString &sMessage);

    QString message() const;
    int lineCount() const;
    int columnCount() const;
    QString columnCaption(int column) const;
    // 0-based line and column.
    QString cellText(int line, int column) const;
    // Whether the cell is marked faulty.
    bool cellMarked(int line, int column) const;
    PreviewTable &table() const { return *m_table; }
    FileCheckPanel &check() const { return *m_check; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The message takes as many lines as its text needs at the page's width.
    void fitMessage();

    QLabel *m_message;
    PreviewTable *m_table;
    FileCheckPanel *m_check;
};

} // namespace R2OZAVurevuv
