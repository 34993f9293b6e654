/*
 * Evaluates parsed criteria against records. A record passes when all clauses of at least one
 * group match it. select runs each group by itself, through the index where an equality clause
 * allows it and by a full scan otherwise, and merges the ascending position lists. Both ways test
 * records with the same clause code, so the index only narrows the candidates.
 */
#include "recordsetfilter.h"

#include "conversions.h"
#include "recordsetindex.h"

#include <algorithm>
#include <iterator>

namespace automation {

namespace {

bool groupMatches(const RecordsetFilter::Group &group, const QList<Variant> &record)
{
    return std::all_of(group.begin(), group.end(), [&](const RecordsetFilter::Clause &clause) {
        return clause.matches(record.at(clause.field));
    });
}

// Call it only for a clause that isIndexable() accepts: the number is dereferenced without a
// check.
const RecordsetIndex::Positions &lookUp(const RecordsetFilter::Clause &clause,
                                        const RecordsetFilter::Records &records, RecordsetIndex &index)
{
    if (clause.kind == FieldKind::Text)
        return index.findText(records, clause.field, clause.text);
    return index.findNumber(records, clause.field, *clause.number);
}

std::vector<qsizetype> selectGroup(const RecordsetFilter::Group &group,
                                   const RecordsetFilter::Records &records, RecordsetIndex *index)
{
    std::vector<qsizetype> selected;
    // The first indexable clause is taken as the key; without an index the search is skipped and
    // every record is scanned.
    const auto key =
        index ? std::find_if(group.begin(), group.end(),
                             [](const RecordsetFilter::Clause &clause) { return clause.isIndexable(); })
              : group.end();
    if (key != group.end()) {
        for (const qsizetype position : lookUp(*key, records, *index)) {
            // The index answers for one clause only, so the whole group is tested again. For `City
            // = 'Rome' AND Age > 30` it supplies the Rome records and this drops those of 30 or
            // under.
            if (groupMatches(group, records[position]))
                selected.push_back(position);
        }
        return selected;
    }
    for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
        if (groupMatches(group, records[position]))
            selected.push_back(position);
    }
    return selected;
}

template <class Number> int orderOf(Number a, Number b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool likeMatches(const RecordsetFilter::Clause &clause, const QString &text)
{
    switch (clause.like) {
    case RecordsetFilter::LikeMatch::Prefix:
        return text.startsWith(clause.text, Qt::CaseInsensitive);
    case RecordsetFilter::LikeMatch::Part:
        return text.contains(clause.text, Qt::CaseInsensitive);
    case RecordsetFilter::LikeMatch::Whole:
        break;
    }
    return QString::compare(text, clause.text, Qt::CaseInsensitive) == 0;
}

} // namespace

bool RecordsetFilter::Clause::matches(const Variant &value) const
{
    // This comes before the operator is looked at, so `<>` does not match Null either.
    if (value.isNull() || value.isEmpty())
        return false;
    // LIKE works on text, so other values are converted first: the number 12 matches '1*'.
    if (op == Operator::Like)
        return likeMatches(*this, value.isString() ? value.string() : CStr(value));
    int order = 0;
    // The stored value's own kind picks the comparison, which lets a Variant field hold both. As
    // texts "10" is less than "9"; as numbers it is greater.
    if (value.isString()) {
        order = orderOf(QString::compare(value.string(), text, Qt::CaseInsensitive), 0);
    } else {
        const auto own = numberOf(value);
        // Without a number on both sides there is no order, and the clause fails for every
        // operator, `<>` included.
        if (!own || !number)
            return false;
        order = orderOf(*own, *number);
    }
    switch (op) {
    case Operator::Equal:
        return order == 0;
    case Operator::NotEqual:
        return order != 0;
    case Operator::Less:
        return order < 0;
    case Operator::Greater:
        return order > 0;
    case Operator::LessOrEqual:
        return order <= 0;
    case Operator::GreaterOrEqual:
        return order >= 0;
    case Operator::Like:
        break;
    }
    return false;
}

// Kinds other than text also need a converted literal, because lookUp searches by that number.
bool RecordsetFilter::Clause::isIndexable() const
{
    // A Variant field mixes kinds, so an index on one kind would miss values of the other.
    return op == Operator::Equal && kind != FieldKind::Variant && (kind == FieldKind::Text || number);
}

bool RecordsetFilter::matches(const QList<Variant> &record) const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const Group &group) { return groupMatches(group, record); });
}

std::vector<qsizetype> RecordsetFilter::select(const Records &records, RecordsetIndex *index) const
{
    std::vector<qsizetype> result;
    for (const Group &group : m_groups) {
        std::vector<qsizetype> selected = selectGroup(group, records, index);
        // Taken over without a merge, also when the earlier groups found nothing.
        if (result.empty()) {
            result = std::move(selected);
            continue;
        }
        std::vector<qsizetype> merged;
        merged.reserve(result.size() + selected.size());
        // Needs both lists ascending, and keeps a record that passes several groups once: 0, 2 and
        // 2, 5 give 0, 2, 5.
        std::set_union(result.begin(), result.end(), selected.begin(), selected.end(),
                       std::back_inserter(merged));
        result = std::move(merged);
    }
    return result;
}

} // namespace automation
