/*
 * Checks a recordset's filter from the outside: which records a criteria text selects, which texts
 * are refused and with what error, and where the cursor stands afterwards. The tests start from
 * the same five items, set a filter and usually walk the view to collect FNumber, so the expected
 * lists stand in record order: A1, a2, B1, ZH, C3. Tables of accepted and refused texts drive two
 * parameterised tests, and answers from the index are compared with those of a plain scan. The
 * walk moves the cursor, so cursor checks have to come before it.
 */
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/recordsetfilter.h"
#include "testsupport.h"

#include <QStringList>

using namespace automation;

namespace {

using Type = Recordset::FieldType;

// The hour matters to the date cases: A1 lies at midnight of 10 January 2024 and C3 at noon of the
// same day, so FDate = #2024-01-10# finds A1 alone.
QDateTime day(int year, int month, int dayOfMonth, int hour = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, 0), Qt::UTC);
}

// Five items with every field kind; FName of C3, FPrice of B1, FDate, [Item Code] and FAny of
// ZH are Null.
std::shared_ptr<Recordset> makeItems()
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar), 50);
    recordset->appendField(QStringLiteral("FName"), qint32(Type::VarWChar), 100);
    recordset->appendField(QStringLiteral("FTypeID"), qint32(Type::Integer));
    recordset->appendField(QStringLiteral("FPrice"), qint32(Type::Double));
    recordset->appendField(QStringLiteral("FDate"), qint32(Type::Date));
    recordset->appendField(QStringLiteral("Item Code"), qint32(Type::VarWChar), 20);
    recordset->appendField(QStringLiteral("FActive"), qint32(Type::Boolean));
    recordset->appendField(QStringLiteral("FAny"), qint32(Type::Variant));
    recordset->open();
    const Variant null = Variant::null();
    // Values stand in the order in which the fields were appended. FAny holds a number, a text, a
    // fraction, Null and the text "5" in turn, which is why FAny = 5 is expected to find both A1
    // and C3.
    recordset->appendRecord({"A1", "Bolt", 210, 1.5, day(2024, 1, 10), "x-1", true, qint32(5)});
    recordset->appendRecord({"a2", "bolt large", 210, 2.25, day(2024, 2, 1), "x-2", false, "five"});
    recordset->appendRecord({"B1", "O'Malley nut", 220, null, day(2023, 12, 31), "y-1", true, 2.5});
    recordset->appendRecord({"ZH", QStringLiteral("Wäscher"), 230, -0.5, null, null, false, null});
    recordset->appendRecord({"C3", null, 210, 10.0, day(2024, 1, 10, 12), "3", true, "5"});
    return recordset;
}

// FNumber of every record in the view, from the first.
QStringList numbersInView(Recordset &recordset)
{
    QStringList numbers;
    // moveFirst raises NoCurrentRecord on an empty view, so an empty result has to return before
    // the walk.
    if (recordset.recordCount() == 0)
        return numbers;
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        numbers.append(CStr(recordset.value(QStringLiteral("FNumber"))));
    return numbers;
}

// Leaves the filter in force, and the cursor past the last record unless the view is empty. A
// caller that then wants to read or change a record must move the cursor or set a filter again.
QStringList filtered(Recordset &recordset, const QString &criteria)
{
    recordset.setFilter(criteria);
    return numbersInView(recordset);
}

// One row of the table: a criteria text in UTF-8 and the FNumber values it selects, in record
// order and in the case in which they are stored.
struct FilterCase
{
    const char *criteria;
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its criteria instead
// of the bytes of the struct.
void PrintTo(const FilterCase &row, std::ostream *out)
{
    *out << '"' << row.criteria << '"';
}

class AcceptedCriteriaTest : public testing::TestWithParam<FilterCase>
{
};

// Every accepted criteria gives the same records from the index as from a scan.
TEST_P(AcceptedCriteriaTest, SelectsTheMatchingRecordsWithAndWithoutIndex)
{
    const auto recordset = makeItems();
    const QString criteria = QString::fromUtf8(GetParam().criteria);
    // Both passes use one recordset, so the second sets the same text again while it is still in
    // force and must work the result out by scanning.
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "scanned");
        recordset->setIndexingEnabled(indexed);
        EXPECT_EQ(filtered(*recordset, criteria), GetParam().expected);
        // The count is that of the filtered view, not of the five records behind it.
        EXPECT_EQ(recordset->recordCount(), GetParam().expected.size());
        EXPECT_EQ(recordset->filter(), criteria);
    }
}

