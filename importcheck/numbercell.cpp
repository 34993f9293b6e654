#include "numbercell.h"

#include "templates/celltext.h"
#include "valuerules.h"

#include <charconv>

namespace importcheck::rejectedrows {

namespace {

int significantDigits(double value)
{
    char scientific[32];
    const auto written =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    int digits = 0;
    for (const char *at = scientific; at != written.ptr && *at != 'e'; ++at)
        digits += *at >= '0' && *at <= '9';
    return digits;
}

} // namespace

std::optional<double> cellNumber(const QString &text)
{
    // The number must show as exactly this text, which refuses blanks, a leading plus and the
    // exponents the reader would not show.
    const std::optional<double> value = numberOf(text);
    if (!value || templates::numberText(*value) != text || significantDigits(*value) > maxNumberDigits)
        return std::nullopt;
    return value;
}

} // namespace importcheck::rejectedrows
