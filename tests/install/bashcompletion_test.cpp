/*
 * Runs the packaged completion scripts in a real bash and compares what they offer with a table.
 * For each case a small script sets the variables bash would set, calls the program's completion
 * function, and prints its answers a line each. It runs in a temporary folder with two known
 * files, so that offered file names can be foretold.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>

namespace {

// One completion: the words of a command line, the last one being completed, and the words bash
// is to offer, in bash's order.
struct CompletionCase
{
    // Serves three times: as the completion file's name, as the first word of the command line
    // and, with underscores for hyphens, as the function's name.
    const char *program;
    QStringList words;
    QStringList offered;
};

void PrintTo(const CompletionCase &row, std::ostream *out)
{
    *out << row.program << " [" << row.words.join(u' ').toStdString() << ']';
}

// Runs the program's completion file in a plain bash, as bash-completion would on a Tab after
// `words`, in `folder`; compopt, which works only under a real completion, is left out.
QStringList complete(const CompletionCase &row, const QString &folder)
{
    // The quotes keep an empty last word in the array; bare, it would vanish and COMP_CWORD would
    // point past the end. The words themselves must not hold a single quote.
    QStringList quoted;
    for (const QString &word : row.words)
        quoted.append(u'\'' + word + u'\'');
    const QString function = u'_' + QString::fromLatin1(row.program).replace(u'-', u'_');
    // COMP_WORDS starts with the program at index 0, so the count of the other words is the index
    // of the last: "serve --th" gives 2. The function gets no arguments and has to work from these
    // variables.
    const QString script =
        QStringLiteral("compopt() { :; }\n"
                       "source '%1'\n"
                       "COMP_WORDS=('%2' %3)\n"
                       "COMP_CWORD=%4\n"
                       "%5\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
            .arg(QStringLiteral(PDM_SOURCE_DIR "/packaging/bash-completion/") + QLatin1String(row.program),
                 QLatin1String(row.program), quoted.join(u' '), QString::number(row.words.size()), function);
    QProcess bash;
    bash.setWorkingDirectory(folder);
    bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
    EXPECT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitCode(), 0);
    // Bash goes on after a failed command and exits with the status of the final printf, so a
    // script that cannot be sourced shows here, not in the exit code.
    EXPECT_EQ(bash.readAllStandardError(), QByteArray());
    // With nothing offered, printf still prints one empty line, which must not count as an offer.
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return offered;
}

class BashCompletionTest : public ::testing::TestWithParam<CompletionCase>
{
};

// The folder completed in holds one database and one workbook.
TEST_P(BashCompletionTest, OffersTheCommandsOptionsAndFilesOfThePlaceCompleted)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"projects.sqlite", "export.xlsx"}) {
        // Opening for writing creates the file, and an empty one will do, since only names are
        // completed. The different first letters let "p" and "e" each pick out one.
        QFile file(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const CompletionCase &row = GetParam();
    EXPECT_EQ(complete(row, folder.path()), row.offered);
}

// Keeps empty pieces on purpose: "user " becomes "user" and an empty word, the state after typing
// a space, and "" becomes one empty word. In a list of offers a trailing space would therefore
// expect an empty offer, which complete() drops.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(u' ');
}

// An empty list expects silence, as after --threads or --user, whose values cannot be guessed.
// Offers are compared in order, so a word added to a completion file must be added here at the
// same place.
INSTANTIATE_TEST_SUITE_P(
    EveryProgram, BashCompletionTest,
    ::testing::Values(
        CompletionCase{"pdm-server", words(""),
                       words("serve init user grant revoke import-base-data locks unlock oplog backup "
                             "restore migrate embedded "
                             "help -h --help --version")},
        CompletionCase{"pdm-server", words("se"), words("serve")},
        CompletionCase{"pdm-server", words("serve --th"), words("--threads")},
        CompletionCase{"pdm-server", words("serve --threads "), {}},
        CompletionCase{"pdm-server", words("serve --config pro"), words("projects.sqlite")},
        CompletionCase{"pdm-server", words("user "), words("add password list")},
        CompletionCase{"pdm-server", words("user add admin --"), words("--db")},
        CompletionCase{"pdm-server", words("import-base-data w"), words("work_center")},
        CompletionCase{"pdm-server", words("import-base-data unit ex"), words("export.xlsx")},
        CompletionCase{"pdm-server", words("unlock --"), words("--db --user")},
        CompletionCase{"pdm-server", words("migrate --from p"), words("projects.sqlite")},
        CompletionCase{"pdm-server", words("backup --"), words("--db --force")},
        CompletionCase{"pdm-server", words("init --db p"), words("projects.sqlite")},
        CompletionCase{"pdm-client", words("--s"), words("--select --server")},
        CompletionCase{"pdm-client", words("--log e"), words("export.xlsx")},
        CompletionCase{"pdm-client", words("--user "), {}},
        CompletionCase{"pdm-automation", words("--"),
                       words("--embedded --server --user --ca-cert --help --version")},
        CompletionCase{"pdm-automation", words("--embedded p"), words("projects.sqlite")},
        CompletionCase{"pdm-project", words(""),
                       words("sheets columns export import check match -h --help --version")},
        CompletionCase{"pdm-project", words("sheets e"), words("export.xlsx")},
        CompletionCase{"pdm-project", words("columns export.xlsx "), {}},
        CompletionCase{"pdm-project", words("check 1 export.xlsx --re"), words("--rejects --records")},
        CompletionCase{"pdm-project", words("check 1 export.xlsx --rejects e"), words("export.xlsx")},
        CompletionCase{"pdm-project", words("export 1 x.json --s"), words("--server")},
        CompletionCase{"pdm-project", words("import p"), words("projects.sqlite")},
        CompletionCase{"pdm-project", words("match export.xlsx --"),
                       words("--embedded --server --user --ca-cert --sheet --json")}));

} // namespace
