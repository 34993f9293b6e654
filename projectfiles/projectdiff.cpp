/*
 * Compares two project files and lists what differs. The properties are compared one by one; the
 * rows are paired by pairByKey, and each pair goes through changedKeys. Unpaired rows become Added
 * or Removed, and the result follows the later file's order. A row that only moved is not
 * reported, as positions are not compared.
 */
#include "projectdiff.h"

#include "rowmatching.h"

#include "contract/projectserver.h"

#include <algorithm>

namespace projectfiles {

namespace package = projectserver::package;
namespace row = projectserver::row;

namespace {

const QStringList mappingKeys = {row::FMappingFieldName, row::FDefaultValue, row::FIsUpdate};

// Objects compare by identity, except that Nothing equals Nothing: two loads of one row are the
// same row.
bool sameValue(const automation::Variant &a, const automation::Variant &b)
{
    if (a.isObject() && b.isObject())
        return a.sameObject(b);
    return a == b;
}

// Presence is compared as well as value, so a key that only one row has counts as different
// whatever value() gives for the missing one.
bool sameEntry(const automation::Dictionary &a, const automation::Dictionary &b, const QString &key)
{
    return a.contains(key) == b.contains(key) && sameValue(a.value(key), b.value(key));
}

QStringList changedKeys(const automation::Dictionary &before, const automation::Dictionary &after)
{
    QStringList changed;
    for (const QString &key : mappingKeys) {
        if (!sameEntry(before, after, key))
            changed.append(key);
    }
    const auto addOthers = [&](const automation::Dictionary &from) {
        for (const QString &key : from.keys()) {
            // FKey is left out because the rows were paired by it. The check on `changed` keeps a
            // differing key that both rows have from being listed again in the second pass.
            if (key != row::FKey && !mappingKeys.contains(key) && !changed.contains(key) &&
                !sameEntry(before, after, key))
                changed.append(key);
        }
    };
    addOthers(before);
    addOthers(after);
    return changed;
}

void addProperty(QList<PropertyChange> &changes, const QString &key, const automation::Variant &before,
                 const automation::Variant &after)
{
    if (!sameValue(before, after))
        changes.append({key, before, after});
}

} // namespace

qsizetype ProjectDiff::count(RowChange::Kind kind) const
{
    return std::count_if(rows.begin(), rows.end(),
                         [kind](const RowChange &change) { return change.kind == kind; });
}

ProjectDiff diffProjects(const ProjectFile &before, const ProjectFile &after)
{
    ProjectDiff diff;
    addProperty(diff.properties, package::ProjectName, before.projectName, after.projectName);
    addProperty(diff.properties, package::Description, before.description, after.description);
    addProperty(diff.properties, package::ProjectType, before.projectType, after.projectType);
    addProperty(diff.properties, package::TemplatePath, before.templatePath, after.templatePath);
    addProperty(diff.properties, package::Source, before.source, after.source);

    const QList<qsizetype> pairs = pairByKey(before.rows, after.rows);
    // The earlier rows that the later map lacks, gathered before the later row they preceded.
    QList<QList<RowChange>> removedBefore(after.rows.size() + 1);
    qsizetype removedPlace = 0;
    // The inverse of `pairs`: for each later row the index of its earlier row, or -1 when it was
    // added.
    std::vector<qsizetype> earlierOf(size_t(after.rows.size()), -1);
    for (qsizetype b = 0; b < before.rows.size(); ++b) {
        if (pairs.at(b) >= 0) {
            earlierOf[size_t(pairs.at(b))] = b;
            // Rows removed after this one go just behind its later place. With A, B, C before and
            // D, A, C after, A pairs with 1, so B is gathered at 2 and comes out between A and C.
            // Rows removed before any pair stay at 0.
            removedPlace = pairs.at(b) + 1;
            continue;
        }
        removedBefore[removedPlace].append(
            {RowChange::Kind::Removed, keyOf(*before.rows.at(b)), before.rows.at(b), nullptr, {}});
    }
    // Runs one step past the last later row to bring out the removed rows gathered behind it.
    for (qsizetype a = 0; a <= after.rows.size(); ++a) {
        diff.rows.append(removedBefore.at(a));
        if (a == after.rows.size())
            break;
        const auto &later = after.rows.at(a);
        const qsizetype b = earlierOf[size_t(a)];
        if (b < 0) {
            diff.rows.append({RowChange::Kind::Added, keyOf(*later), nullptr, later, {}});
            continue;
        }
        QStringList changed = changedKeys(*before.rows.at(b), *later);
        // A pair without differences leaves no entry, so isEmpty() holds for equal projects.
        if (!changed.isEmpty())
            diff.rows.append(
                {RowChange::Kind::Changed, keyOf(*later), before.rows.at(b), later, std::move(changed)});
    }
    return diff;
}

} // namespace projectfiles
