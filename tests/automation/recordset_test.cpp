/*
 * Exercises a recordset held in memory, both through its typed methods and through member names
 * looked up at run time. Helpers build it in the order the class demands: fields first, then open,
 * then records. Tests then move the cursor, write values, or set a filter or sort, and read back
 * the current record or the ids in view. Filter, sort and cursor act on one another, so the later
 * tests change one and check the others.
 */
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/registry.h"
#include "testsupport.h"

#include <QStringList>

#include <functional>

using namespace automation;

namespace {

using Type = Recordset::FieldType;

// Three items: FNumber, FName and FQty.
std::shared_ptr<Recordset> makeItems()
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar), 50);
    recordset->appendField(QStringLiteral("FName"), qint32(Type::VarWChar), 100);
    recordset->appendField(QStringLiteral("FQty"), qint32(Type::Integer));
    recordset->open();
    // The first record added to an empty recordset becomes current, so callers start on A1 without
    // a moveFirst.
    recordset->appendRecord({"A1", "Bolt", 5});
    recordset->appendRecord({"A2", "Nut", 7});
    recordset->appendRecord({"A3", "Washer", 9});
    return recordset;
}

QString current(const Recordset &recordset)
{
    return CStr(recordset.value(QStringLiteral("FNumber")));
}

struct NamedAction
{
    const char *name;
    std::function<void(Recordset &)> run;
};

// Runs the actions in order on one recordset, so a failing action must leave the cursor alone or
// the later ones would meet a different state. The name is put in the trace because the lambdas
// would otherwise look alike in a failure.
void expectEach(Recordset &recordset, const std::vector<NamedAction> &actions, qint32 error)
{
    for (const NamedAction &action : actions) {
        SCOPED_TRACE(action.name);
        EXPECT_AUTOMATION_ERROR(action.run(recordset), error);
    }
}

TEST(RecordsetCursorTest, AnOpenRecordsetWithoutRecordsHasNoCurrentRecord)
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar));
    recordset->open();
    EXPECT_TRUE(recordset->bof());
    EXPECT_TRUE(recordset->eof());
    EXPECT_EQ(recordset->recordCount(), 0);
    expectEach(*recordset,
               {
                   {"MoveFirst", [](Recordset &r) { r.moveFirst(); }},
                   {"MoveLast", [](Recordset &r) { r.moveLast(); }},
                   {"MoveNext", [](Recordset &r) { r.moveNext(); }},
                   {"MovePrevious", [](Recordset &r) { r.movePrevious(); }},
                   {"read", [](Recordset &r) { r.value(0); }},
                   {"write", [](Recordset &r) { r.setValue(0, "x"); }},
               },
               error::NoCurrentRecord);
}

TEST(RecordsetCursorTest, MovesStopAtBofAndEof)
{
    const auto recordset = makeItems();
    EXPECT_EQ(current(*recordset), QStringLiteral("A1"));
    recordset->moveNext();
    recordset->moveNext();
    EXPECT_EQ(current(*recordset), QStringLiteral("A3"));
    // One step past the last record is allowed and sets EOF; a second step raises. Going back from
    // EOF lands on the last record again.
    recordset->moveNext();
    EXPECT_TRUE(recordset->eof());
    EXPECT_FALSE(recordset->bof());
    expectEach(*recordset,
               {
                   {"MoveNext at EOF", [](Recordset &r) { r.moveNext(); }},
                   {"read at EOF", [](Recordset &r) { r.value(0); }},
                   {"write at EOF", [](Recordset &r) { r.setValue(0, "x"); }},
               },
               error::NoCurrentRecord);
    recordset->movePrevious();
    EXPECT_EQ(current(*recordset), QStringLiteral("A3"));
    recordset->moveFirst();
    recordset->movePrevious();
    EXPECT_TRUE(recordset->bof());
    EXPECT_FALSE(recordset->eof());
    expectEach(*recordset,
               {
                   {"MovePrevious at BOF", [](Recordset &r) { r.movePrevious(); }},
                   {"read at BOF", [](Recordset &r) { r.value(0); }},
               },
               error::NoCurrentRecord);
    recordset->moveNext();
    EXPECT_EQ(current(*recordset), QStringLiteral("A1"));
    recordset->moveLast();
    EXPECT_EQ(current(*recordset), QStringLiteral("A3"));
}

