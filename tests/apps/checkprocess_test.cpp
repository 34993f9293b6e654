/*
 * Runs the pdm-project tool as a process of its own and checks what a script calling its check
 * command would see: exit code, both output streams and the files written. Small import files are
 * written for each test and checked against the demo projects in the suite's database. The exit
 * code is 0 without faults, 1 for faults or input that cannot be read, and 2 for wrong usage.
 * Files the tool writes are read back and compared with rejectedRows or with records spelled out
 * in the test.
 */
#include "embeddedtoolsuite.h"
#include "templates/templatereader.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>

namespace {

// An export for the demo item project (物料导入-标准件, id 1): rows 2 and 7 are clean, row 3
// lacks its required name, row 4 names its unit (个, taken as PCS) and gives a weight that is no
// number, row 5 repeats the key of row 2 and row 6 has a unit that is no code.
const char *const faultyExport = "物料编码,物料名称,规格,单位,重量,备注\n"
                                 "1.05.0101,螺栓 M6,M6×20,PCS,0.01,\n"
                                 "1.05.0102,,M6,PCS,0.02,\n"
                                 "1.05.0103,垫圈,Φ6,个,abc,\n"
                                 "1.05.0101,螺栓 M6 长,,PCS,,\n"
                                 "1.05.0104,弹簧,,XYZ,1.5,\n"
                                 "1.05.0105,卡簧,,KG,3,外购\n";

// Clean but for a unit given by its name, which only warns.
const char *const cleanExport = "物料编码,物料名称,规格,单位,重量,备注\n"
                                "1.05.0101,螺栓 M6,M6×20,PCS,0.01,\n"
                                "1.05.0103,垫圈,Φ6,个,2.5,镀锌\n";

// The rows of faultyExport that the import rejects, as written out: the cells as read (with the
// unit's name), then the reasons, one a line, each after its column's letter.
const QList<QStringList> rejectedRows = {
    {QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("规格"), QStringLiteral("单位"),
     QStringLiteral("重量"), QStringLiteral("备注"), QStringLiteral("Reasons")},
    {QStringLiteral("1.05.0102"), QString(), QStringLiteral("M6"), QStringLiteral("PCS"),
     QStringLiteral("0.02"), QString(), QStringLiteral("B: \"物料名称\" is required and must not be empty.")},
    {QStringLiteral("1.05.0103"), QStringLiteral("垫圈"), QStringLiteral("Φ6"), QStringLiteral("个"),
     QStringLiteral("abc"), QString(), QStringLiteral("D: 个 → PCS\nE: \"abc\" is no number.")},
    {QStringLiteral("1.05.0101"), QStringLiteral("螺栓 M6 长"), QString(), QStringLiteral("PCS"), QString(),
     QString(), QStringLiteral("A: The import key \"1.05.0101\" repeats that of row 2.")},
    {QStringLiteral("1.05.0104"), QStringLiteral("弹簧"), QString(), QStringLiteral("XYZ"),
     QStringLiteral("1.5"), QString(),
     QStringLiteral("D: \"XYZ\" is no code of \"基本计量单位\"; the nearest codes: G, JIAN, PCS.")},
};

// Runs the tool through the suite's run(). Tests that need another project or a wrong command line
// call run() themselves.
class CheckProcessTest : public EmbeddedToolSuite
{
protected:
    // "check 1 FILE" with the options, on the suite's database.
    static ToolRun check(const QString &file, const QStringList &options = {})
    {
        // The options follow the file, so a test can add any of them without repeating the
        // command.
        return run(QStringList{QStringLiteral("check"), QStringLiteral("1"), file} + options);
    }
};

// Text that is no JSON fails the test but does not end it: the empty object returned then fails
// the comparisons that follow. This also shows that a JSON report has nothing else printed around
// it.
QJsonObject parsedObject(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// The rows of a workbook's first sheet as /usr/bin/python3's openpyxl reads them, each cell as
// its text ("" for none).
QList<QStringList> openpyxlRows(const QString &file)
{
    // The script gets the file as its argument and prints the rows as JSON, which carries empty
    // cells, line breaks and Chinese text through the pipe unharmed. None becomes "", so the
    // result can be compared directly with rejectedRows.
    const ToolRun python = runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys, openpyxl\n"
                        "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                        "rows = book[book.sheetnames[0]].iter_rows(values_only=True)\n"
                        "print(json.dumps([['' if c is None else str(c) for c in row] for row in rows]))\n"),
         file},
        QProcessEnvironment::systemEnvironment());
    // When Python or openpyxl fails, its own message is shown. The output is then no JSON and the
    // function returns no rows.
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.out.toUtf8()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

