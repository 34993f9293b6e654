/*
 * Checks the lookups of CSubmessage and the cache behind them against a fake server object. The
 * first lookup of a kind asks the server with the connection string and later ones share the
 * recordset it gave, so the count of recorded calls shows whether the cache was used. That
 * recordset is one object for all callers, which is why a filter left on it has to be cleared on
 * the next lookup. Failures and answers that are no object are not kept.
 */
#include "componentfixture.h"
#include "gateway/CSubmessage.h"

#include "automation/recordset.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::submessage;

namespace {

class SubmessageTest : public ComponentTest
{
protected:
    // Builds an open recordset with one record per number. The fields are appended before open()
    // and the records after it, because a recordset built in memory needs its columns fixed before
    // it is opened. An empty list gives a valid recordset without records.
    static std::shared_ptr<Recordset> baseData(const QStringList &numbers)
    {
        auto records = Recordset::create();
        records->appendField(projectserver::basedata::FNumber, qint32(Recordset::FieldType::VarWChar), 80);
        records->appendField(projectserver::basedata::FName, qint32(Recordset::FieldType::VarWChar), 80);
        records->open();
        for (const QString &number : numbers)
            records->appendRecord({number, QStringLiteral("名称 ") + number});
        return records;
    }

    // The framework builds a new fixture object for each test, so every test starts with a fake
    // that has no scripted answers and no recorded calls.
    FakeObject lookups{projectserver::SubmessageProgId, QStringLiteral("CSubmessage")};
};

using Lookup = Variant (CSubmessage::*)();

// Pairs the member name expected at the server with the method that should ask for it, so one loop
// can cover all the kinds.
struct KindCase
{
    const char *member;
    Lookup lookup;
};

TEST_F(SubmessageTest, EveryKindIsAskedOnceAndSharedAfterwards)
{
    const QList<KindCase> kinds = {
        {"GetBomGroupData", &CSubmessage::GetBomGroupData},
        {"GetItemGroupData", &CSubmessage::GetItemGroupData},
        {"GetUOMData", &CSubmessage::GetUOMData},
        {"GetICItemData", &CSubmessage::GetICItemData},
        {"GetUnitGroupData", &CSubmessage::GetUnitGroupData},
        {"GetResourceData", &CSubmessage::GetResourceData},
        {"GetWorkCenterData", &CSubmessage::GetWorkCenterData},
        {"GetAccountData", &CSubmessage::GetAccountData},
    };
    CSubmessage submessage;
    submessage.SetDsnString(login);
    for (const KindCase &kind : kinds) {
        SCOPED_TRACE(kind.member);
        // One CSubmessage serves all the kinds, so its cache fills up while the loop runs.
        // Clearing the record lets the size of 1 below count this kind alone; two kinds sharing a
        // cache entry would show up as no call and the wrong recordset.
        lookups.clearCalls();
        const auto answer = baseData({QStringLiteral("01")});
        lookups.answer(QString::fromUtf8(kind.member), Variant(answer));
        const Variant first = (submessage.*kind.lookup)();
        const Variant second = (submessage.*kind.lookup)();
        EXPECT_TRUE(first.sameObject(Variant(answer)));
        EXPECT_TRUE(second.sameObject(Variant(answer)));
        ASSERT_EQ(lookups.calls().size(), 1);
        EXPECT_EQ(lookups.calls().first().member, QString::fromUtf8(kind.member));
        EXPECT_EQ(lookups.calls().first().args, Arguments({login}));
    }
}

TEST_F(SubmessageTest, TheCacheKeyIsTheKindAlone)
{
    const auto answer = baseData({QStringLiteral("ZH")});
    lookups.answer(server::GetSubmessageData, Variant(answer));
    lookups.answer(server::GetItemData, Variant(answer));
    CSubmessage submessage;
    EXPECT_TRUE(submessage.GetSubmessageData(0).sameObject(Variant(answer)));
    // The argument 5 differs from the 0 before, yet the cached recordset comes back. Of the four
    // lookups in this test only the first of each kind, with 0 and with 3, reaches the server.
    EXPECT_TRUE(submessage.call(QStringLiteral("GetSubmessageData"), {5}).sameObject(Variant(answer)));
    submessage.call(QStringLiteral("GetItemData"), {3});
    submessage.GetItemData();
    ASSERT_EQ(lookups.calls().size(), 2);
    // The connection string is empty because SetDsnString was not called on this object.
    EXPECT_EQ(lookups.calls().at(0).args, Arguments({QString(), 0}));
    EXPECT_EQ(lookups.calls().at(1).args, Arguments({QString(), 3}));
}

TEST_F(SubmessageTest, ACallersFilterIsClearedByTheNextCall)
{
    const auto answer = baseData({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
    lookups.answer(server::GetUOMData, Variant(answer));
    CSubmessage submessage;
    submessage.GetUOMData().objectAs<Recordset>()->setFilter(QStringLiteral("FNumber = '02'"));
    // answer is the same object as the cached recordset, so this sort and the filter above act on
    // one recordset: of three records, one is left.
    answer->setSort(QStringLiteral("FNumber DESC"));
    EXPECT_EQ(answer->recordCount(), 1);
    const auto again = submessage.GetUOMData().objectAs<Recordset>();
    EXPECT_EQ(again->recordCount(), 3);
    EXPECT_EQ(again->filter(), QString());
    // Only the filter is reset by the next lookup; a sort order stays in force for every holder.
    EXPECT_EQ(again->sort(), QStringLiteral("FNumber DESC"));
}

TEST_F(SubmessageTest, FailuresAnswerNothingAndAreAskedAgain)
{
    CSubmessage submessage;
    lookups.fail(server::GetBomGroupData, -2147467259);
    EXPECT_TRUE(submessage.GetBomGroupData().isNothing());
    // A raised error, a text and nothing each leave the cache empty, so each following lookup asks
    // again. The fourth gets a recordset, which makes four calls.
    lookups.answer(server::GetBomGroupData, Variant("not an object"));
    EXPECT_TRUE(submessage.GetBomGroupData().isNothing());
    lookups.answer(server::GetBomGroupData, Variant::nothing());
    EXPECT_TRUE(submessage.GetBomGroupData().isNothing());
    const auto answer = baseData({QStringLiteral("G1")});
    lookups.answer(server::GetBomGroupData, Variant(answer));
    EXPECT_TRUE(submessage.GetBomGroupData().sameObject(Variant(answer)));
    EXPECT_EQ(lookups.calls().size(), 4);
}

TEST_F(SubmessageTest, ACachedAnswerThatIsNoRecordsetStaysUnusable)
{
    CSubmessage submessage;
    // A dictionary is an object and therefore goes into the cache, but it is no recordset, so both
    // lookups give nothing. The second does not ask again, unlike after the failures in the test
    // before.
    lookups.answer(server::GetAccountData, Variant(Dictionary::create()));
    EXPECT_TRUE(submessage.GetAccountData().isNothing());
    EXPECT_TRUE(submessage.GetAccountData().isNothing());
    EXPECT_EQ(lookups.calls().size(), 1);
}

TEST_F(SubmessageTest, WithoutAServerEveryLookupIsNothing)
{
    lookups.refuseCreation();
    CSubmessage submessage;
    EXPECT_TRUE(submessage.GetSubmessageData().isNothing());
    EXPECT_TRUE(submessage.call(QStringLiteral("GetAccountData")).isNothing());
}

TEST_F(SubmessageTest, SetDsnStringKeepsTheCacheAndChangesLaterCalls)
{
    lookups.answer(server::GetUOMData, Variant(baseData({})));
    lookups.answer(server::GetUnitGroupData, Variant(baseData({})));
    CSubmessage submessage;
    submessage.GetUOMData();
    submessage.call(QStringLiteral("SetDsnString"), {"Session={t}"});
    submessage.GetUOMData();
    submessage.GetUnitGroupData();
    // Three lookups make two calls: the units were cached under the old string, even without
    // records, and are not fetched again. The kind not yet cached is asked with the new string.
    ASSERT_EQ(lookups.calls().size(), 2);
    EXPECT_EQ(lookups.calls().at(0).args, Arguments({QString()}));
    EXPECT_EQ(lookups.calls().at(1).args, Arguments({QStringLiteral("Session={t}")}));
}

} // namespace