TEST(RecordsetCursorTest, AddNewAppendsANullRecordAndMakesItCurrent)
{
    const auto recordset = makeItems();
    recordset->addNew();
    EXPECT_EQ(recordset->recordCount(), 4);
    EXPECT_TRUE(recordset->value(QStringLiteral("FName")).isNull());
    recordset->setValue(QStringLiteral("FNumber"), "B1");
    recordset->update();
    // The new record is the fourth, so stepping back to A3 shows that addNew moved the cursor onto
    // it.
    recordset->movePrevious();
    EXPECT_EQ(current(*recordset), QStringLiteral("A3"));
    EXPECT_EQ(recordset->records().back().at(0), Variant("B1"));
}

TEST(RecordsetCursorTest, AppendRecordLeavesTheCursorWhereItWas)
{
    const auto recordset = makeItems();
    recordset->moveNext();
    // One value for three fields: the rest are filled with Null, checked below in the last field.
    recordset->appendRecord({"A4"});
    EXPECT_EQ(current(*recordset), QStringLiteral("A2"));
    EXPECT_TRUE(recordset->records().back().at(2).isNull());
    // Puts the cursor at EOF, since the append must not turn the new last record into the current
    // one.
    recordset->moveLast();
    recordset->moveNext();
    recordset->appendRecord({"A5", "Pin", 1});
    EXPECT_TRUE(recordset->eof());
    EXPECT_EQ(recordset->recordCount(), 5);
    // Four values for three fields are refused whole, so the count stays at 3 + 1 + 1 = 5.
    EXPECT_AUTOMATION_ERROR(recordset->appendRecord({"A6", "Pin", 1, "extra"}), error::InvalidArgument);
    EXPECT_EQ(recordset->records().size(), 5u);
}

TEST(RecordsetStructureTest, FieldsAreAppendedBeforeOpenOnly)
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar), 50);
    EXPECT_AUTOMATION_ERROR(recordset->appendField(QStringLiteral("FBad"), 999), error::InvalidArgument);
    // Field names clash without regard to case, so this is a duplicate of FNumber; 3 itself is a
    // valid type.
    EXPECT_AUTOMATION_ERROR(recordset->appendField(QStringLiteral("fnumber"), 3), error::InvalidArgument);
    recordset->open();
    EXPECT_AUTOMATION_ERROR(recordset->appendField(QStringLiteral("FName"), 202), error::InvalidArgument);
    ASSERT_EQ(recordset->fields().size(), 1);
    EXPECT_EQ(recordset->fields().front().definedSize, 50);
    EXPECT_EQ(recordset->fieldIndex(QStringLiteral("FNUMBER")), 0);
    EXPECT_EQ(recordset->fieldIndex(QStringLiteral("FName")), -1);
}

TEST(RecordsetStructureTest, CloseDropsTheRecordsAndKeepsTheFields)
{
    const auto recordset = makeItems();
    // Set so that the last check can show that the filter is gone after close and reopen.
    recordset->setFilter(QStringLiteral("FQty > 5"));
    recordset->close();
    EXPECT_FALSE(recordset->isOpen());
    expectEach(*recordset,
               {
                   {"AddNew", [](Recordset &r) { r.addNew(); }},
                   {"appendRecord", [](Recordset &r) { r.appendRecord({"A9"}); }},
                   {"EOF", [](Recordset &r) { r.eof(); }},
                   {"RecordCount", [](Recordset &r) { r.recordCount(); }},
                   {"MoveFirst", [](Recordset &r) { r.moveFirst(); }},
                   {"Filter", [](Recordset &r) { r.setFilter(QStringLiteral("FQty = 1")); }},
                   {"Close", [](Recordset &r) { r.close(); }},
               },
               3704);
    // Closing lifts the ban on new fields: the three kept ones and FNote make 4.
    recordset->appendField(QStringLiteral("FNote"), qint32(Type::LongVarWChar));
    recordset->open();
    EXPECT_AUTOMATION_ERROR(recordset->open(), 3705);
    EXPECT_EQ(recordset->fields().size(), 4);
    EXPECT_EQ(recordset->recordCount(), 0);
    EXPECT_EQ(recordset->filter(), QString());
}

