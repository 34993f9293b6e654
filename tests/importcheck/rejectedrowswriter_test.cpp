/*
 * Writes rejected rows to workbook and CSV files in a temporary folder and reads them back,
 * through the template reader for both formats and through openpyxl in a Python process for
 * workbooks. One table of rows feeds the round trips and the openpyxl comparison, so a text added
 * there is checked by both readers. A writer takes rows through addRow and puts the target in
 * place on finish. Several tests destroy it before finish, or make a call fail, and then look at
 * what the folder holds. The limits of a cell, a row, a sheet and a sheet name are tried on both
 * sides of their edges.
 */
#include "importcheck/rejectedrowswriter.h"
#include "templates/templatereader.h"
#include "testsupport.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

using importcheck::RejectedRowsWriter;
using Rows = QList<QStringList>;

const QString sheet = QStringLiteral("物料");
const QString reasonsCaption = QStringLiteral("错误原因");
// A byte-order mark before the first name, a number, a name with blanks around it.
const QStringList header = {QStringLiteral("\uFEFF物料编码"), QStringLiteral("名称"), QStringLiteral("2024"),
                            QStringLiteral(" 规格 "), QStringLiteral("备注")};

// One row to write. The cells may be fewer or more than the header's five columns; the reasons go
// to the column after the header's last one, whatever the number of cells.
struct RowCase
{
    // Shown through SCOPED_TRACE, so a failure in the middle of the table names its row.
    const char *what;
    QStringList cells;
    QString reasons;
};

// Reads up to the terminating zero, so a text that holds U+0000 has to be put together from QChar
// values instead, as the zero character case below does.
QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

// Texts of every kind, each row saying what it holds; the same in both formats.
const QList<RowCase> rowCases = {
    {"Chinese", {text(u"A-001"), text(u"螺栓M8×20"), text(u"10"), text(u"镀锌，六角")}, text(u"必录项为空")},
    {"full-width", {text(u"ＡＢＣ１２３"), text(u"，"), text(u"　全角空格　"), text(u"＂")}, text(u"")},
    {"byte-order marks", {text(u"\uFEFF"), text(u"\uFEFF前导"), text(u"中\uFEFF间")}, text(u"\uFEFF")},
    {"surrogate pairs", {text(u"𠀀𩸽"), text(u"😀"), text(u"a😀b")}, text(u"😀")},
    {"leading zeros", {text(u"007"), text(u"000123"), text(u"0.50"), text(u"00")}, text(u"编码")},
    {"numbers",
     {text(u"12"), text(u"1.5"), text(u"-0.25"), text(u"1e+20"), text(u"123456789012345")},
     text(u"0")},
    {"more numbers", {text(u"0.1"), text(u"1e-05"), text(u"-7"), text(u"100"), text(u"3.14159")}, text(u"")},
    {"number-like texts",
     {text(u"+5"), text(u".5"), text(u"1.50"), text(u"-0"), text(u"1234567890123456")},
     text(u"1E5")},
    {"number-like texts with blanks",
     {text(u"12 "), text(u" 12"), text(u"1,5"), text(u"0x1F"), text(u"inf")},
     text(u"nan")},
    {"dates",
     {text(u"2024-01-15"), text(u"2024-01-15 08:30:00"), text(u"08:30:00"), text(u"2024/1/15")},
     text(u"")},
    {"empty cells in the middle", {text(u"A"), text(u""), text(u""), text(u"D")}, text(u"原因")},
    {"a shorter row", {text(u"only")}, text(u"")},
    {"no cells, reasons only", {}, text(u"整行为空")},
    {"nothing at all", {}, text(u"")},
    {"cells past the header",
     {text(u"a"), text(u"b"), text(u"c"), text(u"d"), text(u"e"), text(u"beyond")},
     text(u"past")},
    {"blanks", {text(u" lead"), text(u"trail "), text(u"  "), text(u"\t"), text(u"in side")}, text(u" ")},
    {"quotes", {text(u"say \"hi\""), text(u"\""), text(u"\"\""), text(u"\"quoted\"")}, text(u"\"")},
    {"separators", {text(u"a,b"), text(u","), text(u"a;b"), text(u"a\tb"), text(u";")}, text(u",;")},
    {"line breaks",
     {text(u"line1\nline2"), text(u"line1\r\nline2"), text(u"cr\ronly"), text(u"\n"), text(u"end\r\n")},
     text(u"原因一\n原因二")},
    {"markup", {text(u"<tag>&amp;</tag>"), text(u"]]>"), text(u"&#13;"), text(u"'")}, text(u"<")},
    {"escape look-alikes",
     {text(u"_x0041_"), text(u"_x005F_"), text(u"a_b"), text(u"_x00zz_"), text(u"_x000D")},
     text(u"_x0020_")},
    {"a last row", {text(u"Z-999")}, text(u"最后")},
};

