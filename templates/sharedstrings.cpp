#include "sharedstrings.h"

#include "templateerror.h"

namespace templates {

namespace {

constexpr quint8 WideFlag = 0x01;
constexpr quint8 ExtendedFlag = 0x04;
constexpr quint8 RichFlag = 0x08;
constexpr qint64 RunSize = 4;

} // namespace

WorkbookSharedStrings::WorkbookSharedStrings(const CompoundStream &stream, std::optional<qint64> position,
                                             qint64 memoryBytes)
    : m_position(position), m_cursor(stream, position.value_or(0)), m_table(memoryBytes)
{}

QString WorkbookSharedStrings::text(quint32 index)
{
    if (index < quint64(m_table.size()))
        return m_table.text(index);
    if (!m_position)
        raise(Problem::Damaged);
    if (!m_reader) {
        const std::optional<BiffRecord> table = m_cursor.next();
        if (!table || table->id != record::Sst)
            raise(Problem::Damaged);
        m_reader.emplace(m_cursor, *table);
        m_reader->skip(8); // total and unique counts
    }
    ContinuedReader &reader = *m_reader;
    while (quint64(m_table.size()) <= index) {
        // The formatting runs and phonetic data of the text before, passed over only now: a
        // table cut short within those of the last text looked up still gives that text.
        reader.skip(std::exchange(m_skipAfterText, 0));
        if (reader.atEnd())
            raise(Problem::Damaged);
        const quint16 length = reader.u16();
        const quint8 options = reader.u8();
        const qint64 runs = (options & RichFlag) ? reader.u16() : 0;
        const qint64 extension = (options & ExtendedFlag) ? reader.u32() : 0;
        m_table.append(reader.characters(length, (options & WideFlag) != 0, true));
        m_skipAfterText = runs * RunSize + extension;
    }
    return m_table.text(index);
}

} // namespace templates
