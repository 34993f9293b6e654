#pragma once

#include <QString>
#include <QtEndian>

// Little-endian fields of the binary formats read here; callers check the bounds.
namespace templates::le {

inline quint8 u8(const char *at)
{
    return quint8(*at);
}

inline quint16 u16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

inline quint32 u32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

inline quint64 u64(const char *at)
{
    return qFromLittleEndian<quint64>(at);
}

inline double f64(const char *at)
{
    return qFromLittleEndian<double>(at);
}

// `count` UTF-16 code units.
inline QString utf16(const char *at, qsizetype count)
{
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(u16(at + 2 * i));
    return text;
}

} // namespace templates::le
