#pragma once

#include "basedatastore.h"
#include "sessionstore.h"

#include "automation/object.h"

namespace server {

// The class answering "W2MPDMProject.CSubmessage": the ten base-data lookups, each
// (login[, selector]) answering a fresh recordset. GetSubmessageData's selector is the
// submessage type id and GetItemData's the item class id; 0 (or none) answers all entries.
class SubmessageService : public automation::Dispatchable<SubmessageService>
{
public:
    static const automation::MemberTable<SubmessageService> &members();

    explicit SubmessageService(std::shared_ptr<Database> database,
                               std::chrono::seconds idleLimit = std::chrono::seconds::zero());

    QString typeName() const override { return QStringLiteral("CSubmessage"); }

private:
    automation::Variant lookup(const automation::Arguments &args, BaseDataKind kind) const;

    SessionStore m_sessions;
    BaseDataStore m_baseData;
};

} // namespace server