// The header and the data rows of a file's only sheet through the project's own reader.
QList<QStringList> templateRows(const QString &file)
{
    // value(0) gives an empty name instead of failing when the file has no sheet. The header is
    // put in front of the data because rejectedRows starts with its header too.
    const QString sheet = templates::sheetNames(file).value(0);
    return QList<QStringList>{templates::headerNames(file, sheet)} + templates::dataRows(file, sheet, 100);
}

TEST_F(CheckProcessTest, AFileWithFaultsExitsWithOneAndNamesEachFaultByRowAndColumn)
{
    // A CSV file has no sheet names of its own; the report takes the file's name without its
    // ending, here "faults".
    const ToolRun run = check(written(QStringLiteral("faults.csv"), faultyExport));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QString());
    // The whole report is compared, so its order and wording are fixed here. Rows are numbered as
    // in the file, with the header as row 1. Rows 3 to 6 have faults, which leaves 2 of the 6
    // without. Row 4 has a warning and a fault and counts once, as a row with faults. For the
    // repeated key only the later row, 5, is at fault.
    EXPECT_EQ(run.out, QStringLiteral(
                           "Sheet: faults\n"
                           "Rows read: 6\n"
                           "Rows without fault: 2\n"
                           "Rows with faults: 4\n"
                           "Warnings: 1\n"
                           "By cause:\n"
                           "  Required field empty: 1\n"
                           "  Not a number: 1\n"
                           "  Unknown code: 1\n"
                           "  Code taken by name: 1\n"
                           "  Key repeated: 1\n"
                           "Faults found:\n"
                           "  row 3, column B (物料名称), field 物料名称: \"物料名称\" is required and must "
                           "not be empty.\n"
                           "  row 4, column E (重量), field 毛重: \"abc\" is no number.\n"
                           "  row 5, column A (物料编码), field 物料代码: The import key \"1.05.0101\" "
                           "repeats that of row 2.\n"
                           "  row 6, column D (单位), field 基本计量单位: \"XYZ\" is no code of "
                           "\"基本计量单位\"; the nearest codes: G, JIAN, PCS.\n"
                           "Warnings found:\n"
                           "  row 4, column D (单位), field 基本计量单位: 个 → PCS\n"));
}

TEST_F(CheckProcessTest, AFileWithWarningsOnlyExitsWithZero)
{
    const ToolRun run = check(written(QStringLiteral("clean.csv"), cleanExport));

    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // A row that has only a warning counts as without fault: both rows pass although one of them
    // is warned about, and the exit code stays 0.
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("Rows read: 2\nRows without fault: 2\nRows with faults: 0\nWarnings: 1\n")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Faults found:")));
}

TEST_F(CheckProcessTest, ListsTwentyFaultsAndCountsTheRest)
{
    QByteArray rows = "物料编码,物料名称,规格,单位,重量,备注\n";
    // Each row lacks its name, and the keys run from 1.05.0 to 1.05.24 without repeating, so there
    // is exactly one fault a row.
    for (int row = 0; row < 25; ++row)
        rows += "1.05." + QByteArray::number(row) + ",,,PCS,,\n";
    const ToolRun run = check(written(QStringLiteral("many.csv"), rows));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.count(QStringLiteral("is required and must not be empty.")), 20);
    // The 25 rows are rows 2 to 26 of the file. The first 20 faults end at row 21, so row 22 must
    // not be listed, and 25 - 20 leaves the 5 that are only counted.
    EXPECT_TRUE(run.out.contains(QStringLiteral("  row 21, column B (物料名称)")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("  row 22, column B")));
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("  5 more faults not listed.\n"))) << run.out.toStdString();
}

