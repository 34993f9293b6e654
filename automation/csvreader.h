#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace automation {

// One record of CSV text: its fields, and the 1-based line it begins on. A blank line is a
// record without fields.
struct CsvRecord
{
    qsizetype line = 0;
    QStringList fields;
};

// Splits CSV text into records as RFC 4180 writes them: fields apart by one separator, a field
// that begins with a double quote runs to the closing quote and may hold separators, line breaks
// and doubled quotes; CR is dropped outside quotes. The text is pulled piece by piece from a
// source, so that a reader can stop after the records it needs and never holds more than one
// record and one piece.
class CsvReader
{
public:
    enum class Status
    {
        Record,
        End,
        UnclosedQuote,
        RecordTooLong,
        TooManyFields,
    };

    struct Limits
    {
        // Characters of one record, its line breaks inside quotes included.
        qsizetype maxRecordLength = qsizetype(1) << 20;
        qsizetype maxFields = 16384;
    };

    // Appends the next piece of text to its argument; false when the text has ended.
    using Source = std::function<bool(QString &)>;

    CsvReader(Source source, QChar separator, Limits limits);

    // Reads the next record into `record`. Past a status other than Record the reader stays at
    // that status; `record.line` then names the line of the record that failed.
    Status next(CsvRecord &record);

private:
    bool fill();
    // How many characters from m_at on are neither the separator, a quote nor a line end.
    qsizetype ordinaryRun() const;

    Source m_source;
    QChar m_separator;
    Limits m_limits;
    QString m_text;
    qsizetype m_at = 0;
    qsizetype m_line = 1;
    bool m_ended = false;
    Status m_failed = Status::Record;
};

// The whole of `text` through a CsvReader.
CsvReader csvReaderOf(QString text, QChar separator, CsvReader::Limits limits = {});

} // namespace automation