// An error of 0 marks a row whose conversion succeeds. Otherwise expected is not looked at, so
// those rows leave it empty.
struct ConversionCase
{
    const char *name;
    Type type;
    Variant input;
    Variant expected;
    qint32 error = 0;
};

void PrintTo(const ConversionCase &row, std::ostream *out)
{
    *out << row.name;
}

class FieldConversionTest : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(FieldConversionTest, ValuesTakeTheFieldType)
{
    const ConversionCase &row = GetParam();
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("F"), qint32(row.type));
    recordset->open();
    recordset->addNew();
    if (row.error != 0) {
        EXPECT_AUTOMATION_ERROR(recordset->setValue(0, row.input), row.error);
        EXPECT_AUTOMATION_ERROR(recordset->appendRecord({row.input}), row.error);
        return;
    }
    recordset->setValue(0, row.input);
    EXPECT_EQ(recordset->value(0), row.expected);
    // The same value goes in by the second path, and back() is the record just appended, not the
    // one addNew made.
    recordset->appendRecord({row.input});
    EXPECT_EQ(recordset->records().back().at(0), row.expected);
}

// Half rounds to the even neighbour, so 2.5 gives 2. Currency and BigInt fields hand back a
// double, as 3.0 and -4.0. The serial 45322.5 is 45322 days after 1899-12-30, which is 2024-01-31,
// and the half day makes it 12:00. A Variant field keeps the kind it was given, so a qint16 is not
// widened.
const ConversionCase conversionCases[] = {
    {"SmallIntFromText", Type::SmallInt, "12", qint16(12)},
    {"TinyIntRange", Type::TinyInt, 200, {}, error::Overflow},
    {"IntegerRoundsHalfToEven", Type::Integer, 2.5, qint32(2)},
    {"IntegerFromBadText", Type::Integer, "abc", {}, error::TypeMismatch},
    {"SingleFromDouble", Type::Single, 0.1, float(0.1)},
    {"DoubleFromText", Type::Double, "1.25", 1.25},
    {"CurrencyFromLong", Type::Currency, qint32(3), 3.0},
    {"BigIntFromLong", Type::BigInt, qint32(-4), -4.0},
    {"DateFromText", Type::Date, "2024-01-31", QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC)},
    {"TimeStampFromSerial", Type::DbTimeStamp, 45322.5, QDateTime(QDate(2024, 1, 31), QTime(12, 0), Qt::UTC)},
    {"BooleanFromText", Type::Boolean, "true", true},
    {"BooleanFromNumber", Type::Boolean, qint32(0), false},
    {"TextFromNumber", Type::VarWChar, qint32(12), "12"},
    {"LongTextFromBoolean", Type::LongVarWChar, true, "True"},
    {"NullStaysNull", Type::Integer, Variant::null(), Variant::null()},
    {"NullStaysNullInText", Type::VarWChar, Variant::null(), Variant::null()},
    {"VariantKeepsTheKind", Type::Variant, qint16(5), qint16(5)},
    {"VariantKeepsEmpty", Type::Variant, Variant(), Variant()},
};

// GoogleTest builds test names from these, so the row names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Fields, FieldConversionTest, testing::ValuesIn(conversionCases),
                         [](const testing::TestParamInfo<ConversionCase> &row) { return row.param.name; });

TEST(RecordsetFieldsTest, UnknownFieldsRaise3265)
{
    const auto recordset = makeItems();
    // Valid positions are 0 to 2, so 3 and -1 lie just outside. The routes differ, but all end in
    // the same error.
    expectEach(*recordset,
               {
                   {"read by name", [](Recordset &r) { r.value(QStringLiteral("Nope")); }},
                   {"write by name", [](Recordset &r) { r.setValue(QStringLiteral("Nope"), 1); }},
                   {"read by index", [](Recordset &r) { r.value(3); }},
                   {"Fields(name)", [](Recordset &r) { r.get(QStringLiteral("Fields"), {"Nope"}); }},
                   {"Fields(index)", [](Recordset &r) { r.get(QString(), {qint32(-1)}); }},
                   {"Fields.Item(index)",
                    [](Recordset &r) {
                        r.get(QStringLiteral("Fields")).object()->get(QStringLiteral("Item"), {3});
                    }},
                   {"rs(name) =", [](Recordset &r) { r.put(QString(), 1, {"Nope"}); }},
               },
               error::ItemNotFound);
    EXPECT_EQ(recordset->value(QStringLiteral("fname")), Variant("Bolt"));
}

