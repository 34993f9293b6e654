#include "firstrow.h"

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

class FirstRowReader
{
public:
    FirstRowReader(const CompoundStream &stream, qint64 position) : m_cursor(stream, position) {}

    std::map<quint16, FirstRowCell> read()
    {
        const std::optional<BiffRecord> bof = m_cursor.next();
        if (!bof || bof->id != record::Bof)
            raise(Problem::Damaged);
        while (const std::optional<BiffRecord> record = m_cursor.next()) {
            if (!take(*record))
                break;
        }
        return std::move(m_cells);
    }

private:
    // Handles one record; false once the first row is past.
    bool take(const BiffRecord &record)
    {
        if (isCell(record.id))
            return cell(record);
        switch (record.id) {
        case record::Index:
            return index(record);
        case record::DbCell:
            return !m_rowsInOrder;
        case record::String:
            if (m_formulaTextColumn) {
                ContinuedReader reader(m_cursor, record);
                setText(*m_formulaTextColumn, reader.unicodeString());
                m_formulaTextColumn.reset();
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
    // one), so the first row ends at the first block's end; others may hold rows in any order and
    // are read to the end of their cells. The index also says when the first row is empty.
    bool index(const BiffRecord &record)
    {
        requireSize(record, 12);
        m_rowsInOrder = true;
        const quint32 firstRow = le::u32(record.body.constData() + 4);
        const quint32 rowsEnd = le::u32(record.body.constData() + 8);
        return firstRow == 0 && rowsEnd > 0;
    }

    bool cell(const BiffRecord &record)
    {
        requireSize(record, 6);
        m_formulaTextColumn.reset();
        const char *body = record.body.constData();
        if (le::u16(body) != 0)
            return !m_rowsInOrder;
        const quint16 column = le::u16(body + 2);
        const quint16 format = le::u16(body + 4);
        if (column > LastColumn)
            raise(Problem::Damaged);
        switch (record.id) {
        case record::LabelSst:
            requireSize(record, 10);
            m_cells[column] = {FirstRowCell::Kind::SharedText, {}, le::u32(body + 6), 0, format};
            break;
        case record::Label:
        case record::RString: {
            ContinuedReader reader(m_cursor, record, 6);
            setText(column, reader.unicodeString());
            break;
        }
        case record::Number:
            requireSize(record, 14);
            setNumber(column, le::f64(body + 6), format);
            break;
        case record::Rk:
            requireSize(record, 10);
            setNumber(column, rkValue(le::u32(body + 6)), format);
            break;
        case record::MulRk:
            mulRk(record);
            break;
        case record::BoolErr:
            requireSize(record, 8);
            if (le::u8(body + 7) == 0)
                setBoolean(column, le::u8(body + 6) != 0);
            break;
        case record::Formula:
            formula(record, column, format);
            break;
        default: // blank cells
            break;
        }
        return true;
    }

    void formula(const BiffRecord &record, quint16 column, quint16 format)
    {
        requireSize(record, 14);
        const char *result = record.body.constData() + 6;
        if (le::u16(result + 6) != 0xFFFF) {
            setNumber(column, le::f64(result), format);
            return;
        }
        switch (le::u8(result)) {
        case 0: // a text, in the STRING record that follows
            m_formulaTextColumn = column;
            break;
        case 1:
            setBoolean(column, le::u8(result + 2) != 0);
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
        const quint16 first = le::u16(body + 2);
        if (first + count - 1 > LastColumn)
            raise(Problem::Damaged);
        for (qint64 i = 0; i < count; ++i) {
            const char *entry = body + 4 + 6 * i;
            setNumber(quint16(first + i), rkValue(le::u32(entry + 2)), le::u16(entry));
        }
    }

    void setText(quint16 column, QString text)
    {
        m_cells[column] = {FirstRowCell::Kind::Text, std::move(text), 0, 0, 0};
    }

    void setNumber(quint16 column, double value, quint16 format)
    {
        m_cells[column] = {FirstRowCell::Kind::Number, {}, 0, value, format};
    }

    void setBoolean(quint16 column, bool value)
    {
        m_cells[column] = {FirstRowCell::Kind::Boolean, {}, 0, value ? 1.0 : 0.0, 0};
    }

    BiffCursor m_cursor;
    std::map<quint16, FirstRowCell> m_cells;
    std::optional<quint16> m_formulaTextColumn;
    bool m_rowsInOrder = false;
};

} // namespace

std::map<quint16, FirstRowCell> readFirstRow(const CompoundStream &stream, qint64 position)
{
    return FirstRowReader(stream, position).read();
}

} // namespace templates
