/*
 * Keeps codes and names end to end in one UTF-8 text and finds them by binary search in two sorted
 * indexes. add() only appends, so the lookups need finish() to have sorted the entries first.
 * match() tries the code, then the name, and falls back to nearestCodes(), which ranks sorted
 * neighbours by edit distance.
 */
#include "codetable.h"

#include <algorithm>
#include <numeric>

namespace importcheck {

namespace {

constexpr qsizetype MostNamedCodes = 5;
constexpr qsizetype NearestCount = 3;
// Neighbours in code order and in name order that compete for the nearest codes.
constexpr qsizetype NeighbourCount = 3;
// Distances are measured on the first characters only, which keeps a lookup cheap.
constexpr qsizetype ComparedLength = 32;

// The edit distance of the two texts' first ComparedLength characters.
qsizetype editDistance(QStringView a, QStringView b)
{
    // Both texts are cut to the length the fixed arrays below are sized for.
    a = a.first(std::min(a.size(), ComparedLength));
    b = b.first(std::min(b.size(), ComparedLength));
    // Two rows of the distance table suffice: `previous` holds the distances of the first i - 1
    // characters of `a` to each prefix of `b`. "A12" and "A21" are 2 apart, as exchanged
    // characters count as two edits.
    qsizetype previous[ComparedLength + 1];
    qsizetype current[ComparedLength + 1];
    std::iota(previous, previous + b.size() + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({replace, previous[j] + 1, current[j - 1] + 1});
        }
        std::copy(current, current + b.size() + 1, previous);
    }
    return previous[b.size()];
}

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

void CodeTable::add(QStringView code, QStringView name)
{
    const QByteArray codeText = code.toUtf8();
    const QByteArray nameText = name.toUtf8();
    // Offsets rather than pointers, because the text may move as it grows. "P1" with "Bolt" in an
    // empty table gives code 0, length 2, and name 2, length 4.
    const Entry entry{quint32(m_text.size()), quint32(codeText.size()),
                      quint32(m_text.size() + codeText.size()), quint32(nameText.size())};
    m_text.append(codeText);
    m_text.append(nameText);
    m_byCode.push_back(entry);
}

void CodeTable::finish()
{
    m_text.squeeze();
    // Stability keeps equal codes in the order they were added, so the erase below leaves the
    // first one with its name.
    std::stable_sort(m_byCode.begin(), m_byCode.end(),
                     [this](const Entry &a, const Entry &b) { return codeOf(a) < codeOf(b); });
    m_byCode.erase(std::unique(m_byCode.begin(), m_byCode.end(),
                               [this](const Entry &a, const Entry &b) { return codeOf(a) == codeOf(b); }),
                   m_byCode.end());
    m_byCode.shrink_to_fit();
    // Built only after the repeats are gone, since it holds positions in m_byCode; reordering that
    // vector later would make them wrong.
    m_byName.resize(m_byCode.size());
    std::iota(m_byName.begin(), m_byName.end(), 0u);
    // The positions start in code order, so codes sharing a name stay sorted by code.
    std::stable_sort(m_byName.begin(), m_byName.end(),
                     [this](quint32 a, quint32 b) { return nameOf(m_byCode[a]) < nameOf(m_byCode[b]); });
}

std::string_view CodeTable::codeOf(const Entry &entry) const
{
    return std::string_view(m_text.constData() + entry.code, entry.codeLength);
}

std::string_view CodeTable::nameOf(const Entry &entry) const
{
    return std::string_view(m_text.constData() + entry.name, entry.nameLength);
}

bool CodeTable::containsCode(QStringView code) const
{
    const QByteArray utf8 = code.toUtf8();
    const std::string_view key(utf8.constData(), size_t(utf8.size()));
    // Compares the same UTF-8 bytes the sort used; another order here would make the search miss
    // entries. Case matters.
    const auto found = std::lower_bound(
        m_byCode.begin(), m_byCode.end(), key,
        [this](const Entry &entry, std::string_view wanted) { return codeOf(entry) < wanted; });
    return found != m_byCode.end() && codeOf(*found) == key;
}

CodeTable::Match CodeTable::match(QStringView value) const
{
    value = value.trimmed();
    // A code wins over a name that reads the same.
    if (containsCode(value))
        return {Match::Kind::Code, value.toString(), {}};
    const QByteArray utf8 = value.toUtf8();
    const std::string_view key(utf8.constData(), size_t(utf8.size()));
    const auto [first, last] =
        std::equal_range(m_byName.begin(), m_byName.end(), key, [this](const auto &a, const auto &b) {
            // equal_range() compares with the index on either side, so the type of the left
            // argument decides which one is looked up.
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, quint32>)
                return nameOf(m_byCode[a]) < b;
            else
                return a < nameOf(m_byCode[b]);
        });
    if (last - first == 1)
        return {Match::Kind::Name, textOf(codeOf(m_byCode[*first])), {}};
    if (last - first > 1) {
        QStringList codes;
        // The list may be shorter than the number of matches: of seven codes with one name, five
        // are returned.
        for (auto it = first; it != last && codes.size() < MostNamedCodes; ++it)
            codes.append(textOf(codeOf(m_byCode[*it])));
        codes.sort();
        return {Match::Kind::AmbiguousName, {}, codes};
    }
    return {Match::Kind::Unknown, {}, nearestCodes(value, key)};
}

QStringList CodeTable::nearestCodes(QStringView value, std::string_view utf8) const
{
    std::vector<std::pair<qsizetype, quint32>> candidates;
    const auto consider = [&](quint32 index) {
        const Entry &entry = m_byCode[index];
        // The smaller distance counts, so a mistyped name can also lead to its code.
        candidates.emplace_back(
            std::min(editDistance(value, textOf(codeOf(entry))), editDistance(value, textOf(nameOf(entry)))),
            index);
    };
    const qsizetype atCode =
        std::lower_bound(m_byCode.begin(), m_byCode.end(), utf8,
                         [this](const Entry &entry, std::string_view key) { return codeOf(entry) < key; }) -
        m_byCode.begin();
    // Up to three entries before the place where the value would stand and three from it on. At
    // place 1 of 10 entries these are 0 to 3.
    for (qsizetype i = std::max<qsizetype>(0, atCode - NeighbourCount);
         i < std::min<qsizetype>(size(), atCode + NeighbourCount); ++i)
        consider(quint32(i));
    const qsizetype atName = std::lower_bound(m_byName.begin(), m_byName.end(), utf8,
                                              [this](quint32 index, std::string_view key) {
                                                  return nameOf(m_byCode[index]) < key;
                                              }) -
                             m_byName.begin();
    for (qsizetype i = std::max<qsizetype>(0, atName - NeighbourCount);
         i < std::min<qsizetype>(size(), atName + NeighbourCount); ++i)
        consider(m_byName[size_t(i)]);
    // Orders by distance, then by code. An entry found through both its code and its name yields
    // two equal pairs, which the sort brings together for the erase.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    QStringList codes;
    for (const auto &[distance, index] : candidates) {
        const QString code = textOf(codeOf(m_byCode[index]));
        if (!codes.contains(code))
            codes.append(code);
        if (codes.size() == NearestCount)
            break;
    }
    return codes;
}

} // namespace importcheck
