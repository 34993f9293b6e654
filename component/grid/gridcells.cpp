/*
 * Reads field-map items as dictionaries and their values through the automation conversions, so
 * that an absent key gives "" or 0 instead of an error.
 */
#include "gridcells.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "contract/projectserver.h"

namespace R2OZAVurevuv {

std::shared_ptr<automation::Dictionary> fieldRowAt(const automation::Vector &vctFieldMap, qint32 i)
{
    auto dctRow = vctFieldMap.item(i).objectAs<automation::Dictionary>();
    // The cast gives null for an item of another kind; raising here lets callers dereference the
    // result unchecked.
    if (!dctRow)
        throw automation::AutomationError::runtime(automation::error::ObjectRequired,
                                                   QStringLiteral("frmPDMProject"));
    return dctRow;
}

QString rowText(const automation::Dictionary &dctRow, const QString &sKey)
{
    return automation::CStr(dctRow.value(sKey, QString()));
}

qint32 rowFlags(const automation::Dictionary &dctRow)
{
    return automation::CLng(dctRow.value(projectserver::row::FNeedSave, 0));
}

} // namespace R2OZAVurevuv
