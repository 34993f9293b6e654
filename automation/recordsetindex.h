#pragma once

#include "variant.h"

#include <QHash>

#include <unordered_map>
#include <vector>

namespace automation {

// Record positions by field value, for equality filters on an unchanged set of records. Each
// field's index is built on its first lookup; clear() forgets them all when a record changes.
class RecordsetIndex
{
public:
    using Positions = std::vector<qsizetype>;
    using Records = std::vector<QList<Variant>>;

    // Ascending positions of the records whose value in `field` is text equal to `text`
    // without regard to case.
    const Positions &findText(const Records &records, qsizetype field, const QString &text);
    // Ascending positions of the records whose value in `field` has the number `number`
    // (numbers, dates by serial, Booleans as -1 and 0).
    const Positions &findNumber(const Records &records, qsizetype field, double number);

    void clear();

private:
    QHash<qsizetype, QHash<QString, Positions>> m_byText;
    QHash<qsizetype, std::unordered_map<double, Positions>> m_byNumber;
};

} // namespace automation
