/*
 * Moves the rows of one table from SQLite to PostgreSQL, checking each value on the way.
 * copyTableRows() first compares the columns of both sides, then runs a query that answers two
 * fields per column, the type SQLite stored and the value, and feeds each row to RowCopy. RowCopy
 * checks the value against its target column and hands it to PostgresCopy. The list from
 * targetColumns() sets the order for the query, the checks and the copy alike, so all three must
 * use the same list. A mismatch raises a storage error and ends the copy.
 */
#include "tablerowcopy.h"

#include "postgrescopy.h"
#include "sqlstatement.h"

#include <QSqlField>
#include <QSqlRecord>

#include <limits>

namespace server {

namespace {

// No one value may be larger than this (a request to the server is at most 32 MiB, so the server
// itself never stores a larger one).
constexpr qsizetype maxValueBytes = 64 << 20;

// What SQLite holds in a value, as the reading query answers it beside the value.
enum class Stored
{
    // These numbers are written into the SQL by selectStored() and cast back in RowCopy::add().
    Null,
    Integer,
    Text,
    Real,
    Blob
};

// What a column of the target holds.
enum class Column
{
    Integer32,
    Integer64,
    Text
};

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

// Takes the column order from the target and looks the source's columns up by name, so the two
// tables may list them in different orders. The names must match in case too.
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
            raiseStorageError(
                QStringLiteral("The table %1 cannot be moved: its column %2 is of a type the move "
                               "does not copy (%3)")
                    .arg(table, field.name(), QLatin1String(field.metaType().name())));
        columns.append({field.name(),
                        type == QMetaType::QString
                            ? Column::Text
                            : (type == QMetaType::Int ? Column::Integer32 : Column::Integer64),
                        field.requiredStatus() == QSqlField::Required});
        if (!sourceNames.contains(field.name()))
            raiseStorageError(QStringLiteral("The table %1 cannot be moved: the source lacks its column %2")
                                  .arg(table, field.name()));
    }
    // Every target column was found in the source by now, so unequal counts mean that the source
    // has more, whose values would be left behind. With a, b and c in the source and a and b in
    // the target, the loop passes and 3 against 2 raises here.
    if (sourceNames.size() != columns.size())
        raiseStorageError(
            QStringLiteral("The table %1 cannot be moved: the source has %2 columns, the target %3")
                .arg(table)
                .arg(sourceNames.size())
                .arg(columns.size()));
    return columns;
}

// Each column twice: what SQLite holds in it, and its value, text as its stored bytes (reading
// it as text would drop a leading U+FEFF and replace what is not UTF-8).
QString selectStored(const QString &table, const QList<TargetColumn> &columns)
{
    QStringList parts;
    for (const TargetColumn &column : columns) {
        const QString name = quoted(column.name);
        // SQLite can hold values of different types in one column, so the type is asked for each
        // value and not once for the column.
        parts << QStringLiteral(
                     "CASE typeof(%1) WHEN 'null' THEN %2 WHEN 'integer' THEN %3 WHEN 'text' THEN %4 "
                     "WHEN 'real' THEN %5 ELSE %6 END")
                     .arg(name)
                     .arg(int(Stored::Null))
                     .arg(int(Stored::Integer))
                     .arg(int(Stored::Text))
                     .arg(int(Stored::Real))
                     .arg(int(Stored::Blob))
              << QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) ELSE %1 END").arg(name);
    }
    // Both places are filled in one call, so a percent sign inside the column list is not taken
    // for a place marker.
    return QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), quoted(table));
}

// Reads one table's rows and copies them, checking every value.
class RowCopy
{
public:
    RowCopy(const Transaction &target, const QString &table, const QList<TargetColumn> &columns)
        : m_table(table), m_columns(columns), m_copy(target, table, namesOf(columns))
    {}

