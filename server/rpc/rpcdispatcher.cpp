#include "rpcdispatcher.h"

#include "automation/automationerror.h"
#include "automation/dictionary.h"
#include "automation/jsonmarshal.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"
#include "rpcfailure.h"
#include "server/arguments.h"
#include "server/gldataservice.h"
#include "server/loginservice.h"
#include "server/projectservice.h"
#include "server/submessageservice.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

using automation::Arguments;
using automation::Variant;
namespace rpc = projectserver::rpc;

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorResponse(const QJsonValue &id, const RpcFailure &failure)
{
    const QJsonObject data{{QStringLiteral("number"), failure.error.number()},
                           {QStringLiteral("description"), failure.error.description()},
                           {QStringLiteral("source"), failure.error.source()}};
    const QJsonObject error{{QStringLiteral("code"), failure.code},
                            {QStringLiteral("message"), failure.error.description()},
                            {QStringLiteral("data"), data}};
    return compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("error"), error}});
}

QByteArray resultResponse(const QJsonValue &id, const Variant &value, const Arguments &before,
                          const Arguments &after)
{
    QJsonArray refs;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!(after.at(i) == before.at(i)))
            refs.append(QJsonObject{{rpc::Index, int(i)}, {rpc::Value, automation::toJson(after.at(i))}});
    }
    QJsonObject result{{rpc::Value, automation::toJson(value)}};
    if (!refs.isEmpty())
        result.insert(rpc::Refs, refs);
    return compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("result"), result}});
}

Arguments readParams(const QJsonValue &params)
{
    if (params.isUndefined())
        return {};
    if (!params.isArray())
        throw RpcFailure::invalidParams(
            QStringLiteral("The params of a call must be an array of typed values"));
    Arguments args;
    const QJsonArray list = params.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        try {
            args.append(automation::fromJson(list.at(i)));
        } catch (const automation::AutomationError &wrong) {
            throw RpcFailure::invalidParams(
                QStringLiteral("Argument %1: %2").arg(i + 1).arg(wrong.description()));
        }
    }
    return args;
}

} // namespace

RpcDispatcher::RpcDispatcher(std::shared_ptr<Database> database, RpcSettings settings)
    : m_database(std::move(database)), m_settings(settings), m_logins(m_database, settings.failedLoginDelay)
{
    const std::shared_ptr<Database> db = m_database;
    const std::chrono::seconds idle = settings.idleLimit;
    m_classes.insert(projectserver::ProjectProgId.toCaseFolded(),
                     [db, idle] { return std::make_shared<ProjectService>(db, idle); });
    m_classes.insert(projectserver::SubmessageProgId.toCaseFolded(),
                     [db, idle] { return std::make_shared<SubmessageService>(db, idle); });
    m_classes.insert(projectserver::GLDataProgId.toCaseFolded(),
                     [db, idle] { return std::make_shared<GLDataService>(db, idle); });
    m_classes.insert(projectserver::SessionClass.toCaseFolded(),
                     [db, idle] { return std::make_shared<LoginService>(db, idle); });
}

QByteArray RpcDispatcher::tooLarge()
{
    return errorResponse(
        QJsonValue::Null,
        RpcFailure::invalidRequest(
            QStringLiteral("The request body is larger than the limit of %1 bytes").arg(rpc::BodyLimit)));
}

QByteArray RpcDispatcher::refused(const QString &description)
{
    return errorResponse(QJsonValue::Null, RpcFailure::invalidRequest(description));
}

Variant RpcDispatcher::login(const Arguments &args)
{
    const QString source = projectserver::SessionClass;
    if (args.size() != 3)
        throw RpcFailure::invalidParams(
            QStringLiteral("Login takes the user name, the password and the machine"));
    const QString user = textArgument(args.at(0), QStringLiteral("The user name"), source);
    const QByteArray password = textArgument(args.at(1), QStringLiteral("The password"), source).toUtf8();
    const QString machine = textArgument(args.at(2), QStringLiteral("The machine name"), source);
    const OpenedSession session = m_logins.login(user, password, machine);
    namespace key = projectserver::session;
    auto answer = automation::Dictionary::create();
    answer->setValue(key::Token, session.token);
    answer->setValue(key::UserID, session.userId);
    answer->setValue(key::UserName, session.userName);
    answer->setValue(key::IdleTimeout, qint32(m_settings.idleLimit.count()));
    return answer;
}

