#include "csvrowswriter.h"

#include "rejectedrowserror.h"
#include "templates/csvtext.h"

namespace importcheck::rejectedrows {

namespace {

bool needsQuotes(const QString &field)
{
    if (field.isEmpty())
        return false;
    // A byte-order mark at the start of the text would be taken for the file's and dropped.
    if (field.front().isSpace() || field.back().isSpace() || field.front() == QChar::ByteOrderMark)
        return true;
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u';' || c == u'\t')
            return true;
    }
    return false;
}

// Raises for a character UTF-8 text cannot hold, or the reader refuses (a zero character, which
// marks binary data).
void checkCharacters(const QString &field)
{
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c.isNull() || c.isLowSurrogate())
            raise(Problem::CharacterNotInText);
        if (c.isHighSurrogate()) {
            if (i + 1 == field.size() || !field[i + 1].isLowSurrogate())
                raise(Problem::CharacterNotInText);
            ++i;
        }
    }
}

void appendField(QString &line, const QString &field)
{
    checkCharacters(field);
    if (!needsQuotes(field)) {
        line += field;
        return;
    }
    line += u'"';
    line += QString(field).replace(u'"', QStringLiteral("\"\""));
    line += u'"';
}

} // namespace

CsvRowsWriter::CsvRowsWriter(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || m_file.write("\xEF\xBB\xBF") != 3)
        raise(Problem::CannotWrite);
}

void CsvRowsWriter::writeRow(const QStringList &cells)
{
    QString line;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (column > 0)
            line += u',';
        appendField(line, cells[column]);
        // The reader counts the record's characters with the CR that ends it.
        if (line.size() + 1 > templates::csv::CsvText::limits.maxRecordLength)
            raise(Problem::RowTooLong);
    }
    line += u"\r\n";
    const QByteArray bytes = line.toUtf8();
    if (m_file.write(bytes) != bytes.size())
        raise(Problem::CannotWrite);
}

void CsvRowsWriter::close()
{
    if (!m_file.flush())
        raise(Problem::CannotWrite);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        raise(Problem::CannotWrite);
}

} // namespace importcheck::rejectedrows
