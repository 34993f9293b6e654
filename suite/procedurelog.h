#pragma once

#include "automation/object.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

#include <atomic>

namespace suite {

// Where procedure scopes are written: one tab-separated line per scope start, information
// line and scope end, each with the time, the process id and the scope handle; an end also
// carries the scope name, the failure flag and the elapsed milliseconds. The host turns it on
// by naming a file (or through the environment variable PDM_PROCEDURE_LOG, read once on first
// use). When off, nothing is formatted and nothing is written.
class ProcedureLogSink
{
public:
    static constexpr auto environmentVariable = "PDM_PROCEDURE_LOG";

    static ProcedureLogSink &instance();

    // Appends to the file; false (and the log stays off) when it cannot be opened.
    bool open(const QString &path);
    void close();
    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // 0 when off.
    qint32 start(const QString &scopeName);
    void info(qint32 handle, const QString &text);
    void end(qint32 handle, qint32 failureFlag);

private:
    struct Scope
    {
        QString name;
        QElapsedTimer timer;
    };

    ProcedureLogSink();
    void writeLine(qint32 handle, const QString &fields);

    std::atomic<bool> m_enabled{false};
    QMutex m_mutex;
    QFile m_file;
    qint32 m_lastHandle = 0;
    QHash<qint32, Scope> m_scopes;
};

// "RBLogMsg.Log": IsEnabled, LogStart(name) -> handle, LogInfo(handle, text),
// LogEnd(handle, failure flag), all writing to the process's ProcedureLogSink.
class ProcedureLog : public automation::Dispatchable<ProcedureLog>
{
public:
    static constexpr auto progId = u"RBLogMsg.Log";
    static const automation::MemberTable<ProcedureLog> &members();

    QString typeName() const override { return QStringLiteral("Log"); }
};

} // namespace suite
