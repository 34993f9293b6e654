#pragma once

#include <QString>

#include <optional>

namespace importcheck::rejectedrows {

// The most significant digits a workbook's number keeps as typed: Excel shows and keeps 15, so a
// longer one (a 16-digit code) stays a text.
inline constexpr int maxNumberDigits = 15;

// The number a cell's text is, when a workbook can hold it as a number that the template reader
// shows as the same text: the text is the number's shortest text as the reader writes it ("12",
// "1.5", "-0.25", "1e+20") with at most maxNumberDigits significant digits. Nothing for any other
// text: leading zeros ("007", a code), a sign or a point more than the shortest text has ("+5",
// ".5", "1.50"), "-0", dates, blanks.
std::optional<double> cellNumber(const QString &text);

} // namespace importcheck::rejectedrows
