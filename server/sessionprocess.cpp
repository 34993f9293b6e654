#include "sessionprocess.h"

#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace server::sessionprocess {

namespace {

// A small file of /proc read whole; empty when it cannot be read.
QByteArray procFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

QString bootId()
{
    return QString::fromLatin1(procFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
}

// The start time of the process (clock ticks after boot, field 22 of its stat file); empty when
// the process does not exist or has ended and waits to be reaped (state Z or X). The command
// name (field 2) may hold blanks and parentheses, so the fields are counted after its last ")".
QString startTime(qint64 pid)
{
    const QByteArray stat = procFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    // After the name come the state (field 3) and the others in order: field 22 is the 20th.
    constexpr qsizetype startField = 22 - 3;
    if (fields.size() <= startField || fields.at(0) == "Z" || fields.at(0) == "X")
        return {};
    return QString::fromLatin1(fields.at(startField));
}

} // namespace

QString keyOf(qint64 processId)
{
    const QString boot = bootId();
    const QString started = startTime(processId);
    if (boot.isEmpty() || started.isEmpty())
        return {};
    return QStringLiteral("%1/%2/%3").arg(boot).arg(processId).arg(started);
}

QString currentKey()
{
    return keyOf(getpid());
}

bool hasEnded(const QString &keys)
{
    const QString boot = bootId();
    if (boot.isEmpty())
        return false;
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = key.split(u'/');
        if (parts.size() != 3)
            continue;
        if (parts.at(0) != boot)
            return true;
        bool isNumber = false;
        const qint64 pid = parts.at(1).toLongLong(&isNumber);
        if (isNumber && pid > 0 && startTime(pid) != parts.at(2))
            return true;
    }
    return false;
}

} // namespace server::sessionprocess
