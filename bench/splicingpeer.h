#pragma once

#include "processes.h"

#include "automation/dictionary.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// A project as the splicing peer stores it: the wire text of its package before and after its
// field rows, and the wire text of each row.
struct SplicedProject
{
    qint32 id = 0;
    QByteArray head;
    QByteArray tail;
    std::vector<QByteArray> rows;
};

// The texts of a package's wire form (automation::typedJson) that splice back into it: raises
// std::runtime_error when its rows' texts, joined by commas, are not found in the whole text.
SplicedProject splicedProject(qint32 id, const std::shared_ptr<automation::Dictionary> &package);

// The splicing peer (splicing_peer.py run by /usr/bin/python3): its SQLite file made in
// `directory` from the session tokens and projects given, then one process for each of the
// cores, each held to its core, all serving one port. Raises std::runtime_error when the file
// cannot be made or a process does not serve.
class SplicingPeer
{
public:
    SplicingPeer(const QString &directory, const std::vector<QString> &sessionTokens,
                 const std::vector<SplicedProject> &projects, const std::vector<int> &cores);

    const QString &address() const { return m_processes.front()->address(); }
    int processCount() const { return int(m_processes.size()); }
    // The processor time of all its processes so far, in seconds.
    double cpuSeconds() const;

private:
    std::vector<std::unique_ptr<ServedProcess>> m_processes;
};
