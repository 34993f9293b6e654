/*
 * Turns the host's options, or a login made elsewhere, into a login held by this object. Either
 * constructor fills one of the two members and leaves the other null.
 */
#include "hostlogin.h"

#include <iostream>
#include <string>

namespace host {

namespace {

// A variable that is set but empty counts as an empty password, and standard input is then not
// read.
QByteArray remotePassword()
{
    if (qEnvironmentVariableIsSet(HostLogin::passwordVariable))
        return qgetenv(HostLogin::passwordVariable);
    std::string line;
    std::getline(std::cin, line);
    // getline() drops only the "\n"; after "\r\n" the "\r" would become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QByteArray::fromStdString(line);
}

} // namespace

HostLogin::HostLogin(const HostOptions &options)
{
    if (!options.remote()) {
        m_embedded = std::make_unique<EmbeddedLogin>(options.databasePath);
        return;
    }
    suite::RpcClientSettings settings;
    settings.address = options.serverAddress;
    settings.caCertificateFile = options.caCertificateFile;
    m_remote = std::make_unique<RemoteLogin>(settings, options.userName, remotePassword());
}

HostLogin::HostLogin(std::unique_ptr<RemoteLogin> remote) : m_remote(std::move(remote)) {}

} // namespace host
