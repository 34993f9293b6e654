/*
 * Exercises how a login string that was checked once keeps answering inside one CallerSession
 * while the session store underneath ends it. Two sessions are opened in a temporary SQLite
 * database, the first is checked and handed to a call object, and both are then ended, so a later
 * answer can only come from what that object holds.
 */
#include "server/callersession.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A call checks its session once: the server object made with the check answers the same login
// without reading the database again, and only that object does.
TEST(CheckedSessionTest, ACheckHoldsForItsCallOnly)
{
    QTemporaryDir directory;
    const auto database = server::Database::open(
        server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("s.sqlite"))));
    const server::SessionStore sessions(database);
    const QString first =
        QStringLiteral("Session={%1}").arg(sessions.open(QStringLiteral("ann"), QStringLiteral("m")).token);
    const QString second =
        QStringLiteral("Session={%1}").arg(sessions.open(QStringLiteral("ben"), QStringLiteral("m")).token);
    const qint32 ann = sessions.check(first, QStringLiteral("test"));
    {
        const server::CallerSession call(
            sessions, server::CheckedSession{first, sessions.check(first, QStringLiteral("test"))});
        EXPECT_EQ(call.verify(first, QStringLiteral("test")).userName, QStringLiteral("ann"));
        // Once the session is ended the store refuses this login, so the id returned next must be
        // the one checked before.
        ASSERT_TRUE(sessions.endNamed(first));
        EXPECT_EQ(call.check(first, QStringLiteral("test")), ann);
        // The second login was not part of this object's check, so asking for it reaches the store
        // and is refused there.
        ASSERT_TRUE(sessions.endNamed(second));
        EXPECT_THROW(call.check(second, QStringLiteral("test")), automation::AutomationError);
        const server::CallerSession otherCall(sessions);
        EXPECT_THROW(otherCall.check(first, QStringLiteral("test")), automation::AutomationError);
    }
    try {
        sessions.check(first, QStringLiteral("test"));
        ADD_FAILURE() << "an ended session was accepted after its call";
    } catch (const automation::AutomationError &refused) {
        EXPECT_EQ(refused.number(), projectserver::errors::SessionRefused);
    }
    EXPECT_THROW(server::CallerSession(sessions).check(first, QStringLiteral("test")),
                 automation::AutomationError);
}

} // namespace
