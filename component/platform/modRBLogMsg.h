#pragma once

#include <QString>

// Procedure logging through the suite's log object ("RBLogMsg.Log"). A procedure opens a
// scope with its full name ("R2OZAVurevuv." + object + "." + procedure), may add information
// lines, and closes it with 0 (succeeded) or 1 (failed). The log object is created once per
// process on the first scope; when it cannot be created, or once it reports that logging is
// disabled, every call does nothing. Nothing here raises, so an error being handled by the
// caller is never disturbed.
namespace R2OZAVurevuv::modRBLogMsg {

// The scope handle, 0 when logging is off or fails.
qint32 BeginProcLog(const QString &sName) noexcept;
void ProcLogInfo(qint32 hLog, const QString &sText) noexcept;
void EndProcLog(qint32 hLog, qint32 lFailed) noexcept;

// The text trimmed of blanks, up to its first blank ("  12 PDM " gives "12").
QString FirstWord(const QString &sText);

// Forgets the log object and the attempt to create it, so that the next scope tries again.
// For hosts that restart the component within one process, and for tests.
void ResetProcLog() noexcept;

} // namespace R2OZAVurevuv::modRBLogMsg
