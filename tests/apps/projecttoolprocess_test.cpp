/*
 * Starts pdm-project as a child process and checks its sheets and columns commands on sample
 * workbooks. runTool() sets the language, runs the program to its end and returns exit code and
 * both output streams as a ToolRun; workbook() turns a sample's name into its full path. The tests
 * are tables of cases, each run in a process of its own. Results are expected on standard output
 * with code 0, failures on standard error with code 1, and wrong usage gives code 2.
 */
#include "testsupport.h"

#include <QProcess>

namespace {

struct ToolRun
{
    // Stays -1 when the program did not start or did not end in time, a value no test here
    // expects.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end. The language defaults to English, so that expected messages do not
// depend on the machine's settings.
ToolRun runTool(const QStringList &arguments, const QString &language = QStringLiteral("en"))
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PDM_LANGUAGE"), language);
    // Needs neither a display nor a login.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(PDM_PROJECT_EXECUTABLE), arguments);
    ToolRun run;
    // Covers a failed start as well as 30 seconds without an end. The caller then gets the default
    // ToolRun, and its check of the exit code fails.
    if (!tool.waitForFinished(30000))
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

QString workbook(const char *name)
{
    // The macro has to be a string literal, since it is joined with "/" at compile time.
    return QStringLiteral(PDM_TEMPLATE_WORKBOOKS "/") + QString::fromUtf8(name);
}

TEST(ProjectToolProcessTest, ListsTheSheetsInTabOrder)
{
    // Hidden and empty sheets are listed like others, and a CSV file counts as one sheet named
    // after the file: gb18030.csv gives "gb18030".
    const QList<std::pair<const char *, const char *>> cases = {
        {"hidden_sheet.xls", "Visible\nHidden\nLast\n"},
        {"openpyxl.xlsx", "物料\nHidden\nEmpty\n"},
        {"biff7_book.xls", "物料清单\n空表\n"},
        {"gb18030.csv", "gb18030\n"},
    };
    for (const auto &[file, lines] : cases) {
        SCOPED_TRACE(file);
        const ToolRun run = runTool({QStringLiteral("sheets"), workbook(file)});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QString::fromUtf8(lines));
    }
}

struct Columns
{
    const char *file;
    const char *sheet;
    const char *lines;
};

TEST(ProjectToolProcessTest, ListsTheColumnsTheWindowOffersTrimmedAndEachOnce)
{
    // A column without a heading is named F and its position counted from 1, so the blanks at
    // positions 2 and 4 of "Gaps" become F2 and F4. Numbers, dates and truth values in the heading
    // row are turned into text. A sheet without cells prints nothing and is still a success.
    const QList<Columns> cases = {
        {"headers.xls", "Padded", "Code\nName\n"},
        {"headers.xls", "Gaps", "Code\nF2\nName\nF4\nUnit\n"},
        {"two_sheets.xls", "物料", "物料编码\n物料名称\n"},
        {"no_cells.xls", "Empty", ""},
        {"biff5_cp950.xls", "零件清單", "料號\n品名\n規格\n"},
        {"openpyxl.xlsx", "物料",
         "物料编码\n2024\n1.5\n2024-05-01\nF5\n2024-05-01 13:45:30\nTRUE\n2023-03-15\n名称\n"},
        {"tabs.csv", "tabs", "Code\nName,Short\nUnit\n"},
    };
    for (const Columns &c : cases) {
        SCOPED_TRACE(c.sheet);
        const ToolRun run =
            runTool({QStringLiteral("columns"), workbook(c.file), QString::fromUtf8(c.sheet)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.lines));
    }
}

struct Failure
{
    // The value for PDM_LANGUAGE, which selects the wording of the message.
    const char *language;
    QStringList arguments;
    const char *message;
};

TEST(ProjectToolProcessTest, TellsAFailureAsTheWindowDoesInTheUsersLanguage)
{
    const QList<Failure> cases = {
        {"chs",
         {QStringLiteral("columns"), workbook("two_sheets.xls"), QStringLiteral("Routing")},
         "模板文件中没有该工作表！"},
        {"en",
         {QStringLiteral("columns"), workbook("two_sheets.xls"), QStringLiteral("Routing")},
         "The template file has no such worksheet."},
        {"chs", {QStringLiteral("sheets"), workbook("password.xls")}, "模板文件有密码保护，无法读取！"},
        {"en",
         {QStringLiteral("sheets"), workbook("password.xls")},
         "The template file is password-protected and cannot be read."},
        {"en",
         {QStringLiteral("sheets"), workbook("biff5_unknown_code_page.xls")},
         "The code page of the template file is not recognised; save it from Excel as an Excel 97-2003 "
         "workbook."},
    };
    for (const Failure &c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = runTool(c.arguments, QString::fromLatin1(c.language));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        // The program name in front stays the same in both languages; the message after it is
        // translated.
        EXPECT_EQ(run.err, QStringLiteral("pdm-project: %1\n").arg(QString::fromUtf8(c.message)));
    }
}

TEST(ProjectToolProcessTest, AnswersUsageErrorsWithTheUsage)
{
    // In turn: no command, export without its arguments, sheets without a file, and columns
    // without a sheet.
    const QList<QStringList> wrong = {
        {},
        {QStringLiteral("export")},
        {QStringLiteral("sheets")},
        {QStringLiteral("columns"), workbook("two_sheets.xls")},
    };
    for (const QStringList &arguments : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: pdm-project")));
    }
    // Help that was asked for is a result, so it goes to standard output with code 0, while the
    // usage after an error goes to standard error.
    const ToolRun help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("columns FILE SHEET")));
}

} // namespace
