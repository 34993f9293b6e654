#pragma once

#include "server/embeddedserver.h"
#include "suite/sharedproperties.h"

namespace host {

// The embedded default of a host program: the project server in process on a local SQLite file
// (created with demo data when missing), the operating-system user logged in, and the login
// property string published in the shared property store for this process, in the host's
// language. The demo projects' template workbooks missing from the folder "PDM导出" beside the
// file are copied there from the suite's "templates" folder; files already there are kept, and
// workbooks that cannot be copied are only warned about. Ending it withdraws the login and ends
// the session.
class EmbeddedLogin
{
public:
    // Raises when the database cannot be opened or created.
    explicit EmbeddedLogin(const QString &path = server::EmbeddedServer::defaultPath());

    const server::EmbeddedServer &server() const { return m_server; }

private:
    server::EmbeddedServer m_server;
    suite::PublishedLogin m_published;
};

} // namespace host