TEST_F(CheckProcessTest, EveryRowIsReadFarPastThePreviewsRows)
{
    QByteArray rows = "物料编码,物料名称,规格,单位,重量,备注\n";
    // The loop counts as the file does, from row 2, so 2 to 2501 makes 2500 rows and the row
    // without a name is reported under the same number, 2400. It lies near the end, so a check
    // that stopped early would miss it.
    for (int row = 2; row <= 2501; ++row)
        rows += "1.05." + QByteArray::number(row) + (row == 2400 ? ",,,PCS,,\n" : ",螺钉,,PCS,,\n");
    const ToolRun run = check(written(QStringLiteral("long.csv"), rows));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("Rows read: 2500\nRows without fault: 2499\nRows with faults: 1\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  row 2400, column B (物料名称)")));
}

TEST_F(CheckProcessTest, TheJsonReportCountsEachCauseAndDescribesEachFault)
{
    const ToolRun run =
        check(written(QStringLiteral("faults.csv"), faultyExport), {QStringLiteral("--json")});

    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject report = parsedObject(run.out.toUtf8());
    EXPECT_EQ(report[QStringLiteral("project")], 1);
    EXPECT_EQ(report[QStringLiteral("sheet")], QStringLiteral("faults"));
    // "faults" leaves the warning out: 4 faults and 1 warning, which together make the 5 entries
    // of the list checked below.
    EXPECT_EQ(report[QStringLiteral("summary")].toObject(),
              (QJsonObject{{QStringLiteral("rowsRead"), 6},
                           {QStringLiteral("rowsWithoutFault"), 2},
                           {QStringLiteral("rowsWithFaults"), 4},
                           {QStringLiteral("faults"), 4},
                           {QStringLiteral("warnings"), 1},
                           {QStringLiteral("cancelled"), false}}));
    const QJsonObject byCause = report[QStringLiteral("byCause")].toObject();
    // Causes that did not occur are listed too, so a script can read a count without first asking
    // whether it is there.
    EXPECT_EQ(byCause.size(), 13);
    // The last three causes do not occur in the file. Their 0 has to be written out: a missing
    // entry would be undefined and not equal to 0.
    const QList<std::pair<const char *, int>> counts = {
        {"required-empty", 1}, {"not-number", 1},     {"unknown-code", 1}, {"resolved-by-name", 1},
        {"duplicate-key", 1},  {"missing-column", 0}, {"out-of-range", 0}, {"cycle", 0},
    };
    for (const auto &[cause, count] : counts) {
        SCOPED_TRACE(cause);
        EXPECT_EQ(byCause[QString::fromLatin1(cause)][QStringLiteral("count")], count);
    }
    EXPECT_EQ(byCause[QStringLiteral("resolved-by-name")].toObject(),
              (QJsonObject{{QStringLiteral("count"), 1},
                           {QStringLiteral("caption"), QStringLiteral("Code taken by name")},
                           {QStringLiteral("warning"), true}}));

    const QJsonArray faults = report[QStringLiteral("faults")].toArray();
    // Ends the test on a wrong count, because the entries are taken by index below. They follow
    // the rows, and the columns within a row: row 3, row 4 column D, row 4 column E, row 5, row 6.
    ASSERT_EQ(faults.size(), 5);
    // Warnings stand among the faults and are told apart by "warning". The column is counted from
    // 0, so 3 goes with the letter D. "code" holds what the name 个 was resolved to.
    EXPECT_EQ(faults[1].toObject(),
              (QJsonObject{{QStringLiteral("row"), 4},
                           {QStringLiteral("column"), 3},
                           {QStringLiteral("columnLetter"), QStringLiteral("D")},
                           {QStringLiteral("columnName"), QStringLiteral("单位")},
                           {QStringLiteral("field"), 8},
                           {QStringLiteral("fieldCaption"), QStringLiteral("基本计量单位")},
                           {QStringLiteral("fieldKey"), QStringLiteral("FUnitID")},
                           {QStringLiteral("cause"), QStringLiteral("resolved-by-name")},
                           {QStringLiteral("warning"), true},
                           {QStringLiteral("text"), QStringLiteral("个 → PCS")},
                           {QStringLiteral("code"), QStringLiteral("PCS")}}));
    EXPECT_EQ(faults[2][QStringLiteral("cause")], QStringLiteral("not-number"));
    EXPECT_EQ(faults[2][QStringLiteral("warning")], false);
    // QJsonValue() is a JSON null, so the key has to be there without a value. A key left out
    // would be undefined and fail this.
    EXPECT_EQ(faults[2][QStringLiteral("code")], QJsonValue());
    EXPECT_EQ(faults[2][QStringLiteral("fieldKey")], QStringLiteral("FGrossWeight"));
    EXPECT_EQ(report[QStringLiteral("faultsNotListed")], 0);
}