// The texts of the table that a workbook holds as numbers.
const QStringList numberTexts = {text(u"2024"),   text(u"10"),    text(u"0"),     text(u"12"),
                                 text(u"1.5"),    text(u"-0.25"), text(u"1e+20"), text(u"123456789012345"),
                                 text(u"0.1"),    text(u"1e-05"), text(u"-7"),    text(u"100"),
                                 text(u"3.14159")};

// What the template reader gives of a written row: the header's columns, the reasons, the empty
// cells at the end left out.
QStringList readBack(const QStringList &cells, const QString &reasons)
{
    // Cells past the header have no column to go to: of the six cells in "cells past the header",
    // "beyond" is dropped.
    QStringList row = cells.mid(0, header.size());
    // Padding first puts the reasons in the sixth place even for a short row. {"only"} without
    // reasons grows to six texts, and the loop below then cuts it back to {"only"}.
    row.resize(header.size());
    row << reasons;
    // A row with nothing in it ends as an empty list, which is still one row of the result.
    while (!row.isEmpty() && row.back().isEmpty())
        row.removeLast();
    return row;
}

// The names are expected back just as they were given, with the byte-order mark and the blanks
// around one of them, followed by the caption of the reasons as the sixth column.
QStringList headerRow()
{
    return QStringList(header) << reasonsCaption;
}

// Goes the whole way to finish, so the target is in place when this returns. An error from the
// writer is passed on to the test.
void writeRows(const QString &path, const QList<RowCase> &rows, const QStringList &writtenHeader = header)
{
    RejectedRowsWriter writer(path, sheet, writtenHeader, reasonsCaption);
    for (const RowCase &row : rows)
        writer.addRow(row.cells, row.reasons);
    writer.finish();
}

// A file that is missing or cannot be opened gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Google Test builds a new fixture for each test, so each one starts with an empty folder of its
// own, which QTemporaryDir removes at the end.
class RejectedRowsTest : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }
    // The files in the folder, hidden ones (the writer's temporary files) included.
    QStringList files() const
    {
        // Without QDir::Dirs folders are not listed. Tests that make a folder on purpose rely on
        // this when they expect an empty list.
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_folder;
};

// The parameter is the file extension without its dot. It chooses the format, so each test body
// runs once for a workbook and once for a CSV file.
class RoundTripTest : public RejectedRowsTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RoundTripTest, TheTemplateReaderGivesTheTextsWrittenAndTheReasons)
{
    const QString path = pathOf(QStringLiteral("rejected.") + QString::fromLatin1(GetParam()));
    writeRows(path, rowCases);

    // The target has to be the one file left: a temporary file still lying beside it would show up
    // here.
    EXPECT_EQ(files(), QStringList{QFileInfo(path).fileName()});
    // The reader is asked for the sheet's name because the same body serves both formats, and the
    // CSV text does not hold the name given to the writer.
    const QString readSheet = templates::sheetNames(path).value(0);
    EXPECT_EQ(templates::headerNames(path, readSheet), headerRow());
    const Rows rows = templates::dataRows(path, readSheet, templates::maxPreviewRows);
    // Rows without any text must be counted too. If one vanished, the rows after it would be
    // compared with the wrong case, so the size is asserted before anything is indexed.
    ASSERT_EQ(rows.size(), rowCases.size());
    for (qsizetype i = 0; i < rowCases.size(); ++i) {
        SCOPED_TRACE(rowCases[i].what);
        EXPECT_EQ(rows[i], readBack(rowCases[i].cells, rowCases[i].reasons));
    }
}

