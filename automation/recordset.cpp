/*
 * Keeps records in the order they were added and moves a cursor over a view of them, a sequence of
 * record positions. Filtering picks the positions, sorting orders them, and a read or write goes
 * from cursor to view position to record. Changing a record drops the index and the kept sorted
 * order but leaves the view's members alone, so an edited record stays visible until a filter is
 * set again. Fields are appended while closed; moving, reading, writing and setting a filter or
 * sort need an open recordset.
 */
#include "recordset.h"

#include "automationerror.h"
#include "recordseterrors.h"
#include "recordsetfieldvalues.h"
#include "recordsetfilter.h"
#include "recordsetindex.h"
#include "recordsetsort.h"

#include <algorithm>
#include <numeric>

namespace automation {

Recordset::Recordset() : m_index(std::make_unique<RecordsetIndex>()) {}

// Defined here, where the index, filter and sort classes are complete; the header only declares
// them, and unique_ptr needs the full type to delete.
Recordset::~Recordset() = default;

std::shared_ptr<Recordset> Recordset::sharedSelf()
{
    // Needs a shared_ptr that already owns this object, as create() provides.
    return std::static_pointer_cast<Recordset>(shared_from_this());
}

void Recordset::requireOpen() const
{
    if (!m_open)
        raiseRecordsetClosed();
}

void Recordset::appendField(const QString &name, qint32 type, qint32 definedSize)
{
    // The fieldIndex test refuses duplicates without regard to case: after "Name", appending
    // "NAME" raises 3001.
    if (m_open || name.isEmpty() || definedSize < 0 || !fieldKindOf(type) || fieldIndex(name) >= 0)
        raiseRecordsetError(error::InvalidArgument);
    m_fields.append(Field{name, type, definedSize});
}

void Recordset::open()
{
    if (m_open)
        raiseRecordsetOpen();
    m_open = true;
    m_position = 0;
}

void Recordset::close()
{
    requireOpen();
    m_open = false;
    // The fields stay, so the recordset can be opened again with the same structure and no
    // records.
    m_records.clear();
    recordsChanged();
    m_filter.reset();
    m_sort.reset();
    m_filterText.clear();
    m_sortText.clear();
    m_viewIsAll = true;
    m_viewIsSortedAll = false;
    m_view.clear();
    m_position = 0;
}

qsizetype Recordset::fieldIndex(const QString &name) const
{
    const auto found = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field &field) {
        return QString::compare(field.name, name, Qt::CaseInsensitive) == 0;
    });
    return found == m_fields.end() ? -1 : found - m_fields.begin();
}

qsizetype Recordset::checkedField(qsizetype field) const
{
    if (field < 0 || field >= m_fields.size())
        raiseRecordsetError(error::ItemNotFound);
    // Also turns the -1 that fieldIndex gives for an unknown name into 3265, which is how the
    // by-name overloads report it.
    return field;
}

void Recordset::recordsChanged()
{
    m_index->clear();
    forgetSortedOrder();
}

void Recordset::forgetSortedOrder()
{
    // The copy must come before the reset, because in this state m_view is empty and the view
    // reads m_sortedAll directly.
    if (m_viewIsSortedAll) {
        m_view = *m_sortedAll;
        m_viewIsSortedAll = false;
    }
    m_sortedAll.reset();
}

void Recordset::recordAppended()
{
    // The new record is already in m_records, but a sorted view is copied from the old order here,
    // so the push below adds it exactly once, at the end and not at its sorted place.
    recordsChanged();
    if (!m_viewIsAll)
        m_view.push_back(qsizetype(m_records.size()) - 1);
}

void Recordset::addNew()
{
    requireOpen();
    m_records.emplace_back(m_fields.size(), Variant::null());
    recordAppended();
    m_position = viewCount() - 1;
}

void Recordset::appendRecord(QList<Variant> values)
{
    requireOpen();
    if (values.size() > m_fields.size())
        raiseRecordsetError(error::InvalidArgument);
    // All values are converted before m_records changes, so a conversion that raises adds nothing.
    // A short record is then filled up with Null.
    for (qsizetype field = 0; field < values.size(); ++field)
        values[field] = toFieldValue(m_fields.at(field).type, values.at(field));
    values.resize(m_fields.size(), Variant::null());
    const qsizetype before = viewCount();
    // A cursor at EOF of a view with records has to stay at EOF. With 3 records and position 3,
    // the append would make position 3 the new record, so it is moved on to 4. In an empty view
    // position 0 is kept and the new record becomes current.
    const bool afterLast = before > 0 && m_position >= before;
    m_records.push_back(std::move(values));
    recordAppended();
    if (afterLast)
        m_position = viewCount();
}

qsizetype Recordset::viewCount() const
{
    if (m_viewIsAll)
        return qsizetype(m_records.size());
    return m_viewIsSortedAll ? qsizetype(m_sortedAll->size()) : qsizetype(m_view.size());
}

qsizetype Recordset::recordAt(qsizetype viewPosition) const
{
    if (m_viewIsAll)
        return viewPosition;
    return m_viewIsSortedAll ? (*m_sortedAll)[viewPosition] : m_view[viewPosition];
}

qsizetype Recordset::currentRecord() const
{
    if (bof() || eof())
        raiseRecordsetError(error::NoCurrentRecord);
    return recordAt(m_position);
}

