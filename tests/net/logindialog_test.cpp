/*
 * Drives the login dialog through its own fields and buttons against a running server, and checks
 * the message, the focus and the login it hands over. The first group of tests works on dialogs
 * that are never shown. The later group goes through `askForLogin`, which runs the dialog modally,
 * and inspects the settings file left in a temporary home. A separate test draws the window icon.
 */
#include "host/clienticon.h"
#include "host/logindialog.h"
#include "serverprocess.h"
#include "suite/languagesetting.h"
#include "testcertificate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using host::ClientSettings;
using host::LoginDialog;

namespace {

const QString RefusedText = QStringLiteral("The login failed.\nThe user name or the password is wrong");

void click(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    // The click runs its handlers before it returns, so the tests can read the outcome of an
    // attempt on the next line.
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

// Types the password and presses OK.
void logInWith(LoginDialog &dialog, const QString &password)
{
    dialog.passwordField()->setText(password);
    click(&dialog, QDialogButtonBox::Ok);
}

// The login dialog, in English, on a real pdm-server.
class LoginDialogTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        // The expected messages are English, so the language is fixed before any dialog is built.
        // It is a process-wide setting, which `TearDown` clears again for other tests.
        suite::LanguageSetting::setHostLanguage(QStringLiteral("en"));
        NetworkTest::SetUp();
    }
    void TearDown() override { suite::LanguageSetting::setHostLanguage({}); }

    // The third setting, left empty here, is the CA certificate file.
    ClientSettings bobOn(const QString &address) const { return {address, QStringLiteral("bob"), {}}; }

    // What the dialog said and where the focus went after an attempt that failed.
    static void expectProblem(const LoginDialog &dialog, const QString &said, QLineEdit *focused)
    {
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // `isHidden` is asked because the dialog is never shown: `isVisible` would be false for
        // all its children. `focusWidget` likewise names the child that would get the focus,
        // without an active window.
        EXPECT_FALSE(dialog.problemLabel()->isHidden());
        EXPECT_EQ(dialog.problemLabel()->text(), said);
        EXPECT_EQ(dialog.focusWidget(), focused);
    }
};

TEST_F(LoginDialogTest, StartsFromTheRememberedServerAndUserWithTheFocusOnThePassword)
{
    const LoginDialog dialog(bobOn(server.address()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log in to the project server"));
    EXPECT_EQ(dialog.serverField()->text(), server.address());
    EXPECT_EQ(dialog.userField()->text(), QStringLiteral("bob"));
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordField());
    EXPECT_TRUE(dialog.problemLabel()->isHidden());
    // With no server remembered, the focus starts on the first thing the user has to fill in.
    const LoginDialog empty(ClientSettings{});
    EXPECT_EQ(empty.focusWidget(), empty.serverField());
}

TEST_F(LoginDialogTest, LogsInAndHandsTheLoginOver)
{
    LoginDialog dialog(bobOn(server.address()));
    logInWith(dialog, bobPassword);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.problemLabel()->text().toStdString();
    EXPECT_EQ(dialog.loggedInAs().serverAddress, server.address());
    EXPECT_EQ(dialog.loggedInAs().userName, QStringLiteral("bob"));
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
    // The caller becomes the owner of the login. After a failed attempt `takeLogin` gives null, as
    // the next test checks.
    const std::unique_ptr<host::RemoteLogin> login = dialog.takeLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userName(), QStringLiteral("bob"));
    // A real call with the handed over properties shows that the server accepts the login, not
    // just that an object exists.
    EXPECT_NO_THROW(projectCount(login->loginProperties()));
}

TEST_F(LoginDialogTest, AWrongPasswordIsShownAndTheUserTriesAgain)
{
    LoginDialog dialog(bobOn(server.address()));
    logInWith(dialog, QStringLiteral("not-bobs"));
    expectProblem(dialog, RefusedText, dialog.passwordField());
    // A refused password is cleared for retyping, unlike after a failed connection, where it is
    // kept.
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
    EXPECT_FALSE(dialog.takeLogin());

    logInWith(dialog, bobPassword);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.problemLabel()->text().toStdString();
    EXPECT_TRUE(dialog.takeLogin());
}

TEST_F(LoginDialogTest, AnUnknownUserIsRefusedAlike)
{
    LoginDialog dialog({server.address(), QStringLiteral("mallory"), {}});
    logInWith(dialog, bobPassword);
    // The text is the same as for a wrong password, so the answer does not tell whether the user
    // name exists.
    expectProblem(dialog, RefusedText, dialog.passwordField());
}

TEST_F(LoginDialogTest, AMissingServerOrUserIsAskedFor)
{
    // Server and user are both missing here, and the server is asked for first.
    LoginDialog noServer(ClientSettings{});
    logInWith(noServer, bobPassword);
    expectProblem(noServer, QStringLiteral("Enter the address of the project server."),
                  noServer.serverField());
    LoginDialog noUser({server.address(), {}, {}});
    logInWith(noUser, bobPassword);
    expectProblem(noUser, QStringLiteral("Enter the user name."), noUser.userField());
}

TEST_F(LoginDialogTest, AServerThatDoesNotAnswerIsSaidPlainly)
{
    const QString address = server.address();
    server.kill();
    LoginDialog dialog(bobOn(address));
    logInWith(dialog, bobPassword);
    expectProblem(
        dialog,
        QStringLiteral("Could not connect to the project server.\nThe project server at %1 cannot be "
                       "reached: no server answers at that host and port, or the host name is unknown")
            .arg(address),
        dialog.serverField());
    // The password stays for the next attempt on a corrected address.
    EXPECT_EQ(dialog.passwordField()->text(), bobPassword);
}

