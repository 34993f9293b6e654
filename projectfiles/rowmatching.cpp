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

namespace {

QString keyOf(const automation::Dictionary &fieldRow)
{
    const automation::Variant key = fieldRow.value(row::FKey);
    return key.isString() ? key.string() : QString();
}

} // namespace

MatchedRows matchCatalogue(const FieldRows &catalogue, const FieldRows &fileRows)
{
    // The file's rows of each FKey, in order, with their places in the file.
    QHash<QString, std::deque<qsizetype>> waiting;
    for (qsizetype i = 0; i < fileRows.size(); ++i)
        waiting[keyOf(*fileRows.at(i))].push_back(i);

    std::vector<bool> taken(size_t(fileRows.size()), false);
    for (const auto &target : catalogue) {
        const auto found = waiting.find(keyOf(*target));
        if (found == waiting.end() || found->empty())
            continue;
        const qsizetype from = found->front();
        found->pop_front();
        taken[size_t(from)] = true;
        const automation::Dictionary &fileRow = *fileRows.at(from);
        for (qsizetype entry = 0; entry < fileRow.count(); ++entry) {
            const QString key = fileRow.keyAt(entry);
            if (!isCatalogueKey(key))
                target->setValue(key, fileRow.itemAt(entry));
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