TEST_P(RoundTripTest, ACellOfTheMostCharactersIsReadBackWhole)
{
    const QString path = pathOf(QStringLiteral("long.") + QString::fromLatin1(GetParam()));
    // 32,766 characters and one line break make 32,767, the most an Excel cell holds. The break at
    // the very end also shows that the text is not trimmed.
    const QString longest = QString(32766, u'长') + u'\n';
    writeRows(path, {{"longest", {longest, text(u"x")}, text(u"")}});
    // The header has five columns, but the three unfilled ones and the empty reasons lie at the
    // end of the row and are left out by the reader.
    EXPECT_EQ(templates::dataRows(path, templates::sheetNames(path).value(0), 1),
              (Rows{{longest, text(u"x")}}));
}

TEST_P(RoundTripTest, AnExistingTargetIsReplacedOnFinish)
{
    const QString path = pathOf(QStringLiteral("again.") + QString::fromLatin1(GetParam()));
    writeRows(path, {{"first", {text(u"first")}, text(u"")}});
    writeRows(path, {{"second", {text(u"second")}, text(u"")}});
    // Up to five rows are asked for, so a row left over from the first file would be seen next to
    // the second one.
    EXPECT_EQ(templates::dataRows(path, templates::sheetNames(path).value(0), 5), Rows{{text(u"second")}});
    EXPECT_EQ(files(), QStringList{QFileInfo(path).fileName()});
}

TEST_P(RoundTripTest, AWriterDestroyedWithoutFinishLeavesNoFileAndTheTargetAsItWas)
{
    const QString kept = pathOf(QStringLiteral("kept.") + QString::fromLatin1(GetParam()));
    writeRows(kept, {{"kept", {text(u"kept")}, text(u"")}});
    const QByteArray before = fileBytes(kept);
    // Tried on a target that exists and on one that does not. The writer is local to the loop
    // body, so its destructor runs in each pass without finish having been called.
    for (const QString &path : {kept, pathOf(QStringLiteral("new.") + QString::fromLatin1(GetParam()))}) {
        RejectedRowsWriter writer(path, sheet, header, reasonsCaption);
        for (const RowCase &row : rowCases)
            writer.addRow(row.cells, row.reasons);
    }
    EXPECT_EQ(files(), QStringList{QFileInfo(kept).fileName()});
    // Compared byte by byte, as an old file written anew with the same rows could still differ
    // from what was there before.
    EXPECT_EQ(fileBytes(kept), before);
}

TEST_P(RoundTripTest, AHeaderOfAsManyColumnsAsASheetTakesIsRefused)
{
    const QString path = pathOf(QStringLiteral("wide.") + QString::fromLatin1(GetParam()));
    QStringList wide;
    // 16,383 names and the column of the reasons make 16,384, the last column of an Excel sheet.
    // The CSV format is held to the same limit.
    for (int column = 1; column <= 16383; ++column)
        wide << QStringLiteral("F%1").arg(column);
    writeRows(path, {{"wide", {text(u"a")}, text(u"原因")}}, wide);
    EXPECT_EQ(templates::headerNames(path, templates::sheetNames(path).value(0)).size(), 16384);
    // One more name makes 16,385 columns with the reasons. The constructor itself must refuse
    // this, before any row is added.
    wide << QStringLiteral("F16384");
    EXPECT_AUTOMATION_ERROR(RejectedRowsWriter(path, sheet, wide, reasonsCaption),
                            automation::error::GenericFailure);
}

// Google Test puts this text into the test's name, where only letters, digits and underscores are
// allowed; that is why the parameters carry no dot.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, ::testing::Values("xlsx", "csv"),
                         [](const auto &param) { return std::string(param.param); });

