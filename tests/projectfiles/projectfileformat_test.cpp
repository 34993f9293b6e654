/*
 * Checks the text form of a ProjectFile from both sides. What writeProjectFile() writes is read
 * back and compared, and texts put together by hand go to readProjectFile(), which has to refuse
 * them with a ProjectFileError carrying the right message. The hand-made texts come from small
 * builders that rest on fileText() and take good parts with a bad one swapped in. A table of
 * Refusal entries feeds them to one parameterised test, and the last test reads texts that lie
 * exactly on the limits.
 */
#include "projectfiles/projectfile.h"
#include "projectfiles/projectfileerror.h"
#include "rows.h"
#include "testsupport.h"

#include <QJsonArray>

using namespace projectfiles;
using automation::Variant;

namespace {

// Texts that a careless codec changes: a byte order mark at the start, full-width letters and
// digits, a lone surrogate, a control character.
const QString awkwardText = QString(QChar(0xFEFF)) + QStringLiteral("全角ＡＢＣ１２３　“引号”") +
                            QChar(0xD800) + QStringLiteral("\x01\n");

// Builds new rows on each call, so a test may change the rows of its own copy, as
// ARowHoldingAnObjectIsNotWritten does, without touching another test's sample.
ProjectFile sampleFile()
{
    ProjectFile file;
    file.projectName = awkwardText;
    file.description = QStringLiteral("说明, with = and ' quotes \"");
    file.projectType = 2;
    file.templatePath = QStringLiteral("/PDM导出/工艺路线.xls");
    file.source = QStringLiteral("Sheet1");
    // The 123 milliseconds matter: a writer that stores whole seconds would lose them and the row
    // comparison would show it.
    const QDateTime date(QDate(2024, 3, 1), QTime(10, 20, 30, 123));
    // The first row pairs values that a codec could easily merge: Empty, Null and Nothing; Long 5
    // and Double 5.0; Single 0.1f, which is not the same number as the double 0.1. The second row
    // uses the awkward text as a key as well as a value, and its "5" has to stay a text.
    file.rows = {
        fieldRow({{QStringLiteral("FKey"), QStringLiteral("FNumber")},
                  {QStringLiteral("Empty"), Variant()},
                  {QStringLiteral("Null"), Variant::null()},
                  {QStringLiteral("Nothing"), Variant::nothing()},
                  {QStringLiteral("True"), true},
                  {QStringLiteral("False"), false},
                  {QStringLiteral("Integer"), qint16(-32768)},
                  {QStringLiteral("Long"), qint32(5)},
                  {QStringLiteral("LongMax"), qint32(2147483647)},
                  {QStringLiteral("Single"), 0.1f},
                  {QStringLiteral("Double"), 5.0},
                  {QStringLiteral("NegativeZero"), -0.0},
                  {QStringLiteral("Date"), date},
                  {QStringLiteral("Text"), awkwardText},
                  {QStringLiteral("Blank"), QString()}}),
        fieldRow({{QStringLiteral("FKey"), awkwardText}, {awkwardText, QStringLiteral("5")}}),
    };
    return file;
}

TEST(ProjectFileFormatTest, EveryPropertyRowKeyAndValueKindReadsBackExactly)
{
    // Kept apart from the result so that the comparison is with the values that went in, not with
    // a second call of sampleFile().
    const ProjectFile written = sampleFile();
    const ProjectFile read = readProjectFile(writeProjectFile(written));
    EXPECT_EQ(read.projectName, written.projectName);
    EXPECT_EQ(read.description, written.description);
    EXPECT_EQ(read.projectType, written.projectType);
    EXPECT_EQ(read.templatePath, written.templatePath);
    EXPECT_EQ(read.source, written.source);
    // Stops the test on a different row count, since the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(read.rows.size(), written.rows.size());
    for (qsizetype i = 0; i < read.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameRow(*read.rows.at(i), *written.rows.at(i)));
    }
    // -0.0 == 0.0 holds in C++, so a comparison by value cannot notice a lost sign. The sign bit
    // can.
    EXPECT_TRUE(std::signbit(read.rows.at(0)->value(QStringLiteral("NegativeZero")).doubleValue()));
}

