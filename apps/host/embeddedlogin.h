#pragma once

#include "remotelogin.h"

#include "server/embeddedserver.h"

#include <sys/types.h>

namespace host {

// The embedded default of a host program: the project server on a local SQLite file (created
// with demo data when missing), run as a process of its own ("pdm-server embedded") so that
// nothing this process opens can drop the database's locks; the operating-system user logged
// in and the login property string published in the shared property store for this process,
// in the host's language. The demo projects' template workbooks missing from the folder
// "PDM导出" beside the file are copied there from the suite's "templates" folder; files already
// there are kept, and workbooks that cannot be copied are only warned about. Ending it
// withdraws the login and ends the session and the server's process; if this process ends
// without it, the server's process ends its session by itself.
class EmbeddedLogin
{
public:
    // Raises when the server's process cannot be started or the database cannot be opened or
    // created (the server's error).
    explicit EmbeddedLogin(const QString &path = server::EmbeddedServer::defaultPath());
    ~EmbeddedLogin();
    EmbeddedLogin(const EmbeddedLogin &) = delete;
    EmbeddedLogin &operator=(const EmbeddedLogin &) = delete;

    const QString &path() const { return m_path; }
    const RemoteLogin &login() const { return *m_login; }
    // The id of the server's process.
    pid_t serverProcessId() const { return m_serverProcess; }

    // The pdm-server program beside this program (as installed), else the one of the build tree.
    static QString serverProgram();

private:
    QString m_path;
    pid_t m_serverProcess = -1;
    std::unique_ptr<RemoteLogin> m_login;
};

} // namespace host