TEST_F(RejectedRowsTest, TheExtensionChoosesTheFormatInAnyCase)
{
    writeRows(pathOf(QStringLiteral("upper.XLSX")), {{"one", {text(u"1")}, text(u"")}});
    writeRows(pathOf(QStringLiteral("upper.CsV")), {{"one", {text(u"1")}, text(u"")}});
    // A workbook is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(fileBytes(pathOf(QStringLiteral("upper.XLSX"))).startsWith("PK"));
    // The file's byte-order mark, then the first name, quoted: a reader takes U+FEFF at the start
    // of the text for the mark.
    EXPECT_TRUE(fileBytes(pathOf(QStringLiteral("upper.CsV"))).startsWith("\xEF\xBB\xBF\"\xEF\xBB\xBF"));
}

// The CSV text itself: byte-order mark, CR LF, and the fields quoted that a spreadsheet would
// otherwise split or trim.
TEST_F(RejectedRowsTest, CsvQuotesFieldsThatHoldSeparatorsQuotesLineBreaksOrOuterBlanks)
{
    const QString path = pathOf(QStringLiteral("quoted.csv"));
    RejectedRowsWriter writer(path, sheet, {text(u"a"), text(u"b,c")}, text(u"原因"));
    // The header has two columns, so the third cell is dropped and the reasons follow directly
    // after " x" in the expected bytes.
    writer.addRow({text(u"say \"hi\""), text(u" x"), text(u"y ")}, text(u"line\nbreak"));
    writer.addRow({text(u"007"), text(u"a;b")}, text(u"plain"));
    writer.finish();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are compared instead of a text so that the mark at the start and the line ends
    // count. Rows end in CR LF, while the break inside the quoted reasons stays a single LF.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "a,\"b,c\",\xE5\x8E\x9F\xE5\x9B\xA0\r\n"
                                         "\"say \"\"hi\"\"\",\" x\",\"line\nbreak\"\r\n"
                                         "007,\"a;b\",plain\r\n"));
}

// Read back by python3-openpyxl: numbers as numbers, every other text as a string, with the
// escapes of characters XML cannot hold undone by openpyxl's own unescape.
const char *const openpyxlScript = R"(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
def cell(value):
    if value is None:
        return None
    if isinstance(value, str):
        return {'s': unescape(value).encode('utf-16-le', 'surrogatepass').hex()}
    return {'n': value}
rows = [[cell(value) for value in row] for row in book[book.sheetnames[0]].iter_rows(values_only=True)]
print(json.dumps({'sheets': book.sheetnames, 'rows': rows}))
)";

// A function that returns a value cannot use ASSERT, so a failed run is recorded and an empty
// object or whatever could be parsed is returned. Python places the path after -c and the script
// in sys.argv[1].
QJsonObject openpyxlRead(const QString &path)
{
    const ToolRun run = runProgram(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"), QString::fromUtf8(openpyxlScript), path},
                                   QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Undoes the script's hex form of UTF-16, chosen because unpaired surrogates have no place in
// UTF-8 output. "A" arrives as 4100, two bytes and so one character. A cell without "s", such as a
// number or null, gives an empty text.
QString openpyxlText(const QJsonValue &cell)
{
    const QByteArray utf16 = QByteArray::fromHex(cell[QStringLiteral("s")].toString().toLatin1());
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData()), utf16.size() / 2);
}

// What openpyxl should give of a row: None for an empty cell, a number or a string.
QJsonArray openpyxlCells(const QStringList &row, qsizetype width)
{
    // Whether a text counts as a number is looked up in numberTexts and not worked out here, so
    // "10" is expected as a number and "007" as a string. A number added to the table of rows has
    // to be added to that list as well.
    QJsonArray cells;
    for (qsizetype column = 0; column < width; ++column) {
        // value() gives an empty text past the end of the row, which turns a short row into null
        // cells up to the width.
        const QString cell = row.value(column);
        if (cell.isEmpty())
            cells.append(QJsonValue::Null);
        else if (numberTexts.contains(cell))
            cells.append(QJsonObject{{QStringLiteral("n"), cell.toDouble()}});
        else
            cells.append(QJsonObject{
                {QStringLiteral("s"),
                 QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char *>(cell.utf16()), cell.size() * 2).toHex())}});
    }
    return cells;
}