TEST_F(CheckProcessTest, TheJsonReportNamesFileFaultsWithoutAColumn)
{
    // The sheet lacks the column 重量, which the project maps to the field FGrossWeight. The one
    // data row is otherwise complete, so this is the only fault.
    const ToolRun run = check(
        written(QStringLiteral("no_weight.csv"), "物料编码,物料名称,规格,单位,备注\n1.05.1,螺母,,PCS,\n"),
        {QStringLiteral("--json")});

    EXPECT_EQ(run.exitCode, 1);
    const QJsonArray faults = parsedObject(run.out.toUtf8())[QStringLiteral("faults")].toArray();
    ASSERT_EQ(faults.size(), 1);
    const QJsonObject fault = faults[0].toObject();
    // The fault belongs to the file and to no row. 0 cannot be mistaken for one, as the header is
    // row 1.
    EXPECT_EQ(fault[QStringLiteral("row")], 0);
    EXPECT_EQ(fault[QStringLiteral("cause")], QStringLiteral("missing-column"));
    // Without a column there is nothing to say about it, yet the keys stay in the entry as null,
    // so each entry has the same shape.
    for (const char *absent : {"column", "columnLetter", "columnName", "code"})
        EXPECT_EQ(fault[QString::fromLatin1(absent)], QJsonValue()) << absent;
    EXPECT_EQ(fault[QStringLiteral("fieldKey")], QStringLiteral("FGrossWeight"));
    EXPECT_EQ(fault[QStringLiteral("text")],
              QStringLiteral("The mapped column \"重量\" is not in the sheet (field \"毛重\")."));
}

