/*
 * Numbers the codes of parent-child rows as nodes of a graph and reports the rows that lie on a
 * cycle or name an unknown child. Every link has to be added before finish() is called, since a
 * later row can still make a child a parent or close a cycle. finish() turns the links into an
 * adjacency, has cyclicParts() group the nodes that reach each other, and asks cycleName() for a
 * readable path. The vectors indexed by node grow together in nodeOf(), which keeps them in step.
 */
#include "bomstructure.h"

#include "checktexts.h"

#include <QHash>

#include <algorithm>

namespace importcheck {

namespace {

// A longer cycle is named by its first codes and the one it comes back to.
constexpr qsizetype MostNamedCodes = 8;

} // namespace

BomStructure::BomStructure(const CodeTable *items) : m_items(items)
{
    // One start more than there are nodes, so that codeOf() finds the end of the last code as it
    // does of the others.
    m_codeStarts.push_back(0);
}

quint32 BomStructure::nodeOf(QStringView code)
{
    const auto node = quint32(m_isParent.size());
    // The next free number is offered; a code met before keeps its own, and nothing is appended
    // for it.
    if (const std::optional<quint32> known = m_nodes.insert(code, node))
        return *known;
    m_codes.append(code);
    // After "A1" and "B20" the starts are 0, 2, 5, so node 1 is the 3 characters from offset 2.
    m_codeStarts.push_back(quint32(m_codes.size()));
    m_isParent.push_back(false);
    return node;
}

QStringView BomStructure::codeOf(quint32 node) const
{
    // The view points into m_codes and holds only until nodeOf() appends another code.
    return QStringView(m_codes).sliced(m_codeStarts[node], m_codeStarts[node + 1] - m_codeStarts[node]);
}

void BomStructure::addLink(int row, QStringView parent, QStringView child)
{
    const quint32 parentNode = nodeOf(parent);
    const quint32 childNode = nodeOf(child);
    m_isParent[parentNode] = true;
    m_links.push_back({parentNode, childNode, row});
}

BomStructure::Adjacency BomStructure::adjacency() const
{
    const size_t nodeCount = m_isParent.size();
    Adjacency links{std::vector<quint32>(nodeCount + 1, 0), std::vector<quint32>(m_links.size())};
    // Counted one place up, so that the running sum below turns counts into starts. With three
    // nodes and the links 0→1, 0→2, 1→2 the counts 0, 2, 1, 0 become 0, 2, 3, 3; node 2 has an
    // empty range.
    for (const Link &link : m_links)
        ++links.first[link.parent + 1];
    for (size_t i = 0; i < nodeCount; ++i)
        links.first[i + 1] += links.first[i];
    // A copy of the starts moves forward as targets are placed, which leaves the starts intact and
    // keeps a parent's children in the order they were added.
    std::vector<quint32> fill(links.first.begin(), links.first.end() - 1);
    for (const Link &link : m_links)
        links.targets[fill[link.parent]++] = link.child;
    return links;
}

std::vector<qint32> BomStructure::cyclicParts(const Adjacency &links) const
{
    // Tarjan's strongly connected parts, without recursion.
    const size_t nodeCount = m_isParent.size();
    const std::vector<quint32> &firstLink = links.first;
    const std::vector<quint32> &targets = links.targets;
    constexpr quint32 unvisited = ~0u;
    std::vector<quint32> order(nodeCount, unvisited);
    std::vector<quint32> lowest(nodeCount, 0);
    std::vector<bool> onStack(nodeCount, false);
    std::vector<quint32> stack;
    // Stands in for the call stack, so a deep structure cannot exhaust the real one.
    std::vector<std::pair<quint32, quint32>> path; // node, next link to follow
    std::vector<qint32> parts(nodeCount, -1);
    quint32 counter = 0;
    qint32 partCount = 0;
    for (quint32 root = 0; root < nodeCount; ++root) {
        if (order[root] != unvisited)
            continue;
        path.emplace_back(root, firstLink[root]);
        order[root] = lowest[root] = counter++;
        stack.push_back(root);
        onStack[root] = true;
        while (!path.empty()) {
            // References into the path: advancing `next` is remembered there, but emplace_back()
            // and pop_back() end their validity, so neither is used after those calls.
            auto &[node, next] = path.back();
            if (next < firstLink[node + 1]) {
                const quint32 target = targets[next++];
                if (order[target] == unvisited) {
                    order[target] = lowest[target] = counter++;
                    stack.push_back(target);
                    onStack[target] = true;
                    path.emplace_back(target, firstLink[target]);
                } else if (onStack[target]) {
                    // A visited target that has left the stack belongs to a finished part and
                    // cannot lead back here, so it is ignored.
                    lowest[node] = std::min(lowest[node], order[target]);
                }
                continue;
            }
            const quint32 finished = node;
            path.pop_back();
            // What a recursive call would hand back on return: the parent reaches whatever its
            // child reaches.
            if (!path.empty())
                lowest[path.back().first] = std::min(lowest[path.back().first], lowest[finished]);
            // Only the node of a part that was visited first keeps its own order as the lowest;
            // its part is then everything from it to the top of the stack.
            if (lowest[finished] != order[finished])
                continue;
            std::vector<quint32> part;
            quint32 member = 0;
            do {
                member = stack.back();
                stack.pop_back();
                onStack[member] = false;
                part.push_back(member);
            } while (member != finished);
            // A single node is a cycle only when it links to itself; otherwise it keeps -1.
            bool selfLink = false;
            if (part.size() == 1) {
                for (quint32 i = firstLink[finished]; i < firstLink[finished + 1] && !selfLink; ++i)
                    selfLink = targets[i] == finished;
            }
            if (part.size() > 1 || selfLink) {
                for (const quint32 cyclic : part)
                    parts[cyclic] = partCount;
                ++partCount;
            }
        }
    }
    return parts;
}

QString BomStructure::cycleName(quint32 start, const Adjacency &links, const std::vector<qint32> &parts) const
{
    // The shortest way back to the start within its part, found breadth first.
    QHash<quint32, quint32> cameFrom;
    std::vector<quint32> frontier{start};
    bool closed = false;
    quint32 last = start;
    for (size_t head = 0; head < frontier.size() && !closed; ++head) {
        const quint32 node = frontier[head];
        for (quint32 i = links.first[node]; i < links.first[node + 1]; ++i) {
            const quint32 child = links.targets[i];
            // A link that leaves the part can never come back to the start.
            if (parts[child] != parts[start])
                continue;
            if (child == start) {
                closed = true;
                last = node;
                break;
            }
            // The first arrival is the shortest, so later ones do not replace it.
            if (!cameFrom.contains(child)) {
                cameFrom.insert(child, node);
                frontier.push_back(child);
            }
        }
    }
    std::vector<quint32> cycle{start};
    // Walks back from the last node, inserting right after the start to restore the forward order:
    // A→B→C→A gives A, C, then A, B, C. For a self link `last` is the start, and the name becomes
    // "A → A".
    for (quint32 node = last; node != start; node = cameFrom.value(node))
        cycle.insert(cycle.begin() + 1, node);
    QStringList codes;
    for (qsizetype i = 0; i < qsizetype(cycle.size()) && i < MostNamedCodes; ++i)
        codes.append(codeOf(cycle[size_t(i)]).toString());
    if (qsizetype(cycle.size()) > MostNamedCodes)
        codes.append(QStringLiteral("…"));
    codes.append(codeOf(start).toString());
    return codes.join(QStringLiteral(" → "));
}

std::vector<BomStructure::Finding> BomStructure::finish() const
{
    const Adjacency links = adjacency();
    const std::vector<qint32> parts = cyclicParts(links);
    QHash<qint32, QString> names;
    std::vector<Finding> findings;
    for (const Link &link : m_links) {
        const qint32 part = parts[link.parent];
        // Within one part the child leads back to the parent, so the link is on a cycle. The test
        // for -1 comes first because two nodes outside cycles share that number.
        if (part >= 0 && part == parts[link.child]) {
            // A part is named once, from its first link; its other links report the same cycle
            // even when they are not on the named path.
            auto name = names.find(part);
            if (name == names.end())
                name = names.insert(part, cycleName(link.parent, links, parts));
            findings.push_back({link.row, Cause::Cycle, texts::Cycle, *name});
        }
        if (m_items && !m_isParent[link.child] && !m_items->containsCode(codeOf(link.child)))
            findings.push_back(
                {link.row, Cause::UnknownChild, texts::UnknownChild, codeOf(link.child).toString()});
    }
    // Stable, so links added with the same row number keep their order.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.row < b.row; });
    return findings;
}

} // namespace importcheck
