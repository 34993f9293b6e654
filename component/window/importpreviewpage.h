#pragma once

#include "grid/previewlines.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace R2OZAVurevuv {

// The import-preview page: a line that says what is shown (or why nothing is), and a read-only
// table with one column per import field and one line per data row, faulty cells in red.
class ImportPreviewPage : public QWidget
{
public:
    explicit ImportPreviewPage(QWidget *parent = nullptr);

    // Shows the lines under the captions, with the message above them.
    void showLines(const QString &sMessage, const QStringList &captions, const QList<QList<PreviewCell>> &lines);
    // Shows only the message; the table is emptied.
    void showMessage(const QString &sMessage);

    QString message() const;
    int lineCount() const;
    int columnCount() const;
    QString columnCaption(int column) const;
    // 0-based line and column.
    QString cellText(int line, int column) const;
    bool cellMarked(int line, int column) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The message takes as many lines as its text needs at the page's width.
    void fitMessage();

    QLabel *m_message;
    QTableWidget *m_table;
};

} // namespace R2OZAVurevuv
