#pragma once

#include "object.h"

#include <QStringList>

namespace automation {

// The platform dictionary ("Platform.Dictionary"): values under text keys, kept in the order
// the keys were first stored. Keys are compared exactly. Positions for Key and Item count
// from 1.
//
// Late-bound members: Value(key) (default member; get, put and put by reference), GetValue(key,
// default), Exists(key), Remove(key), Count, Key(index), Item(index).
// Reading Value of an absent key gives Empty without storing it; Key and Item out of range
// and Remove of an absent key raise 9.
class Dictionary : public Dispatchable<Dictionary>
{
public:
    static constexpr auto progId = u"Platform.Dictionary";
    static const MemberTable<Dictionary> &members();
    static std::shared_ptr<Dictionary> create() { return std::make_shared<Dictionary>(); }

    QString typeName() const override { return QStringLiteral("Dictionary"); }

    qsizetype count() const { return m_keys.size(); }
    bool contains(const QString &key) const { return find(key) >= 0; }
    Variant value(const QString &key, const Variant &fallback = {}) const
    {
        const qsizetype position = find(key);
        return position >= 0 ? m_items.at(position) : fallback;
    }
    void setValue(const QString &key, Variant value);
    // Room for count keys in all.
    void reserve(qsizetype count);
    bool remove(const QString &key);
    const QStringList &keys() const { return m_keys; }
    // The items in the order of keys().
    const QList<Variant> &items() const { return m_items; }
    // 0-based, in insertion order.
    QString keyAt(qsizetype index) const { return m_keys.at(index); }
    Variant itemAt(qsizetype index) const { return m_items.at(index); }

private:
    // Dictionaries up to this many keys are searched key by key, which for the few keys of a
    // field row or a package costs less than building and freeing a hash; larger ones keep one.
    static constexpr qsizetype indexedFrom = 16;

    qsizetype checkedPosition(const Variant &position) const;
    // The 0-based position of the key, or -1.
    qsizetype find(const QString &key) const;
    void rebuildIndex();

    QStringList m_keys;
    QList<Variant> m_items;
    QHash<QString, qsizetype> m_index;
};

} // namespace automation
