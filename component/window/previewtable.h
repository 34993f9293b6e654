#pragma once

#include "grid/previewlines.h"

#include <QTableWidget>

namespace R2OZAVurevuv {

// A read-only table of previewed rows: one column per import field, one line per row headed by
// its spreadsheet row number; faulty cells red, cells taken with a warning amber, each marked
// cell's tooltip the texts of its faults.
class PreviewTable : public QTableWidget
{
public:
    explicit PreviewTable(QWidget *parent = nullptr);

    void showLines(const QStringList &captions, const QList<PreviewLine> &lines);

    QString columnCaption(int column) const;
    // 0-based line and column.
    QString cellText(int line, int column) const;
    PreviewCell::Mark cellMark(int line, int column) const;
    QString cellTip(int line, int column) const;
};

} // namespace R2OZAVurevuv
