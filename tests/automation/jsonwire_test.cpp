/*
 * Checks the conversion of Variant values straight to JSON bytes and back, with Qt's JSON classes
 * as the yardstick for what the bytes should be. Values are written with typedJson or a
 * JsonWriter, read with typedFromJson or a JsonReader, and compared by expectSameValue, which
 * descends into containers. Numbers and strings are also tried in bulk with random input from
 * fixed seeds, so a failure repeats on the next run. Bad text has to raise error 5 with a short
 * description that names the byte offset of the trouble. The remaining tests cover the nesting
 * limit, very long tokens and the reading of plain, untyped JSON.
 */
#include "automation/dictionary.h"
#include "automation/jsonwire.h"
#include "automation/recordset.h"
#include "automation/vector.h"
#include "jsonfixtures.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>

using namespace automation;

namespace {

// Qt's writing with U+FEFF escaped, as the wire writes it: Qt's reader drops one that comes as
// UTF-8 at the start of a string.
QByteArray markEscaped(QByteArray qtText)
{
    return qtText.replace("\xEF\xBB\xBF", "\\ufeff");
}

// The text Qt's JSON writer makes of a document, which is the form values always travelled in.
QByteArray qtCompact(const QByteArray &json)
{
    // Reads with Qt and writes again, so the result has Qt's number format, escapes and member
    // order, whatever the input looked like.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << json.toStdString();
    return markEscaped(document.toJson(QJsonDocument::Compact));
}

// A single JSON value as Qt's writer writes it.
QByteArray qtValueText(const QJsonValue &value)
{
    // Qt writes whole documents only, so the value goes into an array and the brackets are cut
    // off: [0.1] has five bytes, and the three from index 1 are 0.1.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return markEscaped(text.mid(1, text.size() - 2));
}

// Gives the callable a fresh writer and returns the bytes it produced, so a test can look at one
// number or string without a typed object around it.
template <class Write> QByteArray written(Write write)
{
    JsonWriter writer;
    write(writer);
    return writer.take();
}

// Equal kind and value; objects compared by content, recordsets with their view and cursor.
void expectSameValue(const Variant &actual, const Variant &expected,
                     const QString &where = QStringLiteral("value"))
{
    // The trace grows with the recursion into a path such as value.FieldMap[0].FKey, which tells
    // where in a nested value the difference lies.
    SCOPED_TRACE(where.toStdString());
    // A failed ASSERT leaves only this call. With differing kinds the accessors below would not
    // fit the actual value, while the comparison of its siblings can go on.
    ASSERT_EQ(actual.type(), expected.type()) << actual.debugString().toStdString();
    // Nothing has no content to descend into, so it is compared directly along with the scalars.
    if (!expected.isObject() || expected.isNothing()) {
        EXPECT_EQ(actual, expected);
        // Equality treats 0.0 and -0.0 as the same number, so the sign is compared separately.
        if (expected.type() == Variant::Type::Double) {
            EXPECT_EQ(std::signbit(actual.doubleValue()), std::signbit(expected.doubleValue()));
        }
        if (expected.type() == Variant::Type::Single) {
            EXPECT_EQ(std::signbit(actual.single()), std::signbit(expected.single()));
        }
        return;
    }
    // Once the class names agree, the casts of the actual value below match the branch chosen from
    // the expected one.
    ASSERT_EQ(actual.typeName(), expected.typeName());
    if (const auto dictionary = expected.objectAs<Dictionary>()) {
        const auto copy = actual.objectAs<Dictionary>();
        ASSERT_EQ(copy->keys(), dictionary->keys());
        for (const QString &key : dictionary->keys())
            expectSameValue(copy->value(key), dictionary->value(key), where + u'.' + key);
    } else if (const auto vector = expected.objectAs<Vector>()) {
        const auto copy = actual.objectAs<Vector>();
        // The counts must agree before the loop, which indexes both vectors by the expected count.
        ASSERT_EQ(copy->count(), vector->count());
        for (qsizetype i = 0; i < vector->count(); ++i)
            expectSameValue(copy->items().at(i), vector->items().at(i),
                            where + QStringLiteral("[%1]").arg(i));
    } else if (const auto recordset = expected.objectAs<Recordset>()) {
        const auto copy = actual.objectAs<Recordset>();
        ASSERT_EQ(copy->fields().size(), recordset->fields().size());
        for (qsizetype i = 0; i < recordset->fields().size(); ++i) {
            EXPECT_EQ(copy->fields().at(i).name, recordset->fields().at(i).name);
            EXPECT_EQ(copy->fields().at(i).type, recordset->fields().at(i).type);
            EXPECT_EQ(copy->fields().at(i).definedSize, recordset->fields().at(i).definedSize);
        }
        EXPECT_EQ(copy->isOpen(), recordset->isOpen());
        EXPECT_EQ(copy->records(), recordset->records());
        EXPECT_EQ(copy->filter(), recordset->filter());
        EXPECT_EQ(copy->sort(), recordset->sort());
        // Count and cursor are compared only while the recordset is open, and the current record
        // only when there is one. The cursor's place is judged by the first field alone, so
        // recordsets used here need distinct values in it.
        if (recordset->isOpen()) {
            EXPECT_EQ(copy->recordCount(), recordset->recordCount());
            EXPECT_EQ(copy->eof(), recordset->eof());
            if (!copy->eof()) {
                EXPECT_EQ(copy->value(recordset->fields().at(0).name),
                          recordset->value(recordset->fields().at(0).name));
            }
        }
    } else {
        // Makes a class without a branch above fail loudly, so that adding one to the test values
        // without a comparison is noticed.
        ADD_FAILURE() << "no comparison for " << expected.typeName().toStdString();
    }
}

// Passing QString() for the filter or the sort leaves that one off.
std::shared_ptr<Recordset> materialsViewed(const QString &filter, const QString &sort)
{
    const auto recordset = materials();
    recordset->setSort(sort);
    recordset->setFilter(filter);
    return recordset;
}

const QString loneSurrogates = QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00) + QChar(0xDBFF);