// A Null field matches no comparison, not even <>: FPrice <> 1.5 leaves out B1, and FName LIKE '*'
// leaves out C3. AND binds tighter than OR: in FNumber = 'ZH' OR FTypeID = 220 AND FActive = 0 the
// second group needs type 220 and an inactive item, B1 is active, and so only ZH remains. A record
// that satisfies both sides of an OR appears once, as FTypeID = 210 OR FTypeID = 210 shows.
const FilterCase acceptedCriteria[] = {
    // Equality and text without regard to case.
    {"FNumber = 'A1'", {"A1"}},
    {"fnumber = 'a1'", {"A1"}},
    {"FNumber = 'A2'", {"a2"}},
    {"FName = 'wäSCHER'", {"ZH"}},
    {"FName = 'O''Malley nut'", {"B1"}},
    {"FNumber = 'none'", {}},
    {"FNumber < 'b'", {"A1", "a2"}},
    {"FNumber >= 'b1'", {"B1", "ZH", "C3"}},
    // Numbers, also against text literals and text fields against numbers.
    {" FTypeID = 210 AND FNumber<>'ZH' ", {"A1", "a2", "C3"}},
    {"FTypeID=210", {"A1", "a2", "C3"}},
    {"FTypeID = 210.0", {"A1", "a2", "C3"}},
    {"FTypeID <> 210", {"B1", "ZH"}},
    {"FTypeID > 210", {"B1", "ZH"}},
    {"FTypeID >= 220", {"B1", "ZH"}},
    {"FTypeID < 220", {"A1", "a2", "C3"}},
    {"FTypeID <= 210", {"A1", "a2", "C3"}},
    {"FTypeID = '220'", {"B1"}},
    {"FPrice = 1.5", {"A1"}},
    {"FPrice = -0.5", {"ZH"}},
    {"FPrice < 0", {"ZH"}},
    {"FPrice > -1 AND FPrice < 2", {"A1", "ZH"}},
    {"FPrice <> 1.5", {"a2", "ZH", "C3"}},
    {"[Item Code] = 3", {"C3"}},
    {"[Item Code] = 'X-1'", {"A1"}},
    // Dates in #...# and as text.
    {"FDate = #2024-01-10#", {"A1"}},
    {"FDate >= #2024/1/10#", {"A1", "a2", "C3"}},
    {"FDate < #1/1/2024#", {"B1"}},
    {"FDate = #2024-01-10 12:00#", {"C3"}},
    {"FDate > '2024-01-15'", {"a2"}},
    // Booleans.
    {"FActive = 'True'", {"A1", "B1", "C3"}},
    {"FActive = -1", {"A1", "B1", "C3"}},
    {"FActive = 0", {"a2", "ZH"}},
    // A Variant field compares each value by its own kind.
    {"FAny = 5", {"A1", "C3"}},
    {"FAny = 'FIVE'", {"a2"}},
    {"FAny = 2.5", {"B1"}},
    // LIKE with wildcards at the end or at both ends.
    {"FName LIKE 'bolt*'", {"A1", "a2"}},
    {"FName like 'BOLT%'", {"A1", "a2"}},
    {"FName LIKE '*nut*'", {"B1"}},
    {"FName LIKE '%LARGE%'", {"a2"}},
    {"FName LIKE 'wäscher'", {"ZH"}},
    {"FName LIKE '*'", {"A1", "a2", "B1", "ZH"}},
    {"[Item Code] LIKE 'x*'", {"A1", "a2"}},
    // AND and OR: an OR of AND-groups, parentheses around either.
    {"FNumber = 'A1' OR FNumber = 'ZH'", {"A1", "ZH"}},
    {"FName = 'Bolt' or FName = 'Wäscher'", {"A1", "ZH"}},
    {"FTypeID = 210 and FName like 'bolt*'", {"A1", "a2"}},
    {"(FTypeID = 210 AND FPrice > 2) OR FNumber = 'ZH'", {"a2", "ZH", "C3"}},
    {"FNumber = 'ZH' OR (FTypeID = 220 AND FActive = -1)", {"B1", "ZH"}},
    {"FNumber = 'ZH' OR FTypeID = 220 AND FActive = 0", {"ZH"}},
    {"(FNumber = 'A1' OR FNumber = 'B1')", {"A1", "B1"}},
    {"((FTypeID = 230))", {"ZH"}},
    {"(FTypeID = 210 AND FPrice > 2) AND FActive = 'true'", {"C3"}},
    {"FTypeID = 210 OR FTypeID = 210", {"A1", "a2", "C3"}},
    {"FNumber = 'A1' AND FNumber = 'B1'", {}},
};

