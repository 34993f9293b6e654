// Peak memory of a real pdm-server while sixteen clients log in at once (each password check
// takes 64 MiB while it runs), and how long the last login waited. Goal: at most 150 MB.
// Usage: login-peak-bench

#include "contract/projectserver.h"
#include "suite/rpcclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int clients = 16;
// Sixteen checks of 64 MiB running together would take 1024 MiB, so this goal can only be met if
// the server lets about two run at a time.
constexpr double goalMegabytes = 150;

// Runs one server subcommand to its end and returns its exit code; input, such as the new user's
// password, goes through standard input.
int runAdmin(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess admin;
    admin.start(QStringLiteral(PDM_SERVER_EXECUTABLE), arguments);
    admin.waitForStarted();
    admin.write(input);
    // Closing the channel gives the child an end of input, so a child that reads to the end does
    // not wait for more.
    admin.closeWriteChannel();
    admin.waitForFinished(60000);
    return admin.exitCode();
}

// The process's peak resident size in MB, from /proc.
double peakMegabytes(qint64 pid)
{
    // VmHWM is the high-water mark the kernel keeps, so one reading after the logins still shows a
    // peak that has passed. 153600 kB gives 150.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    return peak.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir directory;
    const QString db = directory.filePath(QStringLiteral("peak.sqlite"));
    if (runAdmin({QStringLiteral("init"), QStringLiteral("--db"), db}) != 0 ||
        runAdmin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("peak"),
                  QStringLiteral("--db"), db},
                 "peak-pw\n") != 0) {
        std::fprintf(stderr, "login-peak-bench: the database could not be made\n");
        return 1;
    }
    QProcess server;
    // Port 0 lets the system pick a free port, so the real address has to be taken from the line
    // the server prints.
    server.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                 {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--listen"),
                  QStringLiteral("127.0.0.1:0")});
    server.waitForReadyRead(10000);
    const QRegularExpression serving(QStringLiteral("serving on (http://[^\\s]+)"));
    const QString address = serving.match(QString::fromUtf8(server.readLine())).captured(1);
    const double idle = peakMegabytes(server.processId());

    std::vector<std::thread> logins;
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and nothing is reallocated under them.
    std::vector<double> waits(clients);
    std::atomic<int> failures = 0;
    for (int c = 0; c < clients; ++c) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        logins.emplace_back([&, c] {
            suite::RpcClientSettings settings;
            settings.address = address;
            suite::RpcClient client(settings);
            automation::Arguments args{QStringLiteral("peak"), QStringLiteral("peak-pw"),
                                       QStringLiteral("bench")};
            const auto start = std::chrono::steady_clock::now();
            try {
                // An exception leaving a thread's function would end the whole program, so a
                // failed login is counted here and its wait still recorded.
                client.call(projectserver::SessionClass + u'.' + projectserver::session::Login, args);
            } catch (const std::exception &) {
                ++failures;
            }
            waits[c] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        });
    }
    for (std::thread &login : logins)
        login.join();
    // Read after every login has returned but before the server is stopped, since its /proc entry
    // goes away with it.
    const double peak = peakMegabytes(server.processId());
    server.terminate();
    server.waitForFinished(10000);
    std::printf("%d logins at once: server peak %.1f MB (idle %.1f MB), longest wait %.0f ms, %d failed\n",
                clients, peak, idle, *std::max_element(waits.begin(), waits.end()), failures.load());
    std::printf("  goal peak at most %.0f MB %s\n", goalMegabytes, peak <= goalMegabytes ? "met" : "MISSED");
    return 0;
}
