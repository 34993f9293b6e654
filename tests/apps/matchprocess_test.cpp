/*
 * Runs the match command of pdm-project as a separate process and checks its standard output,
 * standard error and exit code. Each test writes a small CSV file or takes a demo template, passes
 * it through match() or runProgram(), and compares what the process printed. The exit code carries
 * the verdict: 0 when a project fits, 1 when none does or the named sheet is absent, 2 when the
 * command line leaves something open or is wrong. The messages are compared in full, so a changed
 * wording must be changed here too.
 */
#include "embeddedtoolsuite.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class MatchProcessTest : public EmbeddedToolSuite
{
protected:
    // Puts the command word in front, so that the tests list just what follows it.
    static ToolRun match(const QStringList &arguments)
    {
        return run(QStringList{QStringLiteral("match")} + arguments);
    }
};

// The item project's six columns, two of them missing; one routing column; none of the BOM's.
const char *const itemExport = "物料编码,物料名称,规格,单位,工序号\n1.05.0101,螺栓 M6,M6×20,PCS,10\n";

TEST_F(MatchProcessTest, RanksEveryProjectBestFirstNamingTheColumnsItMisses)
{
    const ToolRun run = match({written(QStringLiteral("items.csv"), itemExport)});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // The share is cut, not rounded: 4 of 6 is 66.67 and prints 66, 2 of 7 is 28.57 and prints 28.
    // Routing reaches two because one of the item columns counts for it as well. A project with no
    // match is still listed, last.
    EXPECT_EQ(run.out,
              QStringLiteral(
                  "1\t物料导入-标准件\tItem\t4/6\t66%\tmissing: 重量, 备注\n"
                  "3\t工艺路线导入-机加件\tRouting\t2/7\t28%\tmissing: 工艺路线编码, 工艺路线名称, "
                  "工序, 工作中心, 工时\n"
                  "2\tBOM导入-电机产品\tBOM\t0/5\t0%\tmissing: 父项编码, 子项编码, 用量, 损耗率, 位号\n"));
}

TEST_F(MatchProcessTest, TheJsonDocumentHoldsTheRankingAndTheSheet)
{
    const QString file = written(QStringLiteral("items.csv"), itemExport);
    const ToolRun run = match({file, QStringLiteral("--json")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Text that is no JSON gives an empty object here, so the comparisons below fail without a
    // crash.
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(document.value(QStringLiteral("sheet")).toString(), QStringLiteral("items"));
    EXPECT_EQ(document.value(QStringLiteral("file")).toString(), file);
    EXPECT_TRUE(document.value(QStringLiteral("fits")).toBool());
    EXPECT_EQ(document.value(QStringLiteral("unranked")).toArray().size(), 0);
    const QJsonArray projects = document.value(QStringLiteral("projects")).toArray();
    // Stops the test on a wrong count, before the first entry is read.
    ASSERT_EQ(projects.size(), 3);
    const QJsonObject best = projects.at(0).toObject();
    EXPECT_EQ(best.value(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(best.value(QStringLiteral("name")).toString(), QStringLiteral("物料导入-标准件"));
    // The JSON form gives the type as a number, where the text form prints "Item".
    EXPECT_EQ(best.value(QStringLiteral("type")).toInt(), 0);
    EXPECT_EQ(best.value(QStringLiteral("found")).toInt(), 4);
    EXPECT_EQ(best.value(QStringLiteral("mapped")).toInt(), 6);
    EXPECT_EQ(best.value(QStringLiteral("percent")).toInt(), 66);
    EXPECT_EQ(best.value(QStringLiteral("missing")).toArray(),
              QJsonArray({QStringLiteral("重量"), QStringLiteral("备注")}));
}

TEST_F(MatchProcessTest, ASheetThatFitsNoProjectSaysSoAndExitsWithOne)
{
    const ToolRun run = match({written(QStringLiteral("other.csv"), "甲,乙\n1,2\n")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QString());
    // A CSV file has no sheet names of its own; other.csv is reported as the sheet "other".
    EXPECT_EQ(run.out, QStringLiteral("No project's mapped columns are on the sheet \"other\".\n"));
}

TEST_F(MatchProcessTest, TheSheetIsTheOneAskedForElseTheFilesOnlyOne)
{
    const ToolRun asked =
        match({demoTemplate("物料清单.xls"), QStringLiteral("--sheet"), QStringLiteral("物料清单")});
    EXPECT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    EXPECT_TRUE(asked.out.startsWith(QStringLiteral("1\t物料导入-标准件\tItem\t6/6\t100%\n")))
        << asked.out.toStdString();

    // Without --sheet a file of several sheets is ambiguous, which counts as a usage error (2).
    // Naming a sheet that does not exist, as below, is a failure (1).
    const ToolRun several = match({demoTemplate("PDM物料导出.xlsx")});
    EXPECT_EQ(several.exitCode, 2);
    EXPECT_EQ(several.out, QString());
    EXPECT_EQ(several.err,
              QStringLiteral("pdm-project: The file has several sheets; choose one of them with --sheet: "
                             "物料导出, 说明\n"));

    const ToolRun missing =
        match({demoTemplate("物料清单.xls"), QStringLiteral("--sheet"), QStringLiteral("Routing")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, QStringLiteral("pdm-project: The template file has no such worksheet.\n"));
}

TEST_F(MatchProcessTest, WrongArgumentsExitWithTwo)
{
    const QString file = written(QStringLiteral("items.csv"), itemExport);
    // In turn: no file at all, an option without a file, and --sheet without its value.
    for (const QStringList &arguments :
         QList<QStringList>{{}, {QStringLiteral("--json")}, {file, QStringLiteral("--sheet")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // Calls the program directly, not through match(), so that the command line is spelled out
        // here.
        const ToolRun run = runProgram(QStringLiteral(PDM_PROJECT_EXECUTABLE),
                                       QStringList{QStringLiteral("match")} + arguments,
                                       hostToolEnvironment(path(QStringLiteral("data"))));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
    }
}

} // namespace