// Characters XML cannot hold, and those it would not read back as themselves.
const QList<RowCase> xmlCharacterCases = {
    {"control characters",
     {text(u"\x01\x02"), text(u"a\x1F"), text(u"\x0B\x0C"), text(u"\x7F")},
     text(u"\x08")},
    {"a zero character", {QString(QChar(0)), QStringLiteral("a") + QChar(0) + u'b'}, text(u"")},
    {"unpaired surrogates",
     {QString(QChar(0xD800)), QString(QChar(0xDC00)) + u'x', text(u"x") + QChar(0xDBFF)},
     text(u"")},
    {"non-characters", {text(u"\uFFFE"), text(u"\uFFFF"), text(u"a\uFFFEb")}, text(u"")},
    {"carriage returns", {text(u"\r"), text(u"a\r\nb"), text(u"\r\r")}, text(u"\r")},
    {"escapes around them", {text(u"_x0001_\x01"), text(u"\x01_x000D_")}, text(u"")},
};

TEST_F(RejectedRowsTest, OpenpyxlReadsTheSameCellsNumbersAsNumbers)
{
    const QString path = pathOf(QStringLiteral("openpyxl.xlsx"));
    // Both tables go into one workbook, so ordinary texts and those that need escapes are met side
    // by side by the same reader.
    writeRows(path, rowCases + xmlCharacterCases);
    const QJsonObject read = openpyxlRead(path);
    EXPECT_EQ(read[QStringLiteral("sheets")].toArray(), QJsonArray{sheet});
    const QJsonArray rows = read[QStringLiteral("rows")].toArray();
    const qsizetype width = header.size() + 1;
    // One header row, the 22 rows of the common table and the 6 with special characters. Empty
    // rows are part of the count, as they must keep their place in the sheet.
    ASSERT_EQ(rows.size(), 1 + rowCases.size() + xmlCharacterCases.size());
    EXPECT_EQ(rows[0].toArray(), openpyxlCells(headerRow(), width));
    // Row 0 is the header, compared just above.
    qsizetype at = 1;
    for (const RowCase &row : rowCases + xmlCharacterCases) {
        SCOPED_TRACE(row.what);
        // Cut and padded as in readBack, but empty cells at the end stay, since openpyxl reports
        // them as None and each row must be as wide as the header and the reasons.
        QStringList cells = row.cells.mid(0, header.size());
        cells.resize(header.size());
        const QJsonArray expected = openpyxlCells(cells << row.reasons, width);
        const QJsonArray got = rows[at++].toArray();
        ASSERT_EQ(got.size(), width);
        for (qsizetype column = 0; column < width; ++column) {
            SCOPED_TRACE(column);
            // Strings are decoded before they are compared, so a failure shows the texts and not
            // their hex digits. Nulls and numbers are compared as JSON values, which also tells a
            // number from a string.
            if (expected[column].isObject() && expected[column].toObject().contains(QStringLiteral("s")))
                EXPECT_EQ(openpyxlText(got[column]), openpyxlText(expected[column]));
            else
                EXPECT_EQ(got[column], expected[column]);
        }
    }
}

TEST_F(RejectedRowsTest, AWorkbookHoldsCharactersXmlCannotAndReadsThemBackExactly)
{
    const QString path = pathOf(QStringLiteral("characters.xlsx"));
    writeRows(path, xmlCharacterCases);
    // The same characters as in the openpyxl test, now through the template reader, which has to
    // undo the escapes itself.
    const Rows rows = templates::dataRows(path, sheet, templates::maxPreviewRows);
    ASSERT_EQ(rows.size(), xmlCharacterCases.size());
    for (qsizetype i = 0; i < xmlCharacterCases.size(); ++i) {
        SCOPED_TRACE(xmlCharacterCases[i].what);
        EXPECT_EQ(rows[i], readBack(xmlCharacterCases[i].cells, xmlCharacterCases[i].reasons));
    }
}

