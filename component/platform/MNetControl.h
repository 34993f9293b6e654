#pragma once

#include "automation/object.h"

#include <optional>

// The suite's network function lock, held by the login object ("RBLogin"), and the platform's
// permission and operation-log object.
namespace R2OZAVurevuv::MNetControl {

// Error number of a function lock that another user holds.
constexpr qint32 FunctionConflict = 16390;
// The refusal taskexec answers when the lock is held by another session of the same user (the
// user's other window); any other refusal is another user's.
constexpr qint32 HeldInOwnOtherSession = -1;

// Asks the login object for the lock of a function (on one object of it when vLockObject is
// given): taskexec(code, id, computer name, 3, lParam1, lParam2[, object]). Answers the task id;
// a refusal (0 or less) raises FunctionConflict with the localized conflict text (one of its own
// when the user's other window holds the lock) when bRaise is True and is answered as it is
// otherwise. Errors of the login object pass to the caller.
qint32 ExecFunc(qint32 lFuncCode, const QString &sFuncID, qint32 lParam1, qint32 lParam2,
                const std::optional<automation::Variant> &vLockObject, bool bRaise);
// Releases the lock of the task id through CommitTask and answers whether it was released,
// setting lTaskID to 0 then. A task id of 0 answers False without a call. Errors pass on.
bool ReleaseFunc(qint32 &lTaskID);
// The computer name; "NoName" when the system gives none.
QString GetMachineName();
// The computer name as GetMachineName makes it from what the system reports: at most 40
// characters, trimmed, "NoName" when nothing is left.
QString MachineNameOf(const QString &sReported);
// A new "VLTGLView.GLData" object.
automation::ObjectPtr CreateGLData();

} // namespace R2OZAVurevuv::MNetControl
