/*
 * Checks the two container objects, a dictionary that keeps its keys in order and a vector counted
 * from one. Some tests go through the late-bound interface, with member names as text given to
 * `get`, `put`, `putRef` and `call`; others use the C++ methods directly or mix both on one
 * object. Together they fix the rules that both ways must share: where entries stand, how keys and
 * member names compare, which positions raise an error, and that stored objects stay shared.
 */
#include "automation/dictionary.h"
#include "automation/registry.h"
#include "automation/vector.h"
#include "testsupport.h"

using namespace automation;

namespace {

// Member names ignore case and an empty name means the default member, so all three writes below
// reach the same member. The third finds key "b" again: the count stays 2 and "b" keeps position 1
// with the value "again", ahead of "a".
TEST(DictionaryTest, KeepsInsertionOrderAndReplacesInPlace)
{
    const ObjectPtr dictionary = CreateObject(QStringLiteral("Platform.Dictionary"));
    // The value comes before the index arguments: this stores "first" under the key "b".
    dictionary->put(QStringLiteral("Value"), "first", {"b"});
    dictionary->put(QString(), qint32(2), {"a"});
    dictionary->put(QStringLiteral("value"), "again", {"b"});

    EXPECT_EQ(dictionary->get(QStringLiteral("Count")), Variant(qint32(2)));
    EXPECT_EQ(dictionary->get(QStringLiteral("Key"), {1}), Variant("b"));
    EXPECT_EQ(dictionary->get(QStringLiteral("Item"), {1}), Variant("again"));
    EXPECT_EQ(dictionary->get(QStringLiteral("Key"), {2}), Variant("a"));
    EXPECT_EQ(dictionary->get(QString(), {"a"}), Variant(qint32(2)));
}

TEST(DictionaryTest, ReadsWithDefaultsAndTellsPresence)
{
    const auto dictionary = Dictionary::create();
    dictionary->setValue(QStringLiteral("FInterID"), qint32(9));

    EXPECT_EQ(dictionary->call(QStringLiteral("GetValue"), {"FInterID", 0}), Variant(qint32(9)));
    EXPECT_EQ(dictionary->call(QStringLiteral("GetValue"), {"Missing", "x"}), Variant("x"));
    // A default that is itself "nothing" must come back as such, not turned into an empty value.
    EXPECT_EQ(dictionary->call(QStringLiteral("GetValue"), {"Missing", Variant::nothing()}),
              Variant::nothing());
    EXPECT_EQ(dictionary->call(QStringLiteral("Exists"), {"FInterID"}), Variant(true));
    // Keys differ by case, unlike member names.
    EXPECT_EQ(dictionary->call(QStringLiteral("Exists"), {"finterid"}), Variant(false));
    EXPECT_TRUE(dictionary->get(QStringLiteral("Value"), {"Missing"}).isEmpty());
    // Must follow the read above: it shows that reading a missing key answers empty without adding
    // the key.
    EXPECT_FALSE(dictionary->contains(QStringLiteral("Missing")));
}

TEST(DictionaryTest, RemoveKeepsTheOrderOfTheRest)
{
    const auto dictionary = Dictionary::create();
    for (const char *key : {"a", "b", "c"})
        dictionary->setValue(QString::fromUtf8(key), key);
    dictionary->call(QStringLiteral("Remove"), {"b"});

    EXPECT_EQ(dictionary->keys(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    // The key went with the first call, so removing it again is an error and not a silent no-op.
    EXPECT_AUTOMATION_ERROR(dictionary->call(QStringLiteral("Remove"), {"b"}), error::SubscriptOutOfRange);
}

// Small and large dictionaries are searched differently; each size around the change finds
// every key, replaces in place and removes in order, also when removing makes it small again.
TEST(DictionaryTest, EverySizeFindsReplacesAndRemovesByKey)
{
    // 18 entries shrink to 9 below and 40 to 20, so the removals cover both a dictionary that
    // becomes small and one that stays larger. Size 1 loses its only entry and goes on from empty.
    for (const int size : {1, 15, 16, 17, 18, 40}) {
        SCOPED_TRACE(size);
        Dictionary dictionary;
        for (int i = 0; i < size; ++i)
            dictionary.setValue(QStringLiteral("k%1").arg(i), qint32(i));
        // Replacing must neither add an entry nor move one, hence the checks of the count and of
        // position 0. `itemAt` counts from zero, while the late-bound `Key` and `Item` count from
        // one.
        dictionary.setValue(QStringLiteral("k0"), "first again");
        ASSERT_EQ(dictionary.count(), size);
        EXPECT_EQ(dictionary.value(QStringLiteral("k0")), Variant("first again"));
        EXPECT_EQ(dictionary.itemAt(0), Variant("first again"));
        EXPECT_FALSE(dictionary.contains(QStringLiteral("K0")));

        // Takes out the even numbers, the very first entry included, so the remaining ones all
        // change position. For size 15 that leaves k1, k3 up to k13.
        for (int i = 0; i < size; i += 2)
            ASSERT_TRUE(dictionary.remove(QStringLiteral("k%1").arg(i)));
        // Added after the removals, to show that a new key goes behind the survivors and not into
        // a freed place.
        dictionary.setValue(QStringLiteral("last"), true);
        QStringList expected;
        for (int i = 1; i < size; i += 2)
            expected << QStringLiteral("k%1").arg(i);
        EXPECT_EQ(dictionary.keys(), expected + QStringList{QStringLiteral("last")});
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(dictionary.contains(QStringLiteral("k%1").arg(i)), i % 2 == 1) << i;
        // Looks up values and not just presence: a lookup that still used the old positions would
        // answer with a neighbour's value.
        for (int i = 1; i < size; i += 2)
            EXPECT_EQ(dictionary.value(QStringLiteral("k%1").arg(i)), Variant(qint32(i)));
        EXPECT_EQ(dictionary.value(QStringLiteral("last")), Variant(true));
    }
}

TEST(DictionaryTest, PositionsOutOfRangeRaiseNine)
{
    const auto dictionary = Dictionary::create();
    dictionary->setValue(QStringLiteral("a"), 1);
    // With one entry only position 1 exists, so 0 and 2 test the nearest miss on either side.
    EXPECT_AUTOMATION_ERROR(dictionary->get(QStringLiteral("Key"), {0}), error::SubscriptOutOfRange);
    EXPECT_AUTOMATION_ERROR(dictionary->get(QStringLiteral("Item"), {2}), error::SubscriptOutOfRange);
}

TEST(DictionaryTest, ObjectsAreStoredByReference)
{
    const auto dictionary = Dictionary::create();
    const auto rows = Vector::create();
    dictionary->putRef(QStringLiteral("Value"), rows, {"FieldMap"});
    // Added after the vector was stored; the count of 1 read through the dictionary proves that
    // both hold the same object.
    rows->add("row");

    const Variant stored = dictionary->get(QString(), {"FieldMap"});
    EXPECT_TRUE(stored.sameObject(Variant(rows)));
    EXPECT_EQ(stored.objectAs<Vector>()->count(), 1);
}

TEST(VectorTest, CountsFromOne)
{
    const ObjectPtr vector = CreateObject(QStringLiteral("Platform.Vector"));
    EXPECT_EQ(vector->get(QStringLiteral("Count")), Variant(qint32(0)));
    EXPECT_EQ(vector->get(QStringLiteral("LBound")), Variant(qint32(1)));
    // An empty vector has its upper bound below its lower one, so a loop from `LBound` to `UBound`
    // runs zero times.
    EXPECT_EQ(vector->get(QStringLiteral("UBound")), Variant(qint32(0)));

    vector->call(QStringLiteral("Add"), {"one"});
    vector->call(QStringLiteral("add"), {qint32(2)});
    EXPECT_EQ(vector->get(QStringLiteral("UBound")), Variant(qint32(2)));
    EXPECT_EQ(vector->get(QString(), {1}), Variant("one"));
    // An index given as text is converted to a number first.
    EXPECT_EQ(vector->get(QStringLiteral("Item"), {"2"}), Variant(qint32(2)));
}

TEST(VectorTest, ReplacesOnlyExistingElements)
{
    const auto vector = Vector::create();
    vector->add(1);
    const auto row = Dictionary::create();
    vector->putRef(QStringLiteral("Item"), row, {1});
    EXPECT_TRUE(vector->item(1).sameObject(Variant(row)));

    // The vector holds one element, so index 2 is the place right behind the end. Writing there
    // must raise the error too: `put` replaces and does not append.
    for (const Variant &index : {Variant(0), Variant(2), Variant(-1)}) {
        SCOPED_TRACE(index.debugString().toStdString());
        EXPECT_AUTOMATION_ERROR(vector->get(QStringLiteral("Item"), {index}), error::SubscriptOutOfRange);
        EXPECT_AUTOMATION_ERROR(vector->put(QStringLiteral("Item"), 1, {index}), error::SubscriptOutOfRange);
    }
}

} // namespace
