#include "dictionary.h"

#include "automationerror.h"
#include "conversions.h"

namespace automation {

void Dictionary::setValue(const QString &key, Variant value)
{
    // One look-up: the slot is made when the key is new.
    const qsizetype before = m_values.size();
    Variant &slot = m_values[key];
    if (m_values.size() != before)
        m_keys.append(key);
    slot = std::move(value);
}

void Dictionary::reserve(qsizetype count)
{
    m_keys.reserve(count);
    m_values.reserve(count);
}

bool Dictionary::remove(const QString &key)
{
    if (!m_values.remove(key))
        return false;
    m_keys.removeOne(key);
    return true;
}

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
            [](Dictionary &self, Arguments &args) { return Variant(self.keyAt(self.checkedPosition(args.at(0)))); },
            {}, {}, 1);
        t.property(
            QStringLiteral("Item"),
            [](Dictionary &self, Arguments &args) { return self.itemAt(self.checkedPosition(args.at(0))); }, {},
            {}, 1);
        return t;
    }();
    return table;
}

} // namespace automation
