/*
 * Fetches base data through a late-bound server object and hands out recordsets kept in a
 * dictionary on the instance. The Get methods pass a cache key, a server member name and arguments
 * led by m_sDsn to one shared path, which calls the server only on a miss, checks the result and
 * resets its filter. Errors raised on that path become Nothing before they reach the caller. The
 * member table exposes the same methods by name. SetDsnString has to come before the first
 * successful lookup of a kind to have an effect on it.
 */
#include "CSubmessage.h"

#include "contract/projectserver.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "automation/registry.h"

namespace R2OZAVurevuv {

using namespace automation;
namespace server = projectserver::submessage;

// An answer of Nothing is not kept (the kind stays uncached); an answer that is no object
// raises before anything is cached; a cached object that is no recordset raises on every call.
Variant CSubmessage::cachedLookup(const QString &sCacheKey, const QString &sMember, Arguments args)
{
    // The Nothing default makes a missing key and a stored Nothing look alike, so both lead to a
    // server call.
    if (m_dctCache->value(sCacheKey, Variant::nothing()).isNothing()) {
        // Created for this one miss, with the reference dropped at the end of the block; a cache
        // hit needs no server object.
        const ObjectPtr objServer = CreateObject(projectserver::SubmessageProgId);
        const Variant answer = objServer->invoke(sMember, CallKind::Method, args);
        if (!answer.isObject())
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        m_dctCache->setValue(sCacheKey, answer);
    }
    // Reading back from the cache sends a fresh answer and a hit through the same checks below.
    const Variant cached = m_dctCache->value(sCacheKey);
    if (cached.isNothing())
        return cached;
    const auto rsData = cached.objectAs<Recordset>();
    if (!rsData)
        throw AutomationError::runtime(error::TypeMismatch, typeName());
    // A filter left by an earlier caller would hide rows from this one. The reset also reaches
    // callers still holding the recordset, so a filter does not survive another lookup of the same
    // kind.
    rsData->setFilter(QString());
    return rsData;
}

// Callers cannot tell a failed lookup from a server answer of Nothing; both arrive as Nothing, and
// both are tried again on the next call.
Variant CSubmessage::lookup(const QString &sCacheKey, const QString &sMember, Arguments args)
{
    try {
        return cachedLookup(sCacheKey, sMember, std::move(args));
    } catch (const std::exception &) {
        return Variant::nothing();
    }
}

// Once GetSubmessageData(1) has been answered with a recordset, GetSubmessageData(2) on the same
// object returns the rows fetched for 1.
Variant CSubmessage::GetSubmessageData(qint32 lTypeID)
{
    return lookup(QStringLiteral("Submessage"), server::GetSubmessageData,
                  server::lookupArgs(m_sDsn, lTypeID));
}

Variant CSubmessage::GetBomGroupData()
{
    return lookup(QStringLiteral("BomGroup"), server::GetBomGroupData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetItemGroupData()
{
    return lookup(QStringLiteral("ItemGroup"), server::GetItemGroupData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetUOMData()
{
    return lookup(QStringLiteral("UOM"), server::GetUOMData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetICItemData()
{
    return lookup(QStringLiteral("ICItem"), server::GetICItemData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetUnitGroupData()
{
    return lookup(QStringLiteral("UnitGroup"), server::GetUnitGroupData, server::lookupArgs(m_sDsn));
}

// The class id counts only on the call that fills the "Item" entry; later values are ignored while
// that entry stands.
Variant CSubmessage::GetItemData(qint32 lItemClassID)
{
    return lookup(QStringLiteral("Item"), server::GetItemData, server::lookupArgs(m_sDsn, lItemClassID));
}

Variant CSubmessage::GetResourceData()
{
    return lookup(QStringLiteral("Resource"), server::GetResourceData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetWorkCenterData()
{
    return lookup(QStringLiteral("WorkCenter"), server::GetWorkCenterData, server::lookupArgs(m_sDsn));
}

Variant CSubmessage::GetAccountData()
{
    try {
        // Calls cachedLookup rather than lookup so that an exception unwinds through this log
        // scope before it is caught; lookup would swallow it first and the scope would end
        // normally.
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CSubmessage.GetAccountData"));
        return cachedLookup(QStringLiteral("Account"), server::GetAccountData, server::lookupArgs(m_sDsn));
    } catch (const std::exception &) {
        return Variant::nothing();
    }
}

const MemberTable<CSubmessage> &CSubmessage::members()
{
    // Built once on first use and shared by all instances, which is why the handlers receive the
    // object as self.
    static const MemberTable<CSubmessage> table = [] {
        MemberTable<CSubmessage> t;
        using Lookup = Variant (CSubmessage::*)();
        // The member pointer is captured by value because the stored handler outlives this call.
        const auto plain = [&t](const QString &name, Lookup member) {
            t.method(name, 0, 0, [member](CSubmessage &self, Arguments &) { return (self.*member)(); });
        };
        // An omitted id becomes 0, matching the default argument of the C++ declaration.
        t.method(QStringLiteral("GetSubmessageData"), 0, 1, [](CSubmessage &self, Arguments &args) {
            return self.GetSubmessageData(CLng(optionalArg(args, 0, 0)));
        });
        plain(QStringLiteral("GetBomGroupData"), &CSubmessage::GetBomGroupData);
        plain(QStringLiteral("GetItemGroupData"), &CSubmessage::GetItemGroupData);
        plain(QStringLiteral("GetUOMData"), &CSubmessage::GetUOMData);
        plain(QStringLiteral("GetICItemData"), &CSubmessage::GetICItemData);
        plain(QStringLiteral("GetUnitGroupData"), &CSubmessage::GetUnitGroupData);
        t.method(QStringLiteral("GetItemData"), 0, 1, [](CSubmessage &self, Arguments &args) {
            return self.GetItemData(CLng(optionalArg(args, 0, 0)));
        });
        plain(QStringLiteral("GetResourceData"), &CSubmessage::GetResourceData);
        plain(QStringLiteral("GetWorkCenterData"), &CSubmessage::GetWorkCenterData);
        plain(QStringLiteral("GetAccountData"), &CSubmessage::GetAccountData);
        // The setter yields no value, so an empty Variant is returned to satisfy the handler's
        // signature.
        t.method(QStringLiteral("SetDsnString"), 1, 1, [](CSubmessage &self, Arguments &args) {
            self.SetDsnString(CStr(args.at(0)));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
