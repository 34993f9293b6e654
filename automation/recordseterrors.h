#pragma once

#include <QtGlobal>

namespace automation {

// Raises a recordset error with its usual description and "ADODB.Recordset" as the source.
[[noreturn]] void raiseRecordsetError(qint32 number);

// 3704: the operation needs an open recordset.
[[noreturn]] void raiseRecordsetClosed();
// 3705: the operation needs a closed recordset.
[[noreturn]] void raiseRecordsetOpen();

} // namespace automation
