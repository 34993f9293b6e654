#include "gridcells.h"

#include "automation/conversions.h"
#include "contract/projectserver.h"

namespace R2OZAVurevuv {

QString rowText(const automation::Dictionary &dctRow, const QString &sKey)
{
    return automation::CStr(dctRow.value(sKey, QString()));
}

qint32 rowFlags(const automation::Dictionary &dctRow)
{
    return automation::CLng(dctRow.value(projectserver::row::FNeedSave, 0));
}

} // namespace R2OZAVurevuv
