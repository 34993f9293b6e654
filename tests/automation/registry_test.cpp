/*
 * Checks how objects are made from a ProgID and how a scoped factory stands in for a registered
 * class. The registry is one shared instance, so whatever a test registers must be gone when it
 * ends: ScopedFactory undoes its change when it leaves scope, and a direct registerClass is paired
 * with take.
 */
#include "automation/dictionary.h"
#include "automation/registry.h"
#include "testsupport.h"

using namespace automation;

namespace {

TEST(RegistryTest, CreatesAFreshInstanceEachTime)
{
    // The two spellings differ in case and must reach the same class, yet give two separate
    // objects.
    const ObjectPtr first = CreateObject(QStringLiteral("platform.dictionary"));
    const ObjectPtr second = CreateObject(QStringLiteral("Platform.Dictionary"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->typeName(), QStringLiteral("Dictionary"));
}

TEST(RegistryTest, UnknownProgIdRaises429)
{
    EXPECT_AUTOMATION_ERROR(CreateObject(QStringLiteral("Nobody.Home")), error::CannotCreateObject);
}

TEST(RegistryTest, ScopedFactoryReplacesAndRestores)
{
    const QString progId = QStringLiteral("Platform.Dictionary");
    const auto fake = Dictionary::create();
    {
        // Scopes nest and unwind from the inside out: after the inner one ends the fake answers
        // again, and after the outer one the real class does.
        ScopedFactory scoped(progId, [fake] { return fake; });
        EXPECT_EQ(CreateObject(progId), fake);
        {
            // A factory that returns a null pointer counts as a failed creation, so the caller
            // gets an error and not a null object.
            ScopedFactory failing(progId, [] { return ObjectPtr(); });
            EXPECT_AUTOMATION_ERROR(CreateObject(progId), error::CannotCreateObject);
        }
        EXPECT_EQ(CreateObject(progId), fake);
    }
    EXPECT_NE(CreateObject(progId), fake);
}

TEST(RegistryTest, ScopedFactoryForAnUnregisteredProgIdRemovesItAgain)
{
    const QString progId = QStringLiteral("Test.Transient");
    {
        // Nothing was registered under this name before, so leaving the scope has to remove the
        // entry, not restore one.
        ScopedFactory scoped(progId, [] { return Dictionary::create(); });
        EXPECT_TRUE(Registry::instance().contains(progId));
    }
    EXPECT_FALSE(Registry::instance().contains(progId));
}

TEST(RegistryTest, KeepsClassIds)
{
    const QString progId = QStringLiteral("Test.WithClassId");
    const QString classId = QStringLiteral("{062D5B09-C352-41C0-ACDA-BF01784A0114}");
    Registry::instance().registerClass(
        progId, [] { return Dictionary::create(); }, classId);
    {
        // No class ID is given here; the registered one must stay readable during the replacement
        // and after it.
        ScopedFactory scoped(progId, [] { return Dictionary::create(); });
        EXPECT_EQ(Registry::instance().classId(progId), classId);
    }
    EXPECT_EQ(Registry::instance().classId(progId), classId);
    Registry::instance().take(progId);
}

} // namespace
