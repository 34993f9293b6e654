/*
 * Checks how the client's stored settings are read, written and merged with the command line. The
 * first tests work in memory: parseHostOptions turns arguments into HostOptions, and
 * withClientSettings fills the gaps from a ClientSettings. The tests on ClientSettingsFileTest go
 * through a real file in a temporary folder, which they prepare with write() and inspect with
 * readClientSettings or content(). Failures are reported through a problem string, whose exact
 * text is part of what some tests compare.
 */
#include "host/clientsettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using host::ClientSettings;
using host::HostOptions;

namespace {

const QString configured = QStringLiteral("https://pdm.example.com");
const QString other = QStringLiteral("http://127.0.0.1:8765");

// Options from the command line, the settings file's values and what the host then uses.
struct Filling
{
    const char *name;
    QStringList arguments;
    QString server;
    QString user;
    QString caCertificateFile;
};

TEST(ClientSettingsTest, FillInWhatTheCommandLineLeftOut)
{
    // User and certificate file belong to the configured server. They may be filled in for that
    // address, but must not be carried over to another one given with --server.
    const ClientSettings settings{configured, QStringLiteral("alice"), QStringLiteral("/etc/ca.pem")};
    const QList<Filling> cases = {
        {"nothing given: the settings' server",
         {},
         configured,
         QStringLiteral("alice"),
         QStringLiteral("/etc/ca.pem")},
        {"--embedded: none", {QStringLiteral("--embedded")}, {}, {}, {}},
        {"--server of another: nothing of the settings", {QStringLiteral("--server"), other}, other, {}, {}},
        {"--server of the settings: its user and authorities",
         {QStringLiteral("--server"), configured},
         configured,
         QStringLiteral("alice"),
         QStringLiteral("/etc/ca.pem")},
        {"--user and --ca-cert given win",
         {QStringLiteral("--server"), configured, QStringLiteral("--user"), QStringLiteral("bob"),
          QStringLiteral("--ca-cert"), QStringLiteral("/tmp/ca.pem")},
         configured,
         QStringLiteral("bob"),
         QStringLiteral("/tmp/ca.pem")},
    };
    for (const Filling &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        // Optional is needed for the cases that give --server without --user; the default would
        // refuse them before anything could be merged.
        const auto options = host::parseHostOptions(c.arguments, &problem, host::UserOption::Optional);
        ASSERT_TRUE(options) << problem.toStdString();
        const HostOptions filled = host::withClientSettings(*options, settings);
        EXPECT_EQ(filled.serverAddress, c.server);
        EXPECT_EQ(filled.userName, c.user);
        EXPECT_EQ(filled.caCertificateFile, c.caCertificateFile);
    }
    // Empty options merged with empty settings name no server, so the host stays local. No problem
    // string is passed, as parsing no arguments has to succeed.
    const HostOptions none = host::withClientSettings(*host::parseHostOptions({}, nullptr), ClientSettings{});
    EXPECT_FALSE(none.remote());
}

TEST(ClientSettingsTest, TheUserIsOptionalOnlyWhereTheHostAsksForIt)
{
    QString problem;
    const QStringList serverOnly = {QStringLiteral("--server"), other};
    // Without the third argument a server needs a user beside it. Optional lifts that in one
    // direction: a server may stand alone, a user may not.
    EXPECT_FALSE(host::parseHostOptions(serverOnly, &problem));
    EXPECT_EQ(problem, QStringLiteral("--server and --user go together"));
    EXPECT_TRUE(host::parseHostOptions(serverOnly, &problem, host::UserOption::Optional));
    EXPECT_FALSE(host::parseHostOptions({QStringLiteral("--user"), QStringLiteral("bob")}, &problem,
                                        host::UserOption::Optional));
    EXPECT_EQ(problem, QStringLiteral("--user needs --server"));
}

// Gives each test its own temporary folder, removed with the fixture. The settings file lies in a
// subfolder that is not made here, so a test that doesn't call write() starts with neither file
// nor folder.
class ClientSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString file() const { return m_dir.filePath(QStringLiteral("pdm-import/pdm-client.conf")); }

