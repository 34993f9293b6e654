#pragma once

#include <QByteArray>
#include <QFile>

// The peak resident size of this process's image in KB; -1 when /proc does not tell it. Not
// getrusage's ru_maxrss: Linux keeps that across exec, so a child would report at least the size
// of the benchmark that started it.
inline qint64 peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file reports no size: read it whole rather than line by line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