TEST_F(CheckProcessTest, RecordsHoldTheAcceptedRowsWithDefaultsCodesAndNumbers)
{
    const ToolRun run = check(written(QStringLiteral("faults.csv"), faultyExport),
                              {QStringLiteral("--records"), path(QStringLiteral("records.jsonl"))});

    EXPECT_EQ(run.exitCode, 1);
    // Rows 2 and 7 are the accepted ones. The exit code is still 1, since writing the good rows
    // does not make up for the four with faults.
    EXPECT_TRUE(run.out.endsWith(
        QStringLiteral("2 records written to %1.\n").arg(path(QStringLiteral("records.jsonl")))))
        << run.out.toStdString();
    const QList<QByteArray> lines = read(QStringLiteral("records.jsonl")).split('\n');
    // Each record ends with a line break, so splitting two records gives three parts, the last one
    // empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QByteArray());
    // These fields have no column in the file; their values come from the project and must be in
    // the record all the same.
    const QJsonObject defaults = {
        {QStringLiteral("FParentID"), QStringLiteral("1.05")},
        {QStringLiteral("FErpClsID"), QStringLiteral("WG")},
        {QStringLiteral("FTypeID"), QStringLiteral("YCL")},
        {QStringLiteral("FUnitGroupID"), QStringLiteral("SL")},
        {QStringLiteral("FTrack"), QStringLiteral("JQPJ")},
        {QStringLiteral("FAcctID"), QStringLiteral("1403")},
        {QStringLiteral("FQtyDecimal"), 2},
    };
    QJsonObject first = defaults;
    first.insert(QStringLiteral("FNumber"), QStringLiteral("1.05.0101"));
    first.insert(QStringLiteral("FName"), QStringLiteral("螺栓 M6"));
    first.insert(QStringLiteral("FModel"), QStringLiteral("M6×20"));
    first.insert(QStringLiteral("FUnitID"), QStringLiteral("PCS"));
    // The cell holds the text 0.01, and the record must hold a number.
    first.insert(QStringLiteral("FGrossWeight"), 0.01);
    // An empty cell gives null and does not drop the field, so comparing the whole object fails if
    // the key is missing.
    first.insert(QStringLiteral("FNote"), QJsonValue::Null);
    EXPECT_EQ(parsedObject(lines[0]), first);
    // The second record is row 7 of the file: the four rejected rows between leave no gap and no
    // empty line.
    const QJsonObject last = parsedObject(lines[1]);
    EXPECT_EQ(last[QStringLiteral("FNumber")], QStringLiteral("1.05.0105"));
    EXPECT_EQ(last[QStringLiteral("FGrossWeight")], 3);
    EXPECT_EQ(last[QStringLiteral("FNote")], QStringLiteral("外购"));
}

TEST_F(CheckProcessTest, RecordsTakeTheCodeANameResolvedTo)
{
    // Only the records matter here, so the result of the run is not kept.
    check(written(QStringLiteral("clean.csv"), cleanExport),
          {QStringLiteral("--records"), path(QStringLiteral("clean.jsonl"))});

    const QList<QByteArray> lines = read(QStringLiteral("clean.jsonl")).split('\n');
    ASSERT_EQ(lines.size(), 3);
    // The second row of cleanExport gives its unit as 个. The record must hold the code PCS, since
    // the name only causes a warning.
    EXPECT_EQ(parsedObject(lines[1])[QStringLiteral("FUnitID")], QStringLiteral("PCS"));
    EXPECT_EQ(parsedObject(lines[1])[QStringLiteral("FGrossWeight")], 2.5);
}

TEST_F(CheckProcessTest, RejectedRowsReadBackAsTheRowsWithTheirReasons)
{
    const QString file = written(QStringLiteral("faults.csv"), faultyExport);
    // The file's ending chooses the format, and both must hold the same cells. The reasons of one
    // row contain a line break, so this also covers a cell of two lines in CSV and in the
    // workbook.
    for (const char *name : {"rejected.xlsx", "rejected.csv"}) {
        SCOPED_TRACE(name);
        const QString rejects = path(QString::fromLatin1(name));
        const ToolRun run = check(file, {QStringLiteral("--rejects"), rejects});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.endsWith(QStringLiteral("4 rejected rows written to %1.\n").arg(rejects)))
            << run.out.toStdString();
        EXPECT_EQ(templateRows(rejects), rejectedRows);
    }
    // The workbook is read a second time by a reader that shares no code with the project, so a
    // mistake made alike in the project's writer and reader would still show.
    EXPECT_EQ(openpyxlRows(path(QStringLiteral("rejected.xlsx"))), rejectedRows);
}

