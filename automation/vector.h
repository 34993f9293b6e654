#pragma once

#include "object.h"

namespace automation {

// The platform vector ("Platform.Vector"): values at consecutive positions from 1.
//
// Late-bound members: Count, LBound (always 1), UBound (Count; 0 when empty), Add(value),
// Item(index) (default member; get, put and put by reference at an existing index).
// An index outside 1..Count raises 9 "Subscript out of range".
class Vector : public Dispatchable<Vector>
{
public:
    static constexpr auto progId = u"Platform.Vector";
    static const MemberTable<Vector> &members();
    static std::shared_ptr<Vector> create() { return std::make_shared<Vector>(); }

    QString typeName() const override { return QStringLiteral("Vector"); }

    qsizetype count() const { return m_items.size(); }
    void add(const Variant &value) { m_items.append(value); }
    void reserve(qsizetype count) { m_items.reserve(count); }
    // 1-based, as the late-bound members; raise 9 outside 1..count().
    const Variant &item(qint32 index) const;
    void setItem(qint32 index, const Variant &value);
    const QList<Variant> &items() const { return m_items; }

private:
    qsizetype checkedIndex(qint32 index) const;

    QList<Variant> m_items;
};

} // namespace automation
