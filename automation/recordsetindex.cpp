/*
 * Answers equality lookups by hashing one field at a time: the first lookup on a field scans the
 * records once and keeps the resulting map, and later lookups only read it. Text and numbers have
 * separate maps, so one field may be indexed both ways. The maps hold positions rather than
 * records, so clear() must run between a change to the records and the next lookup.
 */
#include "recordsetindex.h"

#include "recordsetfieldvalues.h"

namespace automation {

namespace {

// Shared empty result, so a miss can return a reference without adding the key to an index.
const RecordsetIndex::Positions noPositions;

} // namespace

const RecordsetIndex::Positions &RecordsetIndex::findText(const Records &records, qsizetype field,
                                                          const QString &text)
{
    auto built = m_byText.find(field);
    if (built == m_byText.end()) {
        QHash<QString, Positions> index;
        // Walking upwards is what keeps each position list ascending.
        for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
            const Variant &value = records[position].at(field);
            if (value.isString())
                index[value.string().toCaseFolded()].push_back(position);
        }
        built = m_byText.insert(field, std::move(index));
    }
    const auto found = built->constFind(text.toCaseFolded());
    return found == built->constEnd() ? noPositions : found.value();
}

const RecordsetIndex::Positions &RecordsetIndex::findNumber(const Records &records, qsizetype field,
                                                            double number)
{
    auto built = m_byNumber.find(field);
    if (built == m_byNumber.end()) {
        std::unordered_map<double, Positions> index;
        for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
            // A value for which numberOf() yields nothing gets no entry.
            if (const auto key = numberOf(records[position].at(field)))
                index[*key].push_back(position);
        }
        built = m_byNumber.insert(field, std::move(index));
    }
    const auto found = built->find(number);
    return found == built->end() ? noPositions : found->second;
}

void RecordsetIndex::clear()
{
    m_byText.clear();
    m_byNumber.clear();
}

} // namespace automation
