/*
 * Runs the administration commands on a test database and checks what they leave behind, first in
 * their exit codes and listings, then through a server started on the same database. The commands
 * come before server.start, so the logins and calls that follow meet the users and base data as
 * the commands stored them. A refused command is known by a nonzero exit code.
 */
#include "serverprocess.h"

#include <QFile>

using namespace automation;

namespace {

using AdministrationTest = NetworkTest;

TEST_F(AdministrationTest, UsersArePasswordedListedAndLogInWithTheNewPassword)
{
    // The password travels apart from the arguments, as one line of text ended by a newline.
    EXPECT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("carol"),
                        QStringLiteral("--db"), databaseLocation()},
                       "carol-first\n"),
              0);
    EXPECT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("carol"),
                        QStringLiteral("--db"), databaseLocation()},
                       "carol-second\n"),
              0);
    QByteArray listing;
    EXPECT_EQ(
        runAdmin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"), databaseLocation()},
                 {}, &listing),
        0);
    EXPECT_TRUE(listing.contains("carol"));
    // The listing is taken after the change, so it is searched for the password then in force.
    EXPECT_FALSE(listing.contains("carol-second"));

    server.start(databaseLocation(), serveOptions());
    EXPECT_FALSE(login(QStringLiteral("carol"), QStringLiteral("carol-second")).isEmpty());
    // Refusing the first password proves that the change replaced it and did not add a second
    // valid one.
    EXPECT_AUTOMATION_ERROR(login(QStringLiteral("carol"), QStringLiteral("carol-first")),
                            qint32(projectserver::errors::LoginRefused));
}

TEST_F(AdministrationTest, AUserNameHasAtMost128Characters)
{
    const auto add = [&](const QString &name) {
        return runAdmin(
            {QStringLiteral("user"), QStringLiteral("add"), name, QStringLiteral("--db"), databaseLocation()},
            "secret-pw\n");
    };
    // Both sides of the limit are tried, with different letters so that the listing can tell the
    // accepted name from the refused one.
    EXPECT_EQ(add(QString(128, QLatin1Char('d'))), 0);
    EXPECT_NE(add(QString(129, QLatin1Char('e'))), 0);
    QByteArray listing;
    EXPECT_EQ(
        runAdmin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"), databaseLocation()},
                 {}, &listing),
        0);
    EXPECT_TRUE(listing.contains(QByteArray(128, 'd')));
    EXPECT_FALSE(listing.contains(QByteArray(129, 'e')));
}

TEST_F(AdministrationTest, ImportedBaseDataReplacesOneKind)
{
    const QString csv = filePath(QStringLiteral("units.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FNumber,FName\nBOX,箱\nROLL,卷\n");
    // Closing flushes the buffered text, which the import has to find complete on disk.
    file.close();
    EXPECT_EQ(runAdmin({QStringLiteral("import-base-data"), QStringLiteral("unit"), csv,
                        QStringLiteral("--db"), databaseLocation()}),
              0);
    // An unknown kind must fail even with a readable file.
    EXPECT_NE(runAdmin({QStringLiteral("import-base-data"), QStringLiteral("colour"), csv,
                        QStringLiteral("--db"), databaseLocation()}),
              0);

    server.start(databaseLocation(), serveOptions());
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const Variant units =
        call(projectserver::SubmessageProgId, projectserver::submessage::GetUOMData, {}, bob);
    ASSERT_TRUE(units.isObject());
    // Exactly 2 means that the header line is not taken for a record and that no other units
    // remain beside BOX and ROLL.
    EXPECT_EQ(units.object()->get(QStringLiteral("RecordCount")), Variant(qint32(2)));
}

} // namespace
