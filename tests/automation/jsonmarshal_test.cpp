/*
 * Checks the conversion between Variant values and the typed JSON objects that carry them, in both
 * directions. Scalars run through parameterized suites: one sends values out and back, one pins
 * the written object, and one feeds in wrong objects and expects error 5. Containers and
 * recordsets are built by hand, sent through throughText and compared member by member, because
 * what arrives is a new object and not the one sent. The helpers parse and compact move between
 * text and Qt's JSON tree, so most round trips also pass through Qt's writer and reader.
 */
#include "automation/dictionary.h"
#include "automation/jsonmarshal.h"
#include "automation/recordset.h"
#include "automation/textformatter.h"
#include "automation/vector.h"
#include "jsonfixtures.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace automation;

namespace {

// Takes the value as an object, since a QJsonDocument is built from an object or an array. A value
// of another kind would turn into an empty object here and be written as {}.
QByteArray compact(const QJsonValue &json)
{
    return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
}

// Qt's document reader wants an object or array at the top, so the text is wrapped in brackets: 5
// becomes [5], and element 0 is the number. Text that does not parse records a failure and yields
// an undefined value, and the calling test goes on.
QJsonValue parse(const char *text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]", &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}

// Through the whole way a value takes between processes: marshalled, written, read, unmarshalled.
Variant throughText(const Variant &value)
{
    return fromJson(QJsonDocument::fromJson(compact(toJson(value))).object());
}

// The description of the error 5 that `statement` raises.
template <class Statement> std::string invalidCallDescription(Statement statement)
{
    // Only AutomationError is caught; another exception type passes through to the test framework.
    // The description is returned so that a caller can also look for a word in it.
    try {
        statement();
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), error::InvalidProcedureCall) << raised.description().toStdString();
        return raised.description().toStdString();
    }
    // Reached when the statement returned normally. The empty string returned next also fails the
    // callers that expect a description with text in it.
    ADD_FAILURE() << "expected automation error 5";
    return {};
}

class ScalarRoundTripTest : public ::testing::TestWithParam<Variant>
{
};

// Runs once for each Variant in the list below and sends it through real text, so digits lost in
// writing or reading show up as a difference.
TEST_P(ScalarRoundTripTest, KeepsKindAndExactValue)
{
    const Variant original = GetParam();
    const Variant back = throughText(original);
    // The kind is checked apart from the value: the list holds 5 as Integer, Long, Double and
    // Single, and each has to come back as the kind it left as.
    EXPECT_EQ(back.type(), original.type());
    EXPECT_EQ(back, original);
    // In floating point -0.0 == 0.0 is true, so the comparison above cannot notice a lost minus
    // sign. The sign bit can.
    if (original.type() == Variant::Type::Double) {
        EXPECT_EQ(std::signbit(back.doubleValue()), std::signbit(original.doubleValue()));
    }
    if (original.type() == Variant::Type::Single) {
        EXPECT_EQ(std::signbit(back.single()), std::signbit(original.single()));
    }
    // Two QDateTime values are equal when they name the same instant, whatever their time spec, so
    // the spec needs a check of its own.
    if (original.type() == Variant::Type::Date) {
        EXPECT_EQ(back.date().timeSpec(), Qt::UTC);
    }
}

// Mostly edges: both ends of qint16 and qint32, the largest float, and 5e-324, the smallest
// positive double. 0.1 + 0.2 differs from 0.3 only in its last digits, so it needs all 17 of them.
// 9007199254740993.0 is 2^53 + 1, which a double cannot hold; the value really sent is
// 9007199254740992.
INSTANTIATE_TEST_SUITE_P(
    Values, ScalarRoundTripTest,
    ::testing::Values(
        Variant(), Variant::null(), Variant::nothing(), Variant(true), Variant(false), Variant(qint16(5)),
        Variant(qint32(5)), Variant(5.0), Variant(5.0f), Variant(qint16(-32768)), Variant(qint16(32767)),
        Variant(std::numeric_limits<qint32>::min()), Variant(std::numeric_limits<qint32>::max()),
        Variant(0.1), Variant(0.1 + 0.2), Variant(1e300), Variant(5e-324), Variant(-0.0),
        Variant(9007199254740993.0), Variant(123456789012345678.0), Variant(0.1f), Variant(-0.0f),
        Variant(std::numeric_limits<float>::max()), Variant(utcDate(2024, 3, 1, 10, 20, 30, 5)),
        Variant(utcDate(100, 1, 1)), Variant(utcDate(9999, 12, 31, 23, 59, 59, 999)), Variant(""),
        Variant(u"quote \" backslash \\ newline \n 中文 \U0001F600"), Variant("0")));

