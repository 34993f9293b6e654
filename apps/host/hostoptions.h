#pragma once

#include <QStringList>

#include <optional>

namespace host {

// What a host program was asked for on its command line. Today the only login is the embedded
// default: "--embedded [PATH]" (PATH defaults to the embedded server's default file), which is
// also what a host does without options.
struct HostOptions
{
    QString databasePath;
};

// The options from the arguments after the program name; std::nullopt with `problem` set when
// they cannot be read (an unknown option).
std::optional<HostOptions> parseHostOptions(const QStringList &arguments, QString *problem);

// One line per option, for --help and for errors.
QString hostOptionsUsage();

} // namespace host
