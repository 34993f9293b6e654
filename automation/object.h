#pragma once

#include "variant.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace automation {

enum class CallKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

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
    virtual Variant invoke(const QString &member, CallKind kind, Arguments &args, const Variant &value = {}) = 0;

    // Conveniences for callers that pass every argument by value.
    Variant call(const QString &member, Arguments args = {});
    Variant get(const QString &member, Arguments args = {});
    void put(const QString &member, const Variant &value, Arguments args = {});
    void putRef(const QString &member, const Variant &value, Arguments args = {});
};

// The members of one class, shared by all its instances. Method and property reads are the
// same accessor, as callers may use either call form for either; puts are separate.
template <class Self>
class MemberTable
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
        const auto it = m_members.constFind(name.isEmpty() ? m_defaultMember : name.toCaseFolded());
        return it == m_members.constEnd() ? nullptr : &it.value();
    }

    bool hasDefaultMember() const { return !m_defaultMember.isEmpty(); }
    // Member names in the order they were declared (the interface's slot order).
    const QStringList &names() const { return m_names; }

private:
    MemberTable &add(Member member)
    {
        const QString key = member.name.toCaseFolded();
        if (!m_members.contains(key))
            m_names.append(member.name);
        m_members.insert(key, std::move(member));
        return *this;
    }

    QHash<QString, Member> m_members;
    QStringList m_names;
    QString m_defaultMember;
};

[[noreturn]] void raiseMemberNotFound(const QString &typeName);
[[noreturn]] void raiseWrongArgumentCount(const QString &typeName);

// Base for classes whose members come from a static table: `static const MemberTable<Self>
// &members()` in Self. Dispatch checks the member, the call kind and the argument count.
template <class Self>
class Dispatchable : public Object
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