// The shared sample for the round trip and for the comparison with Qt's writer. A value added here
// is checked by both tests.
QList<Variant> valuesOfEveryKind()
{
    const auto package = Dictionary::create();
    package->setValue(QStringLiteral("ProjectName"), u"方案 \"一\"");
    package->setValue(QStringLiteral(""), Variant::nothing());
    const auto rows = Vector::create();
    for (int i = 0; i < 3; ++i) {
        const auto row = Dictionary::create();
        row->setValue(QStringLiteral("FKey"), QStringLiteral("F%1").arg(i));
        row->setValue(QStringLiteral("FIsUpdate"), qint32(i % 2));
        rows->add(row);
    }
    rows->add(Vector::create());
    // The filter text has quotes, parentheses and comparison signs that must survive as a string.
    // It leaves M-03 and M-01, in that order, because M-04 is excluded by name and M-02 by its
    // quantity of 1.
    rows->add(
        materialsViewed(QStringLiteral("(FQty > 4) AND FNumber <> 'M-04'"), QStringLiteral("FQty DESC")));
    package->setValue(QStringLiteral("FieldMap"), rows);
    const auto closed = Recordset::create();
    closed->appendField(QStringLiteral("FName"), qint32(Recordset::FieldType::VarWChar), 80);

    // Beyond the plain scalars this covers subnormal numbers, control characters including nul,
    // unpaired surrogates and a leading U+FEFF. Recordsets appear sorted, closed, and open with a
    // filter that matches no record, so that the cursor is at the end from the start.
    return {Variant(),
            Variant::null(),
            Variant::nothing(),
            true,
            false,
            qint16(-32768),
            qint16(32767),
            std::numeric_limits<qint32>::min(),
            std::numeric_limits<qint32>::max(),
            0.5f,
            -0.0f,
            std::numeric_limits<float>::max(),
            std::numeric_limits<float>::denorm_min(),
            0.1,
            0.1 + 0.2,
            -0.0,
            1e300,
            -1e-300,
            5e-324,
            9007199254740993.0,
            1e16,
            123456789012345678.0,
            1e-5,
            0.001,
            utcDate(2024, 3, 1, 10, 20, 30, 5),
            utcDate(999, 1, 2),
            utcDate(9999, 12, 31, 23, 59, 59, 999),
            "",
            QStringLiteral("quote \" backslash \\ slash / newline \n tab \t bell \a nul ") + QChar(0) +
                QStringLiteral(" del \x7f 中文 \U0001F600 \u2028"),
            loneSurrogates,
            QChar(0xFEFF) + QStringLiteral("leading mark"),
            package,
            Variant(Vector::create()),
            Variant(Dictionary::create()),
            materialsViewed(QString(), QStringLiteral("FPrice")),
            materialsViewed(QStringLiteral("FQty < 0"), QString()),
            closed};
}

