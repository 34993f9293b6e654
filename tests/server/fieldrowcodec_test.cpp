/*
 * Checks the JSON text in which a Dictionary row is stored, written by encodeFieldRow and read by
 * decodeFieldRow. Rows of plain values are also read by readPlainRow, which returns null for text
 * it does not take, and by Qt's JSON classes, so the readers and writers are checked against each
 * other. Further tests fix the exact stored texts and cover dates, nested objects, byte order
 * marks, lone surrogates, negative zeros and sharing with a previous row. Rows nested too deep and
 * damaged texts must raise errors.
 */
#include "serverfixture.h"

#include "automation/conversions.h"
#include "server/fieldrowcodec.h"
#include "server/plainrowreader.h"

#include <QDateTime>

#include <cmath>
#include <limits>

using namespace automation;
using server::decodeFieldRow;
using server::encodeFieldRow;

namespace {

// This text comes from Qt's JSON writer and not from encodeFieldRow, so the two can differ in
// escapes and in the way numbers are written.
QString marshalledText(const std::shared_ptr<Dictionary> &row)
{
    return QString::fromUtf8(QJsonDocument(toJson(row).toObject()).toJson(QJsonDocument::Compact));
}

// Reads with Qt's parser and the marshalling alone, which gives a result that does not depend on
// the codec under test.
Variant marshalledRead(const QString &text)
{
    return fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

struct RowCase
{
    const char *label;
    std::shared_ptr<Dictionary> row;
};

// The row as the codec reads the text: with a blank before it, which the plain reader refuses.
std::shared_ptr<Dictionary> codecRead(const QString &text)
{
    // A blank before the object is JSON whitespace and leaves the row's content unchanged. The
    // expectation guards the helper itself: if the plain reader took this text, the tests would be
    // trying the same reader twice.
    const QString blankFirst = u' ' + text;
    EXPECT_FALSE(server::readPlainRow(blankFirst, nullptr));
    return decodeFieldRow(blankFirst);
}

// Rows of plain values: the stored text reads back as the row through the plain reader, the
// codec and Qt's JSON reader, and Qt's writing of the row through the plain reader and the codec.
class PlainRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(PlainRowTest, ReadsBackThroughThePlainReaderTheCodecAndQt)
{
    const auto &row = GetParam().row;
    // Rows are held by shared pointers, which compare by address, so their contents are compared
    // through typedJson.
    const QString expected = typedJson(row);
    const QString stored = encodeFieldRow(row);
    const auto plain = server::readPlainRow(stored, nullptr);
    ASSERT_TRUE(plain) << stored.toStdString();
    EXPECT_EQ(typedJson(plain), expected);
    EXPECT_EQ(typedJson(codecRead(stored)), expected);
    EXPECT_EQ(typedJson(marshalledRead(stored)), expected);

    // The same row in Qt's writing, so the readers are not tested only on text from their own
    // writer.
    const QString marshalled = marshalledText(row);
    const auto plainOfQt = server::readPlainRow(marshalled, nullptr);
    ASSERT_TRUE(plainOfQt) << marshalled.toStdString();
    EXPECT_EQ(typedJson(plainOfQt), expected);
    EXPECT_EQ(typedJson(codecRead(marshalled)), expected);
}

// The integer cases sit on the limits of 16 and 32 bits. The floating ones include the smallest
// denormal, negative zeros and 0.1 as both double and float, since JSON has one number form for
// both types. The texts cover control characters, a character outside the basic plane and an empty
// key. Each label becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainRowTest,
    ::testing::Values(
        RowCase{"FieldRow", dictionaryOf({{projectserver::row::FKey, u"FNumber"},
                                          {projectserver::row::FCaption, u"物料代码"},
                                          {projectserver::row::FPage, qint32(1)},
                                          {projectserver::row::FNeedSave, qint32(168)},
                                          {projectserver::row::FIsUpdate, u"1"}})},
        RowCase{"NoEntries", dictionaryOf({})},
        RowCase{
            "EscapedTexts",
            dictionaryOf({{QStringLiteral("quote\"key"), u"a\"b\\c/d"},
                          {QStringLiteral("controls"), QStringLiteral("\n\r\t\b\f") + QChar(1) + QChar(0x1f)},
                          {QStringLiteral("empty"), u""},
                          {QStringLiteral("wide"), QStringLiteral("中文 😀 \u2028 \u00e9")},
                          {QStringLiteral(""), u"empty key"}})},
        RowCase{"Integers", dictionaryOf({{QStringLiteral("i0"), qint16(0)},
                                          {QStringLiteral("iMin"), std::numeric_limits<qint16>::min()},
                                          {QStringLiteral("iMax"), std::numeric_limits<qint16>::max()},
                                          {QStringLiteral("lMin"), std::numeric_limits<qint32>::min()},
                                          {QStringLiteral("lMax"), std::numeric_limits<qint32>::max()},
                                          {QStringLiteral("lNeg"), qint32(-42)}})},
        RowCase{"Floating", dictionaryOf({{QStringLiteral("d"), 0.1},
                                          {QStringLiteral("negZero"), -0.0},
                                          {QStringLiteral("big"), 1e300},
                                          {QStringLiteral("tiny"), std::numeric_limits<double>::denorm_min()},
                                          {QStringLiteral("whole"), 5.0},
                                          {QStringLiteral("s"), 0.1f},
                                          {QStringLiteral("sMax"), std::numeric_limits<float>::max()},
                                          {QStringLiteral("sNegZero"), -0.0f}})},
        RowCase{"Kinds", dictionaryOf({{QStringLiteral("t"), true},
                                       {QStringLiteral("f"), false},
                                       {QStringLiteral("e"), Variant()},
                                       {QStringLiteral("n"), Variant::null()},
                                       {QStringLiteral("nothing"), Variant::nothing()}})}),
    [](const auto &test) { return std::string(test.param.label); });

TEST(FieldRowCodecTest, RowsWithDatesOrObjectsReadBack)
{
    // The date is the last millisecond of a year, so rounding it up would change the day and the
    // year. The other two rows hold a Dictionary and a Vector as values.
    for (const auto &row :
         {dictionaryOf(
              {{QStringLiteral("when"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)}}),
          dictionaryOf({{QStringLiteral("nested"), dictionaryOf({{QStringLiteral("x"), qint32(1)}})}}),
          dictionaryOf({{QStringLiteral("list"), vectorOf({QStringLiteral("a"), qint16(2)})}})}) {
        SCOPED_TRACE(typedJson(row).toStdString());
        EXPECT_EQ(typedJson(decodeFieldRow(encodeFieldRow(row))), typedJson(row));
    }
}

// The stored texts stay what earlier versions wrote, so that a save of an unchanged row finds it
// equal to the stored one: rows of plain values with every control as \u00XX, U+FEFF as it is
// and numbers as QString::number writes them; rows holding a Date or an object as the wire
// writes them.
TEST(FieldRowCodecTest, StoredTextsKeepTheFormsEarlierVersionsWrote)
{
    const QString mark(QChar(0xFEFF));
    const struct
    {
        std::shared_ptr<Dictionary> row;
        QString stored;
    } cases[] = {
        {dictionaryOf(
             {{QStringLiteral("t\n"), QStringLiteral("a\nb\t\"\\") + QChar(1) + mark + QChar(0xD800)},
              {QStringLiteral("d"), 1e6},
              {QStringLiteral("s"), 0.1f},
              {QStringLiteral("z"), -0.0},
              {QStringLiteral("i"), qint16(-7)},
              {QStringLiteral("b"), true},
              {QStringLiteral("n"), Variant::null()}}),
         QStringLiteral(
             R"({"class":"Dictionary","entries":[{"key":"t\u000a","value":{"type":"String","value":)"
             R"("a\u000ab\u0009\"\\\u0001)") +
             mark +
             QStringLiteral(R"(\ud800"}},{"key":"d","value":{"type":"Double","value":1e+06}},)"
                            R"({"key":"s","value":{"type":"Single","value":0.10000000149011612}},)"
                            R"({"key":"z","value":{"type":"Double","value":"-0"}},)"
                            R"({"key":"i","value":{"type":"Integer","value":-7}},)"
                            R"({"key":"b","value":{"type":"Boolean","value":true}},)"
                            R"({"key":"n","value":{"type":"Null"}}],"type":"Object"})")},
        {dictionaryOf({{QStringLiteral("t\n"), mark + QStringLiteral("\n")},
                       {QStringLiteral("d"), 1e6},
                       {QStringLiteral("when"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)}}),
         QStringLiteral(R"({"class":"Dictionary","entries":[{"key":"t\n","value":{"type":"String","value":)"
                        R"("\ufeff\n"}},{"key":"d","value":{"type":"Double","value":1000000}},)"
                        R"({"key":"when","value":{"type":"Date","value":"2024-01-02T03:04:05.000"}}],)"
                        R"("type":"Object"})")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.stored.toStdString());
        // Both directions are needed: writing must give exactly this text, and the literal text
        // must still read back for rows that are already stored.
        EXPECT_EQ(encodeFieldRow(testCase.row), testCase.stored);
        EXPECT_EQ(typedJson(decodeFieldRow(testCase.stored)), typedJson(testCase.row));
    }
}

