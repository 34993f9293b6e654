/*
 * Writes a tab-separated trace of procedure scopes to one file per process, through a single sink
 * that every ProcedureLog object shares. start() hands out a number and starts a timer under it;
 * info() and end() take that number back, and end() forgets the scope. The atomic flag lets calls
 * return without locking while the log is off; the file, the counter and the scopes are used under
 * m_mutex.
 */
#include "procedurelog.h"

#include "automation/conversions.h"

#include <QCoreApplication>
#include <QDateTime>

namespace suite {

using namespace automation;

ProcedureLogSink &ProcedureLogSink::instance()
{
    static ProcedureLogSink sink;
    return sink;
}

ProcedureLogSink::ProcedureLogSink()
{
    // Runs on the first call of instance(), so the variable must be set before then. If the file
    // cannot be opened, the log just stays off.
    const QString path = qEnvironmentVariable(environmentVariable);
    if (!path.isEmpty())
        open(path);
}

bool ProcedureLogSink::open(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    // The name must not change while the file is open. Scopes already started are kept, so their
    // END lines go to the new file with name and time.
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(path);
    const bool opened = m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    m_enabled = opened;
    return opened;
}

void ProcedureLogSink::close()
{
    QMutexLocker locker(&m_mutex);
    m_enabled = false;
    m_file.close();
    // The handle counter is not reset, so a handle from before the close is not soon given to a
    // new scope.
    m_scopes.clear();
}

qint32 ProcedureLogSink::start(const QString &scopeName)
{
    if (!isEnabled())
        return 0;
    QMutexLocker locker(&m_mutex);
    // After 2147483647 comes 1, so 0 is never handed out and can mean that the log was off.
    const qint32 handle = m_lastHandle == std::numeric_limits<qint32>::max() ? 1 : m_lastHandle + 1;
    m_lastHandle = handle;
    Scope &scope = m_scopes[handle];
    scope.name = scopeName;
    scope.timer.start();
    writeLine(handle, QStringLiteral("START\t") + scopeName);
    return handle;
}

void ProcedureLogSink::info(qint32 handle, const QString &text)
{
    if (!isEnabled())
        return;
    QMutexLocker locker(&m_mutex);
    writeLine(handle, QStringLiteral("INFO\t") + text);
}

void ProcedureLogSink::end(qint32 handle, qint32 failureFlag)
{
    if (!isEnabled())
        return;
    QMutexLocker locker(&m_mutex);
    const auto scope = m_scopes.constFind(handle);
    // A handle with no open scope, such as 0 from a start() made while the log was off, still gets
    // its line, with an empty name and 0ms. A second end() for the same handle does too.
    const bool known = scope != m_scopes.constEnd();
    writeLine(handle, QStringLiteral("END\t%1\tfailed=%2\t%3ms")
                          .arg(known ? scope->name : QString())
                          .arg(failureFlag)
                          .arg(known ? scope->timer.elapsed() : 0));
    // Erased only after the line is written, because the name and the timer are read through this
    // iterator.
    if (known)
        m_scopes.erase(scope);
}

// The caller must hold m_mutex; QMutex is not recursive, so locking it here again would deadlock.
void ProcedureLogSink::writeLine(qint32 handle, const QString &fields)
{
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                             .arg(QCoreApplication::applicationPid())
                             .arg(handle)
                             .arg(fields);
    m_file.write(line.toUtf8());
    // Flushed line by line, so the lines before a crash of the process are already in the file.
    m_file.flush();
}

const MemberTable<ProcedureLog> &ProcedureLog::members()
{
    static const MemberTable<ProcedureLog> table = [] {
        MemberTable<ProcedureLog> t;
        t.method(QStringLiteral("IsEnabled"), 0, 0, [](ProcedureLog &, Arguments &) {
            return Variant(ProcedureLogSink::instance().isEnabled());
        });
        t.method(QStringLiteral("LogStart"), 1, 1, [](ProcedureLog &, Arguments &args) {
            return Variant(ProcedureLogSink::instance().start(CStr(args.at(0))));
        });
        t.method(QStringLiteral("LogInfo"), 2, 2, [](ProcedureLog &, Arguments &args) {
            ProcedureLogSink::instance().info(CLng(args.at(0)), CStr(args.at(1)));
            return Variant();
        });
        t.method(QStringLiteral("LogEnd"), 2, 2, [](ProcedureLog &, Arguments &args) {
            ProcedureLogSink::instance().end(CLng(args.at(0)), CLng(args.at(1)));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace suite