TEST_F(LoginDialogTest, ASelfSignedCertificateIsSaidPlainly)
{
    QTemporaryDir folder;
    TestCertificate made;
    ASSERT_TRUE(makeTestCertificate(folder.path(), {}, &made));
    // The server restarts with the new certificate and key, so it now speaks HTTPS. The port is
    // read after the start, and `folder` must live as long as the server may need the files.
    server.start(databaseLocation(), serveOptions() + QStringList{QStringLiteral("--cert"), made.certificate,
                                                                  QStringLiteral("--key"), made.key});
    const QString https = QStringLiteral("https://127.0.0.1:%1").arg(server.port());
    LoginDialog dialog(bobOn(https));
    logInWith(dialog, bobPassword);
    expectProblem(
        dialog,
        QStringLiteral("Could not connect to the project server.\nThe project server at %1 presented a "
                       "certificate that is not trusted: self-signed certificate")
            .arg(https),
        dialog.serverField());

    // The same certificate given as the CA file makes the connection trusted, so only this setting
    // differs from the refused attempt.
    LoginDialog trusting({https, QStringLiteral("bob"), made.certificate});
    logInWith(trusting, bobPassword);
    EXPECT_EQ(trusting.result(), QDialog::Accepted) << trusting.problemLabel()->text().toStdString();
    EXPECT_EQ(trusting.loggedInAs().caCertificateFile, made.certificate);
}

// The window icon is built into the client and drawn by Qt's SVG plugin.
TEST(ClientIconTest, IsDrawn)
{
    const QPixmap drawn = host::clientIcon().pixmap(48);
    ASSERT_FALSE(drawn.isNull());
    // An icon may yield a smaller pixmap than asked for, so the size is checked as well.
    EXPECT_EQ(drawn.size(), QSize(48, 48));
}

// askForLogin with the settings file under a temporary home.
class AskForLoginTest : public LoginDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Both variables must be set before anything asks for the settings path, or the test would
        // work on the real settings of whoever runs it.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        LoginDialogTest::SetUp();
    }
    void TearDown() override
    {
        LoginDialogTest::TearDown();
        qputenv("HOME", previousHome);
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }

    // Runs askForLogin, `answer` working the dialog once it is up.
    std::unique_ptr<host::RemoteLogin> ask(const ClientSettings &start,
                                           const std::function<void(LoginDialog *)> &answer)
    {
        // `askForLogin` blocks until the dialog closes, so the answer is queued first and runs
        // from the dialog's own event loop.
        QTimer::singleShot(0, [answer] {
            auto *dialog = dynamic_cast<LoginDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            answer(dialog);
            // An answer that leaves the dialog open would keep `askForLogin` from returning. After
            // a successful login or Cancel the dialog is already hidden, and its result stays
            // untouched.
            if (dialog->isVisible())
                dialog->reject();
        });
        return host::askForLogin(start, ClientSettings::path());
    }

    // Every file under the home, with its content.
    QHash<QString, QByteArray> filesInHome() const
    {
        QHash<QString, QByteArray> files;
        // Without `QDir::Hidden` the search would skip `.config`, where the settings are expected.
        QDirIterator every(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (every.hasNext()) {
            QFile file(every.next());
            // The key is the full path, so it can be compared with `ClientSettings::path()`. A
            // file that cannot be opened is still listed, with empty content.
            files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return files;
    }

    // These initialisers run when the fixture is constructed, before `SetUp` replaces the
    // variables, so they hold the outer values.
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
};

TEST_F(AskForLoginTest, RemembersTheServerAndUserButNeverThePassword)
{
    ASSERT_TRUE(ClientSettings::path().startsWith(home.path()));
    // One dialog sees a refused and an accepted password, so the search below covers both.
    const std::unique_ptr<host::RemoteLogin> login = ask({server.address(), {}, {}}, [](LoginDialog *dialog) {
        dialog->userField()->setText(QStringLiteral("bob"));
        logInWith(*dialog, QStringLiteral("a-wrong-one"));
        logInWith(*dialog, bobPassword);
    });
    ASSERT_TRUE(login);
    QString problem;
    const auto remembered = host::readClientSettings(ClientSettings::path(), &problem);
    ASSERT_TRUE(remembered) << problem.toStdString();
    EXPECT_EQ(remembered->serverAddress, server.address());
    EXPECT_EQ(remembered->userName, QStringLiteral("bob"));
    const QHash<QString, QByteArray> files = filesInHome();
    // Shows that the search reached the settings file; otherwise the checks for the passwords
    // could pass on an empty list.
    EXPECT_TRUE(files.contains(ClientSettings::path()));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        SCOPED_TRACE(file.key().toStdString());
        EXPECT_FALSE(file.value().contains(bobPassword.toUtf8()));
        EXPECT_FALSE(file.value().contains("a-wrong-one"));
    }
}

TEST_F(AskForLoginTest, CancelLogsInNowhereAndRemembersNothing)
{
    const std::unique_ptr<host::RemoteLogin> login = ask(bobOn(server.address()), [](LoginDialog *dialog) {
        dialog->passwordField()->setText(bobPassword);
        click(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(login);
    // A password was typed before Cancel, yet not even the server and user are written.
    EXPECT_FALSE(QFileInfo::exists(ClientSettings::path()));
}

} // namespace
