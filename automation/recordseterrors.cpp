/*
 * Throws recordset failures by number as runtime AutomationErrors that share one source text; the
 * open and closed checks pass through the same function.
 */
#include "recordseterrors.h"

#include "automationerror.h"

namespace automation {

namespace {

const QString source = QStringLiteral("ADODB.Recordset");

} // namespace

void raiseRecordsetError(qint32 number)
{
    throw AutomationError::runtime(number, source);
}

void raiseRecordsetClosed()
{
    raiseRecordsetError(error::ObjectClosed);
}

void raiseRecordsetOpen()
{
    raiseRecordsetError(error::ObjectOpen);
}

} // namespace automation
