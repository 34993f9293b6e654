#pragma once

#include <QStringView>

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

    void grow();

    std::vector<Slot> m_slots;
    qsizetype m_count = 0;
};

} // namespace importcheck
