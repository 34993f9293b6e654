#pragma once

#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// Texts remembered by a 96-bit fingerprint with a number each, in 16 bytes per text however
// long the text is: a check of a million rows keeps its keys in a few tens of megabytes. Two
// different texts share a fingerprint with a chance of about n * n / 2^97 (below 10^-17 for a
// million texts).
namespace importcheck {

class Fingerprints
{
public:
    static constexpr int ShardBits = 4;

    // The number remembered with the text; when the text is new, `number` is remembered with it
    // and nothing is returned.
    std::optional<quint32> insert(QStringView text, quint32 number);
    qsizetype size() const { return m_count; }

private:
    struct Slot
    {
        quint64 high = 0; // 0 only in an empty slot
        quint32 low = 0;
        quint32 number = 0;
    };

    // The texts are spread over shards that grow one at a time, so that growing holds a shard
    // twice rather than the whole table.
    struct Shard
    {
        std::vector<Slot> slots;
        size_t count = 0;
    };
    static void grow(Shard &shard);

    std::array<Shard, 1 << ShardBits> m_shards;
    qsizetype m_count = 0;
};

} // namespace importcheck
