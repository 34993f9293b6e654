/*
 * Forwards begin, info and end calls to one log object held for the process. BeginProcLog makes
 * the single attempt to create it, and all three ask IsProcLogEnabled first, so a disabled or
 * absent log turns them into no-ops. Exceptions stop here, since a caller may be unwinding
 * already.
 */
#include "modRBLogMsg.h"

#include "automation/basicstrings.h"
#include "automation/conversions.h"
#include "automation/registry.h"

namespace R2OZAVurevuv::modRBLogMsg {

using namespace automation;

namespace {

ObjectPtr m_objLog;
bool m_bInitialized = false;

void InitProcLog() noexcept
{
    if (m_objLog)
        return;
    try {
        m_objLog = CreateObject(QStringLiteral("RBLogMsg.Log"));
    } catch (const std::exception &) {
        m_objLog = nullptr;
    }
}

// True while the log object exists and answers IsEnabled with True or Null; any other answer
// releases the object for the rest of the process.
bool IsProcLogEnabled()
{
    if (!m_objLog)
        return false;
    // If this call raises, the object is kept and the next logging call asks again.
    const Variant answer = m_objLog->call(QStringLiteral("IsEnabled"));
    // Null is tested before the conversion; -1 is the automation value of True.
    if (answer.isNull() || CLng(answer) == -1)
        return true;
    m_objLog = nullptr;
    return false;
}

} // namespace

qint32 BeginProcLog(const QString &sName) noexcept
{
    try {
        if (!m_bInitialized) {
            InitProcLog();
            // Set even when creation failed, so an absent log costs one attempt and not one per
            // procedure.
            m_bInitialized = true;
        }
        if (!IsProcLogEnabled())
            return 0;
        Arguments args{sName};
        return CLng(m_objLog->invoke(QStringLiteral("LogStart"), CallKind::Method, args));
    } catch (const std::exception &) {
        return 0;
    }
}

void ProcLogInfo(qint32 hLog, const QString &sText) noexcept
{
    try {
        if (!IsProcLogEnabled())
            return;
        Arguments args{hLog, sText};
        m_objLog->invoke(QStringLiteral("LogInfo"), CallKind::Method, args);
    } catch (const std::exception &) {
    }
}

void EndProcLog(qint32 hLog, qint32 lFailed) noexcept
{
    try {
        if (!IsProcLogEnabled())
            return;
        Arguments args{hLog, lFailed};
        m_objLog->invoke(QStringLiteral("LogEnd"), CallKind::Method, args);
    } catch (const std::exception &) {
    }
}

QString FirstWord(const QString &sText)
{
    // Leading blanks must go first, or the first blank would be found at 0 and the word be empty.
    const QString trimmed = Trim(sText);
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

void ResetProcLog() noexcept
{
    m_objLog = nullptr;
    m_bInitialized = false;
}

} // namespace R2OZAVurevuv::modRBLogMsg
