#include "rawconnection.h"
#include "serverprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace automation;
using namespace std::chrono_literals;

namespace {

// How the server answered one login attempt.
enum class Outcome
{
    LoggedIn,
    // Refused after its password was checked.
    Wrong,
    // Refused unchecked by the throttle of the address or of the user name.
    TooOftenFromAddress,
    TooOftenForName,
    // No answer, or one of another kind.
    Other
};

// One login attempt on a connection of its own from the address `from`; the password padded
// to `passwordSize` characters when that is longer.
Outcome attempt(int port, const char *from, const QString &user, const QString &password,
                qsizetype passwordSize = 0)
{
    const QByteArray body =
        QJsonDocument(
            QJsonObject{{"jsonrpc", "2.0"},
                        {"id", 1},
                        {"method", "Session.Login"},
                        {"params", QJsonArray{user, password.leftJustified(passwordSize, u'#'), "flood"}}})
            .toJson(QJsonDocument::Compact);
    RawConnection connection(port, from);
    connection.send(
        "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: close\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body.toStdString());
    const std::string answer = connection.receive(30s);
    const std::size_t start = answer.find("\r\n\r\n");
    const QJsonObject reply =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(start == std::string::npos ? "" : answer.substr(start + 4)))
            .object();
    if (reply.contains("result"))
        return Outcome::LoggedIn;
    const QJsonObject error = reply.value("error").toObject().value("data").toObject();
    const QString description = error.value("description").toString();
    if (error.value("number").toInteger() != projectserver::errors::LoginRefused)
        return Outcome::Other;
    if (description.contains(QStringLiteral("from this address")))
        return Outcome::TooOftenFromAddress;
    if (description.contains(QStringLiteral("for this user name")))
        return Outcome::TooOftenForName;
    return Outcome::Wrong;
}

class LoginFloodTest : public NetworkTest
{
protected:
    void restart(const QStringList &options) { server.start(databaseLocation(), serveOptions() + options); }
};

// Guesses sent at once at one account: the throttle of the name lets through one or two to the
// password check and answers the others unchecked; the right password then gets in.
TEST_F(LoginFloodTest, GuessesAtOneAccountAreRefusedBeforeTheirPasswordIsChecked)
{
    restart({QStringLiteral("--failed-login-delay"), QStringLiteral("1000")});
    std::vector<std::thread> guessers;
    std::array<std::atomic<int>, 5> outcomes{};
    for (int guess = 0; guess < 20; ++guess) {
        guessers.emplace_back([&] {
            ++outcomes[size_t(
                attempt(server.port(), "127.0.0.1", QStringLiteral("alice"), QStringLiteral("guess")))];
        });
    }
    for (std::thread &guesser : guessers)
        guesser.join();
    EXPECT_LE(outcomes[size_t(Outcome::Wrong)], 2);
    EXPECT_EQ(outcomes[size_t(Outcome::Wrong)] + outcomes[size_t(Outcome::TooOftenForName)], 20);
    // Each refusal comes once another try may be made; the user tries until one is checked.
    Outcome rightPassword = Outcome::Other;
    for (int retry = 0; retry < 5 && rightPassword != Outcome::LoggedIn; ++retry)
        rightPassword = attempt(server.port(), "127.0.0.1", QStringLiteral("alice"), alicePassword);
    EXPECT_EQ(rightPassword, Outcome::LoggedIn);
}

// An address that has tried too often is answered unchecked, whatever name it tries; other
// addresses are not, and logins that succeed do not use up an address's attempts.
TEST_F(LoginFloodTest, AnAddressThatTriesTooOftenIsRefusedUnchecked)
{
    restart({QStringLiteral("--login-attempts-per-address"), QStringLiteral("3")});
    const struct
    {
        const char *from;
        QString user;
        QString password;
        Outcome outcome;
    } attempts[] = {
        {"127.0.0.2", QStringLiteral("nobody1"), QStringLiteral("x"), Outcome::Wrong},
        {"127.0.0.2", QStringLiteral("nobody2"), QStringLiteral("x"), Outcome::Wrong},
        {"127.0.0.2", QStringLiteral("alice"), QStringLiteral("x"), Outcome::Wrong},
        {"127.0.0.2", QStringLiteral("nobody3"), QStringLiteral("x"), Outcome::TooOftenFromAddress},
        {"127.0.0.2", QStringLiteral("bob"), bobPassword, Outcome::TooOftenFromAddress},
        {"127.0.0.3", QStringLiteral("bob"), bobPassword, Outcome::LoggedIn},
        {"127.0.0.3", QStringLiteral("bob"), bobPassword, Outcome::LoggedIn},
        {"127.0.0.3", QStringLiteral("bob"), bobPassword, Outcome::LoggedIn},
        {"127.0.0.3", QStringLiteral("bob"), bobPassword, Outcome::LoggedIn},
        {"127.0.0.3", QStringLiteral("nobody4"), QStringLiteral("x"), Outcome::Wrong},
    };
    int row = 0;
    for (const auto &tried : attempts) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(attempt(server.port(), tried.from, tried.user, tried.password), tried.outcome);
    }
}