TEST(RecordsetLateBoundTest, BuildsAndReadsAsAScriptDoes)
{
    // From here the object is reached by member name alone, with the plain numbers a script would
    // pass: 202 is Type::VarWChar and 3 is Type::Integer.
    const ObjectPtr recordset = CreateObject(QStringLiteral("ADODB.Recordset"));
    const ObjectPtr fields = recordset->get(QStringLiteral("Fields")).object();
    fields->call(QStringLiteral("Append"), {"FNumber", 202, 50});
    fields->call(QStringLiteral("append"), {"FQty", 3});
    EXPECT_EQ(fields->get(QStringLiteral("Count")), Variant(qint32(2)));
    EXPECT_EQ(recordset->get(QStringLiteral("State")), Variant(qint32(0)));
    recordset->call(QStringLiteral("Open"));
    EXPECT_EQ(recordset->get(QStringLiteral("State")), Variant(qint32(1)));
    EXPECT_EQ(recordset->get(QStringLiteral("BOF")), Variant(true));
    EXPECT_EQ(recordset->get(QStringLiteral("EOF")), Variant(true));

    recordset->call(QStringLiteral("AddNew"));
    // Four ways to write a field follow: Value of a Field, the default member of the recordset,
    // the default member of Fields, and Fields with an index. The text "4" is stored as the Long 4
    // because FQty is an integer field.
    recordset->get(QStringLiteral("Fields"), {"FNumber"}).object()->put(QStringLiteral("Value"), "A1");
    recordset->put(QString(), "4", {"FQty"});
    recordset->call(QStringLiteral("Update"));
    recordset->call(QStringLiteral("AddNew"));
    recordset->get(QStringLiteral("Fields")).object()->put(QString(), "A2", {0});
    recordset->put(QStringLiteral("Fields"), 8, {"fqty"});

    recordset->call(QStringLiteral("MoveFirst"));
    // The result is a Field object tied to the cursor, not a copied value. The same object reads
    // A1 here, A2 after MoveNext, and raises once the cursor is at EOF.
    const Variant field = recordset->get(QString(), {"FNumber"});
    ASSERT_TRUE(field.isObject());
    EXPECT_EQ(field.object()->typeName(), QStringLiteral("Field"));
    EXPECT_EQ(CStr(field), QStringLiteral("A1"));
    EXPECT_EQ(CLng(recordset->get(QString(), {"FQty"})), 4);
    EXPECT_EQ(recordset->get(QString(), {"FQty"}).object()->get(QString()), Variant(qint32(4)));
    recordset->call(QStringLiteral("MoveNext"));
    EXPECT_EQ(CStr(field), QStringLiteral("A2"));
    EXPECT_EQ(CLng(recordset->get(QString(), {1})), 8);
    recordset->call(QStringLiteral("MoveNext"));
    EXPECT_EQ(recordset->get(QStringLiteral("EOF")), Variant(true));
    EXPECT_AUTOMATION_ERROR(CStr(field), error::NoCurrentRecord);
    EXPECT_EQ(recordset->get(QStringLiteral("RecordCount")), Variant(qint32(2)));

    recordset->call(QStringLiteral("Close"));
    EXPECT_EQ(recordset->get(QStringLiteral("State")), Variant(qint32(0)));
}

TEST(RecordsetLateBoundTest, FieldsDescribeThemselves)
{
    const auto recordset = makeItems();
    struct Expected
    {
        Variant item;
        const char *name;
        qint32 type;
        qint32 definedSize;
    };
    const Expected expected[] = {
        {qint32(0), "FNumber", 202, 50},
        {"fname", "FName", 202, 100},
        {qint16(2), "FQty", 3, 0},
    };
    for (const Expected &row : expected) {
        SCOPED_TRACE(row.name);
        const ObjectPtr field = recordset->get(QStringLiteral("Fields"), {row.item}).object();
        EXPECT_EQ(field->get(QStringLiteral("Name")), Variant(row.name));
        EXPECT_EQ(field->get(QStringLiteral("Type")), Variant(row.type));
        EXPECT_EQ(field->get(QStringLiteral("DefinedSize")), Variant(row.definedSize));
    }
}

