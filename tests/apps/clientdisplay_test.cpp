/*
 * Starts the pdm-client executable as a child process with no display to reach, then checks how it
 * exits and what it prints. runWithoutDisplay prepares the environment, waits for the end and
 * hands back a Finished, which the tests compare with what they expect. Usage and option errors
 * have to come out as usual, while opening the window has to fail with one readable line.
 */
#include "testsupport.h"

#include <QProcess>

namespace {

struct Finished
{
    QProcess::ExitStatus status;
    int code;
    QString out;
    QString err;
};

// Runs pdm-client with no display in its environment, the platform set to `platform` unless
// that is null.
Finished runWithoutDisplay(const QStringList &arguments, const char *platform = nullptr)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since an inherited value such as offscreen would let Qt start
    // without a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (platform)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral(PDM_CLIENT_EXECUTABLE), arguments);
    client.closeWriteChannel();
    // False after 30 seconds, or when the program could not be started. The second wait lets the
    // killed process end before its QProcess is destroyed. ADD_FAILURE is used because ASSERT
    // macros cannot leave a function that returns a value.
    if (!client.waitForFinished(30000)) {
        client.kill();
        client.waitForFinished();
        ADD_FAILURE() << "pdm-client did not finish";
    }
    return {client.exitStatus(), client.exitCode(), QString::fromLocal8Bit(client.readAllStandardOutput()),
            QString::fromLocal8Bit(client.readAllStandardError())};
}

TEST(ClientDisplayTest, PrintsItsUsageWithoutADisplay)
{
    const Finished help = runWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(help.status, QProcess::NormalExit);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: pdm-client"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--select"))) << help.out.toStdString();
    EXPECT_EQ(help.err, QString());
}

TEST(ClientDisplayTest, ComplainsAboutWrongOptionsBeforeLookingForADisplay)
{
    const Finished wrong = runWithoutDisplay({QStringLiteral("--bogus")});
    EXPECT_EQ(wrong.status, QProcess::NormalExit);
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("unknown option \"--bogus\""))) << wrong.err.toStdString();
}

struct NoDisplayCase
{
    const char *name;
    const char *platform;
};

TEST(ClientDisplayTest, SaysInOneLineThatTheWindowNeedsADisplayAndExits)
{
    const QList<NoDisplayCase> cases = {
        {"nothing set", nullptr},
        {"X11 without a display", "xcb"},
        {"a platform that does not exist", "pdm-no-such-platform"},
    };
    for (const NoDisplayCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Finished run = runWithoutDisplay({}, c.platform);
        // Qt aborts the process when it can load no platform plugin, which would show here as
        // CrashExit.
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_NE(run.code, 0);
        EXPECT_EQ(run.out, QString());
        // One newline in total, and that at the end, makes exactly one line; a further message
        // from Qt would raise the count.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(u'\n')) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("needs a display"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("xvfb-run ./run"))) << run.err.toStdString();
    }
}

} // namespace
