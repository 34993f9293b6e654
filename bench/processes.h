#pragma once

#include <QString>
#include <QStringList>

#include <QProcess>

#include <sys/types.h>

#include <vector>

// The processes whose parent is `parent`, as /proc lists them now.
std::vector<pid_t> childrenOf(pid_t parent);

// The processor time (user and system, every thread's, those ended included) a process has
// taken so far, in seconds, from /proc/PID/stat; 0 for a process that is gone.
double processCpuSeconds(pid_t process);

// Holds the thread or process of that id (0: the calling thread) to the cores; the threads and
// processes it starts afterwards inherit them.
void holdTo(pid_t id, const std::vector<int> &cores);

// A server program run as a child process held to the cores given, from the moment it prints
// "serving on http://..." (within 30 s, or the constructor raises std::runtime_error) until the
// object goes, which ends it (SIGTERM, then SIGKILL after 10 s).
class ServedProcess
{
public:
    ServedProcess(const QString &program, const QStringList &arguments, const std::vector<int> &cores);
    ~ServedProcess();
    ServedProcess(const ServedProcess &) = delete;
    ServedProcess &operator=(const ServedProcess &) = delete;

    const QString &address() const { return m_address; }
    pid_t processId() const { return pid_t(m_process.processId()); }
    double cpuSeconds() const { return processCpuSeconds(processId()); }

private:
    void stop();

    QProcess m_process;
    QString m_address;
};
