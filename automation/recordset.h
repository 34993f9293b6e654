#pragma once

#include "object.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace automation {

class RecordsetFilter;
class RecordsetIndex;
class RecordsetSort;

// A disconnected, client-side recordset ("ADODB.Recordset") with the ADO behaviour callers
// rely on: fields appended before Open, AddNew / Update, a cursor over the current view,
// Filter with ADO's criteria text and Sort.
//
// Cursor rules: the view is the records that pass the filter, in sort order. Moving past
// either end sets EOF or BOF; a view without records has BOF and EOF both True; MoveFirst and
// MoveLast on it, MoveNext at EOF, MovePrevious at BOF and reading or writing a field at BOF or
// EOF raise 3021. Setting Filter (also clearing it) moves to the first record of the new view;
// setting Sort keeps the current record current.
//
// Errors: 3001 for criteria outside the grammar, a field appended after Open or an unknown
// field type; 3265 for a field that is not there (in a value access, a filter or a sort).
//
// Late-bound members: Fields (default member; Fields(name or 0-based index) is a Field with
// Name, Value (default member), Type and DefinedSize; Fields.Append(name, type, size),
// Fields.Count), Open, AddNew, Update, BOF, EOF, MoveFirst, MoveNext, MovePrevious, MoveLast,
// RecordCount, Filter (get and put; 0 or "" clears; reads 0 when there is none), Sort (get and
// put), Close, State.
class Recordset : public Dispatchable<Recordset>
{
public:
    static constexpr auto progId = u"ADODB.Recordset";
    static const MemberTable<Recordset> &members();
    static std::shared_ptr<Recordset> create() { return std::make_shared<Recordset>(); }

    // ADO DataTypeEnum codes that fields may have. Values written to a field are converted to
    // its type (Null stays Null).
    enum class FieldType : qint32
    {
        SmallInt = 2,
        Integer = 3,
        Single = 4,
        Currency = 6,
        Double = 5,
        Date = 7,
        BStr = 8,
        Boolean = 11,
        Variant = 12,
        TinyInt = 16,
        BigInt = 20,
        Guid = 72,
        Char = 129,
        WChar = 130,
        Numeric = 131,
        DbTimeStamp = 135,
        VarChar = 200,
        LongVarChar = 201,
        VarWChar = 202,
        LongVarWChar = 203,
    };

    struct Field
    {
        QString name;
        qint32 type = qint32(FieldType::VarWChar);
        qint32 definedSize = 0;
    };

    Recordset();
    ~Recordset() override;

    QString typeName() const override { return QStringLiteral("Recordset"); }
    // Besides the members' dispatch, a put with one index argument through the default member
    // or Fields (rs("FName") = value) assigns that field's value on the current record.
    Variant invoke(const QString &member, CallKind kind, Arguments &args, const Variant &value = {}) override;

    // Structure and records.
    void appendField(const QString &name, qint32 type, qint32 definedSize = 0);
    void open();
    bool isOpen() const { return m_open; }
    void close();
    const QList<Field> &fields() const { return m_fields; }
    // 0-based position of a field (names compared without regard to case), or -1.
    qsizetype fieldIndex(const QString &name) const;
    // Appends a record and makes it current (it joins the view whatever the filter).
    void addNew();
    void update() {}
    // Appends a whole record, values converted to the field types; the cursor does not move.
    void appendRecord(QList<Variant> values);
    // Every record in the order it was added, whatever the filter and sort.
    const std::vector<QList<Variant>> &records() const { return m_records; }

    // Values of the current record; 3021 at BOF or EOF, 3265 for an unknown field.
    Variant value(qsizetype field) const;
    Variant value(const QString &field) const;
    void setValue(qsizetype field, const Variant &value);
    void setValue(const QString &field, const Variant &value);

    // The cursor over the view.
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    qint32 recordCount() const;

    // Filter and sort; an empty text clears either.
    void setFilter(const QString &criteria);
    QString filter() const { return m_filterText; }
    void setSort(const QString &sort);
    QString sort() const { return m_sortText; }

    // Equality filters answer from a per-field index built on first use and dropped when a
    // record changes. Turning it off makes every filter scan the records (for comparison).
    void setIndexingEnabled(bool enabled);
    bool isIndexingEnabled() const { return m_indexingEnabled; }

private:
    std::shared_ptr<Recordset> sharedSelf();
    void requireOpen() const;
    qsizetype checkedField(qsizetype field) const;
    qsizetype viewCount() const;
    qsizetype recordAt(qsizetype viewPosition) const;
    // The record under the cursor; 3021 at BOF or EOF.
    qsizetype currentRecord() const;
    // Forgets what was derived from the records (the index, the sorted order).
    void recordsChanged();
    // Drops the kept sorted order; a view reading it in place gets its own copy first.
    void forgetSortedOrder();
    // Adds the last record to the view, for records that join it whatever the filter.
    void recordAppended();
    void sortView();

    QList<Field> m_fields;
    std::vector<QList<Variant>> m_records;
    bool m_open = false;
    QString m_filterText;
    QString m_sortText;
    bool m_indexingEnabled = true;
    std::unique_ptr<RecordsetIndex> m_index;
    std::unique_ptr<RecordsetFilter> m_filter;
    std::unique_ptr<RecordsetSort> m_sort;
    // The view is every record in the order added while m_viewIsAll (no filter, no sort), so
    // that clearing the filter costs nothing; otherwise the record positions in m_view.
    bool m_viewIsAll = true;
    std::vector<qsizetype> m_view;
    // Every record in sort order, while the sort and the records stay as they are; while
    // m_viewIsSortedAll the view is that order itself (no filter, a sort).
    std::optional<std::vector<qsizetype>> m_sortedAll;
    bool m_viewIsSortedAll = false;
    // Cursor position in the view: -1 is BOF, viewCount() is EOF.
    qsizetype m_position = 0;
};

} // namespace automation