// Cases are named by their position in the table, so a row put in the middle renumbers the tests
// after it.
INSTANTIATE_TEST_SUITE_P(Filter, AcceptedCriteriaTest, testing::ValuesIn(acceptedCriteria));

// One refused text and the error number it must raise: InvalidArgument for bad syntax or a literal
// that does not suit the field, ItemNotFound for a field the recordset does not have.
struct RejectedCase
{
    const char *criteria;
    qint32 error;
};

void PrintTo(const RejectedCase &row, std::ostream *out)
{
    *out << '"' << row.criteria << '"';
}

class RejectedCriteriaTest : public testing::TestWithParam<RejectedCase>
{
};

// A rejected filter raises and leaves the filter in force before it.
TEST_P(RejectedCriteriaTest, RaisesAndKeepsThePreviousFilter)
{
    const auto recordset = makeItems();
    recordset->setFilter(QStringLiteral("FTypeID = 210"));
    // Puts the cursor on C3, the last record of type 210. An accepted filter would move it to the
    // first record, so finding it still on C3 shows that the refused one changed nothing.
    recordset->moveLast();
    EXPECT_AUTOMATION_ERROR(recordset->setFilter(QString::fromUtf8(GetParam().criteria)), GetParam().error);
    EXPECT_EQ(recordset->filter(), QStringLiteral("FTypeID = 210"));
    // Read before numbersInView, which moves the cursor.
    EXPECT_EQ(recordset->value(QStringLiteral("FNumber")), Variant("C3"));
    EXPECT_EQ(numbersInView(*recordset), QStringList({"A1", "a2", "C3"}));
}

// Some rows are well formed but outside the supported grammar: an OR group joined by AND, a
// wildcard only at the start or in the middle, IS NULL, IN and NOT. A literal must convert to the
// field's type, so FTypeID = 'abc' is refused where '220' is accepted. One unknown field refuses
// the whole text, even when the other side of the OR is valid.
const RejectedCase rejectedCriteria[] = {
    {"FNumber == 'A1'", error::InvalidArgument},
    {"FNumber != 'A1'", error::InvalidArgument},
    {"FNumber = A1", error::InvalidArgument},
    {"FNumber 'A1'", error::InvalidArgument},
    {"= 'A1'", error::InvalidArgument},
    {"'A1' = FNumber", error::InvalidArgument},
    {"FNumber = 'A1", error::InvalidArgument},
    {"[FNumber = 'A1'", error::InvalidArgument},
    {"FNumber] = 'A1'", error::InvalidArgument},
    {"FDate = #2024-01-10", error::InvalidArgument},
    {"FDate = #not a date#", error::InvalidArgument},
    {"FTypeID = 12abc", error::InvalidArgument},
    {"FName LIKE '*bolt'", error::InvalidArgument},
    {"FName LIKE 'bo*lt'", error::InvalidArgument},
    {"FName LIKE 'b%t*'", error::InvalidArgument},
    {"FName LIKE 5", error::InvalidArgument},
    {"(FNumber = 'A1' OR FNumber = 'B1') AND FTypeID = 210", error::InvalidArgument},
    {"FTypeID = 210 AND (FNumber = 'A1' OR FNumber = 'B1')", error::InvalidArgument},
    {"FNumber = 'A1' AND", error::InvalidArgument},
    {"OR FNumber = 'A1'", error::InvalidArgument},
    {"(FNumber = 'A1'", error::InvalidArgument},
    {"FNumber = 'A1')", error::InvalidArgument},
    {"()", error::InvalidArgument},
    {"FNumber = 'A1' FName = 'Bolt'", error::InvalidArgument},
    {"FNumber IS NULL", error::InvalidArgument},
    {"FNumber IN ('A1')", error::InvalidArgument},
    {"NOT FNumber = 'A1'", error::InvalidArgument},
    {"FTypeID = 'abc'", error::InvalidArgument},
    {"FDate = 'abc'", error::InvalidArgument},
    {"FActive = 'maybe'", error::InvalidArgument},
    {"Nope = 1", error::ItemNotFound},
    {"[F Number] = 'A1'", error::ItemNotFound},
    {"FNumber = 'A1' OR Nope = 'x'", error::ItemNotFound},
};

