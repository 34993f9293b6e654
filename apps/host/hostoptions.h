#pragma once

#include <QStringList>

#include <optional>

namespace host {

// What a host program was asked for on its command line: the embedded default, "--embedded
// [PATH]" (PATH defaults to the embedded server's default file), which is also what a host does
// without options; or a remote server, "--server URL --user NAME" (with "--ca-cert FILE" for a
// server whose certificate the system does not trust), the password then coming from the
// environment variable PDM_PASSWORD or the first line of standard input.
struct HostOptions
{
    QString databasePath;
    QString serverAddress;
    QString userName;
    QString caCertificateFile;
    // Whether "--embedded" was given, rather than taken as the default.
    bool embeddedGiven = false;

    bool remote() const { return !serverAddress.isEmpty(); }
};

// Whether a host takes "--server URL" without "--user NAME" (and asks for the user itself).
enum class UserOption
{
    Required,
    Optional
};

// The options from the arguments after the program name; std::nullopt with `problem` set when
// they cannot be read (an unknown option, a missing value, a user without a server, a server
// without a user when the user is required).
std::optional<HostOptions> parseHostOptions(const QStringList &arguments, QString *problem,
                                            UserOption user = UserOption::Required);

// One line per option, for --help and for errors; with the user optional, the host is taken to
// ask for what is missing in its login dialog.
QString hostOptionsUsage(UserOption user = UserOption::Required);

} // namespace host
