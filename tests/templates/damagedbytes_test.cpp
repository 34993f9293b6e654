/*
 * Takes intact sample workbooks, damages their bytes in memory, writes the result to a temporary
 * file and runs it through sheet names, header names and data rows in turn. Success is any answer
 * or an AutomationError numbered GenericFailure; another exception type is not caught and fails
 * the test.
 */
#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

// Templates cut short or with bytes overwritten: whatever the reader makes of them, it answers
// with names and rows or with its own error, never with anything else.
namespace {

// Gives an empty array when the file cannot be opened, which the tests assert against before using
// the size.
QByteArray contents(const char *name)
{
    QFile file(workbook(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void readEverything(const QString &path)
{
    // Stays empty if reading the names fails, so the loop below has nothing to do.
    QStringList sheets;
    try {
        sheets = templates::sheetNames(path);
    } catch (const automation::AutomationError &error) {
        EXPECT_EQ(error.number(), automation::error::GenericFailure);
    }
    for (const QString &sheet : sheets) {
        try {
            // When the header is refused, the rows of that sheet are not tried; the next sheet
            // still is.
            templates::headerNames(path, sheet);
            templates::dataRows(path, sheet, 5);
        } catch (const automation::AutomationError &error) {
            EXPECT_EQ(error.number(), automation::error::GenericFailure);
        }
    }
}

class DamagedBytesTest : public ::testing::TestWithParam<const char *>
{
protected:
    void read(const QByteArray &bytes)
    {
        // The name ends in .xls for xlsx and csv contents too.
        QFile file(m_folder.filePath(QStringLiteral("damaged.xls")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before reading so that buffered bytes are in the file.
        file.close();
        readEverything(file.fileName());
    }

    QTemporaryDir m_folder;
};

TEST_P(DamagedBytesTest, ACutShortWorkbookIsReadOrRefused)
{
    const QByteArray whole = contents(GetParam());
    ASSERT_FALSE(whole.isEmpty());
    // Lengths close together within the header sector, then a spread of them over the rest.
    const qsizetype step = std::max<qsizetype>(1, whole.size() / 120);
    // Starts with an empty file and goes on in steps of 7 below 512 bytes. For a file of 24000
    // bytes the step after that is 200.
    for (qsizetype length = 0; length < whole.size(); length += length < 512 ? 7 : step) {
        SCOPED_TRACE(length);
        read(whole.left(length));
    }
}

TEST_P(DamagedBytesTest, OverwrittenBytesAreReadOrRefused)
{
    const QByteArray whole = contents(GetParam());
    ASSERT_FALSE(whole.isEmpty());
    QRandomGenerator random(20240501);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes = whole;
        // Two of the eight positions may coincide, so a round changes at most eight bytes.
        for (int i = 0; i < 8; ++i)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        read(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Workbooks, DamagedBytesTest,
                         ::testing::Values("two_sheets.xls", "headers.xls", "late_strings.xls",
                                           "mini_stream.xls", "biff5_cells.xls", "biff7_book.xls",
                                           "handmade.xlsx", "openpyxl.xlsx", "semicolons.csv", "gb18030.csv"),
                         [](const ::testing::TestParamInfo<const char *> &param) {
                             // Test names may not contain a dot, so "headers.xls" becomes
                             // "headers". Two files differing only in their extension would clash.
                             return QString::fromLatin1(param.param).section(u'.', 0, 0).toStdString();
                         });

} // namespace