// Pairs a value with the JSON it must produce. The text is parsed before it is compared, so its
// spacing and member order are free.
struct WrittenCase
{
    Variant value;
    const char *json;
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter, which makes a failing case readable by its JSON.
void PrintTo(const WrittenCase &testCase, std::ostream *out)
{
    *out << testCase.json;
}

class WrittenFormTest : public ::testing::TestWithParam<WrittenCase>
{
};

TEST_P(WrittenFormTest, IsThePlainTypedObject)
{
    // Compares trees rather than text. An extra member or a number written as a string still
    // fails, and the compact text is printed to show what was produced.
    EXPECT_EQ(toJson(GetParam().value), parse(GetParam().json))
        << compact(toJson(GetParam().value)).toStdString();
}

// One case per scalar kind, with extras for Double and Date. Negative zero goes out as the string
// "-0" while 2.25 stays a number. Dates carry a four-digit year, three digits of milliseconds and
// no zone, so year 999 is written as 0999.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WrittenFormTest,
    ::testing::Values(WrittenCase{Variant(), R"({"type":"Empty"})"},
                      WrittenCase{Variant::null(), R"({"type":"Null"})"},
                      WrittenCase{Variant::nothing(), R"({"type":"Nothing"})"},
                      WrittenCase{Variant(true), R"({"type":"Boolean","value":true})"},
                      WrittenCase{Variant(qint16(-7)), R"({"type":"Integer","value":-7})"},
                      WrittenCase{Variant(qint32(5)), R"({"type":"Long","value":5})"},
                      WrittenCase{Variant(0.5f), R"({"type":"Single","value":0.5})"},
                      WrittenCase{Variant(2.25), R"({"type":"Double","value":2.25})"},
                      WrittenCase{Variant(-0.0), R"({"type":"Double","value":"-0"})"},
                      WrittenCase{Variant(utcDate(2024, 3, 1, 10, 20, 30, 5)),
                                  R"({"type":"Date","value":"2024-03-01T10:20:30.005"})"},
                      WrittenCase{Variant(utcDate(999, 1, 2)),
                                  R"({"type":"Date","value":"0999-01-02T00:00:00.000"})"},
                      WrittenCase{Variant("a"), R"({"type":"String","value":"a"})"}));

// Writing gives the full form down to milliseconds, but reading also takes a date alone, which
// means midnight, and a time without milliseconds. The result is in UTC with the clock figures
// unchanged.
TEST(JsonDateTest, ReadsShorterFormsAsNaiveDates)
{
    const struct
    {
        const char *json;
        QDateTime expected;
    } cases[] = {
        {R"({"type":"Date","value":"2024-02-29"})", utcDate(2024, 2, 29)},
        {R"({"type":"Date","value":"2024-03-01T23:59:58"})", utcDate(2024, 3, 1, 23, 59, 58)},
        // Inside the spring-forward gap of many zones: the text is no local time.
        {R"({"type":"Date","value":"2024-03-31T02:30:00.000"})", utcDate(2024, 3, 31, 2, 30)},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.json);
        const Variant value = fromJson(parse(testCase.json));
        ASSERT_EQ(value.type(), Variant::Type::Date);
        EXPECT_EQ(value.date(), testCase.expected);
        EXPECT_EQ(value.date().timeSpec(), Qt::UTC);
    }
}

class MalformedInputTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(MalformedInputTest, RaisesInvalidCall)
{
    // The lambda needs no capture because GetParam is a static member of the fixture's base. The
    // texts below must be valid JSON, as parse reports a failure otherwise; what is wrong with
    // them is their shape or their value.
    EXPECT_FALSE(invalidCallDescription([] { fromJson(parse(GetParam())); }).empty());
}

// Several cases sit one step past a limit: 32768 for Integer, 2147483648 for Long, and 1e39 for
// Single, whose largest value is about 3.4e38. Kind names are case-sensitive, so "long" is
// refused. A Double given as a string is refused for "0", although "-0" is accepted. Dates must
// exist, be zero-padded, stay below hour 24 and have no zone suffix.
INSTANTIATE_TEST_SUITE_P(
    Scalars, MalformedInputTest,
    ::testing::Values("5", R"("Long")", "[]", "null", "{}", R"({"type":5})", R"({"type":"long","value":5})",
                      R"({"type":"Variant"})", R"({"type":"Boolean","value":1})", R"({"type":"Boolean"})",
                      R"({"type":"Integer","value":32768})", R"({"type":"Integer","value":1.5})",
                      R"({"type":"Long","value":2147483648})", R"({"type":"Long","value":"5"})",
                      R"({"type":"Single","value":1e39})", R"({"type":"Double","value":"0"})",
                      R"({"type":"Double"})", R"({"type":"String","value":5})", R"({"type":"String"})",
                      R"({"type":"Date","value":"2024-02-30T00:00:00.000"})",
                      R"({"type":"Date","value":"2024-03-01T24:00:00.000"})",
                      R"({"type":"Date","value":"2024-03-01T10:20:30.000Z"})",
                      R"({"type":"Date","value":"2024-3-1"})", R"({"type":"Date","value":45000})"));

