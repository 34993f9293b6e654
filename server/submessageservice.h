#pragma once

#include "basedatastore.h"
#include "callersession.h"

#include "automation/object.h"

namespace server {

// The class answering "W2MPDMProject.CSubmessage": the ten base-data lookups, each
// (login[, selector]) answering a fresh recordset. GetSubmessageData's selector is the
// submessage type id and GetItemData's the item class id; 0 (or none) answers all entries. Each
// call checks the caller's session through the CallerSession the object was made with.
class SubmessageService : public automation::Dispatchable<SubmessageService>
{
public:
    static const automation::MemberTable<SubmessageService> &members();

    SubmessageService(std::shared_ptr<Database> database, CallerSession caller);

    QString typeName() const override { return QStringLiteral("CSubmessage"); }

private:
    automation::Variant lookup(const automation::Arguments &args, BaseDataKind kind) const;

    CallerSession m_caller;
    BaseDataStore m_baseData;
};

} // namespace server
