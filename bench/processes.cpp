/*
 * Reads the parent and CPU time of processes from /proc, holds processes to chosen cores, and runs
 * a server as a child process until its owner is destroyed. Both /proc queries share one parser of
 * the stat line. The server's constructor returns only once the address has been read from its
 * output, and otherwise stops the child and throws.
 */
#include "processes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// The fields of /proc/PID/stat after the name, the state first; none for a process that is gone.
// The name may hold spaces and parentheses, so the fields are counted from the last parenthesis.
QList<QByteArray> statFields(pid_t process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray fields = stat.readAll();
    const qsizetype name = fields.lastIndexOf(')');
    // Skips the parenthesis and the space after it: "12 (a b) S 7" gives "S" at index 0 and the
    // parent, 7, at index 1.
    return name < 0 ? QList<QByteArray>{} : fields.mid(name + 2).split(' ');
}

} // namespace

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        const pid_t id = entry.toInt(&numbered);
        if (!numbered)
            continue;
        // A process may end between the listing and this read; its list is then empty and the size
        // test passes over it.
        const QList<QByteArray> fields = statFields(id);
        if (fields.size() > 1 && fields[1].toInt() == parent)
            children.push_back(id);
    }
    return children;
}

double processCpuSeconds(pid_t process)
{
    // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
    const QList<QByteArray> fields = statFields(process);
    if (fields.size() < 13)
        return 0;
    // The times are in clock ticks: at 100 ticks a second, 250 + 50 give 3 seconds.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void holdTo(pid_t id, const std::vector<int> &cores)
{
    cpu_set_t held;
    CPU_ZERO(&held);
    for (const int core : cores)
        CPU_SET(core, &held);
    sched_setaffinity(id, sizeof held, &held);
}

ServedProcess::ServedProcess(const QString &program, const QStringList &arguments,
                             const std::vector<int> &cores)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before the program is executed; the affinity survives that, so threads the
    // server starts later inherit it.
    m_process.setChildProcessModifier([cores] { holdTo(0, cores); });
    m_process.start(program, arguments);
    const QRegularExpression serving(QStringLiteral("serving on (http://[^\\s]+)"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_address.isEmpty() && m_process.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < end) {
        // Buffered lines are taken first, as waiting would need new output; lines without an
        // address leave it empty and the loop goes on.
        if (m_process.canReadLine() || m_process.waitForReadyRead(100))
            m_address = serving.match(QString::fromUtf8(m_process.readLine())).captured(1);
    }
    if (m_address.isEmpty()) {
        // A constructor that throws never gets its destructor run, so the child is stopped here.
        stop();
        throw std::runtime_error((program + u' ' + arguments.join(u' ')).toStdString() +
                                 " did not start serving");
    }
}

ServedProcess::~ServedProcess()
{
    stop();
}

void ServedProcess::stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}
