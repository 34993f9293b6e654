/*
 * Checks that the CSV reader gives the same records however its input is cut, and that it stops at
 * its limits. The reader pulls text through a callback and hands out one record per call to
 * `next`, until a status other than `Record` ends the loop. The first test feeds each text in
 * pieces of several sizes; the second reads with tight limits and looks at the status and line
 * reported at the stop.
 */
#include "automation/csvreader.h"
#include "testsupport.h"

using automation::CsvReader;
using automation::CsvRecord;

namespace {

// Every record of `text`, fed to the reader `pieceSize` characters at a time, and the status
// it ended with.
std::pair<QList<QStringList>, CsvReader::Status> readAll(const QString &text, QChar separator,
                                                         qsizetype pieceSize, CsvReader::Limits limits = {})
{
    // Both this position and `text` are captured by reference, so the reader may only be used
    // while this call runs.
    qsizetype at = 0;
    CsvReader reader(
        [&](QString &piece) {
            // Answering false tells the reader that the text is over; until then each call appends
            // the next piece.
            if (at >= text.size())
                return false;
            piece.append(text.mid(at, pieceSize));
            at += pieceSize;
            return true;
        },
        separator, limits);
    QList<QStringList> records;
    CsvRecord record;
    CsvReader::Status status;
    while ((status = reader.next(record)) == CsvReader::Status::Record)
        records.append(record.fields);
    return {records, status};
}

struct Split
{
    const char *what;
    const char *text;
    char separator;
    QList<QStringList> records;
    CsvReader::Status end = CsvReader::Status::End;
};

TEST(CsvReaderTest, SplitsRecordsWhereverThePiecesEnd)
{
    const QList<Split> cases = {
        {"plain", "a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"no line break at the end, CR LF", "a,b\r\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        {"empty fields", ",\n,,x\n", ',', {{"", ""}, {"", "", "x"}}},
        {"blank lines are records without fields", "a\n\n\nb\n", ',', {{"a"}, {}, {}, {"b"}}},
        {"a quoted empty field is a field", "\"\"\n", ',', {{""}}},
        {"quoted separators, line breaks and quotes",
         "\"x,y\",\"1\n2\",\"say \"\"hi\"\"\"\n",
         ',',
         {{"x,y", "1\n2", "say \"hi\""}}},
        {"semicolons, commas kept", "a;b,c;\"d;e\"\n", ';', {{"a", "b,c", "d;e"}}},
        {"tabs", "a\tb\t\n", '\t', {{"a", "b", ""}}},
        {"a quote inside a field is a character", "a\"b,c\n", ',', {{"a\"b", "c"}}},
        {"empty text", "", ',', {}},
        {"unclosed quote", "a\n\"b,c\n", ',', {{"a"}}, CsvReader::Status::UnclosedQuote},
    };
    for (const Split &c : cases) {
        // Pieces of one character cut between CR and LF and between two doubled quotes, so the
        // reader has to carry its state across calls. 1000 is longer than any text here and
        // delivers it whole.
        for (const qsizetype pieceSize : {1, 2, 3, 1000}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieceSize));
            const auto [records, status] = readAll(QString::fromUtf8(c.text), QChar(c.separator), pieceSize);
            EXPECT_EQ(records, c.records);
            EXPECT_EQ(status, c.end);
        }
    }
}

TEST(CsvReaderTest, StopsAtItsLimitsNamingTheLine)
{
    // At most 8 characters in a record and 3 fields.
    const CsvReader::Limits limits{8, 3};
    struct Case
    {
        const char *what;
        const char *text;
        CsvReader::Status status;
        qsizetype line;
    };
    const QList<Case> cases = {
        {"record too long", "a\n\"b\n\"\n123456789\n", CsvReader::Status::RecordTooLong, 4},
        {"quoted line breaks count", "\"1\n2\n3\n4\n5\"\n", CsvReader::Status::RecordTooLong, 1},
        {"too many fields", "a,b,c\nd,e,f,g\n", CsvReader::Status::TooManyFields, 2},
        {"within the limits", "12345678\na,b,c", CsvReader::Status::End, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CsvReader reader = automation::csvReaderOf(QString::fromUtf8(c.text), u',', limits);
        CsvRecord record;
        CsvReader::Status status;
        while ((status = reader.next(record)) == CsvReader::Status::Record) {
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(record.line, c.line);
        EXPECT_EQ(reader.next(record), c.status) << "the reader stays where it stopped";
    }
}

} // namespace
