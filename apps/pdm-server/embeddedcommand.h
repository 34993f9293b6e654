#pragma once

#include <QStringList>

namespace pdmserver {

// "embedded --db FILE --socket FD": the embedded project server of one host program, which
// starts it so that the process holding the local database is never one that opens files the
// user chooses (host/embeddedlogin.h). It opens (or creates) the SQLite file, logs the
// operating-system user in, says the session as the first frame on the connected socket FD
// (or the error that stops it), then answers the host's calls on it until the host closes its
// end, and ends the session. Interrupts from the terminal are left to the host. Answers the
// exit status.
int runEmbedded(const QStringList &arguments);

QString embeddedUsage();

} // namespace pdmserver
