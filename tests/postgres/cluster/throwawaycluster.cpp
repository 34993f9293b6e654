/*
 * Ties a PostgreSQL server to an object's lifetime by running a script with the name of a step and
 * the object's temporary folder. The constructor starts the cluster and reads the URL the script
 * leaves in that folder; the later steps pass the same folder, by which the script finds the
 * cluster. A script that fails or takes too long becomes an exception in run().
 */
#include "throwawaycluster.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// Creating a cluster takes seconds; a step that has not ended after this is taken as failed.
constexpr int stepLimitMs = 120000;

} // namespace

ThrowawayCluster::ThrowawayCluster(Flushing flushing, Authentication authentication)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for a PostgreSQL cluster");
    // With both choices other than the default the script gets "start FOLDER flushed debian".
    QStringList start{QStringLiteral("start"), m_dir.path()};
    if (flushing == Flushing::LikeSqlite)
        start << QStringLiteral("flushed");
    if (authentication == Authentication::PeerLikeDebian)
        start << QStringLiteral("debian");
    run(start);
    QFile url(m_dir.filePath(QStringLiteral("url")));
    if (!url.open(QIODevice::ReadOnly))
        throw std::runtime_error("the PostgreSQL cluster started without its URL");
    m_url = QString::fromUtf8(url.readAll()).trimmed();
}

ThrowawayCluster::~ThrowawayCluster()
{
    // An exception leaving a destructor would end the program. The temporary folder is removed
    // only after this body, so the server is stopped before its files go.
    try {
        run({QStringLiteral("stop"), m_dir.path()});
    } catch (const std::runtime_error &) {
        // Stopping passes over a server that has gone already; nothing else is left to try.
    }
}

void ThrowawayCluster::restart() const
{
    run({QStringLiteral("restart"), m_dir.path()});
}

void ThrowawayCluster::halt() const
{
    run({QStringLiteral("halt"), m_dir.path()});
}

void ThrowawayCluster::resume() const
{
    run({QStringLiteral("resume"), m_dir.path()});
}

qint64 ThrowawayCluster::serverProcessId() const
{
    // When this file is there, it holds the path of a data folder outside the temporary one.
    QFile elsewhere(m_dir.filePath(QStringLiteral("data-elsewhere")));
    const QString data = elsewhere.open(QIODevice::ReadOnly)
                             ? QString::fromUtf8(elsewhere.readAll()).trimmed()
                             : m_dir.filePath(QStringLiteral("data"));
    // The first line of postmaster.pid is the server's process id.
    QFile pidFile(data + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number gives 0 too, the same answer as a file that cannot be read.
    return pidFile.readLine().trimmed().toLongLong();
}

void ThrowawayCluster::run(const QStringList &arguments) const
{
    QProcess script;
    // Both outputs go into one stream, so that the exception's text also has what the script wrote
    // as errors.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(PDM_PGCLUSTER_SCRIPT), arguments);
    const bool ended = script.waitForStarted(stepLimitMs) && script.waitForFinished(stepLimitMs);
    if (!ended)
        script.kill();
    if (!ended || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("pgcluster " + arguments.constFirst().toStdString() +
                                 " failed: " + script.readAll().toStdString());
}
