// JSON-RPC request bodies as the endpoint hands them to the dispatcher, on a seeded SQLite
// database made once per process. The text "@token@" in a body stands for the token of a session
// opened for "tester", so that calls get past the session check as a logged-in caller's do.
#include "fuzzinput.h"

#include "contract/rpcprotocol.h"
#include "server/database.h"
#include "server/rpc/rpcdispatcher.h"
#include "server/sessionstore.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

const QByteArray tokenMark = QByteArrayLiteral("@token@");

struct Server
{
    Server()
    {
        if (!folder.isValid())
            fuzzing::fail("no temporary folder for the database", folder.errorString());
        database = server::Database::open(
            server::DatabaseSettings::sqlite(folder.filePath(QStringLiteral("projects.sqlite"))));
        dispatcher = std::make_unique<server::RpcDispatcher>(
            database, server::RpcSettings{std::chrono::seconds(1800), std::chrono::milliseconds(0)});
        openSession();
    }

    void openSession()
    {
        token = server::SessionStore(database)
                    .open(QStringLiteral("tester"), QStringLiteral("fuzz-machine"))
                    .token.toUtf8();
    }

    QTemporaryDir folder;
    std::shared_ptr<server::Database> database;
    std::unique_ptr<server::RpcDispatcher> dispatcher;
    QByteArray token;
};

Server *calls = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    QStandardPaths::setTestModeEnabled(true);
    static QCoreApplication application(*argc, *argv);
    static Server server;
    calls = &server;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The endpoint refuses larger bodies unread.
    if (size > projectserver::rpc::BodyLimit)
        return 0;
    QByteArray body = fuzzing::bytesOf(data, size);
    const bool authenticated = body.contains(tokenMark);
    if (authenticated)
        body.replace(tokenMark, calls->token);
    (void)calls->dispatcher->handle(body);
    // A call may have ended the session; the next input gets one that is open.
    if (authenticated && body.toLower().contains("logout"))
        calls->openSession();
    return 0;
}
