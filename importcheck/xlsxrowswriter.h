#pragma once

#include "sheetrowswriter.h"

#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

namespace importcheck::rejectedrows {

// An .xlsx workbook of one sheet through libxlsxwriter in its constant-memory mode: each row goes
// to a temporary file in QDir::tempPath() as soon as the next begins, and the workbook is put
// together from it when closed. Cells whose text is a number (cellNumber) are written as numbers,
// the others as inline texts (xlsxCellText); empty cells are left out.
class XlsxRowsWriter : public SheetRowsWriter
{
public:
    // Writes the workbook to `path` when closed; the sheet named by xlsxSheetName. Raises
    // Problem::CannotWrite when libxlsxwriter cannot begin it.
    XlsxRowsWriter(const QString &path, const QString &sheet);
    ~XlsxRowsWriter() override;

    // Raises Problem::TooManyRows past the sheet's last row, Problem::TextTooLong (xlsxCellText),
    // Problem::CannotWrite for a failure of libxlsxwriter.
    void writeRow(const QStringList &cells) override;
    // Raises Problem::CannotWrite when the workbook cannot be put together.
    void close() override;

private:
    QByteArray m_tempPath;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    quint32 m_row = 0;
};

} // namespace importcheck::rejectedrows
