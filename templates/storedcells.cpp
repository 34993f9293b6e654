#include "storedcells.h"

#include "biffrecords.h"
#include "continuedreader.h"
#include "littleendian.h"
#include "templateerror.h"

#include <cstring>
#include <optional>

namespace templates {

namespace {

constexpr quint16 LastColumn = 255;

// A number packed into 30 bits: an integer or the high bits of a double, either of them possibly
// multiplied by 100.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

void requireSize(const BiffRecord &record, qint64 size)
{
    if (record.body.size() < size)
        raise(Problem::Damaged);
}

bool isCell(quint16 id)
{
    switch (id) {
    case record::LabelSst:
    case record::Label:
    case record::RString:
    case record::Number:
    case record::Rk:
    case record::MulRk:
    case record::BoolErr:
    case record::Blank:
    case record::MulBlank:
    case record::Formula:
        return true;
    default:
        return false;
    }
}

// Where a cell is: 0-based row and column.
struct CellPlace
{
    quint16 row = 0;
    quint16 column = 0;
};

// What holding a cell takes besides its text: its node in the row and its fields.
constexpr qint64 heldCellBytes = 96;

qint64 heldBytes(const StoredCell &cell)
{
    return heldCellBytes + qint64(cell.text.size()) * qint64(sizeof(QChar));
}

class StoredRowsReader
{
public:
    StoredRowsReader(const CompoundStream &stream, qint64 position, quint16 firstRow, quint16 lastRow,
                     WorkbookText text, const StoredRowVisitor &visit, qint64 heldRowBytes)
        : m_stream(stream), m_position(position), m_firstRow(firstRow), m_lastRow(lastRow),
          m_text(std::move(text)), m_visit(visit), m_heldRowBytes(heldRowBytes)
    {}

    bool read()
    {
        m_inOrder = rowsInOrder();
        int from = m_firstRow;
        qint64 recordsRead = 0;
        while (from <= m_lastRow) {
            if (recordsRead > maxSheetRecordsRead)
                raise(Problem::PartTooLarge);
            m_from = from;
            m_to = m_lastRow;
            m_nextFrom = m_lastRow + 1;
            if (!readPass())
                return false;
            recordsRead += m_cursor->position() - m_position;
            from = m_nextFrom;
        }
        return true;
    }

private:
    enum class Step
    {
        Go,
        EndPass,
        Stop,
    };

    // Whether the rows can be handed on as their cells come: the sheet has an index, or no cell
    // comes after a cell of a later row.
    bool rowsInOrder() const
    {
        BiffCursor cursor(m_stream, m_position);
        requireBof(cursor);
        int previous = -1;
        while (const std::optional<BiffRecord> record = cursor.next()) {
            if (isCell(record->id)) {
                requireSize(*record, 6);
                const int row = le::u16(record->body.constData());
                if (row < previous)
                    return false;
                previous = row;
            } else if (record->id == record::Index || endsCells(record->id)) {
                return true;
            }
        }
        return true;
    }

    static void requireBof(BiffCursor &cursor)
    {
        const std::optional<BiffRecord> bof = cursor.next();
        if (!bof || bof->id != record::Bof)
            raise(Problem::Damaged);
    }

    static bool endsCells(quint16 id)
    {
        return id == record::Bof || id == record::Eof || id == record::Window2;
    }

    // Reads the cells of rows m_from to m_to, handing rows on as it goes when they are in order
    // and the rest at the end; false when the visitor stopped.
    bool readPass()
    {
        m_cursor.emplace(m_stream, m_position);
        requireBof(*m_cursor);
        m_formulaText.reset();
        while (const std::optional<BiffRecord> record = m_cursor->next()) {
            const Step step = take(*record);
            if (step == Step::Stop)
                return false;
            if (step == Step::EndPass)
                break;
        }
        return handHeldRows();
    }

    bool handHeldRows()
    {
        for (auto &[row, cells] : m_held) {
            m_from = row + 1;
            if (!m_visit(row, cells, m_cursor->position()))
                return false;
        }
        m_held.clear();
        m_heldBytes = 0;
        return true;
    }

    Step take(const BiffRecord &record)
    {
        if (isCell(record.id))
            return cell(record);
        if (record.id == record::Index)
            return index(record);
        if (record.id == record::String && m_formulaText) {
            ContinuedReader reader(*m_cursor, record);
            setText(*m_formulaText, m_text.cellText(reader));
            m_formulaText.reset();
        }
        return endsCells(record.id) ? Step::EndPass : Step::Go;
    }

    // An index also says when the rows wanted are all empty. BIFF5 numbers the rows in it with
    // 16 bits, BIFF8 with 32.
    Step index(const BiffRecord &record) const
    {
        requireSize(record, 12);
        const char *body = record.body.constData();
        const bool biff5 = m_text.version() == BiffVersion::Biff5;
        const quint32 firstRow = biff5 ? le::u16(body + 4) : le::u32(body + 4);
        const quint32 rowsEnd = biff5 ? le::u16(body + 6) : le::u32(body + 8);
        return firstRow <= quint32(m_to) && rowsEnd > quint32(m_from) ? Step::Go : Step::EndPass;
    }

