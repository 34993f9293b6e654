/*
 * Bounds-checked access to the 1-based list, and the table through which late-bound calls reach
 * it. Both go through checkedIndex, so direct and late-bound access fail alike.
 */
#include "vector.h"

#include "automationerror.h"
#include "conversions.h"

namespace automation {

// In a vector of 3 values, index 3 gives position 2, while 0 and 4 raise; an empty vector raises
// for every index.
qsizetype Vector::checkedIndex(qint32 index) const
{
    if (index < 1 || index > m_items.size())
        throw AutomationError::runtime(error::SubscriptOutOfRange, typeName());
    return index - 1;
}

const Variant &Vector::item(qint32 index) const
{
    return m_items.at(checkedIndex(index));
}

void Vector::setItem(qint32 index, const Variant &value)
{
    m_items[checkedIndex(index)] = value;
}

const MemberTable<Vector> &Vector::members()
{
    // Built once, on the first call, and shared by every Vector: the handlers capture nothing and
    // get their object as self.
    static const MemberTable<Vector> table = [] {
        MemberTable<Vector> t;
        const auto store = [](Vector &self, Arguments &args, const Variant &value) {
            self.setItem(CLng(args.at(0)), value);
        };
        t.property(
             QStringLiteral("Item"),
             [](Vector &self, Arguments &args) { return self.item(CLng(args.at(0))); }, store, store, 1)
            .defaultMember(QStringLiteral("Item"));
        t.property(QStringLiteral("Count"),
                   [](Vector &self, Arguments &) { return Variant(qint32(self.count())); });
        t.property(QStringLiteral("LBound"), [](Vector &, Arguments &) { return Variant(qint32(1)); });
        t.property(QStringLiteral("UBound"),
                   [](Vector &self, Arguments &) { return Variant(qint32(self.count())); });
        t.method(QStringLiteral("Add"), 1, 1, [](Vector &self, Arguments &args) {
            self.add(args.at(0));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace automation