TEST(JsonWireTest, EveryKindOfValueComesBackTheSame)
{
    for (const Variant &value : valuesOfEveryKind()) {
        const QByteArray text = typedJson(value);
        SCOPED_TRACE(text.toStdString());
        expectSameValue(typedFromJson(text), value);
    }
}

// Qt reads a whole number that fits 64 bits as an integer and so writes 1e+16 back as
// 10000000000000000; such Doubles are compared with Qt's writing in NumbersAreWrittenAsQtWritesThem.
bool qtReadsAsInteger(const Variant &value)
{
    if (value.type() != Variant::Type::Double)
        return false;
    const double number = std::fabs(value.doubleValue());
    // The bounds are exclusive. 1e16 is whole and between 2^53 and 2^63, so it is left out; 1e300
    // is too large to be read as an integer and stays in. 9007199254740993.0 rounds to exactly
    // 2^53 and stays in as well.
    return number == std::trunc(number) && number > 0x1p53 && number < 0x1p63;
}

TEST(JsonWireTest, WritesWhatQtsJsonWriterWrites)
{
    for (const Variant &value : valuesOfEveryKind()) {
        if (qtReadsAsInteger(value))
            continue;
        const QByteArray text = typedJson(value);
        // Qt keeps the members of an object sorted by name, so byte equality also requires the
        // wire to write them in that order, for example class before entries before type.
        EXPECT_EQ(text, qtCompact(text));
        // Read again from Qt's writing of it, the value is the same.
        expectSameValue(typedFromJson(qtCompact(text)), value);
    }
}

TEST(JsonWireTest, NumbersAreWrittenAsQtWritesThem)
{
    // Hand-picked values around the places where the notation may change between plain digits and
    // an exponent, around 2^53 and 2^63, and at the ends of the double range.
    QList<double> numbers = {0.0,
                             1.0,
                             -1.0,
                             0.1,
                             1e15,
                             1e16,
                             9e15,
                             9.1e15,
                             9007199254740992.0,
                             9007199254740994.0,
                             9223372036854775808.0,
                             1e21,
                             1e22,
                             1e-4,
                             1e-5,
                             1.5e-5,
                             0.000123,
                             1234567.5,
                             1.2e20,
                             3.4028234663852886e38,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min()};
    // Powers of ten from 1e-30 to 1e30, each also with a short negative fraction, so that either
    // notation is tried with one digit and with several.
    for (int exponent = -30; exponent <= 30; ++exponent) {
        numbers.append(std::pow(10.0, exponent));
        numbers.append(-1.25 * std::pow(10.0, exponent));
    }
    QRandomGenerator random(20240301);
    for (int i = 0; i < 20000; ++i) {
        // Taking 64 random bits as a double spreads the samples over the whole exponent range.
        // Infinity and NaN can turn up this way and are not added.
        const quint64 bits = random.generate64();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        if (std::isfinite(number))
            numbers.append(number);
        // Values with only float precision. Narrowing a large double can give infinity, which is
        // why the loop that compares the numbers tests for finite values again.
        numbers.append(double(float(number)));
        // Shifting by 0 to 63 bits gives whole numbers of every length, from the full 64 bits down
        // to just 0 or -1.
        numbers.append(double(qint64(random.generate64()) >> (i % 64)));
        // Ordinary amounts with up to three decimals, from 0 to 999.999.
        numbers.append(double(random.bounded(1000000)) / 1000.0);
    }
    for (const double number : numbers) {
        if (!std::isfinite(number))
            continue;
        const QByteArray text = written([number](JsonWriter &writer) { writer.number(number); });
        ASSERT_EQ(text, qtValueText(QJsonValue(number))) << number;
    }
}

