#include "fingerprints.h"

#include <QHash>

namespace importcheck {

namespace {

constexpr size_t HighSeed = 0x9e3779b97f4a7c15ull;
constexpr size_t LowSeed = 0xc2b2ae3d27d4eb4full;

} // namespace

std::optional<quint32> Fingerprints::insert(QStringView text, quint32 number)
{
    if (qsizetype(m_slots.size()) * 3 <= m_count * 4)
        grow();
    quint64 high = qHash(text, HighSeed);
    if (high == 0)
        high = 1;
    const auto low = quint32(qHash(text, LowSeed));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(high) & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.high == 0) {
            slot = {high, low, number};
            ++m_count;
            return std::nullopt;
        }
        if (slot.high == high && slot.low == low)
            return slot.number;
    }
}

void Fingerprints::grow()
{
    std::vector<Slot> slots(std::max<size_t>(64, m_slots.size() * 2));
    const size_t mask = slots.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.high == 0)
            continue;
        size_t i = size_t(slot.high) & mask;
        while (slots[i].high != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots.swap(slots);
}

} // namespace importcheck
