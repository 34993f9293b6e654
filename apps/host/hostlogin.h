#pragma once

#include "embeddedlogin.h"
#include "hostoptions.h"
#include "remotelogin.h"

#include <memory>

namespace host {

// The login a host's options ask for, held while the host runs: the embedded default, or a
// remote server with the password from the environment variable PDM_PASSWORD or, without it,
// the first line of standard input.
class HostLogin
{
public:
    static constexpr auto passwordVariable = "PDM_PASSWORD";

    // Raises the login's error (a database that cannot be opened, a refused login, a server
    // that cannot be reached).
    explicit HostLogin(const HostOptions &options);
    // A remote login made already (by the login dialog); `remote` must not be null.
    explicit HostLogin(std::unique_ptr<RemoteLogin> remote);

private:
    std::unique_ptr<EmbeddedLogin> m_embedded;
    std::unique_ptr<RemoteLogin> m_remote;
};

} // namespace host
