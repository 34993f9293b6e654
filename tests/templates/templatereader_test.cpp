#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using automation::AutomationError;

struct Refusal
{
    const char *what;
    std::function<void()> read;
    const char *description;
};

void expectRefusal(const Refusal &refusal)
{
    SCOPED_TRACE(refusal.what);
    try {
        refusal.read();
        ADD_FAILURE() << "read without error";
    } catch (const AutomationError &error) {
        EXPECT_EQ(error.number(), automation::error::GenericFailure);
        EXPECT_EQ(error.description(), QString::fromUtf8(refusal.description));
        EXPECT_EQ(error.source(), QStringLiteral("TemplateReader"));
    }
}

std::function<void()> sheetsOf(const QString &path)
{
    return [path] { templates::sheetNames(path); };
}

std::function<void()> headerOf(const QString &path, const QString &sheet)
{
    return [path, sheet] { templates::headerNames(path, sheet); };
}

TEST(TemplateReaderTest, RefusesWhatItCannotReadSayingWhy)
{
    const char *missing = "模板文件不存在！";
    const char *notWorkbook = "模板文件不是Excel 97-2003工作簿！";
    const char *password = "模板文件有密码保护，无法读取！";
    const char *damaged = "模板文件已损坏，无法读取！";
    const char *noSheet = "模板文件中没有该工作表！";
    const QList<Refusal> refusals = {
        {"missing file", sheetsOf(workbook("missing.xls")), missing},
        {"missing file, header", headerOf(workbook("missing.xls"), QStringLiteral("BOM")), missing},
        {"a folder", sheetsOf(QStringLiteral(PDM_TEMPLATE_WORKBOOKS)), "无法打开模板文件！"},
        {"text named .xls", sheetsOf(workbook("text_file.xls")), notWorkbook},
        {"compound file without a workbook", sheetsOf(workbook("no_workbook_stream.xls")), notWorkbook},
        {"password flag", sheetsOf(workbook("password.xls")), password},
        {"password flag, header", headerOf(workbook("password.xls"), QStringLiteral("Secret")), password},
        {"truncated", sheetsOf(workbook("truncated.xls")), damaged},
        {"truncated, header", headerOf(workbook("truncated.xls"), QStringLiteral("BOM")), damaged},
        {"garbage after the signature", sheetsOf(workbook("garbage.xls")), damaged},
        {"unknown sheet", headerOf(workbook("two_sheets.xls"), QStringLiteral("Routing")), noSheet},
        {"sheet name in other case", headerOf(workbook("two_sheets.xls"), QStringLiteral("bom")), noSheet},
        {"sheet name with a blank", headerOf(workbook("two_sheets.xls"), QStringLiteral("BOM ")), noSheet},
        {"empty sheet name", headerOf(workbook("two_sheets.xls"), QString()), noSheet},
    };
    for (const Refusal &refusal : refusals)
        expectRefusal(refusal);
}

TEST(TemplateReaderTest, RefusesAFileLargerThanItReadsWithoutReadingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("huge.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    // Sparse: the file takes no room on disk.
    ASSERT_TRUE(file.resize(templates::maxTemplateFileSize + 1));
    file.close();
    expectRefusal({"over the size limit", sheetsOf(path), "模板文件太大，无法读取！"});
}

struct SheetList
{
    const char *file;
    QStringList sheets;
};

TEST(TemplateReaderTest, ListsWorksheetsInTabOrderHiddenOnesIncluded)
{
    const QList<SheetList> cases = {
        {"two_sheets.xls", {QStringLiteral("物料"), QStringLiteral("BOM")}},
        {"hidden_sheet.xls", {QStringLiteral("Visible"), QStringLiteral("Hidden"), QStringLiteral("Last")}},
        {"headers.xls",
         {QStringLiteral("Padded"), QStringLiteral("Gaps"), QStringLiteral("Values"),
          QStringLiteral("BlankFirstRow")}},
        {"no_cells.xls", {QStringLiteral("Empty"), QStringLiteral("Data")}},
        {"declared_huge.xls", {QStringLiteral("Huge")}},
        {"mini_stream.xls", {QStringLiteral("Small")}},
        {"large_sectors.xls", {QStringLiteral("Small")}},
    };
    for (const SheetList &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(templates::sheetNames(workbook(c.file)), c.sheets);
    }
}

struct Header
{
    const char *file;
    const char *sheet;
    QStringList names;
};

class HeaderNamesTest : public ::testing::TestWithParam<Header>
{
};

TEST_P(HeaderNamesTest, NamesTheFirstRowsCells)
{
    const Header &header = GetParam();
    EXPECT_EQ(templates::headerNames(workbook(header.file), QString::fromUtf8(header.sheet)), header.names);
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, HeaderNamesTest,
    ::testing::Values(
        Header{"headers.xls",
               "Padded",
               {QStringLiteral(" Code "), QStringLiteral("Name"), QStringLiteral("Code")}},
        Header{"headers.xls",
               "Gaps",
               {QStringLiteral("Code"), QStringLiteral("F2"), QStringLiteral("Name"), QStringLiteral("F4"),
                QStringLiteral("Unit")}},
        Header{"headers.xls",
               "Values",
               {QStringLiteral("2024"), QStringLiteral("1.5"), QStringLiteral("-0.25"),
                QStringLiteral("1e+20"), QStringLiteral("2024-05-01"), QStringLiteral("1999-12-31"),
                QStringLiteral("2024-05-01 13:45:30"), QStringLiteral("08:30:00"),
                QStringLiteral("123456789")}},
        Header{"headers.xls", "BlankFirstRow", {}},
        Header{"booleans.xls",
               "Flags",
               {QStringLiteral("Code"), QStringLiteral("TRUE"), QStringLiteral("FALSE")}},
        Header{
            "indexed.xls", "Ordered", {QStringLiteral("Code"), QStringLiteral("F2"), QStringLiteral("42")}},
        Header{"indexed.xls", "StartsLater", {}},
        Header{"two_sheets.xls",
               "BOM",
               {QStringLiteral("父项"), QStringLiteral("子项"), QStringLiteral("用量")}},
        Header{"hidden_sheet.xls", "Hidden", {QStringLiteral("Secret")}}, Header{"no_cells.xls", "Empty", {}},
        Header{"declared_huge.xls", "Huge", {QStringLiteral("Code"), QStringLiteral("Name")}},
        Header{"late_strings.xls",
               "Late",
               {QStringLiteral("编码"), QStringLiteral("很长的列名").repeated(2000), QStringLiteral("Name")}},
        Header{"mini_stream.xls", "Small", {QStringLiteral("Code"), QStringLiteral("名称")}},
        Header{"large_sectors.xls", "Small", {QStringLiteral("Code"), QStringLiteral("名称")}}),
    [](const ::testing::TestParamInfo<Header> &param) {
        return QString::fromUtf8(param.param.file).section(u'.', 0, 0).toStdString() + "_" +
               QString::number(param.index).toStdString();
    });

} // namespace
