#pragma once

#include "numberformat.h"

#include <QString>

namespace templates {

// A number as its text: an integer without decimals ("2024"), any other number as the shortest
// text that reads back the same ("1.5").
QString numberText(double value);
// A cell's number shown as its format's kind says: dates "yyyy-MM-dd", times "HH:mm:ss", both
// "yyyy-MM-dd HH:mm:ss" (serial day numbers counted from 1900, or from 1904 when `from1904`);
// a number that is no date the format could show gives its number text.
QString valueText(double value, ValueKind kind, bool from1904);

} // namespace templates
