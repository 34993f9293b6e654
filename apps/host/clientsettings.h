#pragma once

#include "hostoptions.h"

#include <QString>

#include <optional>

namespace host {

// The user's settings of pdm-client, kept in the file path() names in Qt's INI format, one
// "key = value" a line, comments starting with ";": the project server to log in to ("server",
// http://HOST:PORT or https://...), the user who last logged in there ("user") and the certificate
// authorities to trust for it ("ca-cert"). A password is never kept there.
struct ClientSettings
{
    QString serverAddress;
    QString userName;
    QString caCertificateFile;

    // "$XDG_CONFIG_HOME/pdm-import/pdm-client.conf" (~/.config when XDG_CONFIG_HOME is unset).
    static QString path();
};

// The settings in the file; all empty when there is no file. std::nullopt with `problem` set
// (naming the file) when it cannot be read, is not in INI format or is larger than 64 KiB.
std::optional<ClientSettings> readClientSettings(const QString &path, QString *problem);

// Writes the server, the user and the certificate authorities (the key removed when empty) into
// the file, creating it and its folder when missing and keeping its other keys; false with
// `problem` set when it cannot be written.
bool writeClientSettings(const QString &path, const ClientSettings &settings, QString *problem);

// The options with the settings filled in where the command line left them out: the settings'
// server (and its user and certificate authorities) unless "--server" or "--embedded" was given;
// for the settings' server given with "--server", its user and certificate authorities unless
// given too.
HostOptions withClientSettings(const HostOptions &options, const ClientSettings &settings);

} // namespace host
