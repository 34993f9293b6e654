/*
 * Answers requests given as lines of JSON that create objects, use their members, compare them and
 * release them. A line is parsed, its verb and keys are checked against a table, and a handler
 * turns it into a JSON result. Objects stay in `m_objects` under a name between lines, so a later
 * request can address what an earlier one stored. An `AutomationError` raised on the way becomes
 * an error answer in `handleLine`, and the session can take the next line.
 */
#include "automationsession.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"
#include "automation/jsonwriter.h"
#include "automation/registry.h"
#include "badrequest.h"
#include "contract/rpcenvelope.h"
#include "hostvalues.h"
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace automationhost {

using automation::Variant;

namespace {

// Create, Is and Release have handlers of their own; the other four act on a member of a stored
// object and share `invoke`.
enum class Verb
{
    Create,
    Call,
    Get,
    Put,
    PutRef,
    Is,
    Release
};

// One row of the request grammar. `name` is the key that selects the verb, and the value under
// that key is the verb's operand.
struct VerbForm
{
    QString name;
    Verb verb;
    // The keys the verb takes besides "id" and its own.
    QStringList keys;
};

// Built on the first call and kept for the program's life, so the references that `verbOf` returns
// stay valid. A new verb needs a row here and, unless it is a plain method call, a case in
// `perform` or `callKind`.
const QList<VerbForm> &verbForms()
{
    static const QList<VerbForm> forms = [] {
        const QString member = QStringLiteral("member");
        const QString args = QStringLiteral("args");
        const QString as = QStringLiteral("as");
        const QString value = QStringLiteral("value");
        return QList<VerbForm>{
            {QStringLiteral("create"), Verb::Create, {as}},
            {QStringLiteral("call"), Verb::Call, {member, args, as}},
            {QStringLiteral("get"), Verb::Get, {member, args, as}},
            {QStringLiteral("put"), Verb::Put, {member, args, value}},
            {QStringLiteral("putref"), Verb::PutRef, {member, args, value}},
            {QStringLiteral("is"), Verb::Is, {}},
            {QStringLiteral("release"), Verb::Release, {}},
        };
    }();
    return forms;
}

QJsonObject parseLine(const QByteArray &line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        raiseBadRequest(QStringLiteral("The request is not JSON: %1 at offset %2")
                            .arg(parseError.errorString())
                            .arg(parseError.offset));
    if (!document.isObject())
        raiseBadRequest(QStringLiteral("The request is not a JSON object"));
    return document.object();
}

// The id as it goes into the names of stored results.
QString idText(const QJsonValue &id)
{
    if (id.isString())
        return id.toString();
    // The number 7 and the text "7" both lead to the default result name "$7".
    if (id.isDouble())
        return jsonText(id);
    raiseBadRequest(QStringLiteral("A request needs an \"id\" that is a number or text"));
}

// Looks for each known verb among the keys, since the members of a JSON object have no order to go
// by. The search goes on after a hit, so that a line with both "get" and "put" is refused instead
// of one of them being picked.
const VerbForm &verbOf(const QJsonObject &json)
{
    const VerbForm *found = nullptr;
    for (const VerbForm &form : verbForms()) {
        if (!json.contains(form.name))
            continue;
        if (found)
            raiseBadRequest(QStringLiteral("A request has one verb, not both \"%1\" and \"%2\"")
                                .arg(found->name, form.name));
        found = &form;
    }
    if (!found)
        raiseBadRequest(
            QStringLiteral("The request has no verb (create, call, get, put, putref, is or release)"));
    // Keys that the verb does not take are errors, so a misspelt one is not silently ignored:
    // {"id":1,"call":"a","arg":[]} is refused with "call" takes no "arg".
    for (const QString &key : json.keys()) {
        if (key != u"id" && key != found->name && !found->keys.contains(key))
            raiseBadRequest(QStringLiteral("\"%1\" takes no \"%2\"").arg(found->name, key));
    }
    return *found;
}

// A missing key arrives here as an undefined value and is refused like a wrong type or an empty
// text.
QString nonEmptyText(const QJsonValue &value, const QString &what)
{
    if (!value.isString() || value.toString().isEmpty())
        raiseBadRequest(QStringLiteral("%1 must be text, not %2").arg(what, jsonText(value)));
    return value.toString();
}

automation::CallKind callKind(Verb verb)
{
    switch (verb) {
    case Verb::Get:
        return automation::CallKind::PropertyGet;
    case Verb::Put:
        return automation::CallKind::PropertyPut;
    case Verb::PutRef:
        return automation::CallKind::PropertyPutRef;
    // Serves Call; the verbs with handlers of their own do not come here.
    default:
        return automation::CallKind::Method;
    }
}

} // namespace

// A parsed line with its verb chosen. `form` refers to a row of the static table, which outlives
// the request. The accessors check the type of a key when they are called, so a handler decides by
// its order of calls which error is reported first.
struct AutomationSession::Request
{
    QJsonObject json;
    const VerbForm &form;
    QString id;

    QJsonValue operand() const { return json.value(form.name); }

    QString operandText(const QString &what) const
    {
        return nonEmptyText(operand(), QStringLiteral("The \"%1\" of a request (%2)").arg(form.name, what));
    }

    // The name for storing the result: "as" when given, else "$" and the id, such as "$7" for id
    // 7. An "as" that is present but empty is an error and does not fall back to the default.
    QString resultName() const
    {
        if (!json.contains(QStringLiteral("as")))
            return u'$' + id;
        return nonEmptyText(json.value(QStringLiteral("as")), QStringLiteral("\"as\""));
    }

    // A missing member gives an empty text, which goes to the target as it stands; only a value of
    // another type is refused.
    QString member() const
    {
        const QJsonValue value = json.value(QStringLiteral("member"));
        if (!value.isUndefined() && !value.isString())
            raiseBadRequest(QStringLiteral("\"member\" must be text, not %1").arg(jsonText(value)));
        return value.toString();
    }

    // A missing list counts as an empty one.
    QJsonArray args() const
    {
        const QJsonValue value = json.value(QStringLiteral("args"));
        if (!value.isUndefined() && !value.isArray())
            raiseBadRequest(QStringLiteral("\"args\" must be a list, not %1").arg(jsonText(value)));
        return value.toArray();
    }
};

QByteArray AutomationSession::handleLine(const QByteArray &line)
{
    // Stays null until `idText` has accepted the id, so a line that cannot be parsed or has no
    // usable id is answered with "id":null.
    QJsonValue id = QJsonValue::Null;
    automation::JsonWriter answer;
    answer.beginObject();
    try {
        const QJsonObject json = parseLine(line);
        const QString idName = idText(json.value(QStringLiteral("id")));
        id = json.value(QStringLiteral("id"));
        // The request is carried out before anything is written to the answer, so after a failure
        // the object is still empty and takes only the error and the id.
        const QJsonObject outcome = perform(Request{json, verbOf(json), idName});
        // The members in the order of their names, as Qt's writer has always put them.
        answer.key(QLatin1StringView("id"));
        answer.raw(jsonBytes(id));
        // QJsonObject iterates in the order of its keys, so "refs" comes before "result", and both
        // sort after "id".
        for (auto member = outcome.begin(); member != outcome.end(); ++member) {
            answer.key(member.key());
            answer.raw(jsonBytes(member.value()));
        }
    } catch (const automation::AutomationError &failure) {
        answer.key(QLatin1StringView("error"));
        projectserver::rpc::writeErrorObject(answer, failure);
        answer.key(QLatin1StringView("id"));
        answer.raw(jsonBytes(id));
    }
    answer.endObject();
    return answer.take();
}

QJsonObject AutomationSession::perform(const Request &request)
{
    switch (request.form.verb) {
    case Verb::Create:
        return create(request);
    case Verb::Is:
        return same(request);
    case Verb::Release:
        return release(request);
    default:
        return invoke(request);
    }
}

// The operand is a ProgID here, not a stored name. The new object goes under the result name, by
// which later lines reach it.
QJsonObject AutomationSession::create(const Request &request)
{
    const Variant object = automation::CreateObject(request.operandText(QStringLiteral("a ProgID")));
    return QJsonObject{{QStringLiteral("result"), writeValue(object, m_objects, request.resultName())}};
}

// Serves call, get, put and putref. The whole request is read and checked before the target is
// invoked, so a malformed one is refused before the target has done anything.
QJsonObject AutomationSession::invoke(const Request &request)
{
    const automation::ObjectPtr target = m_objects.find(request.operandText(QStringLiteral("a stored name")));
    const QString member = request.member();
    const QString resultName = request.resultName();

    automation::Arguments args;
    QList<bool> byReference;
    for (const QJsonValue &arg : request.args()) {
        // toObject() gives an empty object for other JSON types, so a plain 5 is no wrapper and is
        // passed as it is. {"byref":5} passes 5 too, but marks its position for the "refs" of the
        // answer.
        const QJsonObject wrapper = arg.toObject();
        const bool passedByReference = wrapper.contains(QStringLiteral("byref"));
        if (passedByReference && wrapper.size() != 1)
            raiseBadRequest(QStringLiteral("{\"byref\":A} takes nothing else: %1").arg(jsonText(arg)));
        args.append(readValue(passedByReference ? wrapper.value(QStringLiteral("byref")) : arg, m_objects));
        byReference.append(passedByReference);
    }

    Variant value;
    const bool assigning = request.form.verb == Verb::Put || request.form.verb == Verb::PutRef;
    if (assigning) {
        // Only a missing key is refused; an explicit null goes on to `readValue` like other
        // values.
        if (!request.json.contains(QStringLiteral("value")))
            raiseBadRequest(QStringLiteral("\"%1\" needs a \"value\"").arg(request.form.name));
        value = readValue(request.json.value(QStringLiteral("value")), m_objects);
    }

    // `args` is handed over as a variable because the target may change its elements; the changed
    // ones are read back below.
    const Variant result = target->invoke(member, callKind(request.form.verb), args, value);

    QJsonObject answer{{QStringLiteral("result"), writeValue(result, m_objects, resultName)}};
    // "refs" has one entry per argument, so that positions match, with null for those passed by
    // value. For id 7 and args [1,{"byref":2}] an unchanged second argument gives [null,2]; an
    // object there would get the name "$7.1", as positions count from 0.
    if (byReference.contains(true)) {
        QJsonArray refs;
        for (qsizetype i = 0; i < byReference.size(); ++i) {
            const QString name = QStringLiteral("$%1.%2").arg(request.id).arg(i);
            refs.append(byReference.at(i) ? QJsonValue(writeValue(args.value(i), m_objects, name))
                                          : QJsonValue());
        }
        answer.insert(QStringLiteral("refs"), refs);
    }
    return answer;
}

// Compares the objects that the two names stand for, not their contents: two names of one object
// give true, two separate objects with equal contents false.
QJsonObject AutomationSession::same(const Request &request)
{
    // toArray() gives an empty list for other types, so the elements are used only after the check
    // below has found exactly two.
    const QJsonArray names = request.operand().toArray();
    if (!request.operand().isArray() || names.size() != 2)
        raiseBadRequest(QStringLiteral("\"is\" takes a list of two stored names, not %1")
                            .arg(jsonText(request.operand())));
    const QString what = QStringLiteral("A name in \"is\"");
    const bool sameObject =
        m_objects.find(nonEmptyText(names.at(0), what)) == m_objects.find(nonEmptyText(names.at(1), what));
    return QJsonObject{{QStringLiteral("result"), automation::scalarToJson(sameObject)}};
}

QJsonObject AutomationSession::release(const Request &request)
{
    m_objects.release(request.operandText(QStringLiteral("a stored name")));
    // There is nothing to report, but an empty value keeps the "result" key in the answer, as the
    // other verbs have it.
    return QJsonObject{{QStringLiteral("result"), automation::scalarToJson(Variant())}};
}

} // namespace automationhost
