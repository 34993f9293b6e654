/*
 * Serves the base-data lookups by name. The member table binds each name to one BaseDataKind, and
 * every bound entry ends in the same lookup(), which checks the login in the first argument before
 * it reads an optional selector and asks the base data store.
 */
#include "submessageservice.h"

#include "arguments.h"

#include "contract/projectserver.h"

namespace server {

using automation::Arguments;
using automation::Variant;

SubmessageService::SubmessageService(std::shared_ptr<Database> database, CallerSession caller)
    : m_caller(std::move(caller)), m_baseData(std::move(database))
{}

Variant SubmessageService::lookup(const Arguments &args, BaseDataKind kind) const
{
    const QString &source = projectserver::SubmessageProgId;
    m_caller.check(loginArgument(args, source), source);
    std::optional<qint32> classId;
    // A selector of 0 leaves classId empty just as a missing one does, so (login, 0) and (login)
    // ask the store for the same thing.
    if (args.size() > 1) {
        const qint32 selector = longArgument(args.at(1), QStringLiteral("The selector"), source);
        if (selector != 0)
            classId = selector;
    }
    return m_baseData.lookup(kind, classId);
}

const automation::MemberTable<SubmessageService> &SubmessageService::members()
{
    static const automation::MemberTable<SubmessageService> table = [] {
        namespace member = projectserver::submessage;
        automation::MemberTable<SubmessageService> t;
        const auto bind = [&t](const QString &name, BaseDataKind kind, bool selector) {
            // A name bound without a selector takes the login alone, so lookup() finds no second
            // argument for it and passes an empty classId.
            t.method(name, 1, selector ? 2 : 1,
                     [kind](SubmessageService &self, Arguments &args) { return self.lookup(args, kind); });
        };
        bind(member::GetSubmessageData, BaseDataKind::Submessage, true);
        bind(member::GetBomGroupData, BaseDataKind::BomGroup, false);
        bind(member::GetItemGroupData, BaseDataKind::ItemGroup, false);
        bind(member::GetUOMData, BaseDataKind::Unit, false);
        bind(member::GetICItemData, BaseDataKind::IcItem, false);
        bind(member::GetUnitGroupData, BaseDataKind::UnitGroup, false);
        bind(member::GetItemData, BaseDataKind::Item, true);
        bind(member::GetResourceData, BaseDataKind::Resource, false);
        bind(member::GetWorkCenterData, BaseDataKind::WorkCenter, false);
        bind(member::GetAccountData, BaseDataKind::Account, false);
        return t;
    }();
    return table;
}

} // namespace server