// A sheet name handed to the writer and the one expected in the workbook. The label ends up in the
// test's name, so it holds letters and underscores only.
struct SheetNameCase
{
    const char *what;
    QString given;
    QString written;
};

// Google Test finds this overload by the argument's type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const SheetNameCase &sheetName, std::ostream *out)
{
    *out << sheetName.what;
}

class SheetNameTest : public RejectedRowsTest, public ::testing::WithParamInterface<SheetNameCase>
{
};

TEST_P(SheetNameTest, ANameExcelRefusesIsMadeOneItTakes)
{
    const QString path = pathOf(QStringLiteral("named.xlsx"));
    // No row is added: a writer finished at once must still give a workbook with its header.
    RejectedRowsWriter writer(path, GetParam().given, header, reasonsCaption);
    writer.finish();
    EXPECT_EQ(templates::sheetNames(path), QStringList{GetParam().written});
    EXPECT_EQ(templates::headerNames(path, GetParam().written), headerRow());
}

// A name is cut to 31 UTF-16 units, but not inside a surrogate pair: 30 letters and an emoji are
// 32 units, a cut at 31 would leave half the emoji, so 30 remain. Each forbidden character becomes
// an underscore, an apostrophe only at either end. An empty name and the reserved "history" give
// way to Sheet1.
INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    ::testing::Values(SheetNameCase{"as_given", text(u"物料 清单(1)"), text(u"物料 清单(1)")},
                      SheetNameCase{"thirty_one_characters", QString(31, u'表'), QString(31, u'表')},
                      SheetNameCase{"cut_to_thirty_one", QString(40, u'表'), QString(31, u'表')},
                      SheetNameCase{"cut_before_a_pair", QString(30, u'a') + text(u"😀"), QString(30, u'a')},
                      SheetNameCase{"forbidden_characters", text(u"a[b]c:d*e?f/g\\h"),
                                    text(u"a_b_c_d_e_f_g_h")},
                      SheetNameCase{"apostrophes_at_the_ends", text(u"'it's'"), text(u"_it's_")},
                      SheetNameCase{"control_characters", text(u"a\tb\nc"), text(u"a_b_c")},
                      SheetNameCase{"empty", text(u""), text(u"Sheet1")},
                      SheetNameCase{"reserved", text(u"history"), text(u"Sheet1")}),
    [](const auto &param) { return std::string(param.param.what); });

// A row the writer must refuse. The extension in the file name chooses the format, as the two
// formats refuse different things.
struct RefusedCase
{
    const char *what;
    const char *file;
    QStringList cells;
};

void PrintTo(const RefusedCase &refused, std::ostream *out)
{
    *out << refused.what;
}

class RefusedRowTest : public RejectedRowsTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// A row that cannot be written exactly raises; what was written is removed.
TEST_P(RefusedRowTest, ARowThatCannotBeWrittenExactlyRaisesAndLeavesNoFile)
{
    {
        // The block ends the writer's life before the folder is looked at.
        RejectedRowsWriter writer(pathOf(QString::fromLatin1(GetParam().file)), sheet, header,
                                  reasonsCaption);
        // An accepted row comes first, so the refusal happens to a file that already has content.
        writer.addRow({text(u"fine")}, text(u""));
        EXPECT_AUTOMATION_ERROR(writer.addRow(GetParam().cells, text(u"")),
                                automation::error::GenericFailure);
    }
    // The writer is gone without finish, so neither the target nor a temporary file may remain.
    EXPECT_EQ(files(), QStringList());
}

// 32,768 characters are one too many for a workbook cell. U+0001 is written as the seven
// characters _x0001_, so 4,681 of them would fill a cell exactly (32,767) and 4,682 need 32,774.
// The CSV row has 1,048,571 characters, five commas and the CR, 1,048,577 in all and one above 1
// << 20. An unpaired surrogate has no UTF-8 form.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedRowTest,
    ::testing::Values(RefusedCase{"workbook_text_too_long", "long.xlsx", {QString(32768, u'长')}},
                      RefusedCase{"workbook_escapes_too_long", "escapes.xlsx", {QString(4682, QChar(1))}},
                      RefusedCase{"csv_zero_character", "zero.csv", {text(u"a"), QString(QChar(0))}},
                      RefusedCase{"csv_unpaired_surrogate", "surrogate.csv", {QString(QChar(0xD800)) + u'x'}},
                      RefusedCase{
                          "csv_row_too_long", "wide.csv", {QString((1 << 20) - header.size(), u'x')}}),
    [](const auto &param) { return std::string(param.param.what); });