TEST(ProjectFileFormatTest, NamesItsFormatAndVersionAsPlainJson)
{
    // Parsed with Qt's own JSON reader and not with readProjectFile(): if writer and reader
    // changed their names together, the round trip would still pass, but files already written
    // would no longer be read.
    const QJsonObject json = QJsonDocument::fromJson(writeProjectFile(sampleFile())).object();
    EXPECT_EQ(json.value(QStringLiteral("format")), QJsonValue(QStringLiteral("pdm-import-project")));
    EXPECT_EQ(json.value(QStringLiteral("version")), QJsonValue(1));
    EXPECT_EQ(json.value(QStringLiteral("project")).toObject().value(QStringLiteral("ProjectType")),
              QJsonValue(2));
    EXPECT_EQ(json.value(QStringLiteral("rows")).toArray().size(), 2);
}

TEST(ProjectFileFormatTest, ARowHoldingAnObjectIsNotWritten)
{
    // The object goes into the first row, and the description has to say "row 1": rows are counted
    // from one in messages, not from zero.
    ProjectFile file = sampleFile();
    file.rows.first()->setValue(QStringLiteral("Inner"), automation::Dictionary::create());
    try {
        writeProjectFile(file);
        // Reached when nothing was thrown. Without it a writer that accepts the object would pass
        // the test unseen.
        ADD_FAILURE() << "written";
    } catch (const ProjectFileError &failure) {
        // text() is the message with its %1 still in place; the filled-in wording is in
        // description().
        EXPECT_EQ(failure.text(), QStringLiteral("方案中有无法写入文件的值：%1"));
        EXPECT_TRUE(failure.description().contains(QStringLiteral("row 1, \"Inner\"")));
    }
}

// A file's text from its parts, each JSON text.
QByteArray fileText(const QByteArray &version, const QByteArray &project, const QByteArray &rows)
{
    // The parts go in as they are, without quoting or checking, so a caller can pass text of the
    // wrong kind: version "\"1\"" gives a JSON string where a number belongs.
    return R"({"format":"pdm-import-project","version":)" + version + R"(,"project":)" + project +
           R"(,"rows":)" + rows + "}";
}

const QByteArray goodProject =
    R"({"ProjectName":"P","Description":"","ProjectType":0,"TemplatePath":"","Source":""})";
const QByteArray goodRow = R"({"FKey":{"type":"String","value":"FNumber"}})";

QByteArray withRow(const QByteArray &row)
{
    // The row under test stands behind a good one, which is why the refusals below speak of "row
    // 2". A reader that looked at the first row alone would be found out.
    return fileText("1", goodProject, "[" + goodRow + "," + row + "]");
}

// Puts arrays inside each other where the rows belong. nested(2) gives "rows":[[]], and the object
// around the whole file adds one more level to the depth.
QByteArray nested(int depth)
{
    return fileText("1", goodProject, QByteArray(depth, '[') + QByteArray(depth, ']'));
}

// The same row is repeated, so the rows share one FKey. TheLimitsThemselvesAreRead depends on the
// reader accepting that; a key is refused as a duplicate within a row, not across rows.
QByteArray rowsOf(qsizetype count)
{
    QByteArrayList rows(count, goodRow);
    return fileText("1", goodProject, "[" + rows.join(',') + "]");
}

// The count includes FKey, which is why the loop starts at 1: keysOf(3) gives FKey, K1 and K2, and
// keysOf(257) ends with K256.
QByteArray keysOf(int count)
{
    QByteArray row = R"({"FKey":{"type":"String","value":"FNumber"})";
    for (int i = 1; i < count; ++i)
        row += ",\"K" + QByteArray::number(i) + R"(":{"type":"Empty"})";
    return withRow(row + "}");
}

// One text that must not be read, with the error expected for it. The message is the unfilled
// template, so cases with different details can share one constant.
struct Refusal
{
    const char *name;
    QByteArray text;
    const char *message;
    // What the description says besides the message's own words.
    const char *detail;
};

