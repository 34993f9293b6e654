#pragma once

#include "codetable.h"
#include "fault.h"
#include "fingerprints.h"

#include <QString>

#include <vector>

// The structure a BOM export describes: its parent-child links, row by row, and what only the
// whole of them shows: links that lead back to where they start, and children that are neither
// items of the base data nor parents in the file.
namespace importcheck {

class BomStructure
{
public:
    // The items the children are looked up in; nullptr when they could not be read, which
    // leaves the children unchecked.
    explicit BomStructure(const CodeTable *items);

    // The link of a row (its number as the spreadsheet numbers it).
    void addLink(int row, QStringView parent, QStringView child);

    struct Finding
    {
        int row;
        Cause cause; // Cycle or UnknownChild
        // The Chinese text and its arguments.
        QString text;
        QString argument;
    };
    // The findings of every link, in row order.
    std::vector<Finding> finish() const;

private:
    struct Link
    {
        quint32 parent;
        quint32 child;
        int row;
    };

    // The links by parent: the children of node n are targets[first[n]] to targets[first[n + 1] - 1].
    struct Adjacency
    {
        std::vector<quint32> first;
        std::vector<quint32> targets;
    };

    quint32 nodeOf(QStringView code);
    QStringView codeOf(quint32 node) const;
    Adjacency adjacency() const;
    // By node: the number of the strongly connected part holding the node when that part has a
    // cycle (a self link counts), else -1.
    std::vector<qint32> cyclicParts(const Adjacency &links) const;
    // The shortest cycle through the start node within its part, named by its codes.
    QString cycleName(quint32 start, const Adjacency &links, const std::vector<qint32> &parts) const;

    const CodeTable *m_items;
    Fingerprints m_nodes;
    QString m_codes;
    std::vector<quint32> m_codeStarts; // by node, with the end of the last one after it
    std::vector<bool> m_isParent;
    std::vector<Link> m_links;
};

} // namespace importcheck
