/*
 * Tests the life of a login session: opening it, finding its token in a login string, checking it
 * on each kind of call, letting it go idle and ending it. The fixture opens one session for
 * "tester"; tests either send its token through the project and submessage services, as a client
 * would, or ask a SessionStore directly. State is shared through the database, so tests rewrite
 * last_seen with SQL to move a session back in time and read tables to see what a call left
 * behind. The last two suites need no database and compare the token hash and the stored time text
 * with what Qt produces.
 */
#include "serverfixture.h"

#include "server/arguments.h"
#include "server/loginproperties.h"
#include "server/tokenhash.h"

#include <QCryptographicHash>

using namespace automation;
namespace member = projectserver::project;

namespace {

class SessionChecks : public ServerTest
{
protected:
    // A new store per call is enough, because what one store opens or ends is read back by the
    // next from the database.
    server::SessionStore sessions() const { return server::SessionStore(database); }
    // Selects by user and takes the first row, so it suits tests in which "tester" has only the
    // fixture's session.
    QString lastSeen() const
    {
        return sqlValue(
                   QStringLiteral("SELECT last_seen FROM sessions WHERE user_id = %1").arg(session.userId))
            .toString();
    }
};

using SessionTest = OnEveryBackend<SessionChecks>;
INSTANTIATE_TEST_SUITE_P(Backends, SessionTest, everyBackend(), backendName);

// Logins that name no session the server knows.
struct RefusedLogin
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char *label;
    // A function rather than a text, because the cases are built before any test runs, while the
    // token exists only after SetUp.
    std::function<QString(const QString &token)> login;
};

// Pairs each login with each backend; testCase() gives the login of the current pair.
class RefusedLoginTest : public CasesOnEveryBackend<SessionChecks, RefusedLogin>
{
protected:
    // Takes the call as a function so that it runs inside the try block. The source must be the
    // ProgID of the service called, so a caller passes the one that matches.
    void expectRefused(const std::function<Variant()> &call, const QString &source) const
    {
        try {
            call();
            ADD_FAILURE() << "the call was accepted";
        } catch (const AutomationError &raised) {
            EXPECT_EQ(raised.number(), projectserver::errors::SessionRefused);
            EXPECT_EQ(raised.source(), source);
            EXPECT_TRUE(raised.description().contains(QLatin1String("log in again")));
            // An error text may end up in logs or on a screen, so it must not quote the token from
            // the login.
            EXPECT_FALSE(raised.description().contains(session.token));
        }
    }
};

