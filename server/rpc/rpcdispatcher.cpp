/*
 * Turns the body of one JSON-RPC request into the body of its answer. handle() picks the memory
 * budget, indexes the JSON and runs call(), which splits the method name, reads the arguments and
 * invokes a member of a newly made server object. Errors travel as exceptions up to handle(),
 * which writes them as error responses. The class table is filled in the constructor and then only
 * looked up, while the login gate and the decoding pool are shared by the requests.
 */
#include "rpcdispatcher.h"

#include "automation/automationerror.h"
#include "automation/dictionary.h"
#include "automation/jsonwire.h"
#include "contract/projectserver.h"
#include "contract/rpcenvelope.h"
#include "contract/rpcprotocol.h"
#include "server/arguments.h"
#include "server/gldataservice.h"
#include "server/loginservice.h"
#include "server/lostconnection.h"
#include "server/projectservice.h"
#include "server/sessionstore.h"
#include "server/submessageservice.h"

#include <optional>

namespace server {

using automation::Arguments;
using automation::JsonNode;
using automation::quotedText;
using automation::Variant;
using projectserver::rpc::RpcFailure;
namespace rpc = projectserver::rpc;

namespace {

// An argument read with `read`; a value it cannot read refuses the params. Memory running out
// is no fault of the argument and is raised as it is.
template <class Read> Variant readArgument(const JsonNode &param, qsizetype index, Read read)
{
    // The index counts from 0 and the message from 1, so a bad value at index 2 is reported as
    // "Argument 3".
    try {
        return read(param);
    } catch (const automation::AutomationError &wrong) {
        if (wrong.number() == automation::error::OutOfMemory)
            throw;
        throw RpcFailure::invalidParams(
            QStringLiteral("Argument %1: %2").arg(index + 1).arg(wrong.description()));
    }
}

// What a value that is no text is, for an error that must not quote it (it may be a password).
QString kindOf(const JsonNode &param)
{
    switch (param.kind()) {
    case JsonNode::Kind::Object: {
        const JsonNode type = param.member(QLatin1StringView("type"));
        // Names the type but leaves out the value, which might be the password in a wrongly typed
        // argument.
        return type.isPresent() && type.isString()
                   ? QStringLiteral("a typed value of type %1").arg(type.quoted())
                   : QStringLiteral("an object that is no typed value");
    }
    case JsonNode::Kind::Array:
        return QStringLiteral("a list");
    case JsonNode::Kind::Number:
        return QStringLiteral("a number");
    case JsonNode::Kind::True:
    case JsonNode::Kind::False:
        return QStringLiteral("true or false");
    case JsonNode::Kind::String:
    // readText takes strings before it asks for the kind, so null is what gets here from it.
    case JsonNode::Kind::Null:
        break;
    }
    return QStringLiteral("null");
}

// A text argument of a call made before any session is known: a JSON string or a typed String,
// read without reading anything else of the request.
QString readText(const JsonNode &param, qsizetype index, const QString &what)
{
    // Looks at the shape alone, so that a typed value of another type is refused before anything
    // decodes it.
    const auto typedString = [&param] {
        if (!param.isObject())
            return false;
        const JsonNode type = param.member(QLatin1StringView("type"));
        const JsonNode value = param.member(QLatin1StringView("value"));
        return type.isPresent() && type.isString() && type.textEquals(QLatin1StringView("String")) &&
               value.isPresent() && value.isString();
    };
    if (param.isString())
        return readArgument(param, index, automation::readPlainOrTyped).string();
    if (typedString())
        return readArgument(param, index, automation::readTypedScalar).string();
    throw RpcFailure::invalidParams(
        QStringLiteral("Argument %1: %2 must be text (a JSON string or a typed String), "
                       "not %3")
            .arg(index + 1)
            .arg(what, kindOf(param)));
}

// The first argument of a call checked for its session: a plain or typed value that is no object
// or list, so that reading it costs no more than its text.
Variant readLoginArgument(const JsonNode &param)
{
    // A list is refused before it is read, and an object goes to the scalar reader, so no nested
    // value is built before the session is checked.
    if (param.isArray())
        throw RpcFailure::invalidParams(
            QStringLiteral("Argument 1: the login property string is text, not a list"));
    return readArgument(param, 0,
                        param.isObject() ? automation::readTypedScalar : automation::readPlainOrTyped);
}

void readArguments(const QList<JsonNode> &params, qsizetype from, Arguments &args)
{
    // Counts from the start of the params, not from `from`, so that the second argument is still
    // called "Argument 2" in an error.
    for (qsizetype i = from; i < params.size(); ++i)
        args.append(readArgument(params.at(i), i, automation::readPlainOrTyped));
}

// Makes the server objects of one class on the database, each for the caller it is given.
template <class Service>
std::function<automation::ObjectPtr(CallerSession)> serviceOn(std::shared_ptr<Database> database)
{
    // The lambda holds its own share of the database, so the factory stays usable for as long as
    // the table keeps it.
    return
        [database](CallerSession caller) { return std::make_shared<Service>(database, std::move(caller)); };
}

} // namespace

RpcDispatcher::RpcDispatcher(std::shared_ptr<Database> database, RpcSettings settings)
    : m_database(std::move(database)), m_settings(settings),
      m_logins(m_database, settings.failedLoginDelay, settings.loginAttemptsPerAddress),
      m_decoding(settings.decodeBytesInFlight)
{
    // Each class under its name as given, which callers mostly send, and its name case-folded.
    const auto add = [this](const QString &name, std::function<automation::ObjectPtr(CallerSession)> create) {
        // Both entries carry the name as given, so errors spell the class the same way whichever
        // key found it.
        const ServerClass serverClass{name, std::move(create)};
        m_classes.insert(name, serverClass);
        m_classes.insert(name.toCaseFolded(), serverClass);
    };
    add(projectserver::ProjectProgId, serviceOn<ProjectService>(m_database));
    add(projectserver::SubmessageProgId, serviceOn<SubmessageService>(m_database));
    add(projectserver::GLDataProgId, serviceOn<GLDataService>(m_database));
    add(projectserver::SessionClass, serviceOn<LoginService>(m_database));
}

QByteArray RpcDispatcher::tooLarge()
{
    return rpc::writeError(
        rpc::NullId,
        RpcFailure::invalidRequest(
            QStringLiteral("The request body is larger than the limit of %1 bytes").arg(rpc::BodyLimit)));
}

QByteArray RpcDispatcher::refused(const QString &description)
{
    return rpc::writeError(rpc::NullId, RpcFailure::invalidRequest(description));
}

// The count, the three texts and the machine name are checked before the login gate is asked, so
// malformed params end as invalid params and not as a failed login.
Variant RpcDispatcher::login(const QList<JsonNode> &params, const QString &peer)
{
    if (params.size() != 3)
        throw RpcFailure::invalidParams(
            QStringLiteral("Login takes the user name, the password and the machine"));
    const QString user = readText(params.at(0), 0, QStringLiteral("the user name"));
    const QByteArray password = readText(params.at(1), 1, QStringLiteral("the password")).toUtf8();
    const QString machine = readText(params.at(2), 2, QStringLiteral("the machine name"));
    // Only the check of the machine name is inside the try; errors of the login itself must keep
    // their own number and not become invalid params.
    try {
        checkStoredText(machine, QStringLiteral("The machine name"), projectserver::SessionClass);
    } catch (const automation::AutomationError &wrong) {
        throw RpcFailure::invalidParams(QStringLiteral("Argument 3: %1").arg(wrong.description()));
    }
    return sessionValue(m_logins.login(user, password, machine, peer), m_settings.idleLimit);
}

Variant RpcDispatcher::sessionValue(const OpenedSession &session, std::chrono::seconds idleLimit)
{
    namespace key = projectserver::session;
    auto answer = automation::Dictionary::create();
    answer->setValue(key::Token, session.token);
    answer->setValue(key::UserID, session.userId);
    answer->setValue(key::UserName, session.userName);
    // Sent as whole seconds in 32 bits; the default limit arrives as 1800.
    answer->setValue(key::IdleTimeout, qint32(idleLimit.count()));
    return answer;
}

QByteArray RpcDispatcher::sessionAnswer(const OpenedSession &session, std::chrono::seconds idleLimit)
{
    // No request stands behind this answer, so the id is null and both argument lists are empty.
    return rpc::writeResult(rpc::NullId, sessionValue(session, idleLimit), {}, {});
}

QByteArray RpcDispatcher::failureAnswer(const automation::AutomationError &failure)
{
    return rpc::writeError(rpc::NullId, RpcFailure{rpc::CallFailed, failure});
}

std::optional<CheckedSession> RpcDispatcher::readAfterSession(const SessionStore &sessions,
                                                              const QString &source,
                                                              const QList<JsonNode> &params, Arguments &args)
{
    // Without arguments no session is named and none is checked; the server object is then made
    // with an empty check, and args stays empty.
    if (params.isEmpty())
        return std::nullopt;
    // The login string stays in args as its first element, so the member called later receives it
    // in its usual place.
    args.append(readLoginArgument(params.first()));
    const QString login = loginArgument(args, source);
    // The check must come before the next line: it raises for a refused session, and the remaining
    // arguments are then never read.
    CheckedSession checked{login, sessions.check(login, source)};
    readArguments(params, 1, args);
    return checked;
}

QByteArray RpcDispatcher::call(QByteArrayView id, const QString &method, const JsonNode &params,
                               const QString &peer)
{
    // Splits at the last dot, so "A.B.C" is member "C" of class "A.B". A missing dot gives -1 and
    // a leading one 0, both refused here, as is a dot at the end.
    const qsizetype dot = method.lastIndexOf(u'.');
    if (dot <= 0 || dot == method.size() - 1)
        throw RpcFailure::methodNotFound(
            QStringLiteral("The method \"%1\" is not ProgID.Member").arg(quotedText(method)), 438);
    const QString progId = method.left(dot);
    const QString member = method.mid(dot + 1);
    // Collects the nodes only; they become values later, in login() or readAfterSession(), once
    // each is allowed to be read.
    QList<JsonNode> elements;
    if (params.isPresent())
        params.forEachElement([&elements](const JsonNode &element) { elements.append(element); });
    Arguments args;
    // Handled ahead of the class table, since a login has no session to check yet. args is still
    // empty here, so the answer is written with two empty lists.
    if (progId.compare(projectserver::SessionClass, Qt::CaseInsensitive) == 0 &&
        member.compare(projectserver::session::Login, Qt::CaseInsensitive) == 0)
        return rpc::writeResult(id, login(elements, peer), args, args);
    // The exact spelling is tried first, which spares folding the name for most calls; any other
    // casing is found by its folded key.
    auto serverClass = m_classes.constFind(progId);
    if (serverClass == m_classes.constEnd())
        serverClass = m_classes.constFind(progId.toCaseFolded());
    if (serverClass == m_classes.constEnd())
        throw RpcFailure::methodNotFound(
            QStringLiteral("The server has no class \"%1\"").arg(quotedText(progId)), 429);
    const SessionStore sessions(m_database, m_settings.idleLimit);
    std::optional<CheckedSession> checked = readAfterSession(sessions, serverClass->name, elements, args);
    const automation::ObjectPtr object = serverClass->create(CallerSession(sessions, std::move(checked)));
    // Copied before the call, because invoke is handed args itself and writeResult needs the
    // arguments both as sent and as the member left them.
    const Arguments before = args;
    Variant value;
    try {
        value = object->invoke(member, automation::CallKind::Method, args);
    } catch (const automation::AutomationError &failure) {
        // An unknown member is reported like an unknown class, as a method not found; other errors
        // pass through with their own number.
        if (failure.number() == automation::error::MemberNotFound)
            throw RpcFailure::methodNotFound(QStringLiteral("The class \"%1\" has no member \"%2\"")
                                                 .arg(quotedText(progId), quotedText(member)),
                                             438);
        throw;
    }
    return rpc::writeResult(id, value, before, args);
}

bool RpcDispatcher::checksPassword(const QByteArray &body)
{
    return rpc::isLoginRequest(body);
}

RpcAnswer RpcDispatcher::handle(const QByteArray &body, const QString &peer)
{
    // Declared outside the try so that the handlers below can answer with its id. A failure before
    // readRequest has filled it is answered with the id it starts with.
    rpc::Request request;
    try {
        // Counted before anything else is read of it.
        const bool loggingIn = checksPassword(body);
        if (loggingIn)
            m_logins.admit(peer);
        // Must be declared before the reader, which keeps a pointer to it and has to be destroyed
        // first. By default a login may use 4 MiB and another request 160 MiB, out of 320 MiB
        // shared by all, so two requests at their full limit fill the pool.
        automation::DecodeBudget budget(
            loggingIn ? m_settings.decodeBytesPerLogin : m_settings.decodeBytesPerRequest, &m_decoding);
        // An optional lets the reader be built inside the inner try, where its errors become parse
        // errors, and still live on for the call below.
        std::optional<automation::JsonReader> reader;
        try {
            reader.emplace(body, automation::JsonLimits{automation::JsonReader::DepthLimit,
                                                        m_settings.valuesPerContainer, &budget});
        } catch (const automation::AutomationError &wrong) {
            // Running out of memory says nothing about the JSON, so it goes on to the outer
            // handler and is answered as a failed call.
            if (wrong.number() == automation::error::OutOfMemory)
                throw;
            throw RpcFailure::parseError(
                QStringLiteral("The request cannot be read: %1").arg(wrong.description()));
        }
        rpc::readRequest(reader->root(), request);
        // What one attempt read is gone when it is run again.
        const qsizetype indexed = budget.used();
        return {retryOnceOnLostConnection([&] {
            // If the index took 3 MiB and a lost first attempt 2 MiB of arguments, the second
            // starts again from 3 MiB. On the first run this changes nothing.
            budget.rewind(indexed);
            return call(request.id, request.method, request.params, peer);
        })};
    } catch (const LoginRefusal &refusal) {
        // The one answer that carries a delay. It is handed to the caller and not waited for here,
        // so the thread is free at once.
        return {rpc::writeError(request.id, RpcFailure{rpc::CallFailed, refusal.error}), refusal.delay};
    } catch (const RpcFailure &failure) {
        return {rpc::writeError(request.id, failure)};
    } catch (const automation::AutomationError &failure) {
        return {rpc::writeError(request.id, RpcFailure{rpc::CallFailed, failure})};
    } catch (const std::exception &) {
        // The exception's text is not passed on; the client gets a fixed description.
        return {rpc::writeError(request.id, RpcFailure::internal())};
    }
}

} // namespace server