TEST(RecordsetLateBoundTest, OpenTakesNoSource)
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar));
    // The refused call must also leave the recordset closed, since opening an open one raises an
    // error.
    EXPECT_AUTOMATION_ERROR(recordset->call(QStringLiteral("Open"), {"SELECT * FROM t_Item"}),
                            error::InvalidArgument);
    // Empty values count as arguments left out, so the call opens even though four are given.
    recordset->call(QStringLiteral("Open"), {Variant(), Variant(), 3, 3});
    EXPECT_TRUE(recordset->isOpen());
}

struct SortCase
{
    const char *sort;
    QList<int> expected;
};

void PrintTo(const SortCase &row, std::ostream *out)
{
    *out << '"' << row.sort << '"';
}

// Five records with ties, mixed case and Nulls: FId, FGroup, FQty, [Item Name].
std::shared_ptr<Recordset> makeSortable()
{
    // FId runs from 1 to 5 in order of insertion, so a list of ids describes an order completely.
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FId"), qint32(Type::Integer));
    recordset->appendField(QStringLiteral("FGroup"), qint32(Type::VarWChar));
    recordset->appendField(QStringLiteral("FQty"), qint32(Type::SmallInt));
    recordset->appendField(QStringLiteral("Item Name"), qint32(Type::VarWChar));
    recordset->open();
    const Variant null = Variant::null();
    recordset->appendRecord({1, "b", 2, "apple"});
    recordset->appendRecord({2, "A", 1, null});
    recordset->appendRecord({3, "a", 2, "Banana"});
    recordset->appendRecord({4, null, 1, "cherry"});
    recordset->appendRecord({5, "B", 1, "apple"});
    return recordset;
}

// Walks the filtered and sorted view from its start and leaves the cursor at EOF, so a test that
// cares about the current record must check it first. An empty view returns early because
// moveFirst would raise.
QList<int> idsInView(Recordset &recordset)
{
    QList<int> ids;
    if (recordset.recordCount() == 0)
        return ids;
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        ids.append(CLng(recordset.value(0)));
    return ids;
}

class SortOrderTest : public testing::TestWithParam<SortCase>
{
};

TEST_P(SortOrderTest, OrdersStablyByTheKeys)
{
    const auto recordset = makeSortable();
    recordset->setSort(QString::fromUtf8(GetParam().sort));
    EXPECT_EQ(idsInView(*recordset), GetParam().expected);
    // The order of a previous sort does not leak into the next.
    recordset->setSort(QStringLiteral("FId DESC"));
    // Ties must fall back to insertion order. If the FId DESC order were the starting point,
    // FGroup would give 4, 3, 2, 5, 1 in place of 4, 2, 3, 1, 5.
    recordset->setSort(QString::fromUtf8(GetParam().sort));
    EXPECT_EQ(idsInView(*recordset), GetParam().expected);
}

// Nulls sort lowest and case is ignored, so A and a tie, as do b and B. DESC reverses the keys but
// not the ties: FGroup DESC gives 1, 5 for b and B, then 2, 3. For FQty DESC, FGroup the records
// with 2 come first, 3 (a) before 1 (b), then those with 1: 4 (Null), 2 (A), 5 (B). An empty sort
// restores insertion order.
const SortCase sortCases[] = {
    {"FGroup", {4, 2, 3, 1, 5}},
    {"FGroup DESC", {1, 5, 2, 3, 4}},
    {"FQty DESC, FGroup", {3, 1, 4, 2, 5}},
    {"FQty DESC, [Item Name]", {1, 3, 2, 5, 4}},
    {"[Item Name] ASC", {2, 1, 5, 3, 4}},
    {"  fqty asc ,  FGroup desc ", {5, 2, 4, 1, 3}},
    {"", {1, 2, 3, 4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Sort, SortOrderTest, testing::ValuesIn(sortCases));

TEST(RecordsetSortTest, RejectsBadKeysAndKeepsTheSortInForce)
{
    const auto recordset = makeSortable();
    recordset->setSort(QStringLiteral("FId DESC"));
    // A name that matches no field raises ItemNotFound; an empty key or a second word that is not
    // a direction raises InvalidArgument. Item Name does exist as a field, but it is not found
    // without its brackets.
    const std::pair<const char *, qint32> rejected[] = {
        {"Nope", error::ItemNotFound},         {"[Nope] DESC", error::ItemNotFound},
        {"FQty DOWN", error::InvalidArgument}, {"FQty,", error::InvalidArgument},
        {",FQty", error::InvalidArgument},     {"FQty FGroup", error::InvalidArgument},
        {"Item Name", error::ItemNotFound},
    };
    for (const auto &[sort, number] : rejected) {
        SCOPED_TRACE(sort);
        EXPECT_AUTOMATION_ERROR(recordset->setSort(QString::fromUtf8(sort)), number);
        EXPECT_EQ(recordset->sort(), QStringLiteral("FId DESC"));
    }
    // The stored text could survive while the order changed, so the order is checked as well.
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 4, 3, 2, 1}));
}

