#pragma once

#include <QStringList>

namespace pdmserver {

// "serve": the project server on the network until SIGTERM or SIGINT, which let the calls
// under way finish. Options: --listen HOST:PORT, --db LOCATION, --cert FILE --key FILE,
// --allow-plain-http, --session-timeout SECONDS, --failed-login-delay MS, --threads N and
// the connection limits; --config FILE reads the same options from a "key = value" file
// (configfile.h), and the command line overrides it.
// Answers the exit status.
int runServe(const QStringList &arguments);

QString serveUsage();

} // namespace pdmserver