// Each text misses a valid form by little: an unknown class, a missing member, an entry that is an
// array, a repeated key, or an item that is a bare number. For recordsets, a record must have as
// many values as there are fields, and a closed recordset may have neither records nor a filter.
INSTANTIATE_TEST_SUITE_P(
    Objects, MalformedInputTest,
    ::testing::Values(
        R"({"type":"Object"})", R"({"type":"Object","class":"TextFormatter"})",
        R"({"type":"Object","class":"Dictionary"})",
        R"({"type":"Object","class":"Dictionary","entries":[["a",{"type":"Empty"}]]})",
        R"({"type":"Object","class":"Dictionary","entries":[{"value":{"type":"Empty"}}]})",
        R"({"type":"Object","class":"Dictionary","entries":[{"key":"a"}]})",
        R"({"type":"Object","class":"Dictionary","entries":[{"key":"a","value":{"type":"Empty"}},)"
        R"({"key":"a","value":{"type":"Null"}}]})",
        R"({"type":"Object","class":"Vector","items":{}})",
        R"({"type":"Object","class":"Vector","items":[5]})",
        R"({"type":"Object","class":"Recordset","records":[],"open":true,"filter":"","sort":""})",
        R"({"type":"Object","class":"Recordset","fields":[{"name":"a","size":0}],"records":[],)"
        R"("open":true,"filter":"","sort":""})",
        R"({"type":"Object","class":"Recordset","fields":[{"name":"a","type":3,"size":0}],)"
        R"("records":[[]],"open":true,"filter":"","sort":""})",
        R"({"type":"Object","class":"Recordset","fields":[{"name":"a","type":3,"size":0}],)"
        R"("records":[[{"type":"Long","value":1}]],"open":false,"filter":"","sort":""})",
        R"({"type":"Object","class":"Recordset","fields":[{"name":"a","type":3,"size":0}],)"
        R"("records":[],"open":false,"filter":"a = 1","sort":""})",
        R"({"type":"Object","class":"Recordset","fields":[],"records":[],"open":true,"sort":""})"));

TEST(JsonObjectTest, OtherClassesAndInfiniteNumbersCannotTravel)
{
    const auto holder = Dictionary::create();
    // The formatter sits inside a dictionary, so the refusal has to come up from a nested value
    // and still name the class that caused it.
    holder->setValue(QStringLiteral("formatter"), std::make_shared<TextFormatter>());
    EXPECT_NE(invalidCallDescription([&] { toJson(Variant(holder)); }).find("TextFormatter"),
              std::string::npos);

    // JSON has no number for infinity or NaN, so writing them must raise the error instead of
    // sending something else. Both Double and Single are tried.
    for (const Variant &number :
         {Variant(std::numeric_limits<double>::infinity()), Variant(std::numeric_limits<double>::quiet_NaN()),
          Variant(-std::numeric_limits<float>::infinity())}) {
        SCOPED_TRACE(number.debugString().toStdString());
        EXPECT_FALSE(invalidCallDescription([&] { toJson(number); }).empty());
    }
}

// A cycle must end in error 5 and not in endless recursion. The first case is a vector that is its
// own item; the second closes the loop through two classes, vector to dictionary and back. Holding
// one object twice without a loop is allowed, as the dictionary test below shows.
TEST(JsonObjectTest, ObjectsThatHoldThemselvesCannotTravel)
{
    const auto vector = Vector::create();
    vector->add(vector);
    EXPECT_FALSE(invalidCallDescription([&] { toJson(Variant(vector)); }).empty());

    const auto outer = Dictionary::create();
    const auto inner = Vector::create();
    outer->setValue(QStringLiteral("rows"), inner);
    inner->add(outer);
    EXPECT_FALSE(invalidCallDescription([&] { toJson(Variant(inner)); }).empty());
}