TEST(JsonWireTest, StringsAreWrittenAsQtWritesThemAndReadBackExactly)
{
    QRandomGenerator random(7);
    // Fixed cases come first: unpaired surrogates, U+FEFF alone, which Qt's reader would drop if
    // it came as raw bytes, and a low surrogate before a high one, which is not a pair.
    QList<QString> texts = {loneSurrogates, QString(QChar(0xFEFF)), QString(QChar(0xDFFF)) + QChar(0xD800)};
    for (int i = 0; i < 2000; ++i) {
        QString text;
        // The upper bound is exclusive, so lengths run from 0 to 11 and empty strings are among
        // the samples.
        const int length = int(random.bounded(12));
        for (int c = 0; c < length; ++c) {
            // Mostly the edges: controls, ASCII, surrogates, and the rest of the BMP.
            switch (random.bounded(4)) {
            case 0:
                text.append(QChar(char16_t(random.bounded(0x80))));
                break;
            case 1:
                // Covers 0xD800 to 0xDFFF, so neighbouring draws sometimes make a valid pair and
                // often do not.
                text.append(QChar(char16_t(0xD800 + random.bounded(0x800))));
                break;
            default:
                text.append(QChar(char16_t(random.bounded(0x10000))));
            }
        }
        texts.append(text);
    }
    for (const QString &text : texts) {
        const QByteArray json = written([&text](JsonWriter &writer) { writer.string(text); });
        // Two separate claims: the bytes equal Qt's, and this reader gives back the exact text,
        // including units that are not valid UTF-16.
        ASSERT_EQ(json, qtValueText(QJsonValue(text))) << json.toStdString();
        const JsonReader reader(json);
        ASSERT_EQ(reader.root().text(), text) << json.toStdString();
    }
}

TEST(JsonWireTest, Latin1TextIsWrittenAsItsUnicodeText)
{
    // Holds the 256 byte values in order. The view gets an explicit size because the first byte is
    // nul. Bytes from 0x80 up are single characters in Latin-1 but take two bytes in UTF-8, so
    // copying them through unchanged would fail.
    QByteArray every;
    for (int c = 0; c < 256; ++c)
        every.append(char(c));
    const QLatin1StringView latin1(every.constData(), every.size());
    EXPECT_EQ(written([&](JsonWriter &writer) { writer.string(latin1); }),
              written([&](JsonWriter &writer) { writer.string(QString(latin1)); }));
}

TEST(JsonWireTest, ReadsEscapesInAnyCaseAndMembersInAnyOrder)
{
    // Accepted forms that the writer does not produce itself. Hex digits may be in either case, a
    // repeated member takes its last value, and -3e0 is a whole number and so a valid Integer.
    // U+FEFF is skipped before the document but kept inside a string. The long decimal just above
    // 1 rounds to 1.0.
    const struct
    {
        const char *json;
        Variant expected;
    } cases[] = {
        {R"({"value":"\uD83D\uDE00\u00e9\/\b","type":"String"})", Variant(u"\U0001F600é/\b")},
        {R"({"value":"\udc00\uD800","type":"String"})", Variant(QString(QChar(0xDC00)) + QChar(0xD800))},
        {"{\"type\":\"String\",\"value\":\"\xEF\xBB\xBF\"}", Variant(QString(QChar(0xFEFF)))},
        {"\xEF\xBB\xBF {\"type\":\"Empty\"}", Variant()},
        {R"( { "value" : 5 , "type" : "Long" } )", Variant(qint32(5))},
        {R"({"type":"Long","value":1,"value":2})", Variant(qint32(2))},
        {R"({"type":"Integer","value":-3e0})", Variant(qint16(-3))},
        {R"({"type":"Double","value":"-0"})", Variant(-0.0)},
        {R"({"type":"Date","value":"2024-02-29"})", Variant(utcDate(2024, 2, 29))},
        {R"({"type":"Date","value":"2024-03-01T23:59:58"})", Variant(utcDate(2024, 3, 1, 23, 59, 58))},
        {R"({"type":"Double","value":1.0000000000000000000000000000000000000001})", Variant(1.0)},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.json);
        expectSameValue(typedFromJson(testCase.json), testCase.expected);
    }

    // The class comes last and one entry has its value before its key, so reading cannot depend on
    // seeing type, class or key first. The entries themselves keep their order, b before a.
    const Variant copy =
        typedFromJson(R"({"type":"Object","entries":[{"value":{"value":1,"type":"Long"},"key":"b"},)"
                      R"({"key":"a","value":{"type":"Null"}}],"class":"Dictionary"})");
    const auto dictionary = copy.objectAs<Dictionary>();
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->keys(), QStringList({"b", "a"}));
    EXPECT_EQ(dictionary->value(QStringLiteral("b")), Variant(qint32(1)));
}