TEST_F(RejectedRowsTest, TheReasonsAreCutToWhatACellHolds)
{
    const QString path = pathOf(QStringLiteral("reasons.xlsx"));
    RejectedRowsWriter writer(path, sheet, header, reasonsCaption);
    // Unlike a cell that is too long, overlong reasons do not raise. Of the 40,000 characters
    // 32,766 are kept, and the ellipsis fills the last place of the 32,767.
    writer.addRow({text(u"a")}, QString(40000, u'因'));
    writer.finish();
    const Rows rows = templates::dataRows(path, sheet, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].back(), QString(32766, u'因') + u'…');
}

// Up to the longest line the CSV reader takes: the row's characters, its commas and the CR.
TEST_F(RejectedRowsTest, ACsvCellLongerThanAWorkbookCellIsWritten)
{
    const QString path = pathOf(QStringLiteral("long.csv"));
    // More than the 32,767 characters of a workbook cell, a limit that does not apply to CSV.
    const QString longer(40000, u'长');
    // 1,048,570 characters with five commas and the CR come to 1,048,576, exactly 1 << 20. One
    // more is the csv_row_too_long case above.
    const QString longest((1 << 20) - 1 - header.size(), u'x');
    writeRows(path, {{"longer", {longer}, text(u"")}, {"longest", {longest}, text(u"")}});
    EXPECT_EQ(templates::dataRows(path, templates::sheetNames(path).value(0), 2),
              (Rows{{longer}, {longest}}));
}