// Hundreds of connections from four other addresses guess at alice, at bob and at unknown names.
// Once each address has used up its attempts, the flood is refused before the password check,
// and bob, whose password is right, logs in within a second.
TEST_F(LoginFloodTest, ARightPasswordGetsInUnderAFloodFromOtherAddresses)
{
    constexpr int perAddress = 4;
    restart({QStringLiteral("--login-attempts-per-address"), QString::number(perAddress),
             QStringLiteral("--failed-login-delay"), QStringLiteral("200")});
    const char *const addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    std::atomic<bool> flooding = true;
    std::atomic<int> answeredAfterAdmission = 0;
    std::vector<std::thread> flood;
    for (int i = 0; i < 400; ++i) {
        flood.emplace_back([&, i] {
            const QString user = i % 3 == 0   ? QStringLiteral("alice")
                                 : i % 3 == 1 ? QStringLiteral("bob")
                                              : QStringLiteral("nobody%1").arg(i);
            while (flooding) {
                const Outcome outcome =
                    attempt(server.port(), addresses[i % 4], user, QStringLiteral("guess"));
                if (outcome == Outcome::Wrong || outcome == Outcome::TooOftenForName)
                    ++answeredAfterAdmission;
                if (outcome == Outcome::Other)
                    return;
            }
        });
    }
    // Every attempt the addresses were allowed has been answered: the password checks are done.
    for (int wait = 0; wait < 600 && answeredAfterAdmission < perAddress * 4; ++wait)
        std::this_thread::sleep_for(50ms);
    EXPECT_GE(answeredAfterAdmission, perAddress * 4);
    suite::RpcClientSettings settings;
    settings.address = server.address();
    settings.readTimeout = 1s;
    suite::RpcClient client(settings);
    Arguments args{QStringLiteral("bob"), bobPassword, QStringLiteral("m")};
    EXPECT_NO_THROW(client.call(projectserver::SessionClass + u'.' + projectserver::session::Login, args));
    flooding = false;
    server.kill();
    for (std::thread &flooder : flood)
        flooder.join();
}

// Logins of any size are answered on the login threads: a flood of long ones, every one checked,
// leaves the call threads to the other calls.
TEST_F(LoginFloodTest, LongLoginsDoNotHoldUpOtherCalls)
{
    restart({QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("--login-attempts-per-address"),
             QStringLiteral("1000000")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    std::atomic<bool> flooding = true;
    std::vector<std::thread> flood;
    for (int i = 0; i < 16; ++i) {
        flood.emplace_back([&, i] {
            while (flooding)
                attempt(server.port(), "127.0.0.2", QStringLiteral("nobody%1").arg(i),
                        QStringLiteral("guess"), 64 * 1024);
        });
    }
    std::this_thread::sleep_for(300ms);
    suite::RpcClientSettings settings;
    settings.address = server.address();
    settings.readTimeout = 1s;
    for (int call = 0; call < 3; ++call) {
        suite::RpcClient client(settings);
        Arguments args{bob, qint32(0)};
        EXPECT_NO_THROW(client.call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), args));
    }
    flooding = false;
    server.kill();
    for (std::thread &flooder : flood)
        flooder.join();
}

} // namespace
