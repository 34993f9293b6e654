#pragma once

#include "sheetrowswriter.h"

#include <QFile>

namespace importcheck::rejectedrows {

// CSV text as the template reader reads it back field for field: UTF-8 after a byte-order mark,
// comma-separated, lines ended by CR LF. A field is quoted (its quotes doubled) when it holds a
// comma, a quote, a line break, a semicolon or a tab (which the reader could take for the
// separator in the header line), begins or ends with a blank, or begins with U+FEFF (which the
// reader would take for a byte-order mark at the start of the text).
class CsvRowsWriter : public SheetRowsWriter
{
public:
    // Writes into the existing file `path`, from its start. Raises Problem::CannotWrite when it
    // cannot be opened.
    explicit CsvRowsWriter(const QString &path);

    // Raises Problem::CharacterNotInText for a zero character or an unpaired surrogate,
    // Problem::RowTooLong for a row longer than the reader takes (templates::csv::CsvText),
    // Problem::CannotWrite when the file cannot be written.
    void writeRow(const QStringList &cells) override;
    void close() override;

private:
    QFile m_file;
};

} // namespace importcheck::rejectedrows