TEST_F(CheckProcessTest, RejectedRowsTakeResolvedCodesWhenAsked)
{
    const QString rejects = path(QStringLiteral("resolved.csv"));
    const ToolRun run = check(written(QStringLiteral("faults.csv"), faultyExport),
                              {QStringLiteral("--rejects"), rejects, QStringLiteral("--apply-resolved")});

    EXPECT_EQ(run.exitCode, 1);
    QList<QStringList> expected = rejectedRows;
    // Index 2 is the row of 1.05.0103, as index 0 is the header, and 3 is the unit column: 个
    // becomes PCS. The reason "D: 个 → PCS" stays, and XYZ stays too, because it was not resolved
    // to a code.
    expected[2][3] = QStringLiteral("PCS");
    EXPECT_EQ(templateRows(rejects), expected);
}

TEST_F(CheckProcessTest, TheJsonReportSaysWhatWasWrittenOut)
{
    const ToolRun run =
        check(written(QStringLiteral("faults.csv"), faultyExport),
              {QStringLiteral("--json"), QStringLiteral("--rejects"), path(QStringLiteral("j.csv")),
               QStringLiteral("--records"), path(QStringLiteral("j.jsonl"))});

    // With --json the counts of rows written belong inside the report. A plain line after it, as
    // the text report has, would keep the output from parsing.
    const QJsonObject report = parsedObject(run.out.toUtf8());
    // The 4 rejected rows and the 2 records below add up to the 6 rows read.
    EXPECT_EQ(
        report[QStringLiteral("rejectedRows")].toObject(),
        (QJsonObject{{QStringLiteral("path"), path(QStringLiteral("j.csv"))}, {QStringLiteral("rows"), 4}}));
    EXPECT_EQ(report[QStringLiteral("records")].toObject(),
              (QJsonObject{{QStringLiteral("path"), path(QStringLiteral("j.jsonl"))},
                           {QStringLiteral("rows"), 2}}));
}

TEST_F(CheckProcessTest, ABomCycleFoundAfterTheLastRowRejectsItsRowsInTheFilesWrittenOut)
{
    // Demo BOM project (id 2): rows 2 and 3 link 3.01.0001 and 2.01.0001 both ways.
    const QString file = written(QStringLiteral("bom.csv"), "父项编码,子项编码,用量,损耗率,位号\n"
                                                            "3.01.0001,2.01.0001,1,0,\n"
                                                            "2.01.0001,3.01.0001,2,0,\n"
                                                            "3.01.0001,1.05.0001,4,0,\n");
    // this-> is needed because the variable is named run as well, and inside its own initialiser
    // the plain name already means the variable.
    const ToolRun run = this->run({QStringLiteral("check"), QStringLiteral("2"), file,
                                   QStringLiteral("--rejects"), path(QStringLiteral("bom_rejected.csv")),
                                   QStringLiteral("--records"), path(QStringLiteral("bom.jsonl"))});

    EXPECT_EQ(run.exitCode, 1);
    const QString cycle = QStringLiteral("The BOM structure has a cycle: 3.01.0001 → 2.01.0001 → 3.01.0001.");
    // The cycle closes only with row 3, where it is reported. Row 2 had no fault when it was read,
    // so the tool must go back and reject it too.
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("  row 3, column B (子项编码), field 子项物料代码: ") + cycle))
        << run.out.toStdString();
    const QList<QStringList> rejected = templateRows(path(QStringLiteral("bom_rejected.csv")));
    // The header and rows 2 and 3. Both links of the cycle are rejected, and the first carries the
    // cycle as its reason although the report line checked above names row 3.
    ASSERT_EQ(rejected.size(), 3);
    EXPECT_EQ(rejected[1],
              (QStringList{QStringLiteral("3.01.0001"), QStringLiteral("2.01.0001"), QStringLiteral("1"),
                           QStringLiteral("0"), QString(), QStringLiteral("B: ") + cycle}));
    EXPECT_EQ(rejected[2].first(), QStringLiteral("2.01.0001"));
    const QList<QByteArray> records = read(QStringLiteral("bom.jsonl")).split('\n');
    // One record and the empty part after its line break: only row 4, with the quantity 4, is
    // outside the cycle.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(parsedObject(records[0])[QStringLiteral("FChildItemID")], QStringLiteral("1.05.0001"));
    EXPECT_EQ(parsedObject(records[0])[QStringLiteral("FChildAuxQty")], 4);
}

