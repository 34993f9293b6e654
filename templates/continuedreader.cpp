/*
 * Reads fields from a record whose data runs on into Continue records, as one sequence of bytes.
 * The integer readers and bytes go through take, which, like skip and characters, calls
 * moveToContinue once the current body runs out. That replaces the body and advances the shared
 * cursor, so data already passed cannot be read again.
 */
#include "continuedreader.h"

#include "littleendian.h"
#include "templateerror.h"

#include <algorithm>

namespace templates {

ContinuedReader::ContinuedReader(BiffCursor &cursor, const BiffRecord &first, qint64 offset)
    : m_cursor(cursor), m_body(first.body.toByteArray()), m_at(std::min<qint64>(offset, m_body.size()))
{}

void ContinuedReader::moveToContinue()
{
    if (m_cursor.peekId() != record::Continue)
        raise(Problem::Damaged);
    m_body = m_cursor.next()->body.toByteArray();
    m_at = 0;
}

// Passes over empty Continue records, so false means at least one byte is left.
bool ContinuedReader::atEnd()
{
    while (m_at == m_body.size()) {
        if (m_cursor.peekId() != record::Continue)
            return true;
        moveToContinue();
    }
    return false;
}

// The pointer lasts only until the next read, which may replace the body or the joined bytes.
const char *ContinuedReader::take(qint64 length)
{
    if (m_body.size() - m_at >= length) {
        const char *at = m_body.constData() + m_at;
        m_at += length;
        return at;
    }
    // A field split by a record boundary is put together again.
    m_straddling.clear();
    while (m_straddling.size() < length) {
        if (m_at == m_body.size())
            moveToContinue();
        const qint64 part = std::min(length - m_straddling.size(), m_body.size() - m_at);
        m_straddling.append(m_body.constData() + m_at, part);
        m_at += part;
    }
    return m_straddling.constData();
}

quint8 ContinuedReader::u8()
{
    return le::u8(take(1));
}

quint16 ContinuedReader::u16()
{
    return le::u16(take(2));
}

quint32 ContinuedReader::u32()
{
    return le::u32(take(4));
}

void ContinuedReader::skip(qint64 length)
{
    while (length > 0) {
        if (m_at == m_body.size())
            moveToContinue();
        const qint64 part = std::min(length, m_body.size() - m_at);
        m_at += part;
        length -= part;
    }
}

QByteArray ContinuedReader::bytes(qint64 count)
{
    return QByteArray(take(count), count);
}

QString ContinuedReader::characters(qint64 count, bool wide, bool keep)
{
    QString text;
    if (keep)
        text.reserve(count);
    for (;;) {
        const qint64 width = wide ? 2 : 1;
        const qint64 part = std::min(count, (m_body.size() - m_at) / width);
        if (keep) {
            const char *at = m_body.constData() + m_at;
            text += wide ? le::utf16(at, part) : QString::fromLatin1(at, part);
        }
        m_at += part * width;
        count -= part;
        // Checked before moving on, so text ending exactly with its record leaves the next one
        // unread.
        if (count == 0)
            return text;
        moveToContinue();
        // Continued text starts with a new flag byte: with 10 wide characters and 8 bytes left, 4
        // are read here and 6 in the width it gives.
        wide = (u8() & 0x01) != 0;
    }
}

QString ContinuedReader::unicodeString()
{
    const quint16 count = u16();
    const bool wide = (u8() & 0x01) != 0;
    return characters(count, wide, true);
}

} // namespace templates
