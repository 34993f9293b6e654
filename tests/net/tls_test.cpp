/*
 * Tests the server over https with certificates made on the spot. serveHttps replaces the plain
 * server of the fixture by one with a certificate, and loginOver then tries a login with a chosen
 * address and authority file. The cases cover a login that works, certificates the client must
 * refuse with an exact explanation, and a server that must not start on plain http beyond
 * loopback.
 */
#include "serverprocess.h"
#include "testcertificate.h"

#include "automation/dictionary.h"

using namespace automation;

namespace {

class TlsTest : public NetworkTest
{
protected:
    // A certificate for 127.0.0.1 and a server serving https with it.
    void serveHttps(const CertificateRequest &request = {})
    {
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(makeTestCertificate(directory.path(), request, &made));
        // Ends the plain server that SetUp started and gets a new port, so httpsAddress() has to
        // be asked afterwards.
        server.start(databaseLocation(),
                     serveOptions() + QStringList{QStringLiteral("--cert"), made.certificate,
                                                  QStringLiteral("--key"), made.key});
    }

    // ServerProcess::address() answers an http address even when the server has a certificate,
    // which the test of plain http on the same port makes use of.
    QString httpsAddress() const { return QStringLiteral("https://127.0.0.1:%1").arg(server.port()); }

    Variant loginOver(const QString &address, const QString &authorities)
    {
        // The client is built by hand because newClient takes neither an address nor an authority
        // file.
        suite::RpcClientSettings settings;
        settings.address = address;
        settings.caCertificateFile = authorities;
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.readTimeout = std::chrono::milliseconds(10000);
        suite::RpcClient client(settings);
        Arguments args{QStringLiteral("bob"), bobPassword, QStringLiteral("test-machine")};
        return client.call(projectserver::SessionClass + u'.' + projectserver::session::Login, args);
    }

    QTemporaryDir directory;
    TestCertificate made;
};

TEST_F(TlsTest, LogsInOverHttpsAndRefusesPlainHttpOnTheSamePort)
{
    ASSERT_NO_FATAL_FAILURE(serveHttps());
    const Variant session = loginOver(httpsAddress(), made.certificate);
    ASSERT_TRUE(session.objectAs<Dictionary>());
    EXPECT_FALSE(session.objectAs<Dictionary>()->value(projectserver::session::Token).string().isEmpty());
    EXPECT_AUTOMATION_ERROR(loginOver(server.address(), made.certificate),
                            qint32(projectserver::errors::ServerUnreachable));
}

// A certificate the client refuses, and what the error says about it.
struct Refusal
{
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    CertificateRequest request;
    // Whether the client trusts the certificate as its own authority.
    bool trusted;
    const char *said;
};

// GoogleTest finds this through the namespace of Refusal and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.name;
}

class CertificateRefusalTest : public TlsTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(CertificateRefusalTest, SaysWhyTheCertificateWasRefused)
{
    ASSERT_NO_FATAL_FAILURE(serveHttps(GetParam().request));
    try {
        // A trusted certificate is handed over as its own authority, which leaves just its dates
        // or its host name as a reason to refuse it.
        loginOver(httpsAddress(), GetParam().trusted ? made.certificate : QString());
        ADD_FAILURE() << "the login went through";
    } catch (const AutomationError &refused) {
        EXPECT_EQ(refused.number(), projectserver::errors::ServerUnreachable);
        // Compares the whole sentence, with the address and port of this run, so any change of the
        // client's wording has to be made here too.
        EXPECT_EQ(refused.description(),
                  QStringLiteral("The project server at %1 presented a certificate that %2")
                      .arg(httpsAddress(), QString::fromUtf8(GetParam().said)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, CertificateRefusalTest,
    ::testing::Values(Refusal{"SelfSigned", {}, false, "is not trusted: self-signed certificate"},
                      Refusal{"Expired",
                              {QStringLiteral("IP:127.0.0.1"), true},
                              true,
                              "is not trusted: certificate has expired"},
                      Refusal{"ForAnotherHost",
                              {QStringLiteral("DNS:localhost"), false},
                              true,
                              "is not for the host name \"127.0.0.1\""}),
    [](const ::testing::TestParamInfo<Refusal> &row) { return std::string(row.param.name); });

TEST_F(TlsTest, PlainHttpAwayFromLoopbackNeedsTheAdministratorsWord)
{
    // A process of its own, because ServerProcess::start listens on loopback and fails when no
    // port is announced, while this server is expected to give up.
    QProcess serve;
    serve.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                {QStringLiteral("serve"), QStringLiteral("--db"), databaseLocation(),
                 QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")});
    // A server that went on serving would not finish in time and would fail here.
    ASSERT_TRUE(serve.waitForFinished(30000));
    EXPECT_NE(serve.exitCode(), 0);
    // The message must name the option that permits this, so an exit for some other reason does
    // not pass.
    EXPECT_TRUE(serve.readAllStandardError().contains("--allow-plain-http"));
}

} // namespace