    void add(const QSqlQuery &source)
    {
        // Counted before the values are checked, so that refuse() names the current row, starting
        // from 1. Column `at` has its type in field 2 * at and its value in the next: the third
        // column (at = 2) reads fields 4 and 5.
        ++m_rowsRead;
        for (int at = 0; at < m_columns.size(); ++at)
            addValue(Stored(source.value(2 * at).toInt()), source.value(2 * at + 1), at);
        m_copy.endRow();
    }

    void finish() { m_copy.finish(); }
    qint64 rowsRead() const { return m_rowsRead; }

private:
    static QStringList namesOf(const QList<TargetColumn> &columns)
    {
        QStringList names;
        for (const TargetColumn &column : columns)
            names << column.name;
        return names;
    }

    [[noreturn]] void refuse(int column, const QString &what) const
    {
        raiseStorageError(QStringLiteral("The table %1 cannot be moved: row %2 holds %3 in the column %4")
                              .arg(m_table)
                              .arg(m_rowsRead)
                              .arg(what, m_columns.at(column).name));
    }

    // Each path either hands exactly one value to the copy or raises, so a finished row has as
    // many values as the list has columns. NULL and integers are done inside the switch; text
    // leaves it for the byte checks below.
    void addValue(Stored stored, const QVariant &value, int column)
    {
        const TargetColumn &target = m_columns.at(column);
        const bool text = target.kind == Column::Text;
        switch (stored) {
        case Stored::Null:
            if (target.required)
                refuse(column, QStringLiteral("no value (NULL), which the column needs"));
            m_copy.addNull();
            return;
        case Stored::Integer: {
            if (text)
                refuse(column, QStringLiteral("a number, where the column takes text"));
            const qint64 number = value.toLongLong();
            // SQLite integers have up to 64 bits, so the range is checked before the number goes
            // on: 2147483647 fits an Integer32 column and 2147483648 is refused. An Integer64
            // column needs no such check.
            if (target.kind == Column::Integer32 &&
                (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()))
                refuse(column, QStringLiteral("a number beyond the column's range of 32-bit integers"));
            m_copy.addInteger(number);
            return;
        }
        case Stored::Text:
            break;
        case Stored::Real:
            // refuse() does not return, so neither this case nor the next falls through.
            refuse(column, QStringLiteral("a real number, which the column does not take"));
        case Stored::Blob:
            refuse(column, QStringLiteral("binary data, which the column does not take"));
        }
        if (!text)
            refuse(column, QStringLiteral("text, where the column takes numbers"));
        // The stored bytes go on as they are: a leading U+FEFF is text like any other.
        const QByteArray bytes = value.toByteArray();
        // The limit is 64 << 20 = 67108864 bytes; a text of exactly that size still passes.
        if (bytes.size() > maxValueBytes)
            refuse(column, QStringLiteral("a text of more than %1 bytes").arg(maxValueBytes));
        if (!QByteArrayView(bytes).isValidUtf8())
            refuse(column, QStringLiteral("text that is not valid UTF-8"));
        // A zero byte is valid UTF-8, so the check above lets it through and it needs one of its
        // own.
        if (bytes.contains('\0'))
            refuse(column, QStringLiteral("text holding U+0000, which PostgreSQL cannot store"));
        m_copy.addText(bytes);
    }

    const QString m_table;
    const QList<TargetColumn> m_columns;
    PostgresCopy m_copy;
    qint64 m_rowsRead = 0;
};

} // namespace

// Neither commits nor rolls back: the target transaction stays the caller's, and after an error
// the rows already sent are undone only when that transaction is rolled back.
qint64 copyTableRows(const QSqlDatabase &source, const Transaction &target, const QString &table)
{
    const QList<TargetColumn> columns = targetColumns(source, target, table);
    Statement read(source, selectStored(table, columns), Effect::Reads);
    read.exec();
    RowCopy copy(target, table, columns);
    while (read.next())
        copy.add(read.query());
    copy.finish();
    return copy.rowsRead();
}

} // namespace server
