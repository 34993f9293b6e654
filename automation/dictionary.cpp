/*
 * Stores values under text keys in two parallel lists, where a key and its item share a position,
 * and adds a hash from key to position once there are more than indexedFrom keys. Lookups, stores
 * and removals go through find, which picks the hash or a plain search. The member table exposes
 * the same methods to late-bound callers, turning their arguments into text keys or checked
 * positions.
 */
#include "dictionary.h"

#include "automationerror.h"
#include "conversions.h"

namespace automation {

// Storing under a key already present replaces the item in place, so the key keeps its position in
// the order.
void Dictionary::setValue(const QString &key, Variant value)
{
    if (const qsizetype position = find(key); position >= 0) {
        m_items[position] = std::move(value);
        return;
    }
    m_keys.append(key);
    m_items.append(std::move(value));
    // An index in use only gains the new key. Without one, the 17th key is the first to exceed
    // indexedFrom and has the index built from all keys.
    if (!m_index.isEmpty())
        m_index.insert(key, m_keys.size() - 1);
    else if (m_keys.size() > indexedFrom)
        rebuildIndex();
}

void Dictionary::reserve(qsizetype count)
{
    m_keys.reserve(count);
    m_items.reserve(count);
}

bool Dictionary::remove(const QString &key)
{
    const qsizetype position = find(key);
    if (position < 0)
        return false;
    m_keys.removeAt(position);
    m_items.removeAt(position);
    // Each key behind the removed one has moved down a position, so the positions in the index are
    // stale. Falling back to 16 keys leaves the index empty.
    rebuildIndex();
    return true;
}

qsizetype Dictionary::find(const QString &key) const
{
    // An empty index means that the dictionary is small, not that the key is absent.
    if (!m_index.isEmpty())
        return m_index.value(key, -1);
    for (qsizetype position = 0; position < m_keys.size(); ++position) {
        if (m_keys.at(position) == key)
            return position;
    }
    return -1;
}

void Dictionary::rebuildIndex()
{
    m_index.clear();
    if (m_keys.size() <= indexedFrom)
        return;
    m_index.reserve(m_keys.size());
    for (qsizetype position = 0; position < m_keys.size(); ++position)
        m_index.insert(m_keys.at(position), position);
}

// Turns a caller's 1-based position into a 0-based one: with three keys, 1 to 3 become 0 to 2,
// while 0 and 4 raise. In an empty dictionary every position raises.
qsizetype Dictionary::checkedPosition(const Variant &position) const
{
    const qint32 index = CLng(position);
    if (index < 1 || index > m_keys.size())
        throw AutomationError::runtime(error::SubscriptOutOfRange, typeName());
    return index - 1;
}

const MemberTable<Dictionary> &Dictionary::members()
{
    static const MemberTable<Dictionary> table = [] {
        MemberTable<Dictionary> t;
        // Serves both put and put by reference, which therefore store alike.
        const auto store = [](Dictionary &self, Arguments &args, const Variant &value) {
            self.setValue(CStr(args.at(0)), value);
        };
        t.property(
             QStringLiteral("Value"),
             [](Dictionary &self, Arguments &args) { return self.value(CStr(args.at(0))); }, store, store, 1)
            .defaultMember(QStringLiteral("Value"));
        t.method(QStringLiteral("GetValue"), 2, 2,
                 [](Dictionary &self, Arguments &args) { return self.value(CStr(args.at(0)), args.at(1)); });
        t.method(QStringLiteral("Exists"), 1, 1,
                 [](Dictionary &self, Arguments &args) { return Variant(self.contains(CStr(args.at(0)))); });
        t.method(QStringLiteral("Remove"), 1, 1, [](Dictionary &self, Arguments &args) {
            if (!self.remove(CStr(args.at(0))))
                throw AutomationError::runtime(error::SubscriptOutOfRange, self.typeName());
            return Variant();
        });
        t.property(QStringLiteral("Count"),
                   [](Dictionary &self, Arguments &) { return Variant(qint32(self.count())); });
        t.property(
            QStringLiteral("Key"),
            [](Dictionary &self, Arguments &args) {
                return Variant(self.keyAt(self.checkedPosition(args.at(0))));
            },
            {}, {}, 1);
        t.property(
            QStringLiteral("Item"),
            [](Dictionary &self, Arguments &args) { return self.itemAt(self.checkedPosition(args.at(0))); },
            {}, {}, 1);
        return t;
    }();
    return table;
}

} // namespace automation
