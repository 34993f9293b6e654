/*
 * Supplies the slower path of the record cursor, for records not wholly inside the loaded window.
 * It reloads the window at the needed position, checks the length and moves the cursor past the
 * record.
 */
#include "biffrecords.h"

#include "littleendian.h"
#include "templateerror.h"

#include <algorithm>

namespace templates {

namespace {

constexpr qint64 WindowSize = 65536;

} // namespace

BiffCursor::BiffCursor(const CompoundStream &stream, qint64 position) : m_stream(stream), m_position(position)
{}

const char *BiffCursor::window(qint64 position, qint64 length)
{
    if (position < m_windowStart || position + length > m_windowStart + m_window.size()) {
        // Loads up to 64 KiB but no further than the stream's end, unless `length` itself asks for
        // more: at position 65000 of 70000 bytes it takes 5000.
        const qint64 size = std::max(length, std::min(WindowSize, m_stream.size() - position));
        m_window.resize(size);
        m_stream.read(position, m_window.data(), size);
        m_windowStart = position;
    }
    return m_window.constData() + (position - m_windowStart);
}

std::optional<quint16> BiffCursor::peekId()
{
    // Fewer than four bytes left cannot hold a header and count as the end.
    if (m_position < 0 || m_stream.size() - m_position < headerSize)
        return std::nullopt;
    return le::u16(window(m_position, headerSize));
}

std::optional<BiffRecord> BiffCursor::nextThroughWindow()
{
    const std::optional<quint16> id = peekId();
    if (!id)
        return std::nullopt;
    const qint64 length = le::u16(window(m_position, headerSize) + 2);
    if (length > maxBodySize)
        raise(Problem::Damaged);
    // Fetching the body may reload the window and invalidate earlier pointers, so id and length
    // were copied out beforehand.
    BiffRecord record{*id, m_position, QByteArrayView(window(m_position + headerSize, length), length)};
    m_position += headerSize + length;
    return record;
}

} // namespace templates
