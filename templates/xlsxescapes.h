#pragma once

#include <QString>

namespace templates::xlsx {

// A cell text as the workbook means it: the parts write a character XML cannot hold as "_xHHHH_"
// (its UTF-16 code in hex) and an underscore that would read as such an escape as "_x005F_".
QString unescapedText(const QString &text);

} // namespace templates::xlsx
