#include "serveprocess.h"
#include "silentport.h"

#include "server/database.h"
#include "server/schema.h"
#include "server/sqlstatement.h"

namespace {

using ServeLifecycleTest = ServeProcessTest;

struct ConfigurationError
{
    const char *what;
    QStringList arguments;
    // The line serve says it with, after "pdm-server serve: ".
    QString line;
    // Only a wrong command line or option is followed by the usage.
    bool withUsage;
};

// Every setting that serving cannot start with ends serve with exit code 2, so that the unit
// does not start it again, and one line that names the reason.
TEST_F(ServeLifecycleTest, ConfigurationErrorsExitWithTwoNamingTheReason)
{
    const QString database = newDatabase();
    const QString newer = path(QStringLiteral("newer.sqlite"));
    ASSERT_TRUE(QFile::copy(database, newer));
    {
        const auto opened = server::Database::connect(server::DatabaseSettings::sqlite(newer));
        server::Statement::run(opened->connection(), QStringLiteral("UPDATE schema_version SET version = %1")
                                                         .arg(server::Schema::latestVersion() + 1));
    }
    const QString notPem = path(QStringLiteral("not-pem.txt"));
    QFile text(notPem);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a certificate\n");
    text.close();
    const QString missing = path(QStringLiteral("missing.pem"));
    const SilentPort taken;
    ASSERT_GT(taken.port(), 0);
    const QString takenAddress = QStringLiteral("127.0.0.1:%1").arg(taken.port());

    const QStringList db = {QStringLiteral("--db"), database, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1:0")};
    const QList<ConfigurationError> cases = {
        {"an unknown option", db + QStringList{QStringLiteral("--bogus"), QStringLiteral("1")},
         QStringLiteral("unknown option \"--bogus\""), true},
        {"a bad value", db + QStringList{QStringLiteral("--threads"), QStringLiteral("0")},
         QStringLiteral("--threads takes a whole number from 1 to 256, not \"0\""), true},
        {"a missing certificate",
         db + QStringList{QStringLiteral("--cert"), missing, QStringLiteral("--key"), notPem},
         QStringLiteral("The certificate file \"%1\" cannot be read").arg(missing), false},
        {"a missing key",
         db + QStringList{QStringLiteral("--cert"), notPem, QStringLiteral("--key"), missing},
         QStringLiteral("The key file \"%1\" cannot be read").arg(missing), false},
        {"a certificate without its key", db + QStringList{QStringLiteral("--cert"), notPem},
         QStringLiteral("TLS needs both a certificate and a private key"), false},
        {"files that are no certificate and key",
         db + QStringList{QStringLiteral("--cert"), notPem, QStringLiteral("--key"), notPem},
         QStringLiteral("The certificate \"%1\" and key \"%1\" do not make a valid TLS setup").arg(notPem),
         false},
        {"plain HTTP on a public address",
         {QStringLiteral("--db"), database, QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")},
         QStringLiteral(
             "Plain HTTP is served on loopback addresses only; give a certificate and key for 0.0.0.0, or "
             "allow plain HTTP explicitly with --allow-plain-http"),
         false},
        {"an address in use",
         {QStringLiteral("--db"), database, QStringLiteral("--listen"), takenAddress},
         QStringLiteral("The server cannot listen on %1: address in use").arg(takenAddress),
         false},
        {"a schema newer than the program's",
         {QStringLiteral("--db"), newer, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")},
         QStringLiteral(
             "the database %1 has schema version %2, newer than the %3 this program knows; use a newer "
             "pdm-server")
             .arg(newer)
             .arg(server::Schema::latestVersion() + 1)
             .arg(server::Schema::latestVersion()),
         false},
    };
    for (const ConfigurationError &c : cases) {
        SCOPED_TRACE(c.what);
        int exitCode = -1;
        const QString errors = refusal(c.arguments, &exitCode);
        EXPECT_EQ(exitCode, 2) << errors.toStdString();
        EXPECT_EQ(errors.section(u'\n', 0, 0), QStringLiteral("pdm-server serve: ") + c.line);
        EXPECT_EQ(errors.count(u'\n') > 1, c.withUsage) << errors.toStdString();
    }
}

} // namespace