// These have to match the program's messages character for character, %1 and %2 included, because
// the test compares them with text().
const char *const notProjectFile = "文件不是PDM导入方案文件！";
const char *const damaged = "方案文件已损坏：%1";
const char *const missing = "方案文件缺少%1！";
const char *const pastLimit = "方案文件超出了读取限制：%1";
const char *const newer = "方案文件的版本为%1，本程序只能读取版本%2及以下的方案文件！";

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// Refusal. Without it a failure would print the raw bytes of the struct instead of the case's
// name.
void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.name;
}

class ProjectFileRefusalTest : public ::testing::TestWithParam<Refusal>
{
};

// Checks the parts of the error separately: the template by equality, the number, and the
// description by a piece of it, so that the wording around that piece may change.
TEST_P(ProjectFileRefusalTest, IsRefusedWithItsMessage)
{
    const Refusal &refusal = GetParam();
    try {
        readProjectFile(refusal.text);
        ADD_FAILURE() << "read";
    } catch (const ProjectFileError &failure) {
        EXPECT_EQ(failure.text(), QString::fromUtf8(refusal.message));
        EXPECT_EQ(failure.number(), automation::error::GenericFailure);
        EXPECT_TRUE(failure.description().contains(QString::fromUtf8(refusal.detail)))
            << failure.description().toStdString();
    }
}