    Step cell(const BiffRecord &record)
    {
        requireSize(record, 6);
        m_formulaText.reset();
        const char *body = record.body.constData();
        const quint16 row = le::u16(body);
        if (row < m_from)
            return Step::Go;
        if (row > m_to) {
            if (m_inOrder)
                return Step::EndPass;
            m_nextFrom = std::min(m_nextFrom, int(row));
            return Step::Go;
        }
        if (m_inOrder && !m_held.empty()) {
            // In a sheet whose rows are in order, a cell of a row before the one being read
            // comes too late: it is passed over, as a preview that ended before it passes it.
            if (row < m_held.begin()->first)
                return Step::Go;
            if (row > m_held.begin()->first && !handHeldRows())
                return Step::Stop;
        }
        const quint16 column = le::u16(body + 2);
        const quint16 format = le::u16(body + 4);
        if (column > LastColumn)
            raise(Problem::Damaged);
        switch (record.id) {
        case record::LabelSst:
            requireSize(record, 10);
            set({row, column}, {StoredCell::Kind::SharedText, {}, le::u32(body + 6), 0, format});
            break;
        case record::Label:
        case record::RString: {
            ContinuedReader reader(*m_cursor, record, 6);
            setText({row, column}, m_text.cellText(reader));
            break;
        }
        case record::Number:
            requireSize(record, 14);
            setNumber({row, column}, le::f64(body + 6), format);
            break;
        case record::Rk:
            requireSize(record, 10);
            setNumber({row, column}, rkValue(le::u32(body + 6)), format);
            break;
        case record::MulRk:
            mulRk(record);
            break;
        case record::BoolErr:
            requireSize(record, 8);
            if (le::u8(body + 7) == 0)
                setBoolean({row, column}, le::u8(body + 6) != 0);
            break;
        case record::Formula:
            formula(record, {row, column}, format);
            break;
        default: // blank cells
            break;
        }
        return Step::Go;
    }

    void formula(const BiffRecord &record, CellPlace place, quint16 format)
    {
        requireSize(record, 14);
        const char *result = record.body.constData() + 6;
        if (le::u16(result + 6) != 0xFFFF) {
            setNumber(place, le::f64(result), format);
            return;
        }
        switch (le::u8(result)) {
        case 0: // a text, in the STRING record that follows
            m_formulaText = place;
            break;
        case 1:
            setBoolean(place, le::u8(result + 2) != 0);
            break;
        default: // an error or an empty text
            break;
        }
    }

    void mulRk(const BiffRecord &record)
    {
        requireSize(record, 12);
        const char *body = record.body.constData();
        const qint64 count = (record.body.size() - 6) / 6;
        const quint16 row = le::u16(body);
        const quint16 first = le::u16(body + 2);
        if (first + count - 1 > LastColumn)
            raise(Problem::Damaged);
        for (qint64 i = 0; i < count; ++i) {
            const char *entry = body + 4 + 6 * i;
            setNumber({row, quint16(first + i)}, rkValue(le::u32(entry + 2)), le::u16(entry));
        }
    }

    void setText(CellPlace place, QString text)
    {
        set(place, {StoredCell::Kind::Text, std::move(text), 0, 0, 0});
    }

    void setNumber(CellPlace place, double value, quint16 format)
    {
        set(place, {StoredCell::Kind::Number, {}, 0, value, format});
    }

    void setBoolean(CellPlace place, bool value)
    {
        set(place, {StoredCell::Kind::Boolean, {}, 0, value ? 1.0 : 0.0, 0});
    }

    // Holds the cell until its row is handed on. Past the memory allowed, the last rows held are
    // let go, to be read again in the next pass; a row too large alone is refused.
    void set(CellPlace place, StoredCell cell)
    {
        // A formula's text may come when its row has been let go.
        if (place.row > m_to || place.row < m_from)
            return;
        const auto [at, added] = m_held[place.row].try_emplace(place.column);
        if (!added)
            m_heldBytes -= heldBytes(at->second);
        m_heldBytes += heldBytes(cell);
        at->second = std::move(cell);
        while (m_heldBytes > m_heldRowBytes && m_held.size() > 1) {
            const auto last = std::prev(m_held.end());
            for (const auto &[column, held] : last->second)
                m_heldBytes -= heldBytes(held);
            m_nextFrom = std::min(m_nextFrom, int(last->first));
            m_to = last->first - 1;
            m_held.erase(last);
        }
        if (m_heldBytes > m_heldRowBytes)
            raise(Problem::RowTooLarge);
    }

    const CompoundStream &m_stream;
    qint64 m_position;
    int m_firstRow;
    int m_lastRow;
    WorkbookText m_text;
    const StoredRowVisitor &m_visit;
    qint64 m_heldRowBytes;
    bool m_inOrder = false;
    // The rows of the pass: from m_from to m_to, the first row past them met in m_nextFrom.
    int m_from = 0;
    int m_to = 0;
    int m_nextFrom = 0;
    std::optional<BiffCursor> m_cursor;
    std::map<quint16, StoredRow> m_held;
    qint64 m_heldBytes = 0;
    std::optional<CellPlace> m_formulaText;
};

} // namespace

bool readStoredRows(const CompoundStream &stream, qint64 position, quint16 firstRow, quint16 lastRow,
                    WorkbookText text, const StoredRowVisitor &visit, qint64 heldRowBytes)
{
    return StoredRowsReader(stream, position, firstRow, lastRow, std::move(text), visit, heldRowBytes).read();
}

} // namespace templates
