/*
 * Queries the base data lists of the server through its submessage object, on each configured
 * backend. A lookup puts the session login in front of the arguments, makes the call and hands
 * back a Recordset, whose columns are then compared. The parameterised test covers what the lists
 * have in common; the others cover narrowing by type or class, sort order and refused arguments.
 * One test replaces the units in the database through BaseDataStore and then reads them back
 * through the same lookup.
 */
#include "serverfixture.h"

#include "server/basedatastore.h"

#include "automation/conversions.h"

#include <QSet>

using namespace automation;
namespace submessage = projectserver::submessage;
namespace basedata = projectserver::basedata;

namespace {

class BaseDataLookups : public ServerTest
{
protected:
    // The login is the first argument of each lookup, so callers pass just what follows it, such
    // as a type or class.
    std::shared_ptr<Recordset> lookup(const QString &member, Arguments extra = {}) const
    {
        return asRecordset(callSubmessage(member, Arguments{login()} + extra));
    }
};

using BaseDataTest = OnEveryBackend<BaseDataLookups>;
INSTANTIATE_TEST_SUITE_P(Backends, BaseDataTest, everyBackend(), backendName);

struct LookupCase
{
    QString member;
    // The field that carries the class of an entry, when the kind has classes.
    QString classField;
    // A lower bound rather than an exact count, so entries can be added to the example data
    // without touching the tests.
    int atLeast;
};

using LookupTest = CasesOnEveryBackend<BaseDataLookups, LookupCase>;

TEST_P(LookupTest, AnswersAFreshOpenRecordsetOfCodesAndNames)
{
    const LookupCase &c = testCase();
    const auto first = lookup(c.member);
    ASSERT_TRUE(first->isOpen());
    EXPECT_GE(first->recordCount(), c.atLeast);
    // A list with entries opens on a record, not in front of the first one.
    EXPECT_FALSE(first->bof());
    QStringList fieldNames;
    for (const Recordset::Field &field : first->fields())
        fieldNames.append(field.name);
    EXPECT_TRUE(fieldNames.contains(basedata::FNumber));
    EXPECT_TRUE(fieldNames.contains(basedata::FName));
    // The comparison works both ways: submessages must have FTypeID and the other lists must not.
    EXPECT_EQ(fieldNames.contains(basedata::FTypeID), c.member == submessage::GetSubmessageData);
    if (!c.classField.isEmpty()) {
        EXPECT_TRUE(fieldNames.contains(c.classField));
    }

    QSet<QString> seen;
    const QList<Variant> numbers = columnOf(*first, basedata::FNumber);
    const QList<Variant> names = columnOf(*first, basedata::FName);
    // A number has to be unique within its class, not across the list. Kinds without classes get
    // class 0 throughout, which gives keys such as "0/PCS", while a submessage gives "210/ZH" and
    // may share its number with another type.
    const QList<Variant> classes =
        c.classField.isEmpty() ? QList<Variant>(numbers.size(), qint32(0)) : columnOf(*first, c.classField);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        EXPECT_FALSE(numbers.at(i).string().isEmpty());
        EXPECT_FALSE(names.at(i).string().isEmpty());
        const QString key = CStr(classes.at(i)) + u'/' + numbers.at(i).string();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
    // A second call must answer another object, otherwise a filter or position set by one user of
    // the list would show up for the next.
    EXPECT_FALSE(Variant(lookup(c.member)).sameObject(Variant(first)));
}

INSTANTIATE_TEST_SUITE_P(
    Members, LookupTest,
    casesOnEveryBackend(::testing::Values(
        LookupCase{submessage::GetSubmessageData, basedata::FTypeID, 30},
        LookupCase{submessage::GetBomGroupData, {}, 10}, LookupCase{submessage::GetItemGroupData, {}, 10},
        LookupCase{submessage::GetUOMData, {}, 20}, LookupCase{submessage::GetICItemData, {}, 20},
        LookupCase{submessage::GetUnitGroupData, {}, 8},
        LookupCase{submessage::GetItemData, QStringLiteral("FItemClassID"), 40},
        LookupCase{submessage::GetResourceData, {}, 10}, LookupCase{submessage::GetWorkCenterData, {}, 10},
        LookupCase{submessage::GetAccountData, {}, 20})),
    nameOnBackend([](const LookupCase &c) { return c.member.toStdString(); }));

TEST_P(BaseDataTest, SubmessagesOfOneTypeOrAll)
{
    // Type 0 asks for all types, just like leaving the argument out. The comparison with the
    // unfiltered count has to come before setFilter below, because recordCount then counts only
    // the records that pass.
    const auto all = lookup(submessage::GetSubmessageData, {qint32(0)});
    const QSet<Variant::Type> kinds = {Variant::Type::Long};
    QSet<qint32> types;
    for (const Variant &type : columnOf(*all, basedata::FTypeID)) {
        EXPECT_TRUE(kinds.contains(type.type()));
        types.insert(type.longValue());
    }
    EXPECT_GE(types.size(), 5);
    EXPECT_TRUE(types.contains(210));
    EXPECT_EQ(lookup(submessage::GetSubmessageData)->recordCount(), all->recordCount());

    const auto itemProperties = lookup(submessage::GetSubmessageData, {qint32(210)});
    EXPECT_GT(itemProperties->recordCount(), 3);
    for (const Variant &type : columnOf(*itemProperties, basedata::FTypeID))
        EXPECT_EQ(type, Variant(qint32(210)));
    EXPECT_TRUE(columnOf(*itemProperties, basedata::FNumber).contains(Variant(u"ZH")));
    // The component narrows the list as the field-map grid does.
    all->setFilter(QStringLiteral(" FTypeID = 210 AND FNumber<>'ZH' "));
    // Exactly one record is lost, so ZH occurs once under type 210, and the spaces around the
    // filter text do no harm.
    EXPECT_EQ(all->recordCount(), itemProperties->recordCount() - 1);
    // An unknown type is no error; it gives an open list without records.
    EXPECT_EQ(lookup(submessage::GetSubmessageData, {qint32(99999)})->recordCount(), 0);
}

TEST_P(BaseDataTest, ItemsOfOneClassOrAll)
{
    const auto all = lookup(submessage::GetItemData, {qint32(0)});
    const auto materials = lookup(submessage::GetItemData, {qint32(4)});
    EXPECT_GT(materials->recordCount(), 0);
    EXPECT_LT(materials->recordCount(), all->recordCount());
    for (const Variant &itemClass : columnOf(*materials, QStringLiteral("FItemClassID")))
        EXPECT_EQ(itemClass, Variant(qint32(4)));
    // Class 4 and GetICItemData are two ways to the same items, and the numbers must agree in
    // order as well as in content.
    EXPECT_EQ(columnOf(*materials, basedata::FNumber),
              columnOf(*lookup(submessage::GetICItemData), basedata::FNumber));
    // A class given as the text "2" is converted and selects the same items as the number 2.
    EXPECT_EQ(lookup(submessage::GetItemData, {u"2"})->recordCount(),
              lookup(submessage::GetItemData, {qint32(2)})->recordCount());
}

TEST_P(BaseDataTest, RecordsComeInNumberOrder)
{
    const QList<Variant> numbers = columnOf(*lookup(submessage::GetAccountData), basedata::FNumber);
    QStringList texts;
    for (const Variant &number : numbers)
        texts.append(number.string());
    QStringList sorted = texts;
    // QStringList::sort compares code units without regard to locale, so it serves as the
    // yardstick for the server's order.
    sorted.sort();
    EXPECT_EQ(texts, sorted);
}

// Numbers sort by code point on every backend, whatever order the database's own collation
// would give (the PostgreSQL test databases sort by an ICU locale).
TEST_P(BaseDataTest, NumbersSortByCodePoint)
{
    // The list is picked so that a language-aware order would differ: "10" stands before "9", "-"
    // before "1", capitals before small letters with "_" between them, and "ä" behind "b" instead
    // of next to "a".
    const QStringList byCodePoint = {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("A-2"),
                                     QStringLiteral("A1"), QStringLiteral("B"), QStringLiteral("Z"),
                                     QStringLiteral("_x"), QStringLiteral("a"), QStringLiteral("b"),
                                     QStringLiteral("ä")};
    QList<server::BaseDataEntry> units;
    // The indexes visit each of the ten numbers once in a scrambled order, so a list returned in
    // insertion order fails.
    for (const qsizetype i : {6, 8, 1, 9, 0, 3, 7, 5, 2, 4})
        units.append({0, byCodePoint.at(i), QStringLiteral("unit %1").arg(i)});
    // Since the lookup must then return exactly these ten numbers, replace has to remove the units
    // that were there before.
    server::BaseDataStore(database).replace(server::BaseDataKind::Unit, units);
    QStringList listed;
    for (const Variant &number : columnOf(*lookup(submessage::GetUOMData), basedata::FNumber))
        listed.append(number.string());
    EXPECT_EQ(listed, byCodePoint);
}

TEST_P(BaseDataTest, WrongArgumentsRaise)
{
    // Written out instead of using the macro because the source of the error is checked along with
    // its number.
    try {
        callSubmessage(submessage::GetSubmessageData, {login(), u"二一零"});
        ADD_FAILURE() << "no error";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), error::InvalidProcedureCall);
        EXPECT_EQ(raised.source(), projectserver::SubmessageProgId);
    }
    EXPECT_AUTOMATION_ERROR(callSubmessage(submessage::GetItemData, {login(), Dictionary::create()}),
                            error::InvalidProcedureCall);
    // GetUOMData takes the login and nothing else, so one argument too many and none at all are
    // both count errors. A null login has the right count and is refused for its value.
    EXPECT_AUTOMATION_ERROR(callSubmessage(submessage::GetUOMData, {login(), qint32(1)}),
                            error::WrongArgumentCount);
    EXPECT_AUTOMATION_ERROR(callSubmessage(submessage::GetUOMData, {}), error::WrongArgumentCount);
    EXPECT_AUTOMATION_ERROR(callSubmessage(submessage::GetUOMData, {Variant::null()}),
                            error::InvalidProcedureCall);
}

} // namespace