TEST(RecordsetSortTest, SortKeepsTheCurrentRecordAndAppliesToTheFilteredView)
{
    const auto recordset = makeSortable();
    recordset->setFilter(QStringLiteral("FQty = 1"));
    // The filter leaves 2, 4, 5 with the cursor on 2, so this step makes 4 current.
    recordset->moveNext();
    recordset->setSort(QStringLiteral("FGroup DESC"));
    // The sorted view is 5, 2, 4: record 4 moved from second to last place and stays current. It
    // is read before idsInView, which moves the cursor.
    EXPECT_EQ(CLng(recordset->value(0)), 4);
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 2, 4}));
    // Leaves EOF for record 5, which then goes from first to last place when the sort is cleared.
    recordset->moveFirst();
    recordset->setSort(QString());
    EXPECT_EQ(CLng(recordset->value(0)), 5);
    EXPECT_EQ(idsInView(*recordset), QList<int>({2, 4, 5}));

    recordset->setSort(QStringLiteral("FId DESC"));
    recordset->setFilter(QStringLiteral("FQty = 2"));
    EXPECT_EQ(idsInView(*recordset), QList<int>({3, 1}));
    recordset->setFilter(QString());
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 4, 3, 2, 1}));
    recordset->put(QStringLiteral("Sort"), "");
    EXPECT_EQ(recordset->get(QStringLiteral("Sort")), Variant(""));
    EXPECT_EQ(idsInView(*recordset), QList<int>({1, 2, 3, 4, 5}));
}

TEST(RecordsetSortTest, ClearingAFilterUnderASortFollowsChangedRecords)
{
    const auto recordset = makeSortable();
    recordset->setSort(QStringLiteral("FId DESC"));
    recordset->setFilter(QStringLiteral("FQty = 1"));
    recordset->setFilter(QString());
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 4, 3, 2, 1}));

    recordset->appendRecord({6, "c", 1, "date"});
    // The appended record goes to the end of the view despite the sort; setting the filter again,
    // even to nothing, puts 6 in its sorted place.
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 4, 3, 2, 1, 6}));
    recordset->setFilter(QString());
    EXPECT_EQ(idsInView(*recordset), QList<int>({6, 5, 4, 3, 2, 1}));

    // Record 6 is first here. Its id becomes 0, so it must come out last; an order reused from
    // before the write would leave it first.
    recordset->moveFirst();
    recordset->setValue(QStringLiteral("FId"), 0);
    recordset->setFilter(QString());
    EXPECT_EQ(idsInView(*recordset), QList<int>({5, 4, 3, 2, 1, 0}));

    recordset->setSort(QStringLiteral("FId"));
    EXPECT_EQ(idsInView(*recordset), QList<int>({0, 1, 2, 3, 4, 5}));
    recordset->setSort(QStringLiteral("FId"));
    recordset->setFilter(QStringLiteral("FQty = 2"));
    EXPECT_EQ(idsInView(*recordset), QList<int>({1, 3}));
    recordset->setFilter(QString());
    EXPECT_EQ(idsInView(*recordset), QList<int>({0, 1, 2, 3, 4, 5}));
}

} // namespace