TEST_P(RefusedLoginTest, EveryCallIsRefusedAndChangesNothing)
{
    // Turns the fixture's live token into the login to be refused; several cases ignore the token
    // altogether.
    const QString refused = testCase().login(session.token);
    // Counted before the first call, as the baseline for the comparison at the end.
    const int projects = sqlValue(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt();
    const auto sent = packageOf(QStringLiteral("refused"), 0, vectorOf({}));
    expectRefused(
        [&] {
            return callProject(member::SaveProject, {refused, sent});
        },
        projectserver::ProjectProgId);
    expectRefused(
        [&] {
            return callProject(member::GetProjectList, {refused, qint32(0)});
        },
        projectserver::ProjectProgId);
    expectRefused([&] { return callProject(member::SyncItemCustomField, {refused}); },
                  projectserver::ProjectProgId);
    expectRefused(
        [&] {
            return callProject(member::DeleteProject, {refused, qint32(1)});
        },
        projectserver::ProjectProgId);
    expectRefused([&] { return callSubmessage(projectserver::submessage::GetUOMData, {refused}); },
                  projectserver::SubmessageProgId);
    expectRefused(
        [&] {
            return callSubmessage(projectserver::submessage::GetSubmessageData, {refused, qint32(210)});
        },
        projectserver::SubmessageProgId);
    // An accepted save would raise this count and an accepted delete could lower it again; were
    // both to happen, the count alone would not tell, but expectRefused fails for each call by
    // itself.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), projects);
    EXPECT_EQ(
        sqlValue(QStringLiteral("SELECT COUNT(*) FROM import_fields WHERE field_key = 'F_101'")).toInt(), 0);
}

// UnknownToken has the right length of 64 but names no session. TokenWithAnotherName carries the
// live token under "Sessions", so an entry name that merely starts with "Session" must not match.
// TruncatedToken drops the last character, leaving 63. TokenInAnotherCase shows that the token is
// compared with regard to case, although the entry's name is not. SqlInTheToken would match rows
// if the token were pasted into the statement instead of being treated as a value.
INSTANTIATE_TEST_SUITE_P(
    Logins, RefusedLoginTest,
    casesOnEveryBackend(::testing::Values(
        RefusedLogin{"Empty", [](const QString &) { return QString(); }},
        RefusedLogin{"NoSessionEntry", [](const QString &) { return QStringLiteral("Language=chs"); }},
        RefusedLogin{"EmptySession", [](const QString &) { return QStringLiteral("Session=;A=1"); }},
        RefusedLogin{"UnknownToken",
                     [](const QString &) { return QStringLiteral("Session={%1}").arg(QString(64, u'a')); }},
        RefusedLogin{"TokenWithAnotherName",
                     [](const QString &token) { return QStringLiteral("Sessions={%1}").arg(token); }},
        RefusedLogin{"TruncatedToken",
                     [](const QString &token) { return QStringLiteral("Session=%1").arg(token.chopped(1)); }},
        RefusedLogin{"TokenInAnotherCase",
                     [](const QString &token) { return QStringLiteral("Session=%1").arg(token.toUpper()); }},
        RefusedLogin{"SqlInTheToken",
                     [](const QString &) { return QStringLiteral("Session={x' OR '1'='1}"); }})),
    nameOnBackend([](const RefusedLogin &c) { return c.label; }));

// The name matches in any case, spaces around name and value are dropped, and braces are optional.
// In the last form "Session=x" lies within the braces of another entry, so it is part of that
// value and the real entry after it counts.
TEST_P(SessionTest, TheSessionEntryIsFoundInAnyOfTheLoginForms)
{
    for (const QString &form :
         {QStringLiteral("Session=%1"), QStringLiteral("Language=chs;Session={%1};UserID=1"),
          QStringLiteral(" session = { %1 } ;Language=chs"), QStringLiteral("SESSION=%1;"),
          QStringLiteral("Other={a;Session=x};Session=%1")}) {
        SCOPED_TRACE(form.toStdString());
        const QString withToken = form.arg(session.token);
        EXPECT_NO_THROW(callProject(member::GetProjectList, {withToken, qint32(0)}));
    }
}

TEST_P(SessionTest, AnAcceptedCallSetsTheLastSeenTime)
{
    const QString old = QStringLiteral("2000-01-01T00:00:00.000Z");
    // sqlValue also serves for updates: the statement runs, gives no row, and the null result is
    // ignored.
    sqlValue(QStringLiteral("UPDATE sessions SET last_seen = '%1'").arg(old));
    ASSERT_EQ(lastSeen(), old);
    callSubmessage(projectserver::submessage::GetAccountData, {login()});
    const QDateTime seen = QDateTime::fromString(lastSeen(), Qt::ISODateWithMs);
    // An unreadable time would make the comparisons below meaningless, so the test stops here.
    ASSERT_TRUE(seen.isValid()) << lastSeen().toStdString();
    EXPECT_GT(seen, QDateTime::fromString(old, Qt::ISODateWithMs));
    // The clock is read after the call, so a time written by the call cannot lie beyond it unless
    // it is wrong, for example local time marked as UTC.
    EXPECT_LE(seen, QDateTime::currentDateTimeUtc());
}

// A call checks its session with a read: a session seen a moment ago is not written again, so
// that calls that only read never wait for a writer.
TEST_P(SessionTest, ACallOnASessionJustSeenWritesNothing)
{
    // Set 200 ms back so that a rewrite with the current time would give a different text.
    const QString recent = QDateTime::currentDateTimeUtc().addMSecs(-200).toString(Qt::ISODateWithMs);
    sqlValue(QStringLiteral("UPDATE sessions SET last_seen = '%1'").arg(recent));
    callSubmessage(projectserver::submessage::GetAccountData, {login()});
    callProject(member::GetProjectList, {login(), qint32(0)});
    // Compares the text itself, after one call on each service, so a rewrite by either would show.
    EXPECT_EQ(lastSeen(), recent);
}

TEST_P(SessionTest, AnEndedSessionIsRefused)
{
    EXPECT_TRUE(sessions().end(session.token));
    // The second call finds nothing left to end and reports it by false, without raising an error.
    EXPECT_FALSE(sessions().end(session.token));
    EXPECT_AUTOMATION_ERROR(callProject(member::GetProjectList, {login(), qint32(0)}),
                            projectserver::errors::SessionRefused);
}

TEST_P(SessionTest, SessionsOfOneUserShareItAndEndSeparately)
{
    // The same name from another machine must give the same user with a second session.
    const server::OpenedSession second =
        sessions().open(QStringLiteral("tester"), QStringLiteral("other-machine"));
    const server::OpenedSession stranger = sessions().open(QStringLiteral("另一个用户"), QString());
    EXPECT_EQ(second.userId, session.userId);
    EXPECT_NE(stranger.userId, session.userId);
    EXPECT_NE(second.token, session.token);
    // Three sessions are open by now, but they belong to two users: "tester" and the stranger.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 2);
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT rights FROM users WHERE id = %1").arg(session.userId)).toInt(),
              server::SessionStore::allRights);
    // A user created by opening a session by name has no password, which is stored as null and not
    // as an empty text.
    EXPECT_TRUE(sqlValue(QStringLiteral("SELECT password_hash FROM users WHERE id = %1").arg(session.userId))
                    .isNull());

    // Ends just one of the three sessions; both others have to stay usable, including the one of
    // the same user.
    sessions().end(session.token);
    EXPECT_NO_THROW(sessions().check(QStringLiteral("Session=%1").arg(second.token), QStringLiteral("test")));
    // check() returns the id of the session's user, which shows that a token leads to its own user
    // and not to just any valid one.
    EXPECT_EQ(sessions().check(QStringLiteral("Session=%1").arg(stranger.token), QStringLiteral("test")),
              stranger.userId);
}