TEST_F(CheckProcessTest, TheProgressIsShownInPlaceOnATerminalOnly)
{
    const QString file = written(QStringLiteral("clean.csv"), cleanExport);
    QStringList command;
    // script takes the command as a single string for a shell, so each argument is put in single
    // quotes, and a quote inside one is written as '\''. The loop names the database itself, since
    // this call does not go through run(). Each argument is copied first because replace() changes
    // the string it is called on.
    for (const QString &argument :
         {QStringLiteral(PDM_PROJECT_EXECUTABLE), QStringLiteral("check"), QStringLiteral("1"), file,
          QStringLiteral("--embedded"), path(QStringLiteral("projects.sqlite"))})
        command.append(u'\'' + QString(argument).replace(u'\'', QStringLiteral("'\\''")) + u'\'');
    // script(1) runs the tool on a terminal of its own and copies what it shows.
    const ToolRun onTerminal =
        runProgram(QStringLiteral("/usr/bin/script"),
                   {QStringLiteral("-qec"), command.join(u' '), QStringLiteral("/dev/null")},
                   hostToolEnvironment(path(QStringLiteral("data"))));

    EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.out.toStdString();
    // The carriage return goes back to the start of the line and the sequence ending in K clears
    // the rest of it, so each state overwrites the one before.
    const qsizetype shown = onTerminal.out.indexOf(QStringLiteral("\rChecking: 100%\x1b[K"));
    // Searched for after the 100% line, as only a wipe that follows it leaves a clean line for the
    // report.
    const qsizetype wiped = onTerminal.out.indexOf(QStringLiteral("\r\x1b[K"), shown + 1);
    const qsizetype report = onTerminal.out.indexOf(QStringLiteral("Rows read: 2"));
    EXPECT_GE(shown, 0) << onTerminal.out.toStdString();
    // indexOf() gives -1 for text not found, so these two comparisons also fail when the wipe or
    // the report is missing.
    EXPECT_LT(shown, wiped);
    EXPECT_LT(wiped, report);
}

// One way of arriving at a sheet, with the first line the report must then have.
struct SheetChoice
{
    // Shown with a failure, to tell which case it was.
    const char *what;
    QString file;
    QStringList options;
    QString firstLine;
};

TEST_F(CheckProcessTest, TheSheetIsTheOneAskedForElseTheProjectsElseTheFilesOnlyOne)
{
    // The three cases go down the order of choice. The workbook in the last one has several sheets
    // and none with the project's name, so it can be checked only when --sheet names one.
    const QList<SheetChoice> cases = {
        {"the project's among others", demoTemplate("物料清单.xls"), {}, QStringLiteral("Sheet: 物料清单")},
        {"the file's only one",
         written(QStringLiteral("export.csv"), cleanExport),
         {},
         QStringLiteral("Sheet: export")},
        {"asked for",
         demoTemplate("PDM物料导出.xlsx"),
         {QStringLiteral("--sheet"), QStringLiteral("物料导出")},
         QStringLiteral("Sheet: 物料导出")},
    };
    for (const SheetChoice &c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = check(c.file, c.options);
        EXPECT_EQ(run.err, QString());
        // Only the first line is compared, since it names the sheet. The exit code depends on the
        // rows in the file and is left out here.
        EXPECT_EQ(run.out.section(u'\n', 0, 0), c.firstLine);
    }
    // The demo export ends with rows the import refuses.
    EXPECT_EQ(check(demoTemplate("物料清单.xls")).exitCode, 1);
}