// A row that goes through the marshalling keeps every leading U+FEFF, whether its text was
// stored by this writer or written as UTF-8 by Qt's JSON writer, as earlier versions stored it.
TEST(FieldRowCodecTest, MarshalledRowsKeepALeadingByteOrderMark)
{
    // QString::fromUtf8 takes a leading U+FEFF for a byte order mark and drops it, so each string
    // that starts with one is at risk on its own. The row therefore has the mark at the start of
    // keys, as a whole key and value, in a list and in a nested Dictionary.
    const QString mark(QChar(0xFEFF));
    const auto row =
        dictionaryOf({{mark + QStringLiteral("when"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)},
                      {mark, mark},
                      {QStringLiteral("list"), vectorOf({mark + QStringLiteral("a"), mark})},
                      {QStringLiteral("nested"), dictionaryOf({{mark + QStringLiteral("x"), mark + u'y'}})}});
    const QString written = marshalledText(row);
    // Confirms that Qt's text holds the mark unescaped, for otherwise the second pass of the loop
    // would not test that form.
    ASSERT_TRUE(written.contains(mark + QStringLiteral("when")));
    for (const QString &text : {encodeFieldRow(row), written}) {
        SCOPED_TRACE(text.toStdString());
        const auto read = decodeFieldRow(text);
        // The keys are compared as strings too, because a mark lost on both sides alike would not
        // show in the typed texts.
        EXPECT_EQ(read->keys(), row->keys());
        EXPECT_EQ(typedJson(read), typedJson(row));
    }
}