// The offset that a description names, or -1.
qsizetype namedOffset(const QString &description)
{
    const qsizetype at = description.indexOf(QStringLiteral("offset "));
    if (at < 0)
        return -1;
    // The searched word and its space are 7 characters long, so the digits start at at + 7. From
    // "offset 24" the loop takes 2 and 4, and the result is 24.
    qsizetype end = at + 7;
    while (end < description.size() && description.at(end).isDigit())
        ++end;
    return description.mid(at + 7, end - at - 7).toLongLong();
}

// A bad text together with the zero-based byte position that the error must name.
struct Malformed
{
    const char *what;
    QByteArray json;
    qsizetype offset;
};

// Prints only the label, since some of the texts are more than a megabyte long.
void PrintTo(const Malformed &malformed, std::ostream *out)
{
    *out << malformed.what;
}

class MalformedJsonTest : public ::testing::TestWithParam<Malformed>
{
};

TEST_P(MalformedJsonTest, RaisesInvalidCallNamingTheOffset)
{
    try {
        typedFromJson(GetParam().json);
        ADD_FAILURE() << "read without an error";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), error::InvalidProcedureCall);
        EXPECT_EQ(namedOffset(raised.description()), GetParam().offset) << raised.description().toStdString();
        // Holds for the huge inputs below too, so a description may quote only a small part of the
        // text.
        EXPECT_LT(raised.description().size(), 200);
    }
}

// A text that ends too soon is reported at its end: the truncated object has 24 bytes and gives
// 24. An unfinished string points to its opening quote instead, and a bad escape to its backslash.
// In 1. and 1e the offset is where a digit was expected, but a lone minus is reported at the minus
// itself.
INSTANTIATE_TEST_SUITE_P(
    Syntax, MalformedJsonTest,
    ::testing::Values(Malformed{"empty", "", 0}, Malformed{"blank", " \n", 2},
                      Malformed{"truncated object", R"({"type":"Long","value":5)", 24},
                      Malformed{"truncated member", R"({"type":)", 8},
                      Malformed{"truncated string", R"({"type":"Lo)", 8},
                      Malformed{"missing colon", R"({"type" "Long"})", 8},
                      Malformed{"missing comma", R"({"type":"Long" "value":5})", 15},
                      Malformed{"name not quoted", R"({type:"Long"})", 1},
                      Malformed{"trailing comma", R"({"type":"Empty",})", 16},
                      Malformed{"unknown escape", R"({"type":"Str\ing"})", 12},
                      Malformed{"short unicode escape", R"({"type":"\u12"})", 9},
                      Malformed{"control character", QByteArray("{\"type\":\"a\tb\"}"), 10},
                      Malformed{"invalid UTF-8", QByteArray("{\"type\":\"\xC3\"}"), 9},
                      Malformed{"overlong UTF-8", QByteArray("{\"type\":\"\xC0\xAF\"}"), 9},
                      Malformed{"encoded surrogate", QByteArray("{\"type\":\"\xED\xA0\x80\"}"), 9},
                      Malformed{"beyond U+10FFFF", QByteArray("{\"type\":\"\xF4\x90\x80\x80\"}"), 9},
                      Malformed{"leading zero", R"({"type":"Long","value":01})", 24},
                      Malformed{"bare decimal point", R"({"type":"Double","value":1.})", 27},
                      Malformed{"bare exponent", R"({"type":"Double","value":1e})", 27},
                      Malformed{"lone minus", R"({"type":"Double","value":-})", 25},
                      Malformed{"plus sign", R"({"type":"Double","value":+1})", 25},
                      Malformed{"misspelt word", R"({"type":"Boolean","value":ture})", 26},
                      Malformed{"trailing garbage", R"({"type":"Empty"}})", 16},
                      Malformed{"second value", R"({"type":"Empty"} {"type":"Empty"})", 17},
                      Malformed{"mismatched bracket", R"({"type":"Object","class":"Vector","items":[}})",
                                43}));