Variant Recordset::value(qsizetype field) const
{
    requireOpen();
    checkedField(field);
    return m_records[currentRecord()].at(field);
}

Variant Recordset::value(const QString &field) const
{
    // The name is resolved first, so an unknown name gives 3265 even when the recordset is closed.
    return value(checkedField(fieldIndex(field)));
}

void Recordset::setValue(qsizetype field, const Variant &value)
{
    requireOpen();
    checkedField(field);
    const qsizetype record = currentRecord();
    // The conversion may raise; the old value and the index are then left as they were.
    m_records[record][field] = toFieldValue(m_fields.at(field).type, value);
    recordsChanged();
}

void Recordset::setValue(const QString &field, const Variant &value)
{
    setValue(checkedField(fieldIndex(field)), value);
}

bool Recordset::bof() const
{
    requireOpen();
    // The count test makes BOF true for an empty view, where the position is 0 and not -1.
    return m_position < 0 || viewCount() == 0;
}

bool Recordset::eof() const
{
    requireOpen();
    return m_position >= viewCount();
}

void Recordset::moveFirst()
{
    requireOpen();
    if (viewCount() == 0)
        raiseRecordsetError(error::NoCurrentRecord);
    m_position = 0;
}

void Recordset::moveNext()
{
    if (eof())
        raiseRecordsetError(error::NoCurrentRecord);
    ++m_position;
}

void Recordset::movePrevious()
{
    if (bof())
        raiseRecordsetError(error::NoCurrentRecord);
    --m_position;
}

void Recordset::moveLast()
{
    requireOpen();
    if (viewCount() == 0)
        raiseRecordsetError(error::NoCurrentRecord);
    m_position = viewCount() - 1;
}

qint32 Recordset::recordCount() const
{
    requireOpen();
    return qint32(viewCount());
}

void Recordset::sortView()
{
    // A view with a list of its own, either filtered or copied after a record changed, is sorted
    // in place and m_sortedAll is not touched.
    if (!m_viewIsAll && !m_viewIsSortedAll) {
        m_sort->apply(m_view, m_records);
        return;
    }
    // The whole sorted order is kept until the records or the sort change, and the view reads
    // it in place, so that clearing a filter under a sort (every base-data lookup does) costs
    // nothing.
    if (!m_sortedAll) {
        m_sortedAll = std::vector<qsizetype>(m_records.size());
        std::iota(m_sortedAll->begin(), m_sortedAll->end(), qsizetype(0));
        m_sort->apply(*m_sortedAll, m_records);
    }
    m_view.clear();
    m_viewIsAll = false;
    m_viewIsSortedAll = true;
}

void Recordset::setFilter(const QString &criteria)
{
    requireOpen();
    if (criteria.trimmed().isEmpty()) {
        m_filter.reset();
        m_filterText.clear();
    } else {
        // Parsed before anything changes, so that a filter that fails leaves the previous one.
        m_filter = std::make_unique<RecordsetFilter>(RecordsetFilter::parse(criteria, *this));
        m_filterText = criteria;
    }
    // Only the flag is cleared: m_sortedAll itself survives, so sortView can take it up again once
    // the filter is gone.
    m_viewIsSortedAll = false;
    if (m_filter) {
        m_view = m_filter->select(m_records, m_indexingEnabled ? m_index.get() : nullptr);
        m_viewIsAll = false;
    } else {
        m_view.clear();
        m_viewIsAll = true;
    }
    if (m_sort)
        sortView();
    m_position = 0;
}

void Recordset::setSort(const QString &sort)
{
    requireOpen();
    std::unique_ptr<RecordsetSort> parsed;
    if (!sort.trimmed().isEmpty())
        parsed = std::make_unique<RecordsetSort>(RecordsetSort::parse(sort, *this));
    // Remembered as a record position, since view positions mean something else after the sort. It
    // must be read before the flags below change, as recordAt depends on them.
    const qsizetype current = bof() || eof() ? -1 : recordAt(m_position);
    m_sort = std::move(parsed);
    // Setting the same text again keeps the sorted order already built.
    if (!m_sort || sort != m_sortText) {
        // Without a filter the view is every record, whatever order it had.
        if (m_viewIsSortedAll) {
            m_viewIsSortedAll = false;
            m_viewIsAll = true;
        }
        m_sortedAll.reset();
    }
    m_sortText = m_sort ? sort : QString();
    if (m_sort) {
        sortView();
    } else if (!m_filter) {
        m_view.clear();
        m_viewIsAll = true;
    } else {
        // Record positions grow in the order of adding, so sorting them as numbers undoes the
        // former sort within the filtered view.
        std::sort(m_view.begin(), m_view.end());
    }
    m_position = 0;
    // Linear search for the remembered record: with record 0 current and a new order of 1, 2, 0
    // the cursor ends at position 2. From BOF or EOF it goes to the first record.
    for (qsizetype position = 0; current >= 0 && position < viewCount(); ++position) {
        if (recordAt(position) == current) {
            m_position = position;
            break;
        }
    }
}

void Recordset::setIndexingEnabled(bool enabled)
{
    m_indexingEnabled = enabled;
    if (!enabled)
        m_index->clear();
}

} // namespace automation
