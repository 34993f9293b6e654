/*
 * Checks sheetNames and headerNames on Excel workbooks of several formats and on CSV files, both
 * for what they return and for the error they raise. Refusals are kept as deferred reads with the
 * message expected from each, so that one helper can run them all and compare number, text and
 * source of the error. Sheet lists and headers are tables of a file and its expected names.
 * Several files carry an extension that does not match their content, which shows that the content
 * decides how a file is read.
 */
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
    // A function and not a result, because the read has to happen inside the try block of
    // expectRefusal.
    std::function<void()> read;
    // The whole message in UTF-8; it is compared exactly, so a change of wording in the reader
    // needs the same change here.
    const char *description;
};

// Runs one read and requires an AutomationError. Finishing without one is a failure as well, and
// an exception of another type is not caught here. The checks are expectations, so one wrong
// refusal does not keep the following ones from being tried.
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
    // Captures the path by value, since the function runs after the list has been built and the
    // temporary path is gone.
    return [path] { templates::sheetNames(path); };
}

std::function<void()> headerOf(const QString &path, const QString &sheet)
{
    return [path, sheet] { templates::headerNames(path, sheet); };
}

TEST(TemplateReaderTest, RefusesWhatItCannotReadSayingWhy)
{
    const char *missing = "模板文件不存在！";
    // Two messages lie close together: this one is for compound files that hold no Excel 97-2003
    // workbook, such as an Excel 4.0 book, while `notTemplate` is for content that is neither an
    // Excel workbook nor CSV text, such as a zip archive without a workbook.
    const char *notWorkbook = "模板文件不是Excel 97-2003工作簿！";
    const char *password = "模板文件有密码保护，无法读取！";
    const char *damaged = "模板文件已损坏，无法读取！";
    // Raised for sheets that are absent and for names that differ in case or by a trailing blank:
    // the match is exact. A chart sheet counts as absent too.
    const char *noSheet = "模板文件中没有该工作表！";
    const char *notTemplate = "模板文件不是Excel工作簿或CSV文件！";
    // Covers limits on unpacked size and nesting; `rowTooLarge` covers a single line that is too
    // long or a cell beyond the last column.
    const char *tooLarge = "模板文件的内容超出读取限制（解压后太大、层次太深或文字太长），无法读取！";
    const char *rowTooLarge = "模板文件中有一行太长或列数太多，无法读取！";
    // Where a file appears twice, the sheet list and the header must refuse it with the same
    // message. Other entries ask for the header because the fault lies in the sheet or its text:
    // broken_xml.xlsx already fails at the sheet list, deep_xml.xlsx is tried through its sheet.
    const QList<Refusal> refusals = {
        {"missing file", sheetsOf(workbook("missing.xls")), missing},
        {"missing file, header", headerOf(workbook("missing.xls"), QStringLiteral("BOM")), missing},
        {"a folder", sheetsOf(QStringLiteral(PDM_TEMPLATE_WORKBOOKS)), "无法打开模板文件！"},
        {"binary data", sheetsOf(workbook("binary.csv")), notTemplate},
        {"zip without a workbook", sheetsOf(workbook("not_a_workbook.xlsx")), notTemplate},
        {"text in neither UTF-8 nor GB18030",
         headerOf(workbook("bad_encoding.csv"), QStringLiteral("bad_encoding")),
         "模板文件的文字编码无法识别，请另存为UTF-8编码的CSV文件！"},
        {"quote never closed", headerOf(workbook("unclosed_quote.csv"), QStringLiteral("unclosed_quote")),
         "模板文件中有引号没有闭合，无法读取！"},
        {"text line past the limit", headerOf(workbook("long_line.csv"), QStringLiteral("long_line")),
         rowTooLarge},
        {"csv sheet named otherwise", headerOf(workbook("gb18030.csv"), QStringLiteral("Sheet1")), noSheet},
        {"truncated zip", sheetsOf(workbook("truncated_zip.xlsx")), damaged},
        {"malformed workbook part", sheetsOf(workbook("broken_xml.xlsx")), damaged},
        {"document type declaration", sheetsOf(workbook("with_doctype.xlsx")), damaged},
        {"workbook part unpacking past its limit", sheetsOf(workbook("unpacks_too_large.xlsx")), tooLarge},
        {"sheet part nesting too deep", headerOf(workbook("deep_xml.xlsx"), QStringLiteral("Sheet1")),
         tooLarge},
        {"cell past the last column", headerOf(workbook("too_many_columns.xlsx"), QStringLiteral("Sheet1")),
         rowTooLarge},
        {"sheet part missing", headerOf(workbook("missing_part.xlsx"), QStringLiteral("Sheet1")),
         "模板文件中缺少该工作表的数据，无法读取！"},
        {"chart sheet", headerOf(workbook("openpyxl.xlsx"), QStringLiteral("图表")), noSheet},
        {"compound file without a workbook", sheetsOf(workbook("no_workbook_stream.xls")), notWorkbook},
        {"password flag", sheetsOf(workbook("password.xls")), password},
        {"password flag, header", headerOf(workbook("password.xls"), QStringLiteral("Secret")), password},
        {"encrypted .xlsx", sheetsOf(workbook("encrypted_package.xlsx")), password},
        {"truncated", sheetsOf(workbook("truncated.xls")), damaged},
        {"truncated, header", headerOf(workbook("truncated.xls"), QStringLiteral("BOM")), damaged},
        {"garbage after the signature", sheetsOf(workbook("garbage.xls")), damaged},
        {"Excel 5.0/95, truncated", sheetsOf(workbook("biff5_truncated.xls")), damaged},
        {"Excel 5.0/95, sheet name past its record", sheetsOf(workbook("biff5_name_past_record.xls")),
         damaged},
        {"Excel 5.0/95, cell text past its record",
         headerOf(workbook("biff5_label_past_record.xls"), QStringLiteral("Cells")), damaged},
        {"Excel 5.0/95, unknown code page", sheetsOf(workbook("biff5_unknown_code_page.xls")),
         "模板文件使用的代码页无法识别，请用Excel另存为Excel 97-2003工作簿！"},
        {"Excel 4.0 in a Book stream", sheetsOf(workbook("biff4_book.xls")), notWorkbook},
        {"unknown sheet", headerOf(workbook("two_sheets.xls"), QStringLiteral("Routing")), noSheet},
        {"sheet name in other case", headerOf(workbook("two_sheets.xls"), QStringLiteral("bom")), noSheet},
        {"sheet name with a blank", headerOf(workbook("two_sheets.xls"), QStringLiteral("BOM ")), noSheet},
        {"empty sheet name", headerOf(workbook("two_sheets.xls"), QString()), noSheet},
    };
    // The trace in expectRefusal names the entry, since all entries share this one test.
    for (const Refusal &refusal : refusals)
        expectRefusal(refusal);
}

