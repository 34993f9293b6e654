/*
 * Asks for a server, a user and a password and tries the login itself on OK, so that a failure
 * leaves the fields open for another attempt. A success stores the login and the values it was
 * made with, then accepts the dialog. `askForLogin` runs the dialog, writes those values to the
 * settings file and takes the login out.
 */
#include "logindialog.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "suite/resourceloader.h"

#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace host {

namespace {

constexpr int fieldWidthInCharacters = 36;
// Longer than any server address or user name the server takes.
constexpr int maxFieldLength = 1024;

// A text of the client's resource file in the client's language.
QString localText(const QString &source)
{
    suite::ResourceLoader loader;
    loader.setBaseName(QStringLiteral("V2Ododuviredi"));
    return loader.loadString(source);
}

// The wait cursor while a login attempt blocks the window.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set needs one restore; the destructor
    // gives it on any way out of the block.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The widgets get the dialog as their parent, so Qt deletes them with it and the raw pointers own
// nothing.
LoginDialog::LoginDialog(const ClientSettings &start, QWidget *parent)
    : QDialog(parent), m_caCertificateFile(start.caCertificateFile),
      m_server(new QLineEdit(start.serverAddress, this)), m_user(new QLineEdit(start.userName, this)),
      m_password(new QLineEdit(this)), m_problem(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(localText(QStringLiteral("登录项目服务器")));
    for (QLineEdit *field : {m_server, m_user, m_password})
        field->setMaxLength(maxFieldLength);
    // Scales with the font: at an average character width of 8 pixels the field is at least 288
    // pixels wide.
    m_server->setMinimumWidth(m_server->fontMetrics().averageCharWidth() * fieldWidthInCharacters);
    m_password->setEchoMode(QLineEdit::Password);
    m_problem->setWordWrap(true);
    // The label shows messages that come from the server; as plain text, markup in them is
    // displayed and not interpreted.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { logIn(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

    auto *fields = new QFormLayout;
    fields->addRow(localText(QStringLiteral("服务器(&S):")), m_server);
    fields->addRow(localText(QStringLiteral("用户名(&U):")), m_user);
    fields->addRow(localText(QStringLiteral("密码(&P):")), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    QLineEdit *firstEmpty = m_server->text().isEmpty() ? m_server
                            : m_user->text().isEmpty() ? m_user
                                                       : m_password;
    firstEmpty->setFocus();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::logIn()
{
    // Blanks around a pasted address or name are dropped for the attempt. The password is used as
    // typed, since blanks may belong to it.
    const QString server = m_server->text().trimmed();
    const QString user = m_user->text().trimmed();
    if (server.isEmpty())
        return showProblem(localText(QStringLiteral("请输入项目服务器的地址。")), m_server);
    if (user.isEmpty())
        return showProblem(localText(QStringLiteral("请输入用户名。")), m_user);
    suite::RpcClientSettings settings;
    settings.address = server;
    settings.caCertificateFile = m_caCertificateFile;
    // Carries the error out of the block below, so that the cursor and the buttons are restored
    // before a message is shown.
    std::optional<automation::AutomationError> failure;
    {
        const WaitCursor waiting;
        m_buttons->setEnabled(false);
        QByteArray password = m_password->text().toUtf8();
        try {
            m_login = std::make_unique<RemoteLogin>(settings, user, password);
        } catch (const automation::AutomationError &refused) {
            failure = refused;
        }
        // Reached after a success and after a refusal alike, because the handler only records the
        // error. This overwrites the local copy; the field's text is cleared separately.
        password.fill('\0');
        m_buttons->setEnabled(true);
    }
    if (!failure) {
        m_password->clear();
        // Set before accept(), which ends the dialog's exec(): `askForLogin` reads these values
        // right after it. They are the trimmed texts the login was made with.
        m_loggedInAs = {server, user, m_caCertificateFile};
        accept();
        return;
    }
    // Both numbers are put down to the address or the connection, so the focus goes to the
    // server's field. The password stays in its field here, and a corrected address can be tried
    // at once.
    const qint32 number = failure->number();
    if (number == projectserver::errors::ServerUnreachable ||
        number == automation::error::InvalidProcedureCall)
        return showProblem(localText(QStringLiteral("无法连接项目服务器。")) + u'\n' + failure->description(),
                           m_server);
    // A refused login (a wrong user or password, or too many attempts): the server's message.
    m_password->clear();
    showProblem(localText(QStringLiteral("登录失败。")) + u'\n' + failure->description(), m_password);
}

void LoginDialog::showProblem(const QString &text, QLineEdit *field)
{
    m_problem->setText(text);
    m_problem->show();
    // With the old text selected, the next key typed replaces it.
    field->selectAll();
    field->setFocus();
}

std::unique_ptr<RemoteLogin> askForLogin(const ClientSettings &start, const QString &settingsPath)
{
    LoginDialog dialog(start);
    // Closing the window or pressing Escape ends here too, as Cancel does.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    QString problem;
    if (!writeClientSettings(settingsPath, dialog.loggedInAs(), &problem))
        qWarning().noquote() << "The server and user of the login are not remembered:" << problem;
    // Moved out before `dialog` is destroyed; a login left inside would be ended with it.
    return dialog.takeLogin();
}

} // namespace host