// The nesting limit is 64, so the 65th opening bracket, at offset 64, is the one refused. With
// objects each level takes the five bytes {"a": and the 65th brace is at 5 * 64 = 320. Numbers too
// large for a double, or so small that they would become zero, are refused at their first digit,
// 25 bytes in.
INSTANTIATE_TEST_SUITE_P(
    Bounds, MalformedJsonTest,
    ::testing::Values(
        Malformed{"65 arrays deep", QByteArray(65, '[') + QByteArray(65, ']'), 64},
        Malformed{"100,000 objects deep", QByteArray(R"({"a":)").repeated(100000), 5 * 64},
        Malformed{"number beyond a double", R"({"type":"Double","value":1e400})", 25},
        Malformed{"number below a double", R"({"type":"Double","value":1e-400})", 25},
        Malformed{"huge whole number", R"({"type":"Double","value":1)" + QByteArray(1 << 20, '0') + "}", 25},
        Malformed{"huge fraction", R"({"type":"Double","value":0.)" + QByteArray(1 << 20, '0') + "1}", 25}));

// A byte that ends a string, begins an escape or a wide character, or is refused, is found
// wherever it stands: after any number of plain bytes, with or without more of them after it.
TEST(JsonWireTest, EveryByteOfAStringIsCheckedWhereverItStands)
{
    // Pairs the bytes put into the string with the text they must be read as. The empty entry
    // checks runs of plain bytes with nothing special in them.
    const struct
    {
        QByteArray special;
        QString read;
    } readCases[] = {
        {"", QString()},
        {"\\n", QStringLiteral("\n")},
        {"\\\"", QStringLiteral("\"")},
        {"\xC3\xA9", QStringLiteral("é")},
        {"\x7F", QString(QChar(0x7F))},
        {" ", QStringLiteral(" ")},
    };
    // Two control characters, a byte that UTF-8 never uses, a continuation byte with no lead byte,
    // and an escape that JSON does not have.
    const QByteArray refused[] = {"\x01", "\x1F", "\xFF", "\x80", "\\x"};
    // Moves the special bytes through twenty positions, at the very end of the string or with nine
    // more bytes after them, so a scan that takes several bytes at a time cannot step over one.
    for (int before = 0; before < 20; ++before) {
        const QByteArray padding(before, 'a');
        for (int after : {0, 9}) {
            const QByteArray tail(after, 'b');
            for (const auto &[special, read] : readCases) {
                const QByteArray json = '"' + padding + special + tail + '"';
                SCOPED_TRACE(json.toStdString());
                EXPECT_EQ(JsonReader(json).root().text(),
                          QString::fromLatin1(padding) + read + QString::fromLatin1(tail));
            }
            for (const QByteArray &special : refused) {
                const QByteArray json = '"' + padding + special + tail + '"';
                SCOPED_TRACE(json.toStdString());
                try {
                    JsonReader reader(json);
                    ADD_FAILURE() << "read without an error";
                } catch (const AutomationError &raised) {
                    // The opening quote is byte 0 and the padding follows it, so the refused byte
                    // is at before + 1. The plain bytes in front must not shift the reported
                    // place.
                    EXPECT_EQ(namedOffset(raised.description()), before + 1)
                        << raised.description().toStdString();
                }
            }
        }
        // A string that is never closed must be refused too, at each of these lengths.
        const QByteArray open = '"' + padding;
        EXPECT_AUTOMATION_ERROR(JsonReader reader(open), error::InvalidProcedureCall);
    }
}

TEST(JsonWireTest, DepthLimitIsNamedAndReachable)
{
    // The innermost object counts as a level, so depth - 1 arrays surround it: nested(3) is
    // [[{"type":"Empty"}]].
    const auto nested = [](int depth) {
        return QByteArray(depth - 1, '[') + R"({"type":"Empty"})" + QByteArray(depth - 1, ']');
    };
    // Exactly at the limit the text is read; one level more is refused, with the limit stated in
    // the message.
    const JsonReader deepest(nested(JsonReader::DepthLimit));
    EXPECT_TRUE(deepest.root().isArray());
    try {
        JsonReader tooDeep(nested(JsonReader::DepthLimit + 1));
        ADD_FAILURE() << "a text 65 deep was read";
    } catch (const AutomationError &raised) {
        EXPECT_TRUE(raised.description().contains(QStringLiteral("limit of 64")))
            << raised.description().toStdString();
    }
    // The second argument replaces the default limit, so 100 levels pass when 100 are allowed.
    EXPECT_NO_THROW(JsonReader(nested(100), 100));
    try {
        // None of these brackets is closed. The error names the 65th, at offset 64, which shows
        // that reading stops at the limit and does not run on to the missing ends.
        JsonReader(QByteArray(100000, '['));
        ADD_FAILURE() << "a text 100,000 deep was read";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(namedOffset(raised.description()), JsonReader::DepthLimit);
    }
}