TEST_P(SessionTest, TokensAreLongRandomAndNotStoredInClear)
{
    EXPECT_EQ(session.token.size(), 64);
    // Opening again for the same name gives a new token, so a token cannot be derived from the
    // name alone.
    EXPECT_NE(sessions().open(QStringLiteral("tester"), QString()).token, session.token);
    QSqlQuery everything(database->connection());
    ASSERT_TRUE(
        everything.exec(QStringLiteral("SELECT token_hash, machine, created, last_seen FROM sessions")));
    // Looks for the token anywhere within each of the four selected columns, so a value that
    // merely embeds it fails too.
    while (everything.next())
        for (int column = 0; column < 4; ++column)
            EXPECT_FALSE(everything.value(column).toString().contains(session.token));
}

TEST_P(SessionTest, AUserNameIsRequired)
{
    // A name of nothing but blanks counts as missing.
    EXPECT_AUTOMATION_ERROR(sessions().open(QStringLiteral("  "), QStringLiteral("m")),
                            error::InvalidProcedureCall);
}

// A session keeps no text longer than a user name may be, whichever way it is opened.
TEST_P(SessionTest, NamesLongerThanAUserNameAreRefusedAndNothingIsStored)
{
    const int sessionsBefore = sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt();
    // Tests both sides of the limit: this length is accepted, and one character more is refused.
    const QString longest(server::MaxStoredTextLength, u'n');
    const QString tooLong = longest + u'n';
    EXPECT_AUTOMATION_ERROR(sessions().open(tooLong, QStringLiteral("m")), error::InvalidProcedureCall);
    EXPECT_AUTOMATION_ERROR(sessions().open(QStringLiteral("tester"), tooLong), error::InvalidProcedureCall);
    // Hides the fixture's session on purpose of scope: openFor below needs the user whose name is
    // the longest one.
    const server::OpenedSession session = sessions().open(longest, longest);
    EXPECT_AUTOMATION_ERROR(sessions().openFor(session.userId, longest, tooLong),
                            error::InvalidProcedureCall);
    // Of the four attempts only the one with both texts at the limit went through, hence exactly
    // one more session.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt(), sessionsBefore + 1);
}

