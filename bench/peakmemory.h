#pragma once

#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in KB ("VmHWM:", "VmRSS:"); -1 when /proc does not tell it.
inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file reports no size: read it whole rather than line by line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak resident size of this process's image in KB; -1 when /proc does not tell it. Not
// getrusage's ru_maxrss: Linux keeps that across exec, so a child would report at least the size
// of the benchmark that started it.
inline qint64 peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}
