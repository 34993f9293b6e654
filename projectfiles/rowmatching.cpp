/*
 * Merges the rows of a project file into the rows of a target catalogue. pairByKey decides which
 * file row belongs to which catalogue row, and matchCatalogue copies values along those pairs,
 * then lists the file rows that were left over. The catalogue decides which rows exist and in what
 * order; the file only supplies values.
 */
#include "rowmatching.h"

#include "contract/projectserver.h"

#include <QHash>

#include <deque>

namespace projectfiles {

namespace row = projectserver::row;

bool isCatalogueKey(const QString &key)
{
    return key == row::FKey || key == row::FCaption || key == row::FPage || key == row::FNeedSave ||
           key == row::FValueType || key == row::FSrcTableName || key == row::FSrcFieldName ||
           key == row::FSearch;
}

// Rows without a String FKey all share the empty key, so pairByKey pairs them with one another in
// order.
QString keyOf(const automation::Dictionary &fieldRow)
{
    const automation::Variant key = fieldRow.value(row::FKey);
    return key.isString() ? key.string() : QString();
}

// With keys A, B, A in `from` and A, A, C in `to`, the result is 0, -1, 1; index 2 of `to` is used
// by no pair.
QList<qsizetype> pairByKey(const FieldRows &from, const FieldRows &to)
{
    // The rows of `to` of each FKey, in order.
    QHash<QString, std::deque<qsizetype>> waiting;
    for (qsizetype i = 0; i < to.size(); ++i)
        waiting[keyOf(*to.at(i))].push_back(i);
    QList<qsizetype> pairs;
    pairs.reserve(from.size());
    for (const auto &fieldRow : from) {
        const auto found = waiting.find(keyOf(*fieldRow));
        // A queue stays in the hash after its last index is taken, so an existing entry can still
        // mean that no row is left.
        if (found == waiting.end() || found->empty()) {
            pairs.append(-1);
            continue;
        }
        pairs.append(found->front());
        found->pop_front();
    }
    return pairs;
}

MatchedRows matchCatalogue(const FieldRows &catalogue, const FieldRows &fileRows)
{
    const QList<qsizetype> pairs = pairByKey(catalogue, fileRows);
    std::vector<bool> taken(size_t(fileRows.size()), false);
    for (qsizetype c = 0; c < catalogue.size(); ++c) {
        if (pairs.at(c) < 0)
            continue;
        // An index leaves its queue once used, so no file row feeds two catalogue rows.
        taken[size_t(pairs.at(c))] = true;
        const automation::Dictionary &fileRow = *fileRows.at(pairs.at(c));
        automation::Dictionary &target = *catalogue.at(c);
        for (qsizetype entry = 0; entry < fileRow.count(); ++entry) {
            const QString key = fileRow.keyAt(entry);
            if (!isCatalogueKey(key))
                target.setValue(key, fileRow.itemAt(entry));
        }
    }

    MatchedRows matched{catalogue, {}};
    for (qsizetype i = 0; i < fileRows.size(); ++i) {
        if (!taken[size_t(i)])
            matched.unknownKeys.append(keyOf(*fileRows.at(i)));
    }
    return matched;
}

} // namespace projectfiles
