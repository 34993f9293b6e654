#pragma once

#include "clientsettings.h"
#include "remotelogin.h"

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace host {

// The window in which a desktop user logs in to a remote project server: the server's address,
// the user name, the password (shown as dots, never kept after an attempt), OK and Cancel, texts
// in the client's language. OK logs in as "--server URL --user NAME" does; when that fails the
// dialog stays open and says why under the fields in plain words: for a refused login the
// server's message, the password cleared and focused; for a server that cannot be reached or
// whose certificate is refused, what the network or TLS layer found, the server's field
// focused. A successful login accepts the dialog.
class LoginDialog : public QDialog
{
public:
    static constexpr auto name = "LoginDialog";

    // Starts with the server and user of `start` and an empty password, the focus on the first
    // empty field; https is checked against `start`'s certificate authorities.
    explicit LoginDialog(const ClientSettings &start, QWidget *parent = nullptr);
    ~LoginDialog() override;

    QLineEdit *serverField() const { return m_server; }
    QLineEdit *userField() const { return m_user; }
    QLineEdit *passwordField() const { return m_password; }
    // What the last failed attempt found; hidden before the first.
    QLabel *problemLabel() const { return m_problem; }

    // The login made by OK once the dialog is accepted; nullptr before, and once taken.
    std::unique_ptr<RemoteLogin> takeLogin() { return std::move(m_login); }
    // The server, user and certificate authorities of that login.
    const ClientSettings &loggedInAs() const { return m_loggedInAs; }

private:
    void logIn();
    void showProblem(const QString &text, QLineEdit *field);

    QString m_caCertificateFile;
    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
    std::unique_ptr<RemoteLogin> m_login;
    ClientSettings m_loggedInAs;
};

// Shows the dialog modally, starting from `start`. After a login the server and user (and the
// certificate authorities used) are written to the settings file `settingsPath`; a file that
// cannot be written is warned about and the login kept. nullptr when the user cancelled.
std::unique_ptr<RemoteLogin> askForLogin(const ClientSettings &start, const QString &settingsPath);

} // namespace host
