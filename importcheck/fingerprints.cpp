#include "fingerprints.h"

#include <QHash>

namespace importcheck {

namespace {

constexpr size_t HighSeed = 0x9e3779b97f4a7c15ull;
constexpr size_t LowSeed = 0xc2b2ae3d27d4eb4full;

// The home slot of a fingerprint in a table of `size` slots, by the bits below the shard's.
size_t homeOf(quint64 high, size_t size)
{
    return size_t((high << Fingerprints::ShardBits) % size);
}

} // namespace

std::optional<quint32> Fingerprints::insert(QStringView text, quint32 number)
{
    quint64 high = qHash(text, HighSeed);
    if (high == 0)
        high = 1;
    const auto low = quint32(qHash(text, LowSeed));
    // The top bits choose the shard, the ones below them the slot within it.
    Shard &shard = m_shards[high >> (64 - ShardBits)];
    // Linear probing stays quick up to a table 85 % full.
    if (shard.slots.size() * 17 <= shard.count * 20)
        grow(shard);
    const size_t size = shard.slots.size();
    for (size_t i = homeOf(high, size);; i = i + 1 == size ? 0 : i + 1) {
        Slot &slot = shard.slots[i];
        if (slot.high == 0) {
            slot = {high, low, number};
            ++shard.count;
            ++m_count;
            return std::nullopt;
        }
        if (slot.high == high && slot.low == low)
            return slot.number;
    }
}

void Fingerprints::grow(Shard &shard)
{
    // Half as large again: a table grown so holds its texts closer to the most it allows.
    std::vector<Slot> slots(std::max<size_t>(16, shard.slots.size() * 3 / 2));
    const size_t size = slots.size();
    for (const Slot &slot : shard.slots) {
        if (slot.high == 0)
            continue;
        size_t i = homeOf(slot.high, size);
        while (slots[i].high != 0)
            i = i + 1 == size ? 0 : i + 1;
        slots[i] = slot;
    }
    shard.slots.swap(slots);
}

} // namespace importcheck
