/*
 * Checks how a template cell's stored number becomes text: first a format code or built-in format
 * number is sorted into number, date, time or date with time, then the value is written according
 * to that kind. Dates are serial day counts whose start depends on the workbook's 1904 setting.
 * The last test compares the number writer with Qt's own output over a large set of values, since
 * other readers' texts must match it.
 */
#include "templates/celltext.h"
#include "templates/numberformat.h"
#include "testsupport.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using templates::ValueKind;

struct FormatCase
{
    const char *code;
    ValueKind kind;
};

// Letters count only where they are part of the format. Those in quotes, after a backslash or in
// brackets such as [Red] do not make a date, whereas [h] does make a time. The letter m depends on
// its neighbours: months in "mmm-yy", minutes in "mm:ss".
TEST(NumberFormatTest, TellsDatesAndTimesFromNumbersByTheFormatCode)
{
    const QList<FormatCase> cases = {
        {"General", ValueKind::Number},
        {"0.00E+00", ValueKind::Number},
        {"#,##0.00;[Red]-#,##0.00", ValueKind::Number},
        {"\"days\" 0", ValueKind::Number},
        {"0\\m", ValueKind::Number},
        {"yyyy-mm-dd", ValueKind::Date},
        {"mmm-yy", ValueKind::Date},
        {"yyyy\"年\"m\"月\"d\"日\"", ValueKind::Date},
        {"[$-804]yyyy-mm-dd", ValueKind::Date},
        {"h:mm", ValueKind::Time},
        {"mm:ss", ValueKind::Time},
        {"h:mm AM/PM", ValueKind::Time},
        {"[h]:mm:ss", ValueKind::Time},
        {"h\"时\"mm\"分\"", ValueKind::Time},
        {"m/d/yy h:mm", ValueKind::DateTime},
        {"YYYY-MM-DD HH:MM:SS", ValueKind::DateTime},
        {"yyyy-mm-dd;@", ValueKind::Date},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(templates::formatCodeKind(QString::fromUtf8(c.code)), c.kind);
    }
}

// Here the kind has to come from the number alone, as there is no format code to examine.
TEST(NumberFormatTest, KnowsTheBuiltInDateFormatsOfEveryEdition)
{
    EXPECT_EQ(templates::builtInFormatKind(0), ValueKind::Number);
    EXPECT_EQ(templates::builtInFormatKind(14), ValueKind::Date);
    EXPECT_EQ(templates::builtInFormatKind(31), ValueKind::Date);
    EXPECT_EQ(templates::builtInFormatKind(20), ValueKind::Time);
    EXPECT_EQ(templates::builtInFormatKind(22), ValueKind::DateTime);
    EXPECT_EQ(templates::builtInFormatKind(49), ValueKind::Number);
}

struct ValueCase
{
    double value;
    ValueKind kind;
    bool from1904;
    const char *text;
};

// Serial 45413 is 2024-05-01, or 1462 days later, 2028-05-02, when counting from 1904. Serials 59
// and 61 are neighbouring real days because the 1900 count includes a February 29 that never was.
// A fraction is a part of the day, so 0.75 gives 18:00:00. Values outside the range of dates, such
// as -1 and 3000000, are written as plain numbers.
TEST(CellTextTest, WritesNumbersAndSerialDatesAsText)
{
    const QList<ValueCase> cases = {
        {2024, ValueKind::Number, false, "2024"},
        {-3, ValueKind::Number, false, "-3"},
        {0.1, ValueKind::Number, false, "0.1"},
        {1.0 / 3, ValueKind::Number, false, "0.3333333333333333"},
        {1e20, ValueKind::Number, false, "1e+20"},
        {45413, ValueKind::Date, false, "2024-05-01"},
        {45413, ValueKind::Date, true, "2028-05-02"},
        {59, ValueKind::Date, false, "1900-02-28"},
        {61, ValueKind::Date, false, "1900-03-01"},
        {45413.5, ValueKind::DateTime, false, "2024-05-01 12:00:00"},
        // A time a hair short of midnight rounds to the next day.
        {45413.999999999, ValueKind::DateTime, false, "2024-05-02 00:00:00"},
        {0.75, ValueKind::Time, false, "18:00:00"},
        {-1, ValueKind::Date, false, "-1"},
        {3e6, ValueKind::Date, false, "3000000"},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(templates::valueText(c.value, c.kind, c.from1904), QString::fromUtf8(c.text));
    }
}

// Number texts read as Qt writes them, so that a template shows the same text whichever reader
// took it; the fast writer is checked against QString::number across magnitudes and bit patterns.
TEST(CellTextTest, WritesEveryNumberAsQtWritesItsShortestForm)
{
    // Whole numbers up to 2^53 go through qint64 and get no exponent; 1e20 lies above and becomes
    // "1e+20". The limit also keeps infinity out of the integer conversion, and NaN fails the
    // first comparison. Negative zero comes out as "0".
    const auto qtText = [](double value) {
        return value == std::trunc(value) && std::fabs(value) <= 9007199254740992.0
                   ? QString::number(qint64(value))
                   : QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    QList<double> values = {0.0,
                            -0.0,
                            1e-5,
                            1e-4,
                            0.001,
                            0.000594778,
                            123456.7,
                            1234567.8,
                            1.5e16,
                            1.5e20,
                            1e21,
                            1e22,
                            1.25e-7,
                            5e-324,
                            1e-100,
                            1.7976931348623157e308,
                            0.1,
                            100000.5,
                            9999999.5,
                            12345678901234.5,
                            169864818427456600000.0,
                            1e100,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed repeats the same bit patterns on every run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 200000; ++i) {
        // Scaling by a random power of ten spreads the values over many magnitudes; a plain
        // uniform range would hardly touch the small ones.
        values.append(std::uniform_real_distribution<double>(0, 1)(random) *
                      std::pow(10.0, std::uniform_int_distribution<int>(-30, 30)(random)));
        const quint64 bits = random();
        double pattern = 0;
        // Takes random bits as a double, which also reaches subnormals, infinities and NaNs.
        // Copying the bytes avoids the undefined behaviour of a pointer cast.
        std::memcpy(&pattern, &bits, sizeof pattern);
        values.append(pattern);
    }
    int mismatches = 0;
    for (const double value : std::as_const(values)) {
        for (const double signedValue : {value, -value}) {
            const QString expected = qtText(signedValue);
            const QString text = templates::numberText(signedValue);
            // The count goes up only when the texts differ, and just the first five are reported,
            // so a broad failure does not flood the output. The total is checked at the end.
            if (text != expected && ++mismatches <= 5)
                ADD_FAILURE() << qPrintable(expected) << " written as " << qPrintable(text);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