TEST(JsonWireTest, LongTokensAreReadWhole)
{
    const QByteArray longText(1 << 20, 'x');
    const QByteArray json = R"({"type":"String","value":")" + longText + R"("})";
    EXPECT_EQ(typedFromJson(json).string().size(), longText.size());
    // A million zeros after the point leave the value at exactly 1.0, so the length of a number is
    // no reason to refuse it. The huge fraction among the malformed cases fails because of its
    // value.
    EXPECT_EQ(typedFromJson(R"({"type":"Double","value":1.)" + QByteArray(1 << 20, '0') + "}"), Variant(1.0));
}

TEST(JsonWireTest, QuotesInErrorsAreShort)
{
    const QByteArray longText(100000, 'x');
    // The long text stands in three places that an error could quote: a value of the wrong type,
    // an unknown kind name and a repeated key.
    for (const QByteArray &json :
         {R"({"type":"Long","value":")" + longText + R"("})", R"({"type":")" + longText + R"("})",
          R"({"type":"Object","class":"Dictionary","entries":[{"key":")" + longText +
              R"(","value":{"type":"Empty"}},{"key":")" + longText + R"(","value":{"type":"Empty"}}]})"}) {
        try {
            typedFromJson(json);
            ADD_FAILURE() << "read without an error";
        } catch (const AutomationError &raised) {
            EXPECT_LT(raised.description().size(), 200) << raised.description().left(300).toStdString();
        }
    }
}

TEST(JsonWireTest, PlainJsonReadsAsTheAutomationHostReadsIt)
{
    const auto vectorOf = [](const QList<Variant> &items) {
        const auto vector = Vector::create();
        for (const Variant &item : items)
            vector->add(item);
        return Variant(vector);
    };
    // A bare number becomes a Long when it is whole and fits, however it is written: 5.0 gives
    // Long 5 and -0 gives Long 0. 2147483648 is one past the largest Long and becomes a Double.
    // Arrays become vectors, and typed objects may stand between plain items.
    const struct
    {
        const char *json;
        Variant expected;
    } cases[] = {
        {"5", Variant(qint32(5))},
        {"5.0", Variant(qint32(5))},
        {"-0", Variant(qint32(0))},
        {"-2147483648", Variant(std::numeric_limits<qint32>::min())},
        {"2147483648", Variant(2147483648.0)},
        {"1.5", Variant(1.5)},
        {"1e300", Variant(1e300)},
        {R"("text \u00e9")", Variant(u"text é")},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"null", Variant::null()},
        {R"({"type":"Integer","value":7})", Variant(qint16(7))},
        {"[]", vectorOf({})},
        {R"([1,"a",[true,null],{"type":"Empty"}])",
         vectorOf({qint32(1), "a", vectorOf({true, Variant::null()}), Variant()})},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.json);
        const JsonReader reader(testCase.json);
        expectSameValue(readPlainOrTyped(reader.root()), testCase.expected);
    }
    // An object is accepted only in the typed form, at the top and inside an array alike.
    for (const char *wrong : {"{}", R"({"a":1})", "[{}]"}) {
        const JsonReader reader(wrong);
        EXPECT_AUTOMATION_ERROR(readPlainOrTyped(reader.root()), error::InvalidProcedureCall);
    }
}

// A Vector's own valid JSON is refused by the scalar reader, and the scalar writer refuses the
// Vector itself, so objects cannot pass in either direction.
TEST(JsonWireTest, ScalarReadingRefusesObjects)
{
    const QByteArray vector = typedJson(Variant(Vector::create()));
    const JsonReader reader(vector);
    EXPECT_AUTOMATION_ERROR(readTypedScalar(reader.root()), error::InvalidProcedureCall);
    JsonWriter writer;
    EXPECT_AUTOMATION_ERROR(writeTypedScalar(writer, Variant(Vector::create())), error::InvalidProcedureCall);
}

} // namespace
