/*
 * Splits text that arrives in pieces into CSV records, one for each call of next. The source
 * appends to a buffer, fill drops what has been read and asks for more, and next takes plain
 * stretches at once and looks singly at the characters that carry meaning. Limits on length and
 * fields are checked while reading, so an oversized record is refused before it is gathered whole.
 */
#include "csvreader.h"

namespace automation {

CsvReader::CsvReader(Source source, QChar separator, Limits limits)
    : m_source(std::move(source)), m_separator(separator), m_limits(limits)
{}

bool CsvReader::fill()
{
    if (m_ended)
        return false;
    m_text.remove(0, m_at);
    m_at = 0;
    const qsizetype before = m_text.size();
    // A source may answer true without adding anything and is then asked again; one that answers
    // false may still have added a last piece, which counts.
    while (m_text.size() == before) {
        if (!m_source(m_text)) {
            m_ended = true;
            return m_text.size() > before;
        }
    }
    return true;
}

qsizetype CsvReader::ordinaryRun() const
{
    const QChar *text = m_text.constData();
    qsizetype end = m_at;
    while (end < m_text.size()) {
        const QChar c = text[end];
        if (c == m_separator || c == u'"' || c == u'\n' || c == u'\r')
            break;
        ++end;
    }
    return end - m_at;
}

CsvReader::Status CsvReader::next(CsvRecord &record)
{
    // The end and errors are final: later calls repeat the status and read nothing.
    if (m_failed != Status::Record)
        return m_failed;
    record = CsvRecord{m_line, {}};
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    qsizetype length = 0;
    const auto fail = [&](Status status) {
        m_failed = status;
        return status;
    };
    const auto endField = [&] {
        if (record.fields.size() == m_limits.maxFields)
            return false;
        record.fields.append(std::move(field));
        field = QString();
        return true;
    };
    for (;;) {
        if (m_at == m_text.size() && !fill())
            break;
        if (!quoted) {
            // The characters up to the next one that means something are taken at once.
            const qsizetype run = ordinaryRun();
            if (run > 0) {
                length += run;
                if (length > m_limits.maxRecordLength)
                    return fail(Status::RecordTooLong);
                field.append(QStringView(m_text).sliced(m_at, run));
                m_at += run;
                continue;
            }
        }
        const QChar c = m_text.at(m_at++);
        // The line break that ends the record is not part of it.
        if (++length > m_limits.maxRecordLength && (quoted || c != u'\n'))
            return fail(Status::RecordTooLong);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote may be split between two pieces, so the next character is
                // fetched before this one is taken as the closing quote.
                if (m_at == m_text.size())
                    fill();
                if (m_at < m_text.size() && m_text.at(m_at) == u'"') {
                    field.append(u'"');
                    ++m_at;
                    ++length;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++m_line;
                field.append(c);
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == m_separator) {
            if (!endField())
                return fail(Status::TooManyFields);
            fieldStarted = true;
        } else if (c == u'\n') {
            ++m_line;
            // An empty line gives a record without fields. A line holding only "" gives one empty
            // field, which fieldStarted tells apart, and "a," gives two.
            if (!(record.fields.isEmpty() && field.isEmpty() && !fieldStarted) && !endField())
                return fail(Status::TooManyFields);
            // A carriage return outside quotes is dropped below, so CRLF ends a record as LF does.
            return Status::Record;
        } else if (c != u'\r') {
            field.append(c);
        }
    }
    if (quoted)
        return fail(Status::UnclosedQuote);
    // Text ending in a line break has no further record; a last line without one is still
    // returned.
    if (record.fields.isEmpty() && field.isEmpty() && !fieldStarted)
        return fail(Status::End);
    if (!endField())
        return fail(Status::TooManyFields);
    return Status::Record;
}

CsvReader csvReaderOf(QString text, QChar separator, CsvReader::Limits limits)
{
    return CsvReader(
        [text = std::move(text)](QString &piece) mutable {
            if (text.isEmpty())
                return false;
            // The whole text goes out as one piece, and exchange leaves it empty so that the next
            // call reports the end.
            piece.append(std::exchange(text, QString()));
            return true;
        },
        separator, limits);
}

} // namespace automation