INSTANTIATE_TEST_SUITE_P(Filter, RejectedCriteriaTest, testing::ValuesIn(rejectedCriteria));

// Criteria from outside cannot run the parser's stack out: parentheses nest 64 deep at most.
TEST(FilterNestingTest, DeepParenthesesAreRefusedAndTheLimitItselfIsAccepted)
{
    const auto recordset = makeItems();
    // Wraps one comparison in the given number of parentheses; a depth of 2 gives ((FNumber =
    // 'A1')).
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("FNumber = 'A1'") +
               QString(depth, QLatin1Char(')'));
    };
    // This filter stays in force through the refusals below, and the last line of the test
    // compares against it.
    EXPECT_EQ(filtered(*recordset, nested(RecordsetFilter::MaxNesting)), QStringList{"A1"});
    // The first depth is one past the limit and tests the boundary; the others are far deeper and
    // must be refused with the same error rather than exhaust the stack.
    for (const int depth : {RecordsetFilter::MaxNesting + 1, 8000, 20000}) {
        SCOPED_TRACE(depth);
        // Caught by hand because the description is checked as well as the number. ADD_FAILURE
        // does not leave the loop, so the remaining depths still run.
        try {
            recordset->setFilter(nested(depth));
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError &refused) {
            EXPECT_EQ(refused.number(), error::InvalidArgument);
            // The message has to name the limit. The number is written out here, so a change of
            // MaxNesting needs a change here too.
            EXPECT_TRUE(refused.description().contains(QStringLiteral("64")))
                << refused.description().toStdString();
        }
    }
    EXPECT_EQ(recordset->filter(), nested(RecordsetFilter::MaxNesting));
}

TEST(FilterCursorTest, SettingOrClearingTheFilterMovesToTheFirstRecord)
{
    const auto recordset = makeItems();
    recordset->moveLast();
    recordset->setFilter(QStringLiteral("FTypeID = 210"));
    EXPECT_EQ(recordset->value(QStringLiteral("FNumber")), Variant("A1"));
    // Moves away from the first record again, or the check after clearing would pass without any
    // move.
    recordset->moveLast();
    recordset->setFilter(QString());
    EXPECT_FALSE(recordset->bof());
    EXPECT_EQ(recordset->value(QStringLiteral("FNumber")), Variant("A1"));
    EXPECT_EQ(recordset->recordCount(), 5);
    recordset->setFilter(QStringLiteral("FNumber = 'ZH'"));
    // Criteria of blanks alone clear the filter, and filter() then reads as empty text, not as the
    // blanks.
    recordset->setFilter(QStringLiteral("   "));
    EXPECT_EQ(recordset->filter(), QString());
    EXPECT_EQ(recordset->recordCount(), 5);
}

// An empty view is at its beginning and its end at once. Reading a value and moveFirst both raise,
// which is why numbersInView asks for the count first.
TEST(FilterCursorTest, AnEmptyViewHasNoCurrentRecord)
{
    const auto recordset = makeItems();
    recordset->setFilter(QStringLiteral("FNumber = 'none'"));
    EXPECT_TRUE(recordset->bof());
    EXPECT_TRUE(recordset->eof());
    EXPECT_AUTOMATION_ERROR(recordset->value(QStringLiteral("FNumber")), error::NoCurrentRecord);
    EXPECT_AUTOMATION_ERROR(recordset->moveFirst(), error::NoCurrentRecord);
}

TEST(FilterCursorTest, ANewRecordJoinsTheViewWhateverTheFilter)
{
    const auto recordset = makeItems();
    recordset->setFilter(QStringLiteral("FTypeID = 999"));
    // The new record has no FTypeID of 999, yet it is counted, because the filter is not applied
    // to it when it is added.
    recordset->addNew();
    recordset->setValue(QStringLiteral("FNumber"), "N1");
    EXPECT_EQ(recordset->recordCount(), 1);
    EXPECT_EQ(numbersInView(*recordset), QStringList({"N1"}));
    // Setting the same text again evaluates every record anew, and N1 drops out.
    recordset->setFilter(QStringLiteral("FTypeID = 999"));
    EXPECT_EQ(recordset->recordCount(), 0);
}

