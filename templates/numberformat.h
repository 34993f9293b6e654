#pragma once

#include <QStringView>

namespace templates {

// What a number format shows a cell's number as.
enum class ValueKind
{
    Number,
    Date,
    Time,
    DateTime,
};

// The kind of a built-in format the workbook does not write out (those of the Chinese, Japanese
// and Korean editions included).
ValueKind builtInFormatKind(quint16 formatIndex);
// The kind of a format code such as "yyyy-mm-dd" or "0.00": by the date and time letters of its
// first section outside quotes, escapes and colour or condition brackets.
ValueKind formatCodeKind(QStringView code);

} // namespace templates