    // Replaces the whole file, making its folder first. A failed ASSERT here returns from this
    // helper but not from the calling test, which goes on with the failure recorded. The data
    // reaches the disk when out is destroyed at the end.
    void write(const QByteArray &content) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).absolutePath()));
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }

    // A file that cannot be opened gives the same empty result as an empty file.
    QByteArray content() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ClientSettingsFileTest, AMissingFileHoldsNothing)
{
    // A missing file is no error: the result is present, with empty values.
    QString problem;
    const auto settings = host::readClientSettings(file(), &problem);
    ASSERT_TRUE(settings) << problem.toStdString();
    EXPECT_TRUE(settings->serverAddress.isEmpty());
    EXPECT_TRUE(settings->userName.isEmpty());
}

TEST_F(ClientSettingsFileTest, ReadsAFileWrittenByHand)
{
    write("; the company's server\nserver = https://pdm.example.com:8443\nca-cert = /etc/pdm/ca.pem\n");
    QString problem;
    const auto settings = host::readClientSettings(file(), &problem);
    ASSERT_TRUE(settings) << problem.toStdString();
    EXPECT_EQ(settings->serverAddress, QStringLiteral("https://pdm.example.com:8443"));
    EXPECT_EQ(settings->caCertificateFile, QStringLiteral("/etc/pdm/ca.pem"));
    EXPECT_TRUE(settings->userName.isEmpty());
}

TEST_F(ClientSettingsFileTest, WritesServerAndUserAndKeepsOtherKeys)
{
    // The old file holds a key that the settings know and is now to be emptied, ca-cert, and one
    // they don't know, theme.
    write("server = http://old:1\nca-cert = /etc/pdm/ca.pem\ntheme = dark\n");
    QString problem;
    ASSERT_TRUE(host::writeClientSettings(file(), {other, QStringLiteral("张三"), {}}, &problem))
        << problem.toStdString();
    const auto settings = host::readClientSettings(file(), &problem);
    ASSERT_TRUE(settings) << problem.toStdString();
    EXPECT_EQ(settings->serverAddress, other);
    EXPECT_EQ(settings->userName, QStringLiteral("张三"));
    // An empty value replaces the old one, so /etc/pdm/ca.pem must not survive the write.
    EXPECT_TRUE(settings->caCertificateFile.isEmpty());
    // The key is kept but the line is written anew: "theme = dark" comes back without its spaces.
    EXPECT_TRUE(content().contains("theme=dark")) << content().toStdString();
}

TEST_F(ClientSettingsFileTest, WritesIntoAFolderItMakes)
{
    // write() is not called first, so the pdm-import folder doesn't exist yet and
    // writeClientSettings has to make it.
    QString problem;
    ASSERT_TRUE(host::writeClientSettings(
        file(), {configured, QStringLiteral("alice"), QStringLiteral("/ca.pem")}, &problem))
        << problem.toStdString();
    EXPECT_TRUE(content().contains("alice"));
}

TEST_F(ClientSettingsFileTest, RefusesWhatIsNoSettingsFile)
{
    const struct
    {
        const char *name;
        QByteArray content;
        QString problem;
    } cases[] = {
        {"too large", "server = http://a:1\n" + QByteArray(64 * 1024, ';'),
         QStringLiteral(": is larger than 64 KiB")},
        {"a line that is no key = value", "server = http://a:1\n# a comment of another format\n",
         QStringLiteral(": is no settings file of \"key = value\" lines (comments start with \";\")")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content);
        QString problem;
        EXPECT_FALSE(host::readClientSettings(file(), &problem));
        // The message starts with the full path of the file, which differs from run to run and is
        // therefore put in front here.
        EXPECT_EQ(problem, file() + c.problem);
    }
}

} // namespace
