#pragma once

#include "compoundfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <optional>

namespace templates {

// The versions of the workbook stream the reader reads, told by the version its first BOF record
// gives. Biff5 stands for BIFF5 and BIFF7 (Excel 5.0 and 95), whose records are the same: texts of
// 8-bit characters in the workbook's code page, no shared-string table, 16-bit row numbers in
// INDEX. Biff8 (Excel 97-2003) stores its texts in UTF-16 or Latin-1.
enum class BiffVersion
{
    Biff5,
    Biff8,
};

// Record numbers of the workbook stream that the reader looks at, the same in BIFF5 and BIFF8.
namespace record {
constexpr quint16 Bof = 0x0809;
constexpr quint16 Eof = 0x000A;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 Format = 0x041E;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 Continue = 0x003C;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Label = 0x0204;
constexpr quint16 RString = 0x00D6;
constexpr quint16 Number = 0x0203;
constexpr quint16 Rk = 0x027E;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 Blank = 0x0201;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 Formula = 0x0006;
constexpr quint16 String = 0x0207;
constexpr quint16 Index = 0x020B;
constexpr quint16 DbCell = 0x00D7;
constexpr quint16 Window2 = 0x023E;
} // namespace record

// One record: its number, where it starts in the stream and its body, which stays valid until the
// cursor that read it moves on.
struct BiffRecord
{
    quint16 id = 0;
    qint64 position = 0;
    QByteArrayView body;
};

// Reads the records of a workbook stream one after the other from a position, through a window
// of the stream, so that the records are not copied and what is jumped over is not read.
class BiffCursor
{
public:
    // A record body is at most this long in BIFF8 (and shorter in BIFF5).
    static constexpr qint64 maxBodySize = 8224;

    BiffCursor(const CompoundStream &stream, qint64 position);

    // The next record; std::nullopt at the end of the stream. Raises Problem::Damaged for a
    // record longer than the format allows or running past the end of the stream.
    std::optional<BiffRecord> next()
    {
        // Sheets are read record by record to their end: the records inside the window are
        // taken without a call.
        const qint64 offset = m_position - m_windowStart;
        if (offset >= 0 && offset + headerSize <= m_window.size()) {
            const char *header = m_window.constData() + offset;
            const qint64 length = qFromLittleEndian<quint16>(header + 2);
            if (length <= maxBodySize && offset + headerSize + length <= m_window.size()) {
                const BiffRecord record{qFromLittleEndian<quint16>(header), m_position,
                                        QByteArrayView(header + headerSize, length)};
                m_position += headerSize + length;
                return record;
            }
        }
        return nextThroughWindow();
    }
    // The number of the next record without moving on; std::nullopt at the end of the stream.
    std::optional<quint16> peekId();
    // Where the next record begins.
    qint64 position() const { return m_position; }

private:
    static constexpr qint64 headerSize = 4;

    std::optional<BiffRecord> nextThroughWindow();
    const char *window(qint64 position, qint64 length);

    const CompoundStream &m_stream;
    qint64 m_position;
    QByteArray m_window;
    qint64 m_windowStart = 0;
};

} // namespace templates
