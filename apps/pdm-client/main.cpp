#include "commandline/standardoptions.h"
#include "component.h"
#include "host/clienticon.h"
#include "host/clientsettings.h"
#include "host/hostlogin.h"
#include "host/hostoptions.h"
#include "host/logindialog.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "automation/standardclasses.h"
#include "server/database.h"
#include "suite/languagesetting.h"
#include "suite/procedurelog.h"
#include "suite/qttranslations.h"
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// The client's own options, taken out of the arguments before the login options are read:
// "--select [ID]" picks a project instead of browsing, "--log FILE" writes the procedure log.
struct ClientOptions
{
    bool select = false;
    qint32 currentId = 0;
    QString logFile;
};

std::optional<ClientOptions> takeClientOptions(QStringList &arguments, QString *problem)
{
    ClientOptions options;
    for (qsizetype i = 0; i < arguments.size();) {
        const QString argument = arguments.at(i);
        if (argument == u"--select") {
            options.select = true;
            arguments.removeAt(i);
            if (i < arguments.size() && !arguments.at(i).startsWith(u'-')) {
                bool ok = false;
                options.currentId = arguments.at(i).toInt(&ok);
                if (!ok) {
                    *problem = QStringLiteral("--select takes a project id, not \"%1\"").arg(arguments.at(i));
                    return std::nullopt;
                }
                arguments.removeAt(i);
            }
        } else if (argument == u"--log") {
            arguments.removeAt(i);
            if (i >= arguments.size()) {
                *problem = QStringLiteral("--log needs a file name");
                return std::nullopt;
            }
            options.logFile = arguments.takeAt(i);
        } else {
            ++i;
        }
    }
    return options;
}

constexpr int NoDisplayExitCode = 3;
constexpr int LoginCancelledExitCode = 4;

QString usage()
{
    return QStringLiteral("usage: pdm-client [options]\n"
                          "  --select [ID]      pick a project (ID preselected) and print its id\n"
                          "  --log FILE         write the procedure log to FILE\n") +
           host::hostOptionsUsage(host::UserOption::Optional) +
           QStringLiteral(
               "Settings: %1\n"
               "  may name a server (\"server = URL\", \"ca-cert = FILE\"): without --server or\n"
               "  --embedded pdm-client logs in there, else it opens the embedded one. A login in\n"
               "  the dialog remembers its server and user there, never the password.\n"
               "Exit codes: 0 done, 1 failed, 2 wrong options or settings file, %2 no display,\n"
               "%3 the login dialog was cancelled.\n")
               .arg(host::ClientSettings::path())
               .arg(NoDisplayExitCode)
               .arg(LoginCancelledExitCode);
}

// The login the options ask for: in the login dialog when a remote server comes without the
// user or without PDM_PASSWORD, else as the command line says. nullptr when the dialog was
// cancelled.
std::unique_ptr<host::HostLogin> logIn(const host::HostOptions &options)
{
    if (!options.remote() ||
        (!options.userName.isEmpty() && qEnvironmentVariableIsSet(host::HostLogin::passwordVariable)))
        return std::make_unique<host::HostLogin>(options);
    std::unique_ptr<host::RemoteLogin> remote = host::askForLogin(
        {options.serverAddress, options.userName, options.caCertificateFile}, host::ClientSettings::path());
    return remote ? std::make_unique<host::HostLogin>(std::move(remote)) : nullptr;
}

// The one line said when the window cannot be shown, `reason` saying why.
void reportNoDisplay(const char *reason)
{
    std::cerr << "pdm-client: the window needs a display, and " << reason
              << "; on a machine without one, run it under a virtual display: xvfb-run ./run" << std::endl;
}

// Whether the window system has anything to connect to: a platform chosen by QT_QPA_PLATFORM,
// or an X11 or Wayland display.
bool displayNamed()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the QApplication starts: Qt reports a platform plugin it cannot load or connect as a
// fatal error and aborts. The guard says the one line instead and exits. The other messages of
// a start that works are held back and passed on when the guard ends, so that a failed start
// says nothing else.
class PlatformStartGuard
{
public:
    PlatformStartGuard() { s_passOn = qInstallMessageHandler(&PlatformStartGuard::handle); }
    ~PlatformStartGuard()
    {
        qInstallMessageHandler(s_passOn);
        for (const Held &message : std::as_const(s_held)) {
            const QMessageLogContext context(message.file.constData(), message.line,
                                             message.function.constData(), message.category.constData());
            s_passOn(message.type, context, message.text);
        }
        s_held.clear();
    }
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

private:
    struct Held
    {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            reportNoDisplay("the display could not be opened");
            std::_Exit(NoDisplayExitCode);
        }
        s_held.append(Held{type, context.file, context.line, context.function, context.category, text});
    }

    static inline QtMessageHandler s_passOn = nullptr;
    static inline QList<Held> s_held;
};

} // namespace

// The suite host: logs in, then opens the project-maintenance window. The options are read
// before the window system is started, so that --help and wrong options need no display.
int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto answered = commandline::answerHelpOrVersion(
            arguments, "pdm-client", [](std::ostream &out) { out << usage().toStdString(); }))
        return *answered;
    QString problem;
    const auto clientOptions = takeClientOptions(arguments, &problem);
    const auto hostOptions = clientOptions
                                 ? host::parseHostOptions(arguments, &problem, host::UserOption::Optional)
                                 : std::nullopt;
    if (!hostOptions) {
        std::cerr << "pdm-client: " << problem.toStdString() << "\n" << usage().toStdString();
        return 2;
    }
    const auto settings = host::readClientSettings(host::ClientSettings::path(), &problem);
    if (!settings) {
        std::cerr << "pdm-client: " << problem.toStdString() << "\n";
        return 2;
    }
    const host::HostOptions options = host::withClientSettings(*hostOptions, *settings);
    if (!displayNamed()) {
        reportNoDisplay("none is set (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are empty)");
        return NoDisplayExitCode;
    }
    const auto application = [&argc, argv] {
        const PlatformStartGuard guard;
        return std::make_unique<QApplication>(argc, argv);
    }();
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    R2OZAVurevuv::registerComponentClasses();
    QApplication::setWindowIcon(host::clientIcon());
    // Qt's own buttons and dialogs in the language the login and the window use.
    suite::QtTranslations::install(suite::LanguageSetting::currentLanguage());

    if (!clientOptions->logFile.isEmpty() &&
        !suite::ProcedureLogSink::instance().open(clientOptions->logFile)) {
        std::cerr << "pdm-client: cannot write the procedure log to " << clientOptions->logFile.toStdString()
                  << "\n";
        return 2;
    }

    try {
        const std::unique_ptr<host::HostLogin> login = logIn(options);
        if (!login)
            return LoginCancelledExitCode;
        // The demo projects' workbooks are beside an embedded database; the template dialog
        // starts there.
        if (!options.remote())
            suite::SharedPropertyStore::instance().publish(
                R2OZAVurevuv::DemoTemplateFolderProperty,
                server::DatabaseSettings::sqlite(options.databasePath).demoTemplateFolder);
        const automation::ObjectPtr main = automation::CreateObject(QStringLiteral("R2OZAVurevuv.CMain"));
        if (clientOptions->select) {
            const qint32 chosen =
                automation::CLng(main->call(QStringLiteral("SelectProject"), {clientOptions->currentId}));
            std::cout << chosen << std::endl;
        } else {
            main->call(QStringLiteral("Show"));
        }
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-client: " << failure.description().toStdString() << " (" << failure.number()
                  << ")\n";
        return 1;
    }
    return 0;
}