// The scalar functions refuse a Vector in both directions, even though its JSON is a valid typed
// object for fromJson. Nothing still counts as a scalar and passes.
TEST(JsonObjectTest, ScalarFormRefusesObjects)
{
    EXPECT_AUTOMATION_ERROR(scalarToJson(Variant(Vector::create())), error::InvalidProcedureCall);
    EXPECT_AUTOMATION_ERROR(scalarFromJson(toJson(Variant(Vector::create())).toObject()),
                            error::InvalidProcedureCall);
    EXPECT_EQ(scalarFromJson(scalarToJson(Variant::nothing())), Variant::nothing());
}

TEST(JsonContainerTest, DictionaryKeepsKeyOrderAndNestedValuesByValue)
{
    const auto rows = Vector::create();
    rows->add(qint16(1));
    rows->add(Variant::null());
    // The keys are added out of alphabetical order, two differ only in case, and one is empty. A
    // sorted or case-folding transfer would change the key list compared below.
    const auto dictionary = Dictionary::create();
    dictionary->setValue(QStringLiteral("zeta"), "last letter");
    dictionary->setValue(QStringLiteral("alpha"), rows);
    dictionary->setValue(QStringLiteral("Alpha"), Variant::nothing());
    dictionary->setValue(QStringLiteral(""), utcDate(2001, 2, 3, 4, 5, 6, 7));
    // Held twice: arrives as two copies.
    dictionary->setValue(QStringLiteral("again"), rows);

    const Variant back = throughText(dictionary);
    const auto copy = back.objectAs<Dictionary>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(back.sameObject(Variant(dictionary)));
    EXPECT_EQ(copy->keys(), dictionary->keys());
    EXPECT_EQ(copy->value(QStringLiteral("zeta")), Variant("last letter"));
    EXPECT_EQ(copy->value(QStringLiteral("Alpha")), Variant::nothing());
    // The key was stored as an empty literal and is looked up with a null QString; Qt compares the
    // two as equal.
    EXPECT_EQ(copy->value(QString()), Variant(utcDate(2001, 2, 3, 4, 5, 6, 7)));
    for (const QString &key : {QStringLiteral("alpha"), QStringLiteral("again")}) {
        SCOPED_TRACE(key.toStdString());
        const auto items = copy->value(key).objectAs<Vector>();
        ASSERT_NE(items, nullptr);
        EXPECT_FALSE(Variant(items).sameObject(Variant(rows)));
        EXPECT_EQ(items->items(), rows->items());
    }
    // Both keys held the same vector before sending, but identity does not travel: the contents
    // match and the objects are separate.
    EXPECT_FALSE(copy->value(QStringLiteral("alpha")).sameObject(copy->value(QStringLiteral("again"))));
}

TEST(JsonContainerTest, NestsToAnyDepth)
{
    constexpr int depth = 200;
    auto innermost = Vector::create();
    innermost->add("bottom");
    Variant value = innermost;
    // Wraps the value from the inside out, giving 200 dictionaries around one vector. The loop
    // after the conversion peels them off again in the opposite order.
    for (int level = 0; level < depth; ++level) {
        const auto dictionary = Dictionary::create();
        dictionary->setValue(QStringLiteral("down"), value);
        value = dictionary;
    }

    // Hands the tree over directly instead of calling throughText, so no text reader's nesting
    // limit takes part.
    Variant back = fromJson(toJson(value));
    for (int level = 0; level < depth; ++level) {
        const auto dictionary = back.objectAs<Dictionary>();
        ASSERT_NE(dictionary, nullptr) << "level " << level;
        back = dictionary->value(QStringLiteral("down"));
    }
    ASSERT_NE(back.objectAs<Vector>(), nullptr);
    EXPECT_EQ(back.objectAs<Vector>()->items(), QList<Variant>{"bottom"});
}

TEST(JsonContainerTest, EmptyContainersStayEmpty)
{
    // An empty container still writes its list member. The malformed cases above show why: a
    // Dictionary without entries is refused on reading.
    EXPECT_EQ(toJson(Variant(Vector::create())), parse(R"({"type":"Object","class":"Vector","items":[]})"));
    EXPECT_EQ(toJson(Variant(Dictionary::create())),
              parse(R"({"type":"Object","class":"Dictionary","entries":[]})"));
    EXPECT_EQ(throughText(Variant(Vector::create())).objectAs<Vector>()->count(), 0);
}

