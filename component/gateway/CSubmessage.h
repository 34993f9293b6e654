#pragma once

#include "automation/dictionary.h"
#include "automation/object.h"

namespace R2OZAVurevuv {

// Base-data lookups from the project server's "W2MPDMProject.CSubmessage", cached per kind for
// the lifetime of the object. The first answer of a kind is kept and returned to every later
// call of that kind (the type-id and item-class-id arguments are not part of the cache key);
// every caller gets the same recordset object, with its filter cleared on each return. A failed
// lookup answers Nothing and leaves the cache as it was.
class CSubmessage : public automation::Dispatchable<CSubmessage>
{
public:
    static constexpr auto progId = u"R2OZAVurevuv.CSubmessage";
    static constexpr auto classId = u"{A4936510-B4A6-4227-ACB8-161B3370FAFF}";
    static const automation::MemberTable<CSubmessage> &members();

    QString typeName() const override { return QStringLiteral("CSubmessage"); }

    automation::Variant GetSubmessageData(qint32 lTypeID = 0);
    automation::Variant GetBomGroupData();
    automation::Variant GetItemGroupData();
    automation::Variant GetUOMData();
    automation::Variant GetICItemData();
    automation::Variant GetUnitGroupData();
    automation::Variant GetItemData(qint32 lItemClassID = 0);
    automation::Variant GetResourceData();
    automation::Variant GetWorkCenterData();
    automation::Variant GetAccountData();
    // The text passed first to every later server call; what is cached stays.
    void SetDsnString(const QString &sDsn) { m_sDsn = sDsn; }

private:
    automation::Variant cachedLookup(const QString &sCacheKey, const QString &sMember,
                                     automation::Arguments args);
    automation::Variant lookup(const QString &sCacheKey, const QString &sMember, automation::Arguments args);

    QString m_sDsn;
    std::shared_ptr<automation::Dictionary> m_dctCache = automation::Dictionary::create();
};

} // namespace R2OZAVurevuv
