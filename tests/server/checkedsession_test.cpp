#include "server/sessionstore.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

namespace {

// A call checks its session once: inside the check's scope the same login answers without
// reading the database again, and only there.
TEST(CheckedSessionTest, ACheckHoldsForItsCallOnly)
{
    QTemporaryDir directory;
    const auto database =
        server::Database::open(server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("s.sqlite"))));
    const server::SessionStore sessions(database);
    const QString first = QStringLiteral("Session={%1}").arg(sessions.open(QStringLiteral("ann"), QStringLiteral("m")).token);
    const QString second = QStringLiteral("Session={%1}").arg(sessions.open(QStringLiteral("ben"), QStringLiteral("m")).token);
    const qint32 ann = sessions.check(first, QStringLiteral("test"));
    {
        const server::CheckedSession checked(sessions, first, QStringLiteral("test"));
        ASSERT_TRUE(sessions.endNamed(first));
        EXPECT_EQ(sessions.check(first, QStringLiteral("test")), ann);
        ASSERT_TRUE(sessions.endNamed(second));
        EXPECT_THROW(sessions.check(second, QStringLiteral("test")), automation::AutomationError);
        std::thread other([&] { EXPECT_THROW(sessions.check(first, QStringLiteral("test")), automation::AutomationError); });
        other.join();
    }
    try {
        sessions.check(first, QStringLiteral("test"));
        ADD_FAILURE() << "an ended session was accepted after its call";
    } catch (const automation::AutomationError &refused) {
        EXPECT_EQ(refused.number(), projectserver::errors::SessionRefused);
    }
    EXPECT_THROW(server::CheckedSession(sessions, first, QStringLiteral("test")), automation::AutomationError);
}

} // namespace