namespace {

// What an error message quotes of a name the caller sent: its start only, so that a long name
// cannot make every answer long.
QString quotedName(const QString &sent)
{
    constexpr qsizetype longest = 64;
    return sent.size() <= longest ? sent : sent.left(longest) + QStringLiteral("…");
}

} // namespace

Variant RpcDispatcher::call(const QString &method, Arguments &args)
{
    const qsizetype dot = method.lastIndexOf(u'.');
    if (dot <= 0 || dot == method.size() - 1)
        throw RpcFailure::methodNotFound(
            QStringLiteral("The method \"%1\" is not ProgID.Member").arg(quotedName(method)), 438);
    const QString progId = method.left(dot);
    const QString member = method.mid(dot + 1);
    if (progId.compare(projectserver::SessionClass, Qt::CaseInsensitive) == 0 &&
        member.compare(projectserver::session::Login, Qt::CaseInsensitive) == 0)
        return login(args);
    const auto factory = m_classes.constFind(progId.toCaseFolded());
    if (factory == m_classes.constEnd())
        throw RpcFailure::methodNotFound(
            QStringLiteral("The server has no class \"%1\"").arg(quotedName(progId)), 429);
    const automation::ObjectPtr object = (*factory)();
    try {
        return object->invoke(member, automation::CallKind::Method, args);
    } catch (const automation::AutomationError &failure) {
        if (failure.number() == automation::error::MemberNotFound)
            throw RpcFailure::methodNotFound(QStringLiteral("The class \"%1\" has no member \"%2\"")
                                                 .arg(quotedName(progId), quotedName(member)),
                                             438);
        throw;
    }
}

RpcAnswer RpcDispatcher::handle(const QByteArray &body)
{
    QJsonValue id = QJsonValue::Null;
    try {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw RpcFailure::parseError(QStringLiteral("The request is not valid JSON: %1 at offset %2")
                                             .arg(parseError.errorString())
                                             .arg(parseError.offset));
        if (!document.isObject())
            throw RpcFailure::invalidRequest(QStringLiteral("A request must be one JSON object"));
        const QJsonObject request = document.object();
        id = request.value(QStringLiteral("id"));
        if (!(id.isString() || id.isDouble())) {
            id = QJsonValue::Null;
            throw RpcFailure::invalidRequest(
                QStringLiteral("A request needs an \"id\" that is a number or a text"));
        }
        if (request.value(QStringLiteral("jsonrpc")) != QJsonValue(QStringLiteral("2.0")))
            throw RpcFailure::invalidRequest(QStringLiteral("A request must carry \"jsonrpc\": \"2.0\""));
        const QJsonValue method = request.value(QStringLiteral("method"));
        if (!method.isString())
            throw RpcFailure::invalidRequest(QStringLiteral("A request needs a \"method\" text"));
        Arguments args = readParams(request.value(QStringLiteral("params")));
        const Arguments before = args;
        const Variant value = call(method.toString(), args);
        return {resultResponse(id, value, before, args)};
    } catch (const LoginRefusal &refusal) {
        return {errorResponse(id, RpcFailure{rpc::CallFailed, refusal.error}), refusal.delay};
    } catch (const RpcFailure &failure) {
        return {errorResponse(id, failure)};
    } catch (const automation::AutomationError &failure) {
        return {errorResponse(id, RpcFailure{rpc::CallFailed, failure})};
    } catch (const std::exception &) {
        return {errorResponse(id, RpcFailure::internal())};
    }
}

} // namespace server
