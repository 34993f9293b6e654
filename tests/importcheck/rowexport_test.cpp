/*
 * Checks real CSV text end to end: a small sheet is written, checkFile reports on it, and
 * exportRows splits the same sheet into a rejects file and a records file. The export takes the
 * path, sheet name and setup that the check took, together with its report. Rejects are read back
 * through the template reader, and records as one JSON object a line. The tests also cover a
 * cancelled export and a records path that cannot be written.
 */
#include "checkfixtures.h"
#include "importcheck/rowexport.h"
#include "templates/templatereader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace importcheck;

namespace {

class RowExportTest : public testing::Test
{
protected:
    // Puts the seven-column header in front, so the first line of `text` is row 2 of the sheet.
    // The file closes when this returns, which puts its bytes on disk before a check reads them.
    QString writeExport(const QByteArray &text)
    {
        const QString path = folder.filePath(QStringLiteral("items.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("代码,名称,单位,属性,安全库存,启用日期,批次\n" + text);
        return path;
    }

    QList<QJsonObject> recordsIn(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QJsonObject> records;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The newline after the last record leaves an empty last piece, which is no record. A
            // line that is not JSON still counts, as an empty object.
            if (!line.isEmpty())
                records.append(QJsonDocument::fromJson(line).object());
        }
        return records;
    }

    QTemporaryDir folder;
    const CheckSetup setup = checkfixtures::itemSetup();
};

TEST_F(RowExportTest, WritesTheRejectedRowsAsReadWithTheirReasonsAndTheOthersAsRecords)
{
    // Row 2 is good. Row 3 has a faulty number, and row 5 repeats the key of row 2, so these two
    // are rejected. Row 4 stays a record: its unit name resolves to a code, and ZZ does not reject
    // it.
    const QString path = writeExport("1.01.001,螺栓,PCS,WG,10,2024/1/31,是\n"
                                     "1.01.002,螺母,千克,WG,十,2024-01-31,否\n"
                                     "1.01.003,垫圈,千克,ZZ,,,\n"
                                     "1.01.001,螺栓,PCS,WG,1,,\n");
    const Report report = checkFile(path, QStringLiteral("items"), setup);
    // Both rounds write the same records path, so two records in the second round also show that
    // the file is replaced, not added to.
    for (const char *suffix : {"xlsx", "csv"}) {
        SCOPED_TRACE(suffix);
        const QString rejects = folder.filePath(QStringLiteral("rejects.") + QString::fromLatin1(suffix));
        const QString records = folder.filePath(QStringLiteral("records.jsonl"));
        const ExportCounts counts =
            exportRows(path, QStringLiteral("items"), setup, report, {rejects, false, records});
        EXPECT_TRUE(counts.completed);
        EXPECT_EQ(counts.rejectedRows, 2);
        EXPECT_EQ(counts.records, 2);

        const QString sheet = templates::sheetNames(rejects).first();
        EXPECT_EQ(templates::headerNames(rejects, sheet),
                  checkfixtures::itemHeader + QStringList{QStringLiteral("错误原因")});
        const QList<QStringList> rows = templates::dataRows(rejects, sheet, 10);
        // Stops here on a wrong count, since the lines below index both rows.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.at(0).mid(0, 7),
                  QString::fromUtf8("1.01.002,螺母,千克,WG,十,2024-01-31,否").split(u','))
            << "the cells exactly as read";
        // The letters are sheet columns: C is the unit, third in the header, and E the safety
        // stock, fifth. Two findings share the one cell, a line each.
        EXPECT_EQ(rows.at(0).at(7), QStringLiteral("C：千克 → KG\nE：“十”不是数字。"));
        EXPECT_EQ(rows.at(1).at(7), QStringLiteral("A：导入关键字“1.01.001”与第 2 行重复。"));

        const QList<QJsonObject> lines = recordsIn(records);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.at(0).value(QStringLiteral("FUseDate")).toString(), QStringLiteral("2024-01-31"));
        EXPECT_EQ(lines.at(0).value(QStringLiteral("FSecInv")).toDouble(), 10.0) << "numbers as numbers";
        EXPECT_EQ(lines.at(0).value(QStringLiteral("FBatchManager")).toDouble(), 1.0);
        EXPECT_EQ(lines.at(0).value(QStringLiteral("FQtyDecimal")).toDouble(), 2.0) << "the default applied";
        EXPECT_EQ(lines.at(1).value(QStringLiteral("FUnitID")).toString(), QStringLiteral("KG"))
            << "the code resolved";
        // A key left out would read as undefined, for which isNull() is false, so the record must
        // hold the key with a null.
        EXPECT_TRUE(lines.at(1).value(QStringLiteral("FSecInv")).isNull()) << "an empty cell";
    }
}

TEST_F(RowExportTest, AppliesTheCodesNamesResolvedToWhenAsked)
{
    const QString path = writeExport("1.01.002,螺母,千克,WG,十,2024-01-31,否\n");
    const Report report = checkFile(path, QStringLiteral("items"), setup);
    const QString rejects = folder.filePath(QStringLiteral("rejects.csv"));
    exportRows(path, QStringLiteral("items"), setup, report, {rejects, true, {}});
    const QList<QStringList> rows = templates::dataRows(rejects, QStringLiteral("rejects"), 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).at(2), QStringLiteral("KG"));
}

TEST_F(RowExportTest, ACancelledExportLeavesNoFilesAndKeepsAnEarlierOne)
{
    const QString path = writeExport("1.01.002,螺母,PCS,WG,十,2024-01-31,否\n");
    const Report report = checkFile(path, QStringLiteral("items"), setup);
    const QString rejects = folder.filePath(QStringLiteral("rejects.xlsx"));
    const QString records = folder.filePath(QStringLiteral("records.jsonl"));
    QFile earlier(records);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\n");
    earlier.close();
    CheckOptions cancel;
    // Only the export is given this, so the report it works from is complete.
    cancel.cancelled = [] { return true; };
    const ExportCounts counts =
        exportRows(path, QStringLiteral("items"), setup, report, {rejects, false, records}, cancel);
    EXPECT_FALSE(counts.completed);
    EXPECT_FALSE(QFile::exists(rejects));
    // Opening by name again reads what stands at the path now, even if the export had put another
    // file there.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier\n"));
    // The two are items.csv and the earlier records; hidden files are listed so that a leftover
    // with a dot name would count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no part file left";
}

TEST_F(RowExportTest, ARecordsFileThatCannotBeWrittenRaises)
{
    const QString path = writeExport("1.01.001,螺栓,PCS,WG,10,2024/1/31,是\n");
    const Report report = checkFile(path, QStringLiteral("items"), setup);
    // The row is a good one, so there is a record to write, and no rejects file is asked for.
    EXPECT_AUTOMATION_ERROR(
        exportRows(path, QStringLiteral("items"), setup, report,
                   {{}, false, folder.filePath(QStringLiteral("no/such/folder/records.jsonl"))}),
        automation::error::GenericFailure);
}

} // namespace
