#pragma once

#include <QString>

namespace server {

// The processes on this machine that hold a session of the embedded server, each named so that
// its end can be told later, also across a reboot and a process id used again: the boot's id,
// the process id and the process's start time, as "BOOT/PID/START". A session's holders are
// stored as their keys separated by blanks; the session ends when any of them has ended.
namespace sessionprocess {

// The key of the process of that id; empty when it does not run or the system does not tell
// (no /proc).
QString keyOf(qint64 processId);
// The key of the calling process.
QString currentKey();
// True only when one of the blank-separated keys names a process of this machine that has
// ended: one of an earlier boot, or one whose id no longer runs or now belongs to a process
// started at another time. A key that cannot be read, or a system that does not tell, counts as
// a process that runs.
bool hasEnded(const QString &keys);

} // namespace sessionprocess

} // namespace server