// PostgreSQL cannot store U+0000 in a text: every backend refuses it alike, and stores nothing.
TEST_P(SessionTest, ATextHoldingU0000IsRefusedWithAStorageError)
{
    const int sessionsBefore = sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt();
    // QChar(0) is appended as a real character, so the machine name is three characters long and
    // not cut off after "pc".
    EXPECT_AUTOMATION_ERROR(sessions().open(QStringLiteral("tester"), QStringLiteral("pc") + QChar(0)),
                            error::GenericFailure);
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt(), sessionsBefore);
    // The same call without the U+0000 works straight afterwards, so the refused one has not left
    // the connection unusable.
    EXPECT_GT(sessions().open(QStringLiteral("tester"), QStringLiteral("pc")).userId, 0);
}

// The text databases already hold for a token: the lowercase hex SHA-256 of its UTF-8.
QString qtsTokenHash(const QString &token)
{
    // Calculated with Qt alone, so the tests below have an expected value that does not depend on
    // TokenHash.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST_P(SessionTest, TheStoredHashIsTheHexSha256OfTheToken)
{
    // Relies on "tester" having a single session, since the query takes whichever row comes first.
    EXPECT_EQ(
        sqlValue(QStringLiteral("SELECT token_hash FROM sessions WHERE user_id = %1").arg(session.userId))
            .toString(),
        qtsTokenHash(session.token));
}

// Several servers share one database: what another connection changes is seen by the next check
// and the next name check at once, on statements kept prepared from earlier calls.
TEST_P(SessionTest, ChangesThroughAnotherConnectionAreSeenAtOnce)
{
    // A second Database on the same data, with connections of its own. connect() is enough because
    // the fixture has already created the schema.
    const auto other = server::Database::connect(settings());
    const QString name = QStringLiteral("taken elsewhere");
    // True means that the name is free. This first call also makes the later ones repeat a
    // statement already used on this connection.
    ASSERT_TRUE(callProject(member::ValidateProjectName, {login(), name}).boolean());
    // Saved through the other database, so the first one learns of the name only by reading it.
    Arguments save{login(), packageOf(name, 0, vectorOf({}))};
    ASSERT_GT(std::make_shared<server::ProjectService>(other, server::CallerSession(other))
                  ->invoke(member::SaveProject, CallKind::Method, save)
                  .longValue(),
              0);
    // The same question as before the save now has to give the opposite answer; a remembered
    // result would still say true.
    EXPECT_FALSE(callProject(member::ValidateProjectName, {login(), name}).boolean());
    // Ended through the other database too, so the refusal below cannot come from anything the
    // first one was told directly.
    ASSERT_TRUE(server::SessionStore(other).end(session.token));
    EXPECT_AUTOMATION_ERROR(callProject(member::ValidateProjectName, {login(), name}),
                            projectserver::errors::SessionRefused);
}

// A session idle for longer than the limit is refused; one seen within it is taken.
TEST_P(SessionTest, TheIdleLimitRefusesASessionIdleLongerThanIt)
{
    // Uses the same database as the fixture but with a limit of its own, 60 seconds, so the
    // fixture's calls are not affected.
    const server::SessionStore limited(database, std::chrono::seconds(60));
    struct Case
    {
        qint64 idleSeconds;
        bool taken;
    };
    // The times keep 10 seconds clear of the limit on either side, so 50 is still taken and 70
    // refused on a slow run. The 3 at the end follows two refusals: refusing an idle session must
    // not have removed it, or this case would fail.
    for (const Case c :
         {Case{1, true}, Case{50, true}, Case{70, false}, Case{400 * 24 * 3600, false}, Case{3, true}}) {
        SCOPED_TRACE(c.idleSeconds);
        // For 70 idle seconds this is the time 70 seconds ago, in the text form in which the
        // column is stored.
        const QString seen =
            QDateTime::currentDateTimeUtc().addSecs(-c.idleSeconds).toString(Qt::ISODateWithMs);
        // Set anew for each case, because an accepted check may itself move last_seen forward.
        sqlValue(QStringLiteral("UPDATE sessions SET last_seen = '%1'").arg(seen));
        if (c.taken)
            EXPECT_EQ(limited.check(login(), QStringLiteral("test")), session.userId);
        else
            EXPECT_AUTOMATION_ERROR(limited.check(login(), QStringLiteral("test")),
                                    projectserver::errors::SessionRefused);
    }
}

} // namespace