TEST(TemplateReaderTest, RefusesAFileLargerThanItReadsWithoutReadingIt)
{
    // Removes the folder and the large file in it when the test ends, also when an assertion
    // leaves early.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("huge.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The signature of a compound file, so that the beginning looks like an .xls workbook and the
    // size is what sets the file apart.
    file.write(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    // Sparse: the file takes no room on disk.
    ASSERT_TRUE(file.resize(templates::maxTemplateFileSize + 1));
    // Closed before the read, so that the reader finds the file at its full size.
    file.close();
    // The file has nothing of a workbook behind its signature, so the message about size, and not
    // one about damage, shows that the size is checked first.
    expectRefusal({"over the size limit", sheetsOf(path), "模板文件太大，无法读取！"});
}

// A file with all its worksheets in the order of their tabs; the lists are compared whole, so a
// missing, extra or moved sheet fails.
struct SheetList
{
    const char *file;
    QStringList sheets;
};

TEST(TemplateReaderTest, ListsWorksheetsInTabOrderHiddenOnesIncluded)
{
    // Text files have exactly one sheet, named after the file without its extension: "gb18030.csv"
    // gives "gb18030". This holds for the empty file and for text_file.xls, whose content is text.
    // The chart sheet "图表" in openpyxl.xlsx does not appear in the list.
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
        {"xls_named.xlsx", {QStringLiteral("物料"), QStringLiteral("BOM")}},
        {"openpyxl.xlsx", {QStringLiteral("物料"), QStringLiteral("Hidden"), QStringLiteral("Empty")}},
        {"handmade.xlsx", {QStringLiteral("表一"), QStringLiteral("Sheet 2")}},
        {"xlsx_named.xls", {QStringLiteral("表一"), QStringLiteral("Sheet 2")}},
        {"text_file.xls", {QStringLiteral("text_file")}},
        {"gb18030.csv", {QStringLiteral("gb18030")}},
        {"empty.csv", {QStringLiteral("empty")}},
    };
    for (const SheetList &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(templates::sheetNames(workbook(c.file)), c.sheets);
    }
}

// The names expected from the first row of one sheet.
struct Header
{
    const char *file;
    // UTF-8, converted in the test, as some sheet names are Chinese.
    const char *sheet;
    // Gaps between filled cells are named by column counted from 1, as "F2" and "F4" in the sheet
    // "Gaps". An empty list stands for a first row without cells; a later row does not take its
    // place.
    QStringList names;
};

