/*
 * Decides whether a location text means a PostgreSQL server or an SQLite file and turns it into
 * settings. A URI or a text that starts with a libpq keyword is parsed by libpq, and takeOption
 * sorts each value it yields into the settings; any other text is taken as a file path. Passwords
 * are looked for twice, in a URI's text before parsing and among the parsed values afterwards, and
 * each refusal raises error 5.
 */
#include "databaselocation.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>

#include <memory>

namespace server {

namespace {

// Longer locations are refused before libpq reads them.
constexpr qsizetype maxLocationLength = 4096;

// The location is shown as it was parsed, without any password; one that cannot be parsed is
// shown only when it holds no password libpq could echo.
[[noreturn]] void refuse(const QString &shown, const QString &why)
{
    // Both texts are filled in by one arg call: a shown URI may hold "%2F", whose "%2" a second
    // call would take for its own place.
    throw automation::AutomationError(
        automation::error::InvalidProcedureCall,
        QStringLiteral("The database location %1is not postgresql://USER@HOST:PORT/DBNAME or a libpq "
                       "keyword string: %2")
            .arg(shown.isEmpty() ? QString() : u'"' + shown.left(200) + QStringLiteral("\" "), why),
        projectserver::rpc::ServerSource);
}

[[noreturn]] void refusePassword(const QString &shown)
{
    refuse(shown, QStringLiteral("a password is never given here; set PGPASSWORD or use ~/.pgpass"));
}

bool isUri(const QString &location)
{
    return location.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           location.startsWith(u"postgres://", Qt::CaseInsensitive);
}

// The keywords libpq knows, from its own table.
const QSet<QString> &libpqKeywords()
{
    // Built on the first call and kept. PQconndefaults gives null when memory runs out, hence the
    // test of option in the loop.
    static const QSet<QString> keywords = [] {
        QSet<QString> found;
        const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> defaults(PQconndefaults(),
                                                                                    &PQconninfoFree);
        for (const PQconninfoOption *option = defaults.get(); option && option->keyword; ++option)
            found.insert(QString::fromUtf8(option->keyword));
        return found;
    }();
    return keywords;
}

bool isKeywordString(const QString &location)
{
    // "host=db user=ann" is a server, while "plan=b.db" is a file, as plan is no libpq keyword. A
    // file whose name does begin like a keyword string can be given as "./host=x", since the dot
    // stops the match.
    static const QRegularExpression firstKeyword(QStringLiteral("^\\s*([a-z_]+)\\s*="));
    const QRegularExpressionMatch match = firstKeyword.match(location);
    return match.hasMatch() && libpqKeywords().contains(match.captured(1));
}

// A password in a URI's user part or query, found before libpq parses it: libpq's messages about a
// malformed URI quote the whole of it.
bool uriHoldsPassword(const QString &location)
{
    static const QRegularExpression password(
        QStringLiteral("^postgres(?:ql)?://[^/?#@]*:[^/?#@]*@|[?&]password="),
        QRegularExpression::CaseInsensitiveOption);
    return password.match(location).hasMatch();
}

void takeOption(DatabaseSettings &settings, const QString &keyword, const QString &value)
{
    if (keyword == u"host") {
        settings.hostName = value;
    } else if (keyword == u"port") {
        bool number = false;
        settings.port = value.toInt(&number);
        // libpq also takes lists of ports, such as "5432,5433"; these are no single number and are
        // refused here.
        if (!number || settings.port < 1 || settings.port > 65535)
            refuse(settings.location(),
                   QStringLiteral("the port \"%1\" is no number from 1 to 65535").arg(value.left(20)));
    } else if (keyword == u"user") {
        settings.userName = value;
    } else if (keyword == u"dbname") {
        settings.databaseName = value;
    } else {
        // QtSql's driver turns every ';' of its connect options into a space.
        if (value.contains(u';'))
            refuse(settings.location(),
                   QStringLiteral("the value of %1 holds a ';', which QtSql cannot pass on").arg(keyword));
        // The rest is kept as pairs, which location() writes into the query of the URI.
        settings.connectionOptions.append({keyword, value});
    }
}

} // namespace

bool isServerLocation(const QString &location)
{
    return isUri(location) || isKeywordString(location);
}

DatabaseSettings databaseAt(const QString &location)
{
    if (!isServerLocation(location))
        return DatabaseSettings::sqlite(location);
    // This comes after the test for a file, so the limit does not apply to file paths.
    if (location.size() > maxLocationLength)
        refuse({}, QStringLiteral("it is longer than %1 characters").arg(maxLocationLength));
    const bool uri = isUri(location);
    if (uri && uriHoldsPassword(location))
        refusePassword({});
    char *failure = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(
        PQconninfoParse(location.toUtf8().constData(), &failure), &PQconninfoFree);
    if (!parsed) {
        const QString why =
            failure ? QString::fromUtf8(failure).trimmed() : QStringLiteral("libpq cannot read it");
        // The message belongs to libpq and must be freed before refuse throws; its text is already
        // copied into why.
        PQfreemem(failure);
        refuse(uri ? location : QString(), why);
    }
    DatabaseSettings settings;
    settings.driver = QStringLiteral("QPSQL");
    bool password = false;
    for (const PQconninfoOption *option = parsed.get(); option->keyword; ++option) {
        // libpq lists every keyword it knows and leaves the value null where the location gave
        // none. Skipping those keeps the defaults of the settings, such as port -1 for no port.
        if (!option->val || !*option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        if (keyword == u"password")
            password = true;
        else
            takeOption(settings, keyword, QString::fromUtf8(option->val));
    }
    // The refusal waits until the loop is done, so that the location it shows holds all the other
    // values.
    if (password)
        refusePassword(settings.location());
    // libpq would fall back to the user name for a missing database name; here it must be given. A
    // URI ending in /a/b yields the name "a/b", which is refused as well.
    if (settings.databaseName.isEmpty() || settings.databaseName.contains(u'/'))
        refuse(settings.location(), QStringLiteral("the database name is missing"));
    return settings;
}

} // namespace server
