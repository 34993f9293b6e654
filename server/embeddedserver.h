#pragma once

#include "database.h"
#include "sessionprocess.h"
#include "sessionstore.h"

#include "automation/registry.h"

#include <QStringList>

#include <memory>

namespace server {

// The project server inside the calling process, on a local SQLite file: opens (or creates,
// with the seed data) the database, logs the operating-system user in (the session held by
// processes of this machine, so that it ends when the next program finds one of them gone) and
// registers
// "W2MPDMProject.CProject", "W2MPDMProject.CSubmessage" and "VLTGLView.GLData" (bound to the
// session) so that every CreateObject makes a fresh server object on that database; the login
// object answers the function lock for the session. When it ends, the session ends (and its
// locks with it) and the registrations made before it come back.
class EmbeddedServer
{
public:
    // $XDG_DATA_HOME/pdm-import/projects.sqlite (the generic data location).
    static QString defaultPath();
    // The operating-system user's name.
    static QString operatingSystemUser();

    // Raises when the database cannot be opened or created. The session ends once any of the
    // holders, keys of processes of this machine (sessionprocess.h), has ended.
    explicit EmbeddedServer(const QString &path = defaultPath(),
                            const QStringList &holders = {sessionprocess::currentKey()});
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer &) = delete;
    EmbeddedServer &operator=(const EmbeddedServer &) = delete;

    // The login property string to publish, with the user's language code:
    // "Language=<language>;UserName=<user>;UserID=<id>;Session={<token>}".
    QString loginProperties(const QString &language) const;
    const QString &path() const { return m_path; }
    const OpenedSession &session() const { return m_session; }
    const QString &userName() const { return m_session.userName; }
    qint32 userId() const { return m_session.userId; }
    const std::shared_ptr<Database> &database() const { return m_database; }
    // The login object to publish as "RBLogin": taskexec and CommitTask for this session.
    automation::ObjectPtr loginObject() const;

private:
    QString m_path;
    std::shared_ptr<Database> m_database;
    OpenedSession m_session;
    std::unique_ptr<automation::ScopedFactory> m_projectClass;
    std::unique_ptr<automation::ScopedFactory> m_submessageClass;
    std::unique_ptr<automation::ScopedFactory> m_glDataClass;
};

} // namespace server
