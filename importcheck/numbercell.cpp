#include "numbercell.h"

#include "templates/celltext.h"

#include <charconv>
#include <cmath>

namespace importcheck::rejectedrows {

namespace {

// Longer than any shortest text of a double ("-2.2250738585072014e-308").
constexpr qsizetype maxNumberLength = 32;

bool mayBeNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > maxNumberLength)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!(u >= u'0' && u <= u'9') && u != u'-' && u != u'+' && u != u'.' && u != u'e')
            return false;
    }
    return true;
}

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
    if (!mayBeNumber(text))
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const auto parsed = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != latin.constData() + latin.size() || !std::isfinite(value))
        return std::nullopt;
    if (templates::numberText(value) != text || significantDigits(value) > maxNumberDigits)
        return std::nullopt;
    return value;
}

} // namespace importcheck::rejectedrows