// The cases also fix the order of the checks. A newer version is reported although its "{}"
// project lacks the names a project needs, so the version is judged before the rest. A part that
// is absent is "missing", while one of the wrong kind is "damaged". Numbers lie outside what is
// allowed: 40000 is more than the 32767 a 16-bit Integer holds, and 1e300 fits no integer type, so
// it has to be reported as it stands. Sizes lie one past the limit: (1 << 20) + 1 against 1048576,
// and (32 << 20) + 1 against 33554432.
const Refusal refusals[] = {
    {"PlainText", "PDM import project", notProjectFile, ""},
    {"Empty", "", notProjectFile, ""},
    {"Array", "[{\"format\":\"pdm-import-project\"}]", notProjectFile, ""},
    {"OtherFormat", R"({"format":"workbook","version":1})", notProjectFile, ""},
    {"NoFormat", R"({"version":1,"project":{},"rows":[]})", notProjectFile, ""},
    {"NewerVersion", fileText("2", "{}", "[]"), newer, "方案文件的版本为2，本程序只能读取版本1及以下"},
    {"MuchNewerVersion", fileText("1e300", "{}", "[]"), newer, "1e300"},
    {"VersionZero", fileText("0", goodProject, "[]"), damaged, "\"version\""},
    {"VersionFraction", fileText("1.5", goodProject, "[]"), damaged, "\"version\""},
    {"VersionText", fileText("\"1\"", goodProject, "[]"), damaged, "\"version\""},
    {"Truncated", withRow(goodRow).chopped(9), damaged, "offset"},
    {"NotJson", "{format: pdm-import-project}", damaged, "offset 1"},
    {"TrailingText", withRow(goodRow) + "{}", damaged, "offset"},
    {"TypeIsText",
     fileText("1", R"({"ProjectName":"P","Description":"","ProjectType":"0","TemplatePath":"","Source":""})",
              "[]"),
     damaged, "project \"ProjectType\""},
    {"NameIsNumber",
     fileText("1", R"({"ProjectName":7,"Description":"","ProjectType":0,"TemplatePath":"","Source":""})",
              "[]"),
     damaged, "project \"ProjectName\""},
    {"ProjectIsArray", fileText("1", "[]", "[]"), damaged, "\"project\""},
    {"RowsIsObject", fileText("1", goodProject, "{}"), damaged, "\"rows\""},
    {"RowIsArray", withRow("[]"), damaged, "row 2"},
    {"PlainValue", withRow(R"({"FKey":"FName"})"), damaged, "row 2 \"FKey\""},
    {"IntegerOutOfRange",
     withRow(R"({"FKey":{"type":"String","value":"F"},"FPage":{"type":"Integer","value":40000}})"), damaged,
     "row 2 \"FPage\""},
    {"LongFraction", withRow(R"({"FKey":{"type":"String","value":"F"},"FPage":{"type":"Long","value":1.5}})"),
     damaged, "row 2 \"FPage\""},
    {"UnknownKind",
     withRow(R"({"FKey":{"type":"String","value":"F"},"FPage":{"type":"Currency","value":1}})"), damaged,
     "row 2 \"FPage\""},
    {"ObjectValue",
     withRow(R"({"FKey":{"type":"String","value":"F"},"X":{"type":"Object","class":"Vector","items":[]}})"),
     damaged, "row 2 \"X\""},
    {"KeyTwice", withRow(R"({"FKey":{"type":"String","value":"F"},"FKey":{"type":"String","value":"G"}})"),
     damaged, "row 2 \"FKey\": the key is there twice"},
    {"KeyIsNumber", withRow(R"({"FKey":{"type":"Long","value":5}})"), damaged, "row 2 \"FKey\""},
    {"Deep", nested(100), damaged, "limit of 16"},
    {"NoVersion", R"({"format":"pdm-import-project","project":{},"rows":[]})", missing, "\"version\""},
    {"NoProject", R"({"format":"pdm-import-project","version":1,"rows":[]})", missing, "\"project\""},
    {"NoRows", R"({"format":"pdm-import-project","version":1,"project":)" + goodProject + "}", missing,
     "\"rows\""},
    {"NoSource",
     fileText("1", R"({"ProjectName":"P","Description":"","ProjectType":0,"TemplatePath":""})", "[]"),
     missing, "project \"Source\""},
    {"NoKey", withRow(R"({"FMappingFieldName":{"type":"String","value":"A"}})"), missing, "row 2 \"FKey\""},
    {"HugeText",
     withRow(R"({"FKey":{"type":"String","value":"F"},"FDefaultValue":{"type":"String","value":")" +
             QByteArray((1 << 20) + 1, 'x') + "\"}}"),
     pastLimit, "row 2 \"FDefaultValue\": a text longer than 1048576"},
    {"HugeName",
     fileText("1",
              R"({"ProjectName":")" + QByteArray((1 << 20) + 1, 'x') +
                  R"(","Description":"","ProjectType":0,"TemplatePath":"","Source":""})",
              "[]"),
     pastLimit, "project \"ProjectName\""},
    {"LongKey",
     withRow(R"({"FKey":{"type":"String","value":"F"},")" + QByteArray(257, 'k') + R"(":{"type":"Empty"}})"),
     pastLimit, "a key longer than 256"},
    {"ManyKeys", keysOf(257), pastLimit, "row 2: more than 256 keys"},
    {"ManyRows", rowsOf(20001), pastLimit, "more than 20000 rows"},
    {"TooLarge", QByteArray((qsizetype(32) << 20) + 1, ' '), "方案文件太大，超过%1字节，无法读取！",
     "33554432"},
};

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no name twice. A new entry has to keep to that.
INSTANTIATE_TEST_SUITE_P(Files, ProjectFileRefusalTest, ::testing::ValuesIn(refusals),
                         [](const auto &param) { return std::string(param.param.name); });

// The counterpart of ManyKeys and ManyRows: a count equal to the limit is read, one more is
// refused. Together they catch a < written for a <=.
TEST(ProjectFileFormatTest, TheLimitsThemselvesAreRead)
{
    EXPECT_EQ(readProjectFile(rowsOf(limits::Rows)).rows.size(), limits::Rows);
    // last() is the row built by keysOf(), behind the good row of withRow(), and its count
    // includes FKey.
    EXPECT_EQ(readProjectFile(keysOf(int(limits::KeysPerRow))).rows.last()->count(), limits::KeysPerRow);
    // A UTF-8 byte order mark and a blank before the JSON are skipped, as an editor may put them
    // there.
    EXPECT_EQ(readProjectFile("\xEF\xBB\xBF " + withRow(goodRow)).rows.size(), 2);
}

} // namespace
