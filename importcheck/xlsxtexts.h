#pragma once

#include <QByteArray>
#include <QString>

// Texts as a workbook written by libxlsxwriter holds them.
namespace importcheck::rejectedrows {

// The most characters of a cell's text as the workbook writes it; the template reader takes no
// more.
inline constexpr qsizetype maxCellText = 32767;
// The most characters of a sheet name.
inline constexpr qsizetype maxSheetName = 31;

// The cell text in UTF-8 with every character that XML cannot hold, or would not read back as
// itself, written as "_xHHHH_" (its UTF-16 code): control characters but tab and line feed,
// carriage returns (XML reads them as line feeds), unpaired surrogates, U+FFFE and U+FFFF; and an
// underscore that would read as such an escape as "_x005F_". libxlsxwriter escapes &, < and >.
// Raises Problem::TextTooLong when the result is longer than maxCellText characters.
QByteArray xlsxCellText(const QString &text);

// The name as Excel takes it for a sheet: each of []:*?/\, each control character and each
// character XML cannot hold made "_", an apostrophe at either end made "_", cut to maxSheetName
// characters (never within a surrogate pair); an empty name, and "History", which Excel reserves,
// become "Sheet1".
QString xlsxSheetName(const QString &name);

} // namespace importcheck::rejectedrows
