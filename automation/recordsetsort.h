#pragma once

#include "variant.h"

#include <QList>

#include <vector>

namespace automation {

class Recordset;

// Sort keys in ADO's form "Field [ASC|DESC], ...", bound to the fields of a recordset.
class RecordsetSort
{
public:
    using Records = std::vector<QList<Variant>>;

    struct Key
    {
        qsizetype field = 0;
        bool descending = false;
    };

    // Raises 3001 for text outside the form (including empty text), 3265 for a field the
    // recordset does not have. Field names with blanks go in [...].
    static RecordsetSort parse(const QString &text, const Recordset &recordset);

    const std::vector<Key> &keys() const { return m_keys; }

    // Orders record positions by the keys; records equal on every key keep the order they were
    // added in, whatever order the positions come in.
    void apply(std::vector<qsizetype> &positions, const Records &records) const;

private:
    explicit RecordsetSort(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    std::vector<Key> m_keys;
};

} // namespace automation
