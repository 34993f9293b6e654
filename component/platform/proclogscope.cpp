/*
 * Ties a log scope to a C++ block: the constructor opens it, and the destructor closes it unless
 * succeed, fail or leaveOpen came first.
 */
#include "proclogscope.h"

#include "modRBLogMsg.h"

#include <exception>

namespace R2OZAVurevuv {

ProcLogScope::ProcLogScope(const QString &sName, ErrorExit errorExit) noexcept
    : m_hLog(modRBLogMsg::BeginProcLog(sName)), m_errorExit(errorExit),
      m_lExceptionsAtStart(std::uncaught_exceptions())
{}

ProcLogScope::~ProcLogScope()
{
    // More exceptions in flight than at construction: one is leaving the scope's block now.
    const bool bUnwinding = std::uncaught_exceptions() > m_lExceptionsAtStart;
    // Because counts are compared, a scope opened during another unwinding can still end as
    // succeeded: 1 at the start and 1 now means no new exception.
    if (!bUnwinding)
        succeed();
    else if (m_errorExit == FailOnError)
        fail();
}

void ProcLogScope::info(const QString &sText) const noexcept
{
    modRBLogMsg::ProcLogInfo(m_hLog, sText);
}

void ProcLogScope::succeed() noexcept
{
    end(0);
}

void ProcLogScope::fail() noexcept
{
    end(1);
}

void ProcLogScope::leaveOpen() noexcept
{
    m_bOpen = false;
}

void ProcLogScope::end(qint32 lFailed) noexcept
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    modRBLogMsg::EndProcLog(m_hLog, lFailed);
}

} // namespace R2OZAVurevuv