TEST(FilterLateBoundTest, FilterReadsZeroWithoutCriteriaAndClearsWithZeroOrEmptyText)
{
    const auto recordset = makeItems();
    EXPECT_EQ(recordset->get(QStringLiteral("Filter")), Variant(qint32(0)));
    // The default Variant clears the filter, whereas Null is refused below. The two must not be
    // treated alike.
    const Variant clearing[] = {Variant(qint32(0)), Variant(""), Variant(qint16(0)), Variant()};
    for (const Variant &clear : clearing) {
        SCOPED_TRACE(clear.debugString().toStdString());
        recordset->put(QStringLiteral("Filter"), "FNumber LIKE 'a*'");
        EXPECT_EQ(recordset->get(QStringLiteral("Filter")), Variant("FNumber LIKE 'a*'"));
        // A1 and a2 match, since LIKE ignores case.
        EXPECT_EQ(recordset->get(QStringLiteral("RecordCount")), Variant(qint32(2)));
        recordset->put(QStringLiteral("Filter"), clear);
        // A cleared filter reads as the number 0, whichever of the values cleared it.
        EXPECT_EQ(recordset->get(QStringLiteral("Filter")), Variant(qint32(0)));
        EXPECT_EQ(recordset->get(QStringLiteral("RecordCount")), Variant(qint32(5)));
    }
    EXPECT_AUTOMATION_ERROR(recordset->put(QStringLiteral("Filter"), qint32(1)), error::InvalidArgument);
    EXPECT_AUTOMATION_ERROR(recordset->put(QStringLiteral("Filter"), Variant::null()),
                            error::InvalidArgument);
}

// The index answers for the records as they are now: any change drops what it knew.
TEST(FilterIndexTest, FollowsRecordChanges)
{
    const auto recordset = makeItems();
    ASSERT_TRUE(recordset->isIndexingEnabled());
    // Asks with the index, by scan, and with the index switched on again, so that an index left
    // stale by the switch would show. It ends with indexing on, the criteria in force and the
    // cursor at the end of the walk.
    const auto expectBoth = [&](const QString &criteria, const QStringList &expected) {
        SCOPED_TRACE(criteria.toStdString());
        EXPECT_EQ(filtered(*recordset, criteria), expected);
        recordset->setIndexingEnabled(false);
        EXPECT_EQ(filtered(*recordset, criteria), expected);
        recordset->setIndexingEnabled(true);
        EXPECT_EQ(filtered(*recordset, criteria), expected);
    };
    expectBoth(QStringLiteral("FNumber = 'ZH'"), {"ZH"});
    expectBoth(QStringLiteral("FTypeID = 220"), {"B1"});

    // Clearing the filter puts the cursor on the first record, so the two values below turn A1
    // into zh with type 220.
    recordset->setFilter(QString());
    recordset->setValue(QStringLiteral("FNumber"), "zh");
    // Given as text, yet the Integer field must be found by the number 220 afterwards.
    recordset->setValue(QStringLiteral("FTypeID"), "220");
    expectBoth(QStringLiteral("FNumber = 'ZH'"), {"zh", "ZH"});
    expectBoth(QStringLiteral("FTypeID = 220"), {"zh", "B1"});

    recordset->addNew();
    // Only FNumber is set, so this record answers to FNumber = 'ZH' but not to FTypeID = 220.
    recordset->setValue(QStringLiteral("FNumber"), "Zh");
    expectBoth(QStringLiteral("FNumber = 'ZH'"), {"zh", "ZH", "Zh"});

    // Fills only the first three fields: FNumber, FName and FTypeID.
    recordset->appendRecord({"ZH", "again", 220});
    // The ZH expected here is the record just appended; the first ZH has type 230, and Zh has no
    // type.
    expectBoth(QStringLiteral("FNumber = 'zH' AND FTypeID = 220"), {"zh", "ZH"});
    expectBoth(QStringLiteral("FTypeID = 220"), {"zh", "B1", "ZH"});
}

} // namespace
