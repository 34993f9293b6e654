/*
 * Publishes named values in the SharedPropertyStore singleton and reads them back, directly or
 * through the scriptable PropsMgr.ShareProps object. Values are filed by process id and name, so
 * the tests use two ids to show that the same name does not mix between processes. The store
 * outlives each test, so TearDown clears both ids.
 */
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"
#include "testsupport.h"

#include "automation/dictionary.h"
#include "automation/registry.h"

using namespace automation;
using suite::SharedPropertyStore;

namespace {

class SharedPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override { suite::registerSuiteClasses(); }
    void TearDown() override
    {
        SharedPropertyStore::instance().clear(pid);
        SharedPropertyStore::instance().clear(otherPid);
    }

    const qint32 pid = qint32(SharedPropertyStore::currentProcessId());
    // Serves merely as a second key; no process with this id needs to exist.
    const qint32 otherPid = pid + 1;
};

TEST_F(SharedPropertiesTest, AnswersPerProcessAndWithoutRegardToCase)
{
    const auto loginObject = Dictionary::create();
    // Without an id, publish() files the value under the current process, which is why it is read
    // back with pid below.
    SharedPropertyStore::instance().publish(QStringLiteral("PropsString"), QStringLiteral("Language=chs"));
    SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"), loginObject);
    SharedPropertyStore::instance().publish(otherPid, QStringLiteral("PropsString"),
                                            QStringLiteral("Language=en"));

    const ObjectPtr store = CreateObject(QStringLiteral("PropsMgr.ShareProps"));
    EXPECT_EQ(store->call(QStringLiteral("GetProperty"), {pid, "propsstring"}), Variant("Language=chs"));
    EXPECT_EQ(store->call(QStringLiteral("GetProperty"), {otherPid, "PropsString"}), Variant("Language=en"));
    // Compares identity, not contents: the caller must get the very object that was published.
    EXPECT_TRUE(
        store->call(QStringLiteral("GetProperty"), {pid, "RBLogin"}).sameObject(Variant(loginObject)));
    // An unknown name answers an empty value and raises no error.
    EXPECT_TRUE(store->call(QStringLiteral("GetProperty"), {pid, "Missing"}).isEmpty());
}

TEST_F(SharedPropertiesTest, ClearForgetsOneProcessOnly)
{
    SharedPropertyStore::instance().publish(QStringLiteral("PropsString"), QStringLiteral("a"));
    SharedPropertyStore::instance().publish(otherPid, QStringLiteral("PropsString"), QStringLiteral("b"));
    SharedPropertyStore::instance().clear(pid);
    EXPECT_TRUE(SharedPropertyStore::instance().property(pid, QStringLiteral("PropsString")).isEmpty());
    EXPECT_EQ(SharedPropertyStore::instance().property(otherPid, QStringLiteral("PropsString")),
              Variant("b"));
}

} // namespace