// The view of a recordset: the FNumber of each record, cursor order, from the first record.
QStringList view(Recordset &recordset)
{
    QStringList numbers;
    if (recordset.recordCount() == 0)
        return numbers;
    // Walks the recordset's own cursor and leaves it past the last record, so a test that cares
    // where the cursor starts must look before calling this.
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        numbers.append(recordset.value(QStringLiteral("FNumber")).string());
    return numbers;
}

TEST(JsonRecordsetTest, CarriesStructureRecordsFilterAndSort)
{
    const auto original = materials();
    // The quantities are 5, 1, 9 and 7. The filter drops M-02 with its 1, and the descending sort
    // puts 9, 7, 5 in order: M-03, M-04, M-01.
    original->setFilter(QStringLiteral("FQty > 4"));
    original->setSort(QStringLiteral("FQty DESC"));
    const QStringList originalView = view(*original);
    ASSERT_EQ(originalView, QStringList({"M-03", "M-04", "M-01"}));

    const auto copy = throughText(original).objectAs<Recordset>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isOpen());
    ASSERT_EQ(copy->fields().size(), original->fields().size());
    for (qsizetype i = 0; i < copy->fields().size(); ++i) {
        SCOPED_TRACE(original->fields().at(i).name.toStdString());
        EXPECT_EQ(copy->fields().at(i).name, original->fields().at(i).name);
        EXPECT_EQ(copy->fields().at(i).type, original->fields().at(i).type);
        EXPECT_EQ(copy->fields().at(i).definedSize, original->fields().at(i).definedSize);
    }
    EXPECT_EQ(copy->records(), original->records());
    // Index 2 is M-03, the third record appended, whose price is -0.0. In the sorted view index 2
    // would be M-01, so records() follows the order of appending.
    EXPECT_TRUE(std::signbit(copy->records().at(2).at(2).doubleValue()));
    EXPECT_EQ(copy->filter(), original->filter());
    EXPECT_EQ(copy->sort(), original->sort());
    // The cursor is checked before view moves it. The sender's cursor stood past its last record
    // by then, yet the copy starts on the first one of its view.
    EXPECT_FALSE(copy->bof());
    EXPECT_EQ(copy->value(QStringLiteral("FNumber")), Variant("M-03"));
    EXPECT_EQ(view(*copy), originalView);

    // Clearing the filter brings M-02 back at the end of the sort, which proves that records
    // hidden by the filter travel too.
    copy->setFilter(QString());
    EXPECT_EQ(view(*copy), QStringList({"M-03", "M-04", "M-01", "M-02"}));
}

TEST(JsonRecordsetTest, CursorStartsOnTheFirstRecordOfTheSortedView)
{
    const auto original = materials();
    // By price the order is -0, 1e-9, 0.1, 2.5, so M-03 comes first and M-02 last. moveLast puts
    // the sender on M-02, and the copy must not follow it there.
    original->setSort(QStringLiteral("FPrice"));
    original->moveLast();

    const auto copy = throughText(original).objectAs<Recordset>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->filter(), QString());
    EXPECT_EQ(copy->value(QStringLiteral("FNumber")), Variant("M-03"));
    EXPECT_EQ(view(*copy), QStringList({"M-03", "M-04", "M-01", "M-02"}));
}

// The recordset is never opened, so only its field definitions have something to carry. The copy
// must stay closed too.
TEST(JsonRecordsetTest, ClosedRecordsetKeepsItsFields)
{
    const auto original = Recordset::create();
    original->appendField(QStringLiteral("FName"), qint32(Recordset::FieldType::VarWChar), 80);

    const auto copy = throughText(original).objectAs<Recordset>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isOpen());
    ASSERT_EQ(copy->fields().size(), 1);
    EXPECT_EQ(copy->fields().at(0).name, QStringLiteral("FName"));
    EXPECT_EQ(copy->fields().at(0).definedSize, 80);
    EXPECT_TRUE(copy->records().empty());
}

TEST(JsonRecordsetTest, RecordValuesTravelAsTypedValues)
{
    const auto recordset = Recordset::create();
    // A field of type Variant takes values of differing kinds, so Integer 3 and the string "3" can
    // stand in one column. Each is written with its own kind and the field type does not convert
    // it.
    recordset->appendField(QStringLiteral("FAny"), qint32(Recordset::FieldType::Variant), 0);
    recordset->open();
    recordset->appendRecord({qint16(3)});
    recordset->appendRecord({"3"});

    const QJsonArray records =
        toJson(Variant(recordset)).toObject().value(QStringLiteral("records")).toArray();
    EXPECT_EQ(QJsonValue(records),
              parse(R"([[{"type":"Integer","value":3}],[{"type":"String","value":"3"}]])"));
}

} // namespace
