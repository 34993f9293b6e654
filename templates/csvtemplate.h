#pragma once

#include <QFile>
#include <QList>
#include <QStringList>

// CSV text as a template of one sheet named after the file (its name without the extension):
// UTF-8 with or without a byte-order mark, UTF-16 with one, else GB18030 as Chinese Windows saves
// it; fields apart by the comma, semicolon or tab that the header line holds most of (outside
// quotes; a comma when it holds none). Fields are texts as written, not trimmed. Only the lines
// asked for are read and decoded. Raises Problem::NotTemplate for a file holding binary data,
// Problem::UnsupportedEncoding for text in no encoding taken, Problem::RowTooLarge and
// Problem::UnclosedQuote for lines past the limits or a quote never closed.
namespace templates::csv {

QStringList sheetNames(QFile &file);
// The fields of lines `firstRow` to `lastRow` (0-based records: a quoted line break does not end
// one) up to the last field with a text, a blank line an empty row; fewer at the end of the text.
// Only looks the sheet up when `lastRow` is below `firstRow`.
QList<QStringList> rowTexts(QFile &file, const QString &sheet, int firstRow, int lastRow);

} // namespace templates::csv