TEST(FieldRowCodecTest, ARowNestedDeeperThanARequestCarriesIsNotStored)
{
    // The Date at the bottom keeps the innermost row from being one of plain values only, and
    // every row around it holds an object.
    auto row =
        dictionaryOf({{QStringLiteral("leaf"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)}});
    // Each Dictionary nests three deep in the text: itself, its entries and an entry.
    for (int depth = 0; depth < 15; ++depth)
        row = dictionaryOf({{QStringLiteral("inner"), row}});
    // The leaf and 15 wrappers make 16 Dictionaries, about 48 levels of text, and still read back.
    // Ten more make 26, about 78 levels, which are refused while encoding, so such a text never
    // comes to be stored.
    EXPECT_EQ(typedJson(decodeFieldRow(encodeFieldRow(row))), typedJson(row));
    for (int depth = 0; depth < 10; ++depth)
        row = dictionaryOf({{QStringLiteral("inner"), row}});
    EXPECT_AUTOMATION_ERROR(encodeFieldRow(row), error::InvalidProcedureCall);
}

TEST(FieldRowCodecTest, LoneSurrogatesSurviveTheStoredText)
{
    // The high surrogate is followed by the letter b and the low one ends the string, so neither
    // has a partner.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const auto row = dictionaryOf({{QStringLiteral("odd"), lone}});
    const QString text = encodeFieldRow(row);
    // UTF-8 cannot carry a lone surrogate, and Qt would replace it. The text survives the
    // conversion only because such characters are written as escapes.
    EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
    EXPECT_EQ(decodeFieldRow(text)->value(u"odd"_qs), Variant(lone));
}