namespace {

// The hash of any token, also one Qt's UTF-8 writes a replacement for, is the one Qt's hash gave,
// the first time and again.
TEST(TokenHashTest, IsTheLowercaseHexSha256OfTheUtf8)
{
    // Covers differing lengths, letters that take several bytes in UTF-8, and a lone surrogate,
    // which has no valid UTF-8 form and is replaced when encoded.
    QList<QString> tokens = {
        QString(),           QStringLiteral("0123456789abcdef"),
        QString(64, u'f'),   QStringLiteral("令牌 with ä"),
        QString(1000, u'x'), QStringLiteral("lone ") + QChar(0xd800) + QStringLiteral(" surrogate")};
    // Adds 300 tokens of equal length that differ only in their last digits: 299 gives 61 zeros
    // followed by 12b.
    for (int other = 0; other < 300; ++other)
        tokens.append(QString::number(other, 16).rightJustified(64, u'0'));
    // A whole round passes before a token comes again, so each repeat follows 305 other hashes; a
    // result kept from the first round must still belong to the right token.
    for (int round = 1; round <= 2; ++round) {
        for (const QString &token : std::as_const(tokens)) {
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(token.left(20)).arg(round).toStdString());
            EXPECT_EQ(server::TokenHash(token).toString(), qtsTokenHash(token));
        }
    }
}

// Stored times compare as text, so they must be exactly Qt's ISO form with milliseconds.
TEST(StoredTimeTest, IsQtsIsoFormWithMilliseconds)
{
    // Picks dates where calendar arithmetic or padding tends to go wrong: both sides of 1970, the
    // leap days of 1600 and 2000, the first of March in 2100, which has no leap day, and
    // milliseconds that need leading zeros, such as 7 written as 007. The years 999 and 10000 lie
    // on either side of the four-digit range, one time has an offset from UTC, and one is invalid.
    const QList<QDateTime> times = {
        QDateTime(QDate(2026, 12, 18), QTime(16, 26, 29, 123), Qt::UTC),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 0), Qt::UTC),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1000, 2, 3), QTime(4, 5, 6, 7), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 990), Qt::UTC),
        QDateTime(QDate(999, 12, 31), QTime(1, 2, 3, 4), Qt::UTC),
        QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0, 5), Qt::OffsetFromUTC, 3600),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 0), Qt::UTC),
        QDateTime(QDate(2000, 2, 29), QTime(12, 34, 56, 789), Qt::UTC),
        QDateTime(QDate(2100, 3, 1), QTime(0, 0, 0, 1), Qt::UTC),
        QDateTime(QDate(1600, 2, 29), QTime(8, 0, 0, 0), Qt::UTC),
        QDateTime(QDate(1000, 1, 1), QTime(0, 0, 0, 0), Qt::UTC),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0, 0), Qt::UTC),
        QDateTime(),
        QDateTime::currentDateTimeUtc(),
    };
    for (const QDateTime &time : times) {
        SCOPED_TRACE(time.toString(Qt::ISODateWithMs).toStdString());
        // The expected text is Qt's own for the same time, also where Qt gives an empty one, as it
        // does for the invalid time.
        EXPECT_EQ(server::SessionStore::storedTime(time), time.toString(Qt::ISODateWithMs));
    }
}

} // namespace