class HeaderNamesTest : public ::testing::TestWithParam<Header>
{
};

TEST_P(HeaderNamesTest, NamesTheFirstRowsCells)
{
    const Header &header = GetParam();
    // Names are compared as they stand in the cells: blanks at either end are kept, so " Code "
    // and "Code" in the sheet "Padded" are two names.
    EXPECT_EQ(templates::headerNames(workbook(header.file), QString::fromUtf8(header.sheet)), header.names);
}

// Numbers, dates and booleans appear as the text the reader makes of them, for example "-0.25",
// "2024-05-01 13:45:30" and "TRUE". The long name in late_strings.xls is 5 characters repeated
// 2000 times, 10000 in all. For rows_out_of_order.xlsx an empty header is expected and no error,
// although a longer read of its rows is refused.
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
        Header{"large_sectors.xls", "Small", {QStringLiteral("Code"), QStringLiteral("名称")}},
        Header{"openpyxl.xlsx",
               "物料",
               {QStringLiteral("物料编码"), QStringLiteral("2024"), QStringLiteral("1.5"),
                QStringLiteral("2024-05-01"), QStringLiteral("F5"), QStringLiteral("2024-05-01 13:45:30"),
                QStringLiteral("TRUE"), QStringLiteral("2023-03-15"), QStringLiteral("2023-03-15"),
                QStringLiteral("名称 ")}},
        Header{"openpyxl.xlsx", "Empty", {}},
        Header{"handmade.xlsx",
               "表一",
               {QStringLiteral("编码"), QStringLiteral("物料名称 "), QStringLiteral("F3"),
                QStringLiteral("行内文字!_x0041_"), QStringLiteral("<规格> &\n型号_x00ZZ_"),
                QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("公式"),
                QStringLiteral("1904-01-01"), QStringLiteral("1904-01-02 12:00:00"),
                QStringLiteral("18:00:00"), QStringLiteral("FALSE")}},
        Header{"handmade.xlsx", "Sheet 2", {QStringLiteral("Code")}},
        Header{"commented.xlsx", "Sheet1", {QStringLiteral("<编码>"), QStringLiteral("名称")}},
        Header{"xlsx_named.xls", "Sheet 2", {QStringLiteral("Code")}},
        Header{"xls_named.xlsx",
               "BOM",
               {QStringLiteral("父项"), QStringLiteral("子项"), QStringLiteral("用量")}},
        Header{"rows_out_of_order.xlsx", "Sheet1", {}},
        Header{"utf8_bom.csv",
               "utf8_bom",
               {QStringLiteral("物料编码"), QStringLiteral("名称"), QStringLiteral("F3"),
                QStringLiteral("单位")}},
        Header{"gb18030.csv",
               "gb18030",
               {QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("规格")}},
        Header{"semicolons.csv",
               "semicolons",
               {QStringLiteral("Code"), QStringLiteral("Name; full"), QStringLiteral("Note, with comma"),
                QStringLiteral("Two\nlines")}},
        Header{"tabs.csv",
               "tabs",
               {QStringLiteral("Code"), QStringLiteral("Name,Short"), QStringLiteral("Unit")}},
        Header{"utf16.csv", "utf16", {QStringLiteral("Code"), QStringLiteral("Name")}},
        Header{"no_separator.csv", "no_separator", {QStringLiteral("Code")}},
        // Excel 5.0/95: LABEL, RSTRING, NUMBER, RK, MULRK, a formula's text and number, BOOLERR,
        // a date through a format of the workbook's own, column 11 left out.
        Header{"biff5_cells.xls",
               "Cells",
               {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("1.5"), QStringLiteral("2024"),
                QStringLiteral("7"), QStringLiteral("0.25"), QStringLiteral("合计"), QStringLiteral("42"),
                QStringLiteral("TRUE"), QStringLiteral("2024-05-01"), QStringLiteral("F11"),
                QStringLiteral("Unit")}},
        Header{"biff5_cells.xls", "StartsLater", {}},
        Header{"text_file.xls", "text_file", {QStringLiteral("Code"), QStringLiteral("Name")}},
        Header{"empty.csv", "empty", {}}),
    [](const ::testing::TestParamInfo<Header> &param) {
        // The position in the list above makes the name unique, as one file can supply several
        // sheets: the first two become "headers_xls_0" and "headers_xls_1". The dot is replaced
        // because test names may not contain it. Inserting an entry shifts the numbers of those
        // after it.
        return QString::fromUtf8(param.param.file).replace(u'.', u'_').toStdString() + "_" +
               QString::number(param.index).toStdString();
    });

} // namespace