TEST(FieldRowCodecTest, SharingWithThePreviousRowKeepsEachRowsOwnValues)
{
    // The pair covers what sharing could mix up: an equal entry at another position, the same key
    // with another value, and the value A under a different key. FPage exists only in the previous
    // row and must not appear in the one read.
    const auto previous = dictionaryOf({{QStringLiteral("FKey"), u"A"},
                                        {QStringLiteral("FCaption"), u"same"},
                                        {QStringLiteral("FPage"), qint32(1)}});
    const auto next = dictionaryOf({{QStringLiteral("FCaption"), u"same"},
                                    {QStringLiteral("FKey"), u"B"},
                                    {QStringLiteral("Extra"), u"A"}});
    // The previous row is passed as a plain pointer, so its owner has to stay alive during the
    // call.
    const auto read = decodeFieldRow(encodeFieldRow(next), previous.get());
    EXPECT_EQ(typedJson(read), typedJson(next));
}

// A zero written as a negative number (no writer of ours writes one: they write the text "-0")
// keeps its sign, and is stored again in the writers' form.
TEST(FieldRowCodecTest, ANegativeZeroNumberKeepsItsSign)
{
    // The forms cover a bare integer, a fraction and an exponent. A reader that takes "-0" as an
    // integer would lose the sign, as integers have no negative zero.
    for (const char *number : {"-0", "-0.0", "-0e+300"}) {
        for (const char *kind : {"Double", "Single"}) {
            const QString text =
                QStringLiteral(
                    "{\"class\":\"Dictionary\",\"entries\":[{\"key\":\"f\",\"value\":{\"type\":\"%1\","
                    "\"value\":%2}}],\"type\":\"Object\"}")
                    .arg(QLatin1String(kind), QLatin1String(number));
            SCOPED_TRACE(text.toStdString());
            const auto row = decodeFieldRow(text);
            // Negative and positive zero compare equal, so only the sign bit can tell them apart.
            EXPECT_TRUE(std::signbit(CDbl(row->value(u"f"_qs))));
            EXPECT_TRUE(encodeFieldRow(row).contains(QStringLiteral("\"value\":\"-0\"")));
        }
    }
}

TEST(FieldRowCodecTest, DamagedTextRaisesAStorageError)
{
    // The valid text has a single entry, a Long of 1, and most of the damaged texts below are made
    // from it by one small change.
    const QString good = encodeFieldRow(dictionaryOf({{QStringLiteral("a"), qint32(1)}}));
    // The first ones are empty, cut off, or not a Dictionary. 99999999999 does not fit a Long,
    // whose largest value is 2147483647, and 70000 does not fit an Integer, which ends at 32767.
    // Naming the class Vector over Dictionary entries is refused too. The last replacement puts
    // the text after the opening bracket in place of the closing one, which repeats the key a and
    // leaves extra text behind the object.
    for (const QString &text :
         {QString(), QStringLiteral("{"), QStringLiteral("[]"),
          QStringLiteral("{\"type\":\"Long\",\"value\":5}"), good.chopped(1),
          QString(good).replace(QStringLiteral("\"value\":1"), QStringLiteral("\"value\":99999999999")),
          QString(good)
              .replace(QStringLiteral("Long"), QStringLiteral("Integer"))
              .replace(u'1', QStringLiteral("70000")),
          QString(good).replace(QStringLiteral("Dictionary"), QStringLiteral("Vector")),
          QString(good).replace(QStringLiteral("]"),
                                QStringLiteral(",") + good.mid(good.indexOf(u'[') + 1))}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_AUTOMATION_ERROR(decodeFieldRow(text), error::GenericFailure);
    }
}

} // namespace
