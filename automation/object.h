#pragma once

#include "variant.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace automation {

enum class CallKind
{
    Method,
    PropertyGet,
    PropertyPut,
    PropertyPutRef
};

// A late-bound object: members are reached by name, without regard to letter case.
// Arguments are passed in a list the callee may change in place; a caller that passes an
// argument by reference reads it back from the list after the call. Optional arguments are
// left off the end of the list. An empty member name means the default member.
class Object : public std::enable_shared_from_this<Object>
{
public:
    virtual ~Object();

    // The class name that TypeName reports.
    virtual QString typeName() const = 0;

    // Runs a member. `value` is the assigned value for PropertyPut and PropertyPutRef.
    // A missing member raises 438, a wrong number of arguments 450.
    virtual Variant invoke(const QString &member, CallKind kind, Arguments &args,
                           const Variant &value = {}) = 0;

    // Conveniences for callers that pass every argument by value.
    Variant call(const QString &member, Arguments args = {});
    Variant get(const QString &member, Arguments args = {});
    void put(const QString &member, const Variant &value, Arguments args = {});
    void putRef(const QString &member, const Variant &value, Arguments args = {});
};

// The members of one class, shared by all its instances. Method and property reads are the
// same accessor, as callers may use either call form for either; puts are separate.
template <class Self> class MemberTable
{
public:
    using Getter = std::function<Variant(Self &, Arguments &)>;
    using Putter = std::function<void(Self &, Arguments &, const Variant &)>;

    struct Member
    {
        QString name;
        int minArgs = 0;
        int maxArgs = 0;
        Getter get;
        Putter put;
        Putter putRef;
    };

    MemberTable &method(const QString &name, int minArgs, int maxArgs, Getter body)
    {
        return add(Member{name, minArgs, maxArgs, std::move(body), {}, {}});
    }

    // A property; `indexArgs` is the number of index arguments (0 for a plain property).
    MemberTable &property(const QString &name, Getter get, Putter put = {}, Putter putRef = {},
                          int indexArgs = 0)
    {
        return add(Member{name, indexArgs, indexArgs, std::move(get), std::move(put), std::move(putRef)});
    }

    MemberTable &defaultMember(const QString &name)
    {
        m_defaultMember = name.toCaseFolded();
        return *this;
    }

    const Member *find(const QString &name) const
    {
        if (name.isEmpty())
            return at(m_byFoldedName, m_defaultMember);
        // Callers mostly spell a member as it was declared, found without folding the name.
        const Member *declared = at(m_byName, name);
        return declared ? declared : at(m_byFoldedName, name.toCaseFolded());
    }

    bool hasDefaultMember() const { return !m_defaultMember.isEmpty(); }
    // Member names in the order they were declared (the interface's slot order).
    const QStringList &names() const { return m_names; }

private:
    MemberTable &add(Member member)
    {
        const QString key = member.name.toCaseFolded();
        const auto known = m_byFoldedName.constFind(key);
        const qsizetype index = known == m_byFoldedName.constEnd() ? m_members.size() : known.value();
        m_byName.insert(member.name, index);
        if (index == m_members.size()) {
            m_names.append(member.name);
            m_byFoldedName.insert(key, index);
            m_members.append(std::move(member));
        } else {
            m_members[index] = std::move(member);
        }
        return *this;
    }

    const Member *at(const QHash<QString, qsizetype> &index, const QString &name) const
    {
        const auto found = index.constFind(name);
        return found == index.constEnd() ? nullptr : &m_members.at(found.value());
    }

    // Each member once, reached by its name as declared and by its name case-folded; a member
    // declared again under a name of the same letters replaces the first.
    QList<Member> m_members;
    QHash<QString, qsizetype> m_byName;
    QHash<QString, qsizetype> m_byFoldedName;
    QStringList m_names;
    QString m_defaultMember;
};

[[noreturn]] void raiseMemberNotFound(const QString &typeName);
[[noreturn]] void raiseWrongArgumentCount(const QString &typeName);

// Base for classes whose members come from a static table: `static const MemberTable<Self>
// &members()` in Self. Dispatch checks the member, the call kind and the argument count.
template <class Self> class Dispatchable : public Object
{
public:
    Variant invoke(const QString &member, CallKind kind, Arguments &args, const Variant &value = {}) override
    {
        const auto *entry = Self::members().find(member);
        if (!entry)
            raiseMemberNotFound(typeName());
        auto &self = static_cast<Self &>(*this);
        const bool assigning = kind == CallKind::PropertyPut || kind == CallKind::PropertyPutRef;
        if (!assigning) {
            if (!entry->get)
                raiseMemberNotFound(typeName());
            checkCount(*entry, args);
            return entry->get(self, args);
        }
        const auto &putter = kind == CallKind::PropertyPut ? entry->put : entry->putRef;
        if (!putter)
            raiseMemberNotFound(typeName());
        checkCount(*entry, args);
        putter(self, args, value);
        return {};
    }

private:
    void checkCount(const typename MemberTable<Self>::Member &entry, const Arguments &args) const
    {
        if (args.size() < entry.minArgs || args.size() > entry.maxArgs)
            raiseWrongArgumentCount(typeName());
    }
};

// Argument i, or `fallback` when the optional argument was left off.
inline Variant optionalArg(const Arguments &args, qsizetype i, const Variant &fallback = {})
{
    return i < args.size() ? args.at(i) : fallback;
}

} // namespace automation
