/*
 * Picks the lookup for a kind of base data, unwraps its recordset, and makes a row's search value
 * and a code fit for use in a filter. The functions keep no state of their own.
 */
#include "basedatasources.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "gateway/CSubmessage.h"

#include "importcheck/basedata.h"

namespace R2OZAVurevuv {

using namespace automation;

Variant lookupBaseData(CSubmessage &objSubmessage, BaseDataSource source)
{
    switch (source) {
    case BaseDataSource::BomGroup:
        return objSubmessage.GetBomGroupData();
    case BaseDataSource::ItemGroup:
        return objSubmessage.GetItemGroupData();
    case BaseDataSource::MeasureUnit:
        return objSubmessage.GetUOMData();
    case BaseDataSource::UnitGroup:
        return objSubmessage.GetUnitGroupData();
    case BaseDataSource::Account:
        return objSubmessage.GetAccountData();
    // There is no default label, so a compiler can warn when a new kind is added but not handled.
    case BaseDataSource::Submessage:
    case BaseDataSource::ItemUnit:
    case BaseDataSource::None:
        break;
    }
    return Variant::nothing();
}

std::shared_ptr<Recordset> baseDataRecordset(const Variant &vData)
{
    auto rsData = vData.objectAs<Recordset>();
    // A value of another type ends here too, not just Nothing.
    if (!rsData)
        throw AutomationError::runtime(error::ObjectVariableNotSet, QStringLiteral("frmPDMProject"));
    return rsData;
}

std::optional<qint32> submessageTypeOf(const Variant &vSearch)
{
    // These values are sorted out before CStr, which would otherwise have to turn them into text.
    if (vSearch.isNull() || vSearch.isEmpty() || vSearch.isObject())
        return std::nullopt;
    return importcheck::typeIdOf(CStr(vSearch));
}

QString quotedFilterText(const QString &sText)
{
    // The caller's text stays unchanged: A'1 comes back as A''1.
    QString sQuoted = sText;
    return sQuoted.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace R2OZAVurevuv
