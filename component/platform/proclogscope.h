#pragma once

#include <QString>

namespace R2OZAVurevuv {

// A procedure's log scope (modRBLogMsg): opened with its full name on construction and ended
// at most once, with the first of these:
// - succeed() or fail(): ended now, as succeeded (flag 0) or as failed (flag 1);
// - leaveOpen(): never ended, for the ways out on which the log shows the scope unfinished;
// - destruction while an exception leaves the scope's block: ended as failed, or left open
//   when constructed with LeaveOpenOnError (procedures that trap no errors);
// - any other destruction: ended as succeeded.
// A handler that catches inside the scope's block and must do its own work before the scope
// ends calls fail() itself. Nothing here raises, so an error being handled is never disturbed.
class ProcLogScope
{
public:
    enum ErrorExit
    {
        FailOnError,
        LeaveOpenOnError
    };

    explicit ProcLogScope(const QString &sName, ErrorExit errorExit = FailOnError) noexcept;
    ~ProcLogScope();
    ProcLogScope(const ProcLogScope &) = delete;
    ProcLogScope &operator=(const ProcLogScope &) = delete;

    // The log's handle of the scope, 0 when logging is off.
    qint32 handle() const noexcept { return m_hLog; }
    // An information line in the scope, also after it has ended.
    void info(const QString &sText) const noexcept;

    void succeed() noexcept;
    void fail() noexcept;
    void leaveOpen() noexcept;

private:
    void end(qint32 lFailed) noexcept;

    qint32 m_hLog;
    ErrorExit m_errorExit;
    int m_lExceptionsAtStart;
    bool m_bOpen = true;
};

} // namespace R2OZAVurevuv
