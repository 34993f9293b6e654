#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL cluster of one program's own: created and started in a temporary folder on a free
// loopback port (tests/postgres/pgcluster, as root run by the user "postgres"), stopped and
// removed with the object. Its one user is "postgres". Every step raises
// std::runtime_error with the script's output when it fails.
class ThrowawayCluster
{
public:
    // How the cluster writes to disk: tests skip flushing; a benchmark that sets it beside SQLite
    // flushes as SQLite in WAL mode with synchronous = NORMAL does.
    enum class Flushing
    {
        Skipped,
        LikeSqlite
    };
    // How clients log in: as "postgres" from anywhere without a password; or as Debian's
    // postgresql-15 sets a cluster up, by peer authentication on a Unix socket (in a folder of
    // the cluster's own) and by password on TCP.
    enum class Authentication
    {
        Trust,
        PeerLikeDebian
    };

    explicit ThrowawayCluster(Flushing flushing = Flushing::Skipped,
                              Authentication authentication = Authentication::Trust);
    ~ThrowawayCluster();
    ThrowawayCluster(const ThrowawayCluster &) = delete;
    ThrowawayCluster &operator=(const ThrowawayCluster &) = delete;

    // The cluster's own database, empty at first: postgresql://postgres@127.0.0.1:PORT/postgres,
    // or with peer authentication postgresql:///postgres?host=SOCKETFOLDER&port=PORT.
    const QString &url() const { return m_url; }
    // Restarts the cluster's server on the same port; every connection to it ends.
    void restart() const;
    // Stops the server, keeping its data and port, until resume() starts it again.
    void halt() const;
    void resume() const;
    // The process id of the cluster's server while it runs, the parent of one process per
    // connection; 0 when it cannot be read.
    qint64 serverProcessId() const;

private:
    void run(const QStringList &arguments) const;

    QTemporaryDir m_dir;
    QString m_url;
};
