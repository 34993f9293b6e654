/*
 * Starts the four command-line programs as real processes and checks how they answer the help and
 * version options. A table of cases pairs a program with its arguments and the kind of answer
 * wanted; one parameterized test runs a row, then compares the exit code, both output streams and
 * the data folder left behind. A separate test takes words that merely resemble the options and
 * expects them to reach the program's own argument handling. Each test makes its own temporary
 * folder.
 */
#include "testsupport.h"
#include "toolrun.h"

#include <QDir>
#include <QTemporaryDir>

#include <ostream>

namespace {

// One run of a program with options that every program answers alike.
struct StandardOptionCase
{
    // The name as the usage and version texts print it. The answer is compared with this, while
    // `executable` is only the path to start.
    const char *program;
    const char *executable;
    QStringList arguments;
    // Whether the usage is asked for, else the version.
    bool help;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the row as a command, such as `pdm-client --select 3 --version`, not as
// raw bytes.
void PrintTo(const StandardOptionCase &row, std::ostream *out)
{
    *out << row.program << ' ' << row.arguments.join(u' ').toStdString();
}

// The instantiated rows form the suite `EveryProgram/StandardOptionsTest`, apart from the plain
// `TEST` of the same name below. GoogleTest wants one fixture class per suite, and the prefix
// keeps the two apart.
class StandardOptionsTest : public ::testing::TestWithParam<StandardOptionCase>
{
};

// Each answer comes before any login, database or display, and writes only to standard output.
TEST_P(StandardOptionsTest, AnswersOnStandardOutputWithExitCodeZero)
{
    const StandardOptionCase &row = GetParam();
    // Fresh and empty for each row, so whatever is found in it afterwards came from this run.
    const QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    const ToolRun run =
        runProgram(QString::fromLatin1(row.executable), row.arguments, hostToolEnvironment(dataHome.path()));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared exactly: a stray warning on standard error fails the row even when the exit code is
    // 0.
    EXPECT_EQ(run.err, QString());
    if (row.help) {
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: ") + QLatin1String(row.program)))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("  -h, --help ")));
        EXPECT_TRUE(run.out.contains(QStringLiteral("  --version ")));
    } else {
        // `PDM_PROJECT_VERSION` must be a string literal, since it is joined to its neighbours at
        // compile time. The whole output is name, space, version and line end, with nothing after
        // it.
        EXPECT_EQ(run.out, QLatin1String(row.program) + QStringLiteral(" " PDM_PROJECT_VERSION "\n"));
    }
    EXPECT_TRUE(QDir(dataHome.path()).isEmpty()) << "the answer touched the data folder";
}

// Per program: both spellings of help, the version, and each after the program's own arguments.
INSTANTIATE_TEST_SUITE_P(
    EveryProgram, StandardOptionsTest,
    ::testing::Values(
        StandardOptionCase{"pdm-client", PDM_CLIENT_EXECUTABLE, {QStringLiteral("-h")}, true},
        StandardOptionCase{"pdm-client", PDM_CLIENT_EXECUTABLE, {QStringLiteral("--help")}, true},
        StandardOptionCase{"pdm-client", PDM_CLIENT_EXECUTABLE, {QStringLiteral("--version")}, false},
        StandardOptionCase{"pdm-client",
                           PDM_CLIENT_EXECUTABLE,
                           {QStringLiteral("--select"), QStringLiteral("3"), QStringLiteral("--version")},
                           false},
        StandardOptionCase{"pdm-automation", PDM_AUTOMATION_EXECUTABLE, {QStringLiteral("-h")}, true},
        StandardOptionCase{"pdm-automation", PDM_AUTOMATION_EXECUTABLE, {QStringLiteral("--version")}, false},
        StandardOptionCase{
            "pdm-automation",
            PDM_AUTOMATION_EXECUTABLE,
            {QStringLiteral("--embedded"), QStringLiteral("x.sqlite"), QStringLiteral("--help")},
            true},
        StandardOptionCase{"pdm-project", PDM_PROJECT_EXECUTABLE, {QStringLiteral("-h")}, true},
        StandardOptionCase{"pdm-project", PDM_PROJECT_EXECUTABLE, {QStringLiteral("--version")}, false},
        StandardOptionCase{"pdm-project",
                           PDM_PROJECT_EXECUTABLE,
                           {QStringLiteral("export"), QStringLiteral("1"), QStringLiteral("x.json"),
                            QStringLiteral("--version")},
                           false},
        StandardOptionCase{"pdm-server", PDM_SERVER_EXECUTABLE, {QStringLiteral("-h")}, true},
        StandardOptionCase{"pdm-server", PDM_SERVER_EXECUTABLE, {QStringLiteral("--help")}, true},
        StandardOptionCase{"pdm-server", PDM_SERVER_EXECUTABLE, {QStringLiteral("--version")}, false},
        StandardOptionCase{"pdm-server",
                           PDM_SERVER_EXECUTABLE,
                           {QStringLiteral("init"), QStringLiteral("--db"), QStringLiteral("x.sqlite"),
                            QStringLiteral("-h")},
                           true}));

// Words that only begin like the options are the programs' own: a sheet named "-hr" is read as a
// sheet, and "--versions" is an unknown option of the program.
TEST(StandardOptionsTest, LeavesLookalikeWordsToTheProgram)
{
    const QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    const ToolRun sheet =
        runProgram(QStringLiteral(PDM_PROJECT_EXECUTABLE),
                   {QStringLiteral("columns"), QStringLiteral("missing.xls"), QStringLiteral("-hr")},
                   hostToolEnvironment(dataHome.path()));
    // Taken for `-h`, the word would have ended the run with 0 and a usage text. Exit code 1 shows
    // that the command itself ran and failed.
    EXPECT_EQ(sheet.exitCode, 1) << sheet.out.toStdString() << sheet.err.toStdString();
    EXPECT_FALSE(sheet.out.contains(QStringLiteral("usage:")));
    const ToolRun server = runProgram(QStringLiteral(PDM_SERVER_EXECUTABLE), {QStringLiteral("--versions")},
                                      hostToolEnvironment(dataHome.path()));
    EXPECT_EQ(server.exitCode, 2);
    EXPECT_TRUE(server.err.startsWith(QStringLiteral("pdm-server: unknown command")))
        << server.err.toStdString();
}

} // namespace
