/*
 * Runs pdm-client with options it has to refuse and expects exit code 2 with a matching complaint
 * on standard error.
 */
#include "testsupport.h"

#include <QProcess>

namespace {

struct BadOptions
{
    QStringList arguments;
    const char *complaint;
};

TEST(ClientProcessTest, RefusesOptionsItCannotRead)
{
    const QList<BadOptions> cases = {
        {{QStringLiteral("--bogus")}, "unknown option \"--bogus\""},
        {{QStringLiteral("--select"), QStringLiteral("first")}, "--select takes a project id"},
        {{QStringLiteral("--log")}, "--log needs a file name"},
    };
    for (const BadOptions &c : cases) {
        SCOPED_TRACE(c.complaint);
        QProcess client;
        // The lambda is called on the spot; offscreen lets the client run on a machine without a
        // display.
        client.setProcessEnvironment([] {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return environment;
        }());
        client.start(QStringLiteral(PDM_CLIENT_EXECUTABLE), c.arguments);
        // A fatal failure leaves the whole test, so the cases after it are then not run.
        ASSERT_TRUE(client.waitForFinished(30000));
        EXPECT_EQ(client.exitCode(), 2);
        EXPECT_TRUE(client.readAllStandardError().contains(c.complaint));
    }
}

} // namespace
