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

class StoredRowsReader
{
public:
    StoredRowsReader(const CompoundStream &stream, qint64 position, quint16 firstRow, quint16 lastRow,
                     WorkbookText text)
        : m_cursor(stream, position), m_firstRow(firstRow), m_lastRow(lastRow), m_text(std::move(text))
    {}

    std::map<quint16, StoredRow> read()
    {
        const std::optional<BiffRecord> bof = m_cursor.next();
        if (!bof || bof->id != record::Bof)
            raise(Problem::Damaged);
        while (const std::optional<BiffRecord> record = m_cursor.next()) {
            if (!take(*record))
                break;
        }
        return std::move(m_rows);
    }

private:
    // Handles one record; false once the last row wanted is past.
    bool take(const BiffRecord &record)
    {
        if (isCell(record.id))
            return cell(record);
        switch (record.id) {
        case record::Index:
            return index(record);
        case record::String:
            if (m_formulaText) {
                ContinuedReader reader(m_cursor, record);
                setText(*m_formulaText, m_text.cellText(reader));
                m_formulaText.reset();
            }
            return true;
        case record::Bof:
        case record::Eof:
        case record::Window2:
            return false;
        default:
            return true;
        }
    }

    // A sheet with an index stores its rows in blocks in row order (every sheet Excel writes has
    // one), so the rows wanted end at the first cell of a later row; others may hold rows in any
    // order and are read to the end of their cells. The index also says when the rows wanted are
    // all empty. BIFF5 numbers the rows in it with 16 bits, BIFF8 with 32.
    bool index(const BiffRecord &record)
    {
        requireSize(record, 12);
        m_rowsInOrder = true;
        const char *body = record.body.constData();
        const bool biff5 = m_text.version() == BiffVersion::Biff5;
        const quint32 firstRow = biff5 ? le::u16(body + 4) : le::u32(body + 4);
        const quint32 rowsEnd = biff5 ? le::u16(body + 6) : le::u32(body + 8);
        return firstRow <= m_lastRow && rowsEnd > m_firstRow;
    }

    bool cell(const BiffRecord &record)
    {
        requireSize(record, 6);
        m_formulaText.reset();
        const char *body = record.body.constData();
        const quint16 row = le::u16(body);
        if (row < m_firstRow)
            return true;
        if (row > m_lastRow)
            return !m_rowsInOrder;
        const quint16 column = le::u16(body + 2);
        const quint16 format = le::u16(body + 4);
        if (column > LastColumn)
            raise(Problem::Damaged);
        switch (record.id) {
        case record::LabelSst:
            requireSize(record, 10);
            m_rows[row][column] = {StoredCell::Kind::SharedText, {}, le::u32(body + 6), 0, format};
            break;
        case record::Label:
        case record::RString: {
            ContinuedReader reader(m_cursor, record, 6);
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
        return true;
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
        m_textLength += text.size();
        if (m_textLength > maxStoredTextLength)
            raise(Problem::PartTooLarge);
        m_rows[place.row][place.column] = {StoredCell::Kind::Text, std::move(text), 0, 0, 0};
    }

    void setNumber(CellPlace place, double value, quint16 format)
    {
        m_rows[place.row][place.column] = {StoredCell::Kind::Number, {}, 0, value, format};
    }

    void setBoolean(CellPlace place, bool value)
    {
        m_rows[place.row][place.column] = {StoredCell::Kind::Boolean, {}, 0, value ? 1.0 : 0.0, 0};
    }

    BiffCursor m_cursor;
    quint16 m_firstRow;
    quint16 m_lastRow;
    WorkbookText m_text;
    std::map<quint16, StoredRow> m_rows;
    std::optional<CellPlace> m_formulaText;
    bool m_rowsInOrder = false;
    qsizetype m_textLength = 0;
};

} // namespace

std::map<quint16, StoredRow> readStoredRows(const CompoundStream &stream, qint64 position, quint16 firstRow,
                                            quint16 lastRow, WorkbookText text)
{
    return StoredRowsReader(stream, position, firstRow, lastRow, std::move(text)).read();
}

} // namespace templates
