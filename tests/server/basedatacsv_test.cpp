/*
 * Feeds small CSV texts to parseBaseDataCsv and checks the entries it returns or the error it
 * raises. Both tests walk a table of cases, and the trace names the case that failed. The kind
 * passed along decides which columns are allowed or required, and the file name is there for the
 * error text.
 */
#include "server/basedatacsv.h"
#include "testsupport.h"

using server::BaseDataEntry;
using server::BaseDataKind;
using server::parseBaseDataCsv;

namespace {

// Flattens entries into lists of text, so that a whole file is compared in one step and a mismatch
// prints readably.
QList<QStringList> entriesOf(const QList<BaseDataEntry> &entries)
{
    QList<QStringList> rows;
    for (const BaseDataEntry &entry : entries)
        rows.append({QString::number(entry.classId), entry.number, entry.name});
    return rows;
}

struct GoodFile
{
    const char *name;
    BaseDataKind kind;
    QByteArray content;
    QList<QStringList> expected;
};

TEST(BaseDataCsvTest, ReadsHeaderNamedColumnsAndQuotedFields)
{
    // Columns are found by their header names, and a missing class column gives class 0. The
    // byte-order mark is a literal of its own because the F of FName is a hex digit and would
    // otherwise be read as part of the last escape.
    const QList<GoodFile> files = {
        {"plain",
         BaseDataKind::Unit,
         "FNumber,FName\nPCS,个\nKG,千克\n",
         {{"0", "PCS", "个"}, {"0", "KG", "千克"}}},
        {"columns in another order, byte-order mark, CR LF",
         BaseDataKind::Account,
         "\xEF\xBB\xBF"
         "FName,FNumber\r\n原材料,1403\r\n",
         {{"0", "1403", "原材料"}}},
        {"quoted commas, quotes and line breaks",
         BaseDataKind::BomGroup,
         "FNumber,FName\n01.01,\"电机, 成品\"\n01.02,\"带\"\"引号\"\"的\n名称\"\n",
         {{"0", "01.01", "电机, 成品"}, {"0", "01.02", "带\"引号\"的\n名称"}}},
        {"submessage classes",
         BaseDataKind::Submessage,
         "FTypeID,FNumber,FName\n210,ZH,组合件\n3,YCL,原材料\n",
         {{"210", "ZH", "组合件"}, {"3", "YCL", "原材料"}}},
        {"items without a class column",
         BaseDataKind::Item,
         "FNumber,FName\n1.01.001,螺栓\n",
         {{"0", "1.01.001", "螺栓"}}},
        {"header only", BaseDataKind::Unit, "FNumber,FName\n", {}},
    };
    for (const GoodFile &file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(entriesOf(parseBaseDataCsv(file.content, file.kind, QStringLiteral("test.csv"))),
                  file.expected);
    }
}

struct BadFile
{
    const char *name;
    BaseDataKind kind;
    QByteArray content;
    // Text that must occur in the error description: a column, a number, a line or the file name.
    const char *mentions;
};

TEST(BaseDataCsvTest, RefusesBadFilesNamingTheLine)
{
    const QList<BadFile> files = {
        {"no name column", BaseDataKind::Unit, "FNumber\nPCS\n", "FName"},
        {"unknown column", BaseDataKind::Unit, "FNumber,FName,FColour\nPCS,个,红\n", "FColour"},
        {"short row", BaseDataKind::Unit, "FNumber,FName\nPCS,个\nKG\n", "3"},
        {"empty number", BaseDataKind::Unit, "FNumber,FName\n,个\n", "2"},
        {"class that is no number", BaseDataKind::Submessage, "FTypeID,FNumber,FName\nabc,ZH,组合件\n", "2"},
        {"number twice in one class", BaseDataKind::Unit, "FNumber,FName\nPCS,个\nPCS,件\n", "PCS"},
        {"empty file", BaseDataKind::Unit, "", "test.csv"},
    };
    for (const BadFile &file : files) {
        SCOPED_TRACE(file.name);
        try {
            parseBaseDataCsv(file.content, file.kind, QStringLiteral("test.csv"));
            ADD_FAILURE() << "accepted";
        } catch (const automation::AutomationError &failure) {
            EXPECT_EQ(failure.number(), 5);
            EXPECT_TRUE(failure.description().contains(QString::fromUtf8(file.mentions)))
                << failure.description().toStdString();
        }
    }
}

} // namespace
