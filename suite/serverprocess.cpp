/*
 * Starts the server program with one end of a socket pair as its descriptor 3, and passes framed
 * requests and answers over the other end. The constructor reads the greeting with the same
 * readAnswer() that exchange() uses after writing a request. When a frame cannot be sent or read,
 * fail() ends the process before it raises. endProcess() serves both fail() and the destructor,
 * and sets socket and process id to -1 so that a second call finds nothing to do.
 */
#include "serverprocess.h"

#include "contract/rpcframes.h"

#include <QFile>

#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace suite {

namespace {

namespace frames = projectserver::frames;

// The server's end of the socket in its process.
constexpr int serverSocket = 3;
// An answer larger than this is taken for a fault of the process rather than read.
constexpr std::size_t answerLimit = std::size_t(512) << 20;
constexpr std::chrono::milliseconds endGrace{5000};

// A descriptor closed when the guard ends, unless released.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Leaves -1 behind, so the destructor closes nothing and the caller owns the descriptor.
    int release() { return std::exchange(fd, -1); }
};

} // namespace

ServerProcess::ServerProcess(const QString &program, const QStringList &arguments, const QString &address,
                             std::chrono::milliseconds timeout)
    : m_address(address), m_timeout(timeout)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        raiseUnreachable(m_address,
                         QStringLiteral("cannot be started (no socket: %1)").arg(qt_error_string(errno)));
    // The guards close both ends when a later step raises, since the destructor of a half-built
    // ServerProcess does not run.
    Descriptor ours{pair[0]};
    // Above the standard descriptors, so that putting it in place as descriptor 3 is a real copy,
    // which clears close-on-exec in the child only.
    Descriptor theirs{::fcntl(pair[1], F_DUPFD_CLOEXEC, 10)};
    ::close(pair[1]);
    if (theirs.fd < 0)
        raiseUnreachable(m_address, QStringLiteral("cannot be started (%1)").arg(qt_error_string(errno)));

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> texts{path};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    texts.push_back("--socket");
    texts.push_back(QByteArray::number(serverSocket));
    // The pointers lead into the arrays of `texts`, so they are taken once that list is complete,
    // and it must stay unchanged until posix_spawn returns.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its input and output are not the host's: only the socket speaks to the host.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, theirs.fd, serverSocket);
    // Must follow the dup2: it closes everything from descriptor 4 up, including the original of
    // the server's end, which is numbered 10 or higher.
    posix_spawn_file_actions_addclosefrom_np(&actions, serverSocket + 1);
    const int spawned = ::posix_spawn(&m_process, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the message is made from `spawned` and not
    // from errno.
    if (spawned != 0) {
        m_process = -1;
        raiseUnreachable(m_address,
                         QStringLiteral("cannot be started (%1: %2)").arg(program, qt_error_string(spawned)));
    }
    // From here endProcess() is responsible for closing the socket.
    m_socket = ours.release();
    // Comes last because a failure here goes through fail(), which needs m_socket and m_process
    // set to end the process that was started.
    m_greeting = readAnswer(QStringLiteral("to start"));
}

ServerProcess::~ServerProcess()
{
    endProcess(endGrace);
}

void ServerProcess::endProcess(std::chrono::milliseconds grace)
{
    // Closing our end comes before the wait, because it is the signal on which the server ends its
    // session.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_process <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(m_process, &status, WNOHANG);
        // waitpid gives 0 while the process still runs. An error other than an interruption means
        // there is no child left to wait for.
        if (ended == m_process || (ended < 0 && errno != EINTR))
            break;
        // With a grace of 0, as fail() passes, a process that has not already exited is killed on
        // the first round.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_process, SIGKILL);
            // Collects the killed process so that it does not remain as a zombie; a signal
            // arriving meanwhile restarts the wait.
            while (::waitpid(m_process, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_process = -1;
}

void ServerProcess::fail(const QString &why)
{
    // After a time-out the answer might still arrive, and the next exchange would take it for its
    // own; ending the process rules that out.
    endProcess(std::chrono::milliseconds(0));
    raiseUnreachable(m_address, why);
}

QByteArray ServerProcess::readAnswer(const QString &doing)
{
    QByteArray answer;
    switch (frames::readFrame(m_socket, &answer, answerLimit, m_timeout)) {
    case frames::Outcome::Done:
        return answer;
    case frames::Outcome::TimedOut:
        // fail() does not return, so no case runs into the next. The seconds are whole: a timeout
        // of 1500 ms is reported as 1 s.
        fail(QStringLiteral("did not answer within %1 s %2").arg(m_timeout.count() / 1000).arg(doing));
    case frames::Outcome::TooLarge:
        fail(QStringLiteral("answered more than %1 MiB").arg(answerLimit >> 20));
    case frames::Outcome::Closed:
    case frames::Outcome::Failed:
        break;
    }
    fail(QStringLiteral("has ended (its process is gone)"));
}

QByteArray ServerProcess::exchange(const QByteArray &request)
{
    if (m_socket < 0)
        raiseUnreachable(m_address, QStringLiteral("has ended (its process is gone)"));
    if (frames::writeFrame(m_socket, request) != frames::Outcome::Done)
        fail(QStringLiteral("has ended (its process is gone)"));
    return readAnswer(QStringLiteral("to a call"));
}

} // namespace suite
