#include "serverprocess.h"

#include "automation/dictionary.h"

using namespace automation;

namespace {

class TlsTest : public NetworkTest
{
protected:
    // A self-signed certificate for 127.0.0.1, made with the openssl command.
    bool makeCertificate()
    {
        certificate = directory.filePath(QStringLiteral("cert.pem"));
        key = directory.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }

    Variant loginOver(const QString &address)
    {
        suite::RpcClientSettings settings;
        settings.address = address;
        settings.caCertificateFile = certificate;
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.readTimeout = std::chrono::milliseconds(10000);
        suite::RpcClient client(settings);
        Arguments args{QStringLiteral("bob"), bobPassword, QStringLiteral("test-machine")};
        return client.call(projectserver::SessionClass + u'.' + projectserver::session::Login, args);
    }

    QTemporaryDir directory;
    QString certificate;
    QString key;
};

TEST_F(TlsTest, LogsInOverHttpsAndRefusesPlainHttpOnTheSamePort)
{
    ASSERT_TRUE(directory.isValid());
    ASSERT_TRUE(makeCertificate());
    server.start(databaseLocation(), serveOptions() + QStringList{QStringLiteral("--cert"), certificate,
                                                              QStringLiteral("--key"), key});
    const QString https = QStringLiteral("https://127.0.0.1:%1").arg(server.port());
    const Variant session = loginOver(https);
    ASSERT_TRUE(session.objectAs<Dictionary>());
    EXPECT_FALSE(session.objectAs<Dictionary>()->value(projectserver::session::Token).string().isEmpty());
    EXPECT_AUTOMATION_ERROR(loginOver(server.address()), qint32(projectserver::errors::ServerUnreachable));
}

TEST_F(TlsTest, PlainHttpAwayFromLoopbackNeedsTheAdministratorsWord)
{
    QProcess serve;
    serve.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                {QStringLiteral("serve"), QStringLiteral("--db"), databaseLocation(), QStringLiteral("--listen"),
                 QStringLiteral("0.0.0.0:0")});
    ASSERT_TRUE(serve.waitForFinished(30000));
    EXPECT_NE(serve.exitCode(), 0);
    EXPECT_TRUE(serve.readAllStandardError().contains("--allow-plain-http"));
}

} // namespace