TEST_F(CheckProcessTest, AFileOfSeveralSheetsWithoutTheProjectsIsAUsageErrorNamingThem)
{
    const ToolRun run = check(demoTemplate("PDM物料导出.xlsx"));

    // Code 2 and not 1: nothing is wrong with the rows, the caller has to choose. The message
    // lists the sheets so that the next call can name one, and no report is begun.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral(
                           "pdm-project: The file does not have the project's sheet \"物料清单\"; choose one "
                           "of its sheets with --sheet: 物料导出, 说明\n"));
}

TEST_F(CheckProcessTest, AFileThatCannotBeReadExitsWithOneAndSaysWhy)
{
    // Each case has its whole command line, because the last one changes the project instead of
    // the file. The damaged file starts with the bytes of a zip archive but has none behind them.
    const QList<std::pair<QStringList, const char *>> cases = {
        {{QStringLiteral("check"), QStringLiteral("1"),
          written(QStringLiteral("damaged.xlsx"), "PK\x03\x04 no zip")},
         "The template file is damaged and cannot be read."},
        {{QStringLiteral("check"), QStringLiteral("1"), path(QStringLiteral("missing.csv"))},
         "The template file does not exist."},
        {{QStringLiteral("check"), QStringLiteral("1"), demoTemplate("物料清单.xls"),
          QStringLiteral("--sheet"), QStringLiteral("Routing")},
         "The template file has no such worksheet."},
        {{QStringLiteral("check"), QStringLiteral("4711"), written(QStringLiteral("clean.csv"), cleanExport)},
         "There is no project with the id 4711."},
    };
    for (const auto &[arguments, message] : cases) {
        SCOPED_TRACE(message);
        const ToolRun run = this->run(arguments);
        // The command lines are well formed, so these count as failures and give 1, not the 2 of
        // wrong usage. The message goes to the error stream, and nothing is printed that a script
        // could take for a report.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, QStringLiteral("pdm-project: %1\n").arg(QString::fromUtf8(message)));
    }
}

TEST_F(CheckProcessTest, WrongArgumentsExitWithTwoAndTheUsage)
{
    const QString file = written(QStringLiteral("clean.csv"), cleanExport);
    // In order: a project id that is no number, no file, --sheet without its value, an ending that
    // names no format, --apply-resolved without the --rejects it acts on, both outputs going to
    // the same file, and an option that does not exist.
    const QList<QStringList> wrong = {
        {QStringLiteral("check"), QStringLiteral("one"), file},
        {QStringLiteral("check"), QStringLiteral("1")},
        {QStringLiteral("check"), QStringLiteral("1"), file, QStringLiteral("--sheet")},
        {QStringLiteral("check"), QStringLiteral("1"), file, QStringLiteral("--rejects"),
         path(QStringLiteral("r.txt"))},
        {QStringLiteral("check"), QStringLiteral("1"), file, QStringLiteral("--apply-resolved")},
        {QStringLiteral("check"), QStringLiteral("1"), file, QStringLiteral("--rejects"),
         path(QStringLiteral("r.csv")), QStringLiteral("--records"), path(QStringLiteral("r.csv"))},
        {QStringLiteral("check"), QStringLiteral("1"), file, QStringLiteral("--verbose")},
    };
    for (const QStringList &arguments : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolRun run = this->run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        // Two usage texts are accepted, the one that shows the options of check and the one that
        // shows how to reach a server.
        EXPECT_TRUE(run.err.contains(QStringLiteral("--rejects OUT.xlsx|OUT.csv")) ||
                    run.err.contains(QStringLiteral("--server URL --user NAME")))
            << run.err.toStdString();
    }
    // The case with one file for both outputs names r.csv. A command line that is refused must not
    // have created it.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("r.csv"))));
    // Usage that was asked for is an answer and no error: it goes to the normal output with exit
    // code 0, where the runs above print it to the error stream.
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("check ID FILE")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--records OUT.jsonl")));
}

} // namespace