TEST_F(RejectedRowsTest, AWorkbookTakesNoRowPastTheLastOfASheet)
{
    const QString path = pathOf(QStringLiteral("rows.xlsx"));
    RejectedRowsWriter writer(path, sheet, {text(u"a")}, reasonsCaption);
    // Below the header, 1,048,575 rows.
    for (int row = 1; row < 1048575; ++row)
        writer.addRow({}, text(u""));
    // The loop stops after 1,048,574 rows, so this one is the 1,048,575th and, with the header,
    // fills row 1,048,576, the last of a sheet. Rows without any text use up the limit too.
    writer.addRow({}, text(u"last"));
    EXPECT_AUTOMATION_ERROR(writer.addRow({}, text(u"one more")), automation::error::GenericFailure);
    // The refused row does not spoil the writer: what was accepted before it can still be
    // finished.
    writer.finish();
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A target the constructor must refuse, with the error text expected for it.
struct TargetCase
{
    const char *what;
    // The target, relative to the test's folder unless absolute.
    const char *path;
    const char16_t *description;
};

void PrintTo(const TargetCase &target, std::ostream *out)
{
    *out << target.what;
}

// Descriptions are compared word for word, so a message changed in the writer has to be changed
// here as well.
constexpr const char16_t *extensionRefused = u"被拒绝的行只能保存为.xlsx或.csv文件！";
constexpr const char16_t *cannotWrite = u"无法写入被拒绝行的文件！";

class TargetTest : public RejectedRowsTest, public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(TargetTest, ATargetThatCannotBeWrittenRaisesAGenericFailureInChinese)
{
    // Serves the target_is_a_folder case but is made for all of them. It does not disturb the last
    // check, as files() lists no folders.
    ASSERT_TRUE(QDir(pathOf(QString())).mkpath(QStringLiteral("a folder.csv")));
    // pathOf cannot take an absolute path, whereas absoluteFilePath returns one unchanged. So the
    // /proc target stays as it is and the others land in the test's folder.
    const QString path = QDir(pathOf(QString())).absoluteFilePath(QString::fromUtf8(GetParam().path));
    // Caught by hand because the description is checked along with the number. The constructor has
    // to raise; no row is needed to find out that the target is unusable.
    try {
        RejectedRowsWriter writer(path, sheet, header, reasonsCaption);
        ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const automation::AutomationError &error) {
        EXPECT_EQ(error.number(), automation::error::GenericFailure);
        EXPECT_EQ(error.description(), text(GetParam().description));
    }
    EXPECT_EQ(files(), QStringList());
}

// The old .xls extension is refused like any unknown one. New files cannot be created in /proc,
// even by root, so that case does not depend on who runs the tests.
INSTANTIATE_TEST_SUITE_P(
    Targets, TargetTest,
    ::testing::Values(TargetCase{"unknown_extension", "rejected.xls", extensionRefused},
                      TargetCase{"no_extension", "rejected", extensionRefused},
                      TargetCase{"text_extension", "rejected.txt", extensionRefused},
                      TargetCase{"folder_missing", "missing/rejected.xlsx", u"保存被拒绝行的文件夹不存在！"},
                      TargetCase{"target_is_a_folder", "a folder.csv", cannotWrite},
                      TargetCase{"folder_not_writable", "/proc/rejected.xlsx", cannotWrite}),
    [](const auto &param) { return std::string(param.param.what); });

TEST_F(RejectedRowsTest, ATargetThatBecameAFolderRaisesOnFinishAndThePartIsRemoved)
{
    const QString path = pathOf(QStringLiteral("later.xlsx"));
    {
        RejectedRowsWriter writer(path, sheet, header, reasonsCaption);
        writer.addRow({text(u"a")}, text(u""));
        // The folder appears after the constructor has accepted the path, so the trouble can only
        // come to light when finish puts the file in place.
        ASSERT_TRUE(QDir().mkdir(path));
        EXPECT_AUTOMATION_ERROR(writer.finish(), automation::error::GenericFailure);
        // After a failed finish the writer takes no more rows.
        EXPECT_AUTOMATION_ERROR(writer.addRow({text(u"b")}, text(u"")), automation::error::GenericFailure);
    }
    // The folder named later.xlsx still exists but is not listed, so an empty list means that the
    // temporary file is gone.
    EXPECT_EQ(files(), QStringList());
}

// libxlsxwriter formats numbers with the C library, which follows the locale: a locale writing
// "1,5" must not reach the workbook. The locale is built for the test with localedef.
TEST_F(RejectedRowsTest, NumbersAreWrittenTheSameUnderALocaleWithADecimalComma)
{
    QTemporaryDir locales;
    const ToolRun built =
        runProgram(QStringLiteral("localedef"),
                   {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))},
                   QProcessEnvironment::systemEnvironment());
    // Systems without localedef or the de_DE sources skip the test instead of failing it.
    if (built.exitCode != 0)
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << built.err.toStdString();
    // glibc looks up LOCPATH when setlocale is called, so it has to be set before that.
    setenv("LOCPATH", QFile::encodeName(locales.path()).constData(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char written[16];
    // Proves that the C library now writes a comma. Without this the test could pass under a
    // locale that changes nothing.
    std::snprintf(written, sizeof written, "%.1f", 1.5);
    EXPECT_STREQ(written, "1,5");

    const QString path = pathOf(QStringLiteral("locale.xlsx"));
    writeRows(path, {{"numbers", {text(u"1.5"), text(u"-0.25"), text(u"1e+20")}, text(u"")}});
    // The locale and the variable belong to the whole process, so both are put back before the
    // reading starts and later tests run.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(templates::dataRows(path, sheet, 1), (Rows{{text(u"1.5"), text(u"-0.25"), text(u"1e+20")}}));
    const QJsonArray cells = openpyxlRead(path)[QStringLiteral("rows")].toArray()[1].toArray();
    // The template reader gives texts and cannot tell 1.5 stored as a number from the same
    // characters stored as a string; openpyxl can. Row 0 is the header, so the cell is taken from
    // row 1.
    EXPECT_EQ(cells[0], QJsonValue(QJsonObject{{QStringLiteral("n"), 1.5}}));
}

} // namespace
