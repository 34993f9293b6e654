/*
 * Cuts a package's wire text into a head, its rows and a tail, and feeds such pieces to a Python
 * server that runs as one process per core. The constructor writes tokens and projects to a JSON
 * feed, has the script turn it into a SQLite file, and only then starts the serving processes on
 * that file.
 */
#include "splicingpeer.h"

#include "automation/jsonwire.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <stdexcept>

namespace {

const QString python = QStringLiteral("/usr/bin/python3");
const QString script = QStringLiteral(PDM_SPLICING_PEER);

} // namespace

SplicedProject splicedProject(qint32 id, const std::shared_ptr<automation::Dictionary> &package)
{
    const QByteArray whole = automation::typedJson(automation::Variant(package));
    const auto rows = package->value(projectserver::package::FieldMap).objectAs<automation::Vector>();
    SplicedProject spliced{id, {}, {}, {}};
    QByteArray joined;
    // A null vector counts as no rows, which leaves the joined text empty and ends in the throw
    // below.
    for (const automation::Variant &row : rows ? rows->items() : QList<automation::Variant>{}) {
        spliced.rows.push_back(automation::typedJson(row));
        joined += (joined.isEmpty() ? "" : ",") + spliced.rows.back();
    }
    // The first match is the cut: if the joined rows are 50 bytes long and start at byte 20, the
    // head is bytes 0 to 19 and the tail starts at byte 70. An empty text would match at 0, so it
    // is turned into -1.
    const qsizetype at = joined.isEmpty() ? -1 : whole.indexOf(joined);
    if (at < 0)
        throw std::runtime_error("the rows' wire texts are not found in the package's");
    spliced.head = whole.left(at);
    spliced.tail = whole.mid(at + joined.size());
    return spliced;
}

SplicingPeer::SplicingPeer(const QString &directory, const std::vector<QString> &sessionTokens,
                           const std::vector<SplicedProject> &projects, const std::vector<int> &cores)
{
    QJsonArray tokens;
    for (const QString &token : sessionTokens)
        tokens.append(token);
    QJsonArray stored;
    for (const SplicedProject &project : projects) {
        QJsonArray rows;
        // Each row goes in as a string, not as parsed JSON, because QJsonObject would reorder its
        // keys and change the bytes to be spliced.
        for (const QByteArray &row : project.rows)
            rows.append(QString::fromUtf8(row));
        stored.append(QJsonObject{{QStringLiteral("id"), project.id},
                                  {QStringLiteral("head"), QString::fromUtf8(project.head)},
                                  {QStringLiteral("tail"), QString::fromUtf8(project.tail)},
                                  {QStringLiteral("rows"), rows}});
    }
    const QDir folder(directory);
    const QString feedFile = folder.filePath(QStringLiteral("peer-feed.json"));
    const QString database = folder.filePath(QStringLiteral("peer.sqlite"));
    QFile feed(feedFile);
    if (!feed.open(QIODevice::WriteOnly) ||
        feed.write(QJsonDocument(QJsonObject{{QStringLiteral("sessions"), tokens},
                                             {QStringLiteral("projects"), stored}})
                       .toJson(QJsonDocument::Compact)) < 0)
        throw std::runtime_error("cannot write " + feedFile.toStdString());
    // Closing flushes buffered text, so the init run reads a complete feed.
    feed.close();
    // Blocks until the script ends; a failed start or a crash also gives a nonzero result.
    if (QProcess::execute(python, {script, QStringLiteral("init"), database, feedFile}) != 0)
        throw std::runtime_error("the splicing peer could not store its projects in " +
                                 database.toStdString());
    // Port 0 lets the system pick a free port for the first process; the later ones are given the
    // port read from its address.
    QString port = QStringLiteral("0");
    for (const int core : cores) {
        m_processes.push_back(std::make_unique<ServedProcess>(
            python, QStringList{script, QStringLiteral("serve"), database, port}, std::vector<int>{core}));
        port = QString::number(QUrl(m_processes.front()->address()).port());
    }
}

double SplicingPeer::cpuSeconds() const
{
    double seconds = 0;
    for (const auto &process : m_processes)
        seconds += process->cpuSeconds();
    return seconds;
}
