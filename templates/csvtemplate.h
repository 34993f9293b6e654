#pragma once

#include "rowstream.h"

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
// Hands the fields of lines `firstRow` to `lastRow` (0-based records: a quoted line break does not
// end one) up to the last field with a text to `visit`, in order, with the bytes of the file read
// so far; blank lines and lines of empty fields are left out. Only looks the sheet up when
// `lastRow` is below `firstRow`. Returns false when `visit` stopped the read.
bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &limits);

} // namespace templates::csv
