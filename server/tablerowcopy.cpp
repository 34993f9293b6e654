#include "tablerowcopy.h"

#include "sqlstatement.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QStringDecoder>

#include <bit>
#include <limits>

namespace server {

namespace {

// An insert takes up to this many values; a batch holds up to this many bytes of values before
// it is written, and no one value may be larger than maxValueBytes (a request to the server
// is at most 32 MiB, so the server itself never stores a larger one).
constexpr qsizetype valuesPerInsert = 1000;
constexpr qint64 batchBytes = 8 << 20;
constexpr qsizetype maxValueBytes = 64 << 20;

// What SQLite holds in a value, as the reading query answers it beside the value.
enum class Stored { Null, Integer, Text, Real, Blob };

// What a column of the target holds.
enum class Column { Integer32, Integer64, Text };

struct TargetColumn
{
    QString name;
    Column kind;
    bool required;
};

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QList<TargetColumn> targetColumns(const QSqlDatabase &source, const Transaction &target, const QString &table)
{
    const QSqlRecord own = source.record(table);
    const QSqlRecord targets = target.connection().record(table);
    QList<TargetColumn> columns;
    QStringList sourceNames;
    for (int at = 0; at < own.count(); ++at)
        sourceNames.append(own.fieldName(at));
    for (int at = 0; at < targets.count(); ++at) {
        const QSqlField field = targets.field(at);
        const int type = field.metaType().id();
        if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::QString)
            raiseStorageError(QStringLiteral("The table %1 cannot be moved: its column %2 is of a type the move "
                                             "does not copy (%3)")
                                  .arg(table, field.name(), QLatin1String(field.metaType().name())));
        columns.append({field.name(),
                        type == QMetaType::QString ? Column::Text
                                                   : (type == QMetaType::Int ? Column::Integer32 : Column::Integer64),
                        field.requiredStatus() == QSqlField::Required});
        if (!sourceNames.contains(field.name()))
            raiseStorageError(
                QStringLiteral("The table %1 cannot be moved: the source lacks its column %2").arg(table, field.name()));
    }
    if (sourceNames.size() != columns.size())
        raiseStorageError(QStringLiteral("The table %1 cannot be moved: the source has the columns %2, the "
                                         "target %3 columns")
                              .arg(table, sourceNames.join(QStringLiteral(", ")))
                              .arg(columns.size()));
    return columns;
}

// Each column twice: what SQLite holds in it, and its value, text as its stored bytes (which
// reading it as text could have changed: the reader replaces what is not UTF-8).
QString selectStored(const QString &table, const QList<TargetColumn> &columns)
{
    QStringList parts;
    for (const TargetColumn &column : columns) {
        const QString name = quoted(column.name);
        parts << QStringLiteral("CASE typeof(%1) WHEN 'null' THEN %2 WHEN 'integer' THEN %3 WHEN 'text' THEN %4 "
                                "WHEN 'real' THEN %5 ELSE %6 END")
                     .arg(name)
                     .arg(int(Stored::Null))
                     .arg(int(Stored::Integer))
                     .arg(int(Stored::Text))
                     .arg(int(Stored::Real))
                     .arg(int(Stored::Blob))
              << QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) ELSE %1 END").arg(name);
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), quoted(table));
}

QString insertRows(const QString &table, const QList<TargetColumn> &columns, qsizetype rows)
{
    QStringList names;
    for (const TargetColumn &column : columns)
        names << quoted(column.name);
    const QString one = u'(' + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quoted(table), names.join(QStringLiteral(", ")), QStringList(rows, one).join(QStringLiteral(", ")));
}

// Reads one table's rows and writes them in batches.
class RowCopy
{
public:
    RowCopy(const Transaction &target, const QString &table, QList<TargetColumn> columns)
        : m_target(target), m_table(table), m_columns(std::move(columns)),
          m_rowsPerInsert(std::max<qsizetype>(1, valuesPerInsert / m_columns.size()))
    {
    }

    void add(const QSqlQuery &source)
    {
        ++m_rowsRead;
        for (int at = 0; at < m_columns.size(); ++at)
            m_values.append(targetValue(Stored(source.value(2 * at).toInt()), source.value(2 * at + 1), at));
        if (m_values.size() / m_columns.size() >= m_rowsPerInsert || m_bytes >= batchBytes)
            flush();
    }

    // Writes the rows held: whole inserts, then what remains in inserts of falling powers of
    // two, so that few insert texts are prepared.
    void flush()
    {
        const qsizetype width = m_columns.size();
        for (qsizetype first = 0; first < m_values.size() / width;) {
            const qsizetype remaining = m_values.size() / width - first;
            const qsizetype rows =
                remaining >= m_rowsPerInsert ? m_rowsPerInsert : qsizetype(std::bit_floor(size_t(remaining)));
            Statement(m_target.connection(), insertRows(m_table, m_columns, rows))
                .exec(m_values.mid(first * width, rows * width));
            first += rows;
        }
        m_values.clear();
        m_bytes = 0;
    }

    qint64 rowsRead() const { return m_rowsRead; }

private:
    [[noreturn]] void refuse(int column, const QString &what) const
    {
        raiseStorageError(QStringLiteral("The table %1 cannot be moved: row %2 holds %3 in the column %4")
                              .arg(m_table)
                              .arg(m_rowsRead)
                              .arg(what, m_columns.at(column).name));
    }

    QVariant targetValue(Stored stored, const QVariant &value, int column)
    {
        const TargetColumn &target = m_columns.at(column);
        const bool text = target.kind == Column::Text;
        switch (stored) {
        case Stored::Null:
            if (target.required)
                refuse(column, QStringLiteral("no value (NULL), which the column needs"));
            return {};
        case Stored::Integer: {
            if (text)
                refuse(column, QStringLiteral("a number, where the column takes text"));
            const qint64 number = value.toLongLong();
            if (target.kind == Column::Integer32 &&
                (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()))
                refuse(column, QStringLiteral("a number beyond the column's range of 32-bit integers"));
            m_bytes += sizeof number;
            return number;
        }
        case Stored::Text:
            break;
        case Stored::Real:
            refuse(column, QStringLiteral("a real number, which the column does not take"));
        case Stored::Blob:
            refuse(column, QStringLiteral("binary data, which the column does not take"));
        }
        if (!text)
            refuse(column, QStringLiteral("text, where the column takes numbers"));
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > maxValueBytes)
            refuse(column, QStringLiteral("a text of more than %1 bytes").arg(maxValueBytes));
        // A leading U+FEFF is text like any other, not a byte-order mark.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString decoded = decoder.decode(bytes);
        if (decoder.hasError())
            refuse(column, QStringLiteral("text that is not valid UTF-8"));
        if (bytes.contains('\0'))
            refuse(column, QStringLiteral("text holding U+0000, which PostgreSQL cannot store"));
        m_bytes += bytes.size();
        return decoded;
    }

    const Transaction &m_target;
    const QString m_table;
    const QList<TargetColumn> m_columns;
    const qsizetype m_rowsPerInsert;
    QList<QVariant> m_values;
    qint64 m_bytes = 0;
    qint64 m_rowsRead = 0;
};

} // namespace

qint64 copyTableRows(const QSqlDatabase &source, const Transaction &target, const QString &table)
{
    QList<TargetColumn> columns = targetColumns(source, target, table);
    Statement read(source, selectStored(table, columns));
    read.exec();
    RowCopy copy(target, table, std::move(columns));
    while (read.next())
        copy.add(read.query());
    copy.flush();
    return copy.rowsRead();
}

} // namespace server
