/*
 * Sends the server requests that are malformed, too large, too deep or of the wrong kind, and
 * checks that it answers with a precise error and goes on serving. Most bodies are written by hand
 * and posted over plain HTTP, because the regular client would not produce them; the helpers at
 * the top build a body, post it and parse the answer. Valid calls stand beside the refused ones to
 * show where each limit lies. The last tests cover a server that is gone and one that is told to
 * stop.
 */
#include "automation/jsonmarshal.h"
#include "automation/jsonwire.h"
#include "automation/recordset.h"
#include "contract/rpcprotocol.h"
#include "packages.h"
#include "serverprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

using namespace automation;
namespace project = projectserver::project;

namespace {

// One row of the table of bad requests: the raw body to post and the two error values its answer
// must carry.
struct BadRequest
{
    const char *what;
    std::string body;
    // The error code of the JSON-RPC answer, which tells at which stage the request was refused.
    int code;
    // The automation error number found under "data" in the error, which tells the cause more
    // closely than the code does.
    qint32 number;
};

// The body of the answer, empty when there is none.
QByteArray postForText(int port, const std::string &body, int *status)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(10));
    // When no answer arrives, because the connection fails or ten seconds pass, status keeps the
    // value the caller gave it. Callers therefore set it to 0 first.
    const auto response = client.Post("/rpc", body, "application/json");
    if (!response)
        return {};
    *status = response->status;
    return QByteArray::fromStdString(response->body);
}

// An answer that is missing or is no JSON object becomes an empty object. The members then read as
// 0 or empty text, so the checks of the caller fail in the ordinary way and nothing has to be
// tested for null.
QJsonObject post(int port, const std::string &body, int *status)
{
    return QJsonDocument::fromJson(postForText(port, body, status)).object();
}

// Builds a well-formed envelope with id 1 around any method name and parameters, neither of which
// is checked, so that a test can put its fault in just one of them.
std::string request(const QString &method, const QJsonArray &params)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                     {QStringLiteral("id"), 1},
                                     {QStringLiteral("method"), method},
                                     {QStringLiteral("params"), params}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// Gives the typed JSON form of a value, with its type named. A bare QString put into the
// parameters goes out as a plain JSON string instead, and the tests use both forms on purpose.
QJsonValue typed(const Variant &value)
{
    return toJson(value);
}

// The cases are posted one after another to the same server, so a request that brought it down
// would also fail those behind it.
TEST_F(NetworkTest, BadRequestsAnswerAClearErrorAndChangeNothing)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const int before = projectCount(bob);
    const QString saveProject = projectserver::ProjectProgId + QStringLiteral(".SaveProject");
    namespace rpc = projectserver::rpc;
    // The order follows the path of a request: first the JSON text and its envelope, then the
    // method name, the parameters and the call itself. Numbers separate cases that share a code:
    // an unknown class gives 429 and an unknown member 438, both as MethodNotFound, while under
    // CallFailed a wrong argument count gives 450 and a package of the wrong kind 5. The oversized
    // body is one byte over the limit.
    const QList<BadRequest> cases = {
        {"malformed JSON", "{\"jsonrpc\":\"2.0\",", rpc::ParseError, 5},
        {"no object", "[1,2]", rpc::InvalidRequest, 5},
        {"no method", "{\"jsonrpc\":\"2.0\",\"id\":1}", rpc::InvalidRequest, 5},
        {"unknown class", request(QStringLiteral("No.Such.Member"), {}), rpc::MethodNotFound, 429},
        {"unknown member", request(projectserver::ProjectProgId + QStringLiteral(".Explode"), {typed(bob)}),
         rpc::MethodNotFound, 438},
        {"an object that is no typed value", request(saveProject, {bob, QJsonObject{{"FName", "x"}}}),
         rpc::InvalidParams, 5},
        {"params no array",
         "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"W2MPDMProject.CProject.SaveProject\","
         "\"params\":{}}",
         rpc::InvalidParams, 5},
        {"package of the wrong kind", request(saveProject, {typed(bob), typed(qint32(4))}), rpc::CallFailed,
         5},
        {"wrong argument count", request(saveProject, {typed(bob)}), rpc::CallFailed, 450},
        {"missing session",
         request(saveProject,
                 {typed(QStringLiteral("UserName=bob")), typed(projectPackage(QStringLiteral("x"), 0, 1))}),
         rpc::CallFailed, projectserver::errors::SessionRefused},
        {"unknown session",
         request(saveProject, {typed(QStringLiteral("Session={%1}").arg(QString(64, u'f'))),
                               typed(projectPackage(QStringLiteral("x"), 0, 1))}),
         rpc::CallFailed, projectserver::errors::SessionRefused},
        {"body over the limit", std::string(rpc::BodyLimit + 1, ' '), rpc::InvalidRequest, 5},
        {"method named twice",
         "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"Session.Login\","
         "\"method\":\"W2MPDMProject.CProject.GetProjectList\",\"params\":[]}",
         rpc::InvalidRequest, 5},
    };
    for (const BadRequest &bad : cases) {
        int status = 0;
        const QJsonObject answer = post(server.port(), bad.body, &status);
        const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
        EXPECT_EQ(error.value(QStringLiteral("code")).toInt(), bad.code) << bad.what;
        EXPECT_EQ(error.value(QStringLiteral("data")).toObject().value(QStringLiteral("number")).toInteger(),
                  bad.number)
            << bad.what;
        EXPECT_FALSE(error.value(QStringLiteral("message")).toString().isEmpty()) << bad.what;
    }
    // The count needs a working server and a valid session, so it checks both that the server
    // survived and that no refused save left a project behind.
    EXPECT_EQ(projectCount(bob), before) << "the server still serves and stored nothing";
}

// An error quotes only the start of a name the caller sent, however long the name.
TEST_F(NetworkTest, ErrorsQuoteAShortPrefixOfLongNames)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const QString longName(512 * 1024, u'x');
    // The long name stands in three places: alone without a dot, as a class before a member, and
    // as a member of a class that exists. These may be refused at different points, and each must
    // shorten the name.
    const QList<QString> methods = {longName, longName + QStringLiteral(".Member"),
                                    projectserver::ProjectProgId + u'.' + longName};
    for (const QString &method : methods) {
        SCOPED_TRACE(method.size());
        int status = 0;
        const QJsonObject answer = post(server.port(), request(method, {typed(bob)}), &status);
        const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
        EXPECT_EQ(error.value(QStringLiteral("code")).toInt(), projectserver::rpc::MethodNotFound);
        // The name has 524288 characters, so a message under 300 can hold no more than its
        // beginning.
        EXPECT_LT(error.value(QStringLiteral("message")).toString().size(), 300);
        // The limit on the whole answer catches a name repeated outside the message, such as in
        // the error data.
        EXPECT_LT(QJsonDocument(answer).toJson().size(), 1000);
    }
}

// Requests of another media type are refused before their body is read, and Range headers are
// ignored, since they would cut an answer into as many pieces as asked.
TEST_F(NetworkTest, NonJsonBodiesAreRefusedAndRangeHeadersIgnored)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // This body is a valid call, so when it is sent as plain text only the media type can be the
    // cause of the refusal.
    const std::string call =
        request(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), {typed(bob)});
    // Builds overlapping ranges that start at the first byte: ranges(3) gives "bytes=0-0,0-1,0-2".
    const auto ranges = [](int count) {
        std::string header = "bytes=0-0";
        for (int i = 1; i < count; ++i)
            header += ",0-" + std::to_string(i);
        return header;
    };
    struct Refusal
    {
        const char *what;
        std::string contentType;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    // 9000 bytes lie above the 8192 of 8 KiB, while the plain text case is short, so the refusal
    // is tried on both sides of that size.
    const QList<Refusal> cases = {
        {"a form body over 8 KiB", "application/x-www-form-urlencoded", {}, std::string(9000, 'a'), 415},
        {"plain text", "text/plain", {}, call, 415},
    };
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.what);
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(std::chrono::seconds(10));
        const auto response = client.Post("/rpc", refusal.headers, refusal.body, refusal.contentType.c_str());
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, refusal.status);
        // A refusal stays short and is still a JSON error with a message, even though the request
        // was not JSON.
        EXPECT_LT(response->body.size(), 1000u);
        EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(response->body))
                         .object()
                         .value(QStringLiteral("error"))
                         .toObject()
                         .value(QStringLiteral("message"))
                         .toString()
                         .isEmpty());
    }
    httplib::Client client("127.0.0.1", server.port());
    const auto whole = client.Post("/rpc", {{"Range", ranges(200)}}, call, "application/json");
    ASSERT_TRUE(whole);
    // Honouring the header would give status 206 and a partial body; 200 and a readable result
    // show that it was ignored.
    EXPECT_EQ(whole->status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(whole->body))
                    .object()
                    .contains(QStringLiteral("result")));
    // However many ranges are asked for, the answer comes once and whole.
    const auto manyRanges = client.Post("/rpc", {{"Range", ranges(2000)}}, call, "application/json");
    ASSERT_TRUE(manyRanges);
    EXPECT_EQ(manyRanges->status, 200);
    // Ten times as many ranges must not change the length of the answer.
    EXPECT_EQ(manyRanges->body.size(), whole->body.size());
    // JSON with a charset is a call as before.
    const auto answered = client.Post("/rpc", call, "application/json; charset=utf-8");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(answered->body))
                    .object()
                    .contains(QStringLiteral("result")));
}

// An open recordset of one Long field and one record with the given filter, as typed JSON.
QJsonObject recordsetWithFilter(const QString &filter)
{
    // Written out by hand, so the filter goes to the server exactly as given and nothing on the
    // sending side looks at it first.
    return QJsonObject{{"type", "Object"},
                       {"class", "Recordset"},
                       {"fields", QJsonArray{QJsonObject{{"name", "FQty"}, {"type", 3}, {"size", 0}}}},
                       {"records", QJsonArray{QJsonArray{QJsonObject{{"type", "Long"}, {"value", 1}}}}},
                       {"open", true},
                       {"filter", filter},
                       {"sort", ""}};
}

// The arguments after the login are read only for a caller with a session: a filter nested far
// too deep is never parsed for one without, and refused by its own check for one with.
TEST_F(NetworkTest, ArgumentsAfterTheLoginAreReadOnlyWithASession)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // The parentheses are balanced and the condition inside is simple, so the depth of 10000 is
    // the only thing wrong with the filter.
    const QJsonObject deepFilter =
        recordsetWithFilter(QString(10000, u'(') + QStringLiteral("FQty > 0") + QString(10000, u')'));
    const QString saveProject = projectserver::ProjectProgId + QStringLiteral(".SaveProject");
    namespace rpc = projectserver::rpc;
    // The second argument is the same in all four cases and only the login differs, so the error
    // shows which of the two the server looked at first. Without a session it must be the refusal
    // of the session, although the filter is bad too. With one, given typed or as plain text, it
    // must be the depth of the filter.
    const struct
    {
        const char *what;
        QJsonValue login;
        int code;
        qint32 number;
        const char *described;
    } cases[] = {
        {"no session", typed(QStringLiteral("UserName=bob")), rpc::CallFailed,
         projectserver::errors::SessionRefused, "session"},
        {"unknown session", QStringLiteral("Session={%1}").arg(QString(64, u'f')), rpc::CallFailed,
         projectserver::errors::SessionRefused, "session"},
        {"a session", typed(bob), rpc::InvalidParams, 5, "more than 64 deep"},
        {"a session in plain text", bob, rpc::InvalidParams, 5, "more than 64 deep"},
    };
    for (const auto &call : cases) {
        SCOPED_TRACE(call.what);
        int status = 0;
        const QJsonObject error = post(server.port(), request(saveProject, {call.login, deepFilter}), &status)
                                      .value("error")
                                      .toObject();
        EXPECT_EQ(error.value("code").toInt(), call.code);
        EXPECT_EQ(error.value("data").toObject().value("number").toInteger(), call.number);
        // The words looked for tell which check answered, which the code and number alone would
        // not show for certain.
        EXPECT_TRUE(error.value("message").toString().contains(QLatin1StringView(call.described)))
            << error.value("message").toString().toStdString();
    }
}

// Login reads its three texts, each a JSON string or a typed String, and nothing else: a filter
// that would be refused if it were read never is, and no value of another kind is taken.
TEST_F(NetworkTest, LoginReadsThreeTextsAndNothingElse)
{
    // Were this read as a recordset, the error would be about its depth; the test expects the
    // plain complaint that the password must be text.
    const QJsonObject unreadFilter =
        recordsetWithFilter(QString(10000, u'(') + QStringLiteral("FQty > 0") + QString(10000, u')'));
    const QString login = projectserver::SessionClass + u'.' + projectserver::session::Login;
    // The user name is typed and the machine name plain, so the cases below also mix the two
    // accepted forms in one call.
    const QJsonValue bob = typed(QStringLiteral("bob"));
    const QJsonValue machine = QStringLiteral("m");
    // A case has either one argument of the wrong kind or the wrong number of them, and the
    // message must name that argument by its position or list what a login takes.
    const struct
    {
        const char *what;
        QJsonArray params;
        const char *described;
    } refused[] = {
        {"a recordset as the password",
         {bob, unreadFilter, machine},
         "Argument 2: the password must be text"},
        {"a list as the password",
         {bob, QJsonArray{0, 0, 0}, machine},
         "Argument 2: the password must be text"},
        {"a typed Long as the machine", {bob, bobPassword, typed(qint32(7))}, "Argument 3: the machine name"},
        {"a number as the user", {7, bobPassword, machine}, "Argument 1: the user name must be text"},
        {"a dictionary as the user", {typed(Dictionary::create()), bobPassword, machine}, "Argument 1"},
        {"null as the password", {bob, QJsonValue::Null, machine}, "Argument 2"},
        {"two arguments", {bob, bobPassword}, "takes the user name, the password and the machine"},
        {"four arguments",
         {bob, bobPassword, machine, machine},
         "takes the user name, the password and the machine"},
    };
    for (const auto &call : refused) {
        SCOPED_TRACE(call.what);
        int status = 0;
        const QJsonObject error =
            post(server.port(), request(login, call.params), &status).value("error").toObject();
        EXPECT_EQ(error.value("code").toInt(), projectserver::rpc::InvalidParams);
        EXPECT_EQ(error.value("data").toObject().value("number").toInteger(), 5);
        EXPECT_TRUE(error.value("message").toString().contains(QLatin1StringView(call.described)))
            << error.value("message").toString().toStdString();
        // Several of these cases send the real password in a valid place, and the error must not
        // repeat it.
        EXPECT_FALSE(error.value("message").toString().contains(bobPassword));
    }
    // These show that the refusals above come from the kind of value and not from its form: the
    // same login succeeds with plain strings and with typed ones.
    for (const QJsonArray &params : {QJsonArray{"bob", bobPassword, machine},
                                     QJsonArray{bob, typed(bobPassword), typed(QStringLiteral("m"))}}) {
        int status = 0;
        EXPECT_TRUE(post(server.port(), request(login, params), &status).contains("result"));
    }
}

// What a request is read into is bounded: the values of one list, the memory of a login (three
// short texts) and of any call. Past a bound the answer says which; a project of as many rows as
// a project file may hold is read and saved.
TEST_F(NetworkTest, RequestsAreReadIntoBoundedMemory)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // list(3) gives "[0,0,0]". A value costs about two bytes of text but more once it is read, so
    // a body within the size limit can still ask for a great deal of memory.
    const auto list = [](int count) {
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += i == 0 ? "0" : ",0";
        return text + "]";
    };
    // lists(2, 3) gives "[[0,0,0],[0,0,0]]". Spreading the values over inner lists keeps each list
    // below the limit on a single one, so that the memory bound is reached instead.
    const auto lists = [&list](int count, int each) {
        const std::string one = list(each);
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += (i == 0 ? "" : ",") + one;
        return text + "]";
    };
    // The third argument brings its own leading comma or is empty, so the same text serves calls
    // with three parameters and with two.
    const auto call = [](const QString &method, const std::string &first, const std::string &second,
                         const std::string &third) {
        return R"({"jsonrpc":"2.0","id":1,"method":")" + method.toStdString() + R"(","params":[)" + first +
               "," + second + third + "]}";
    };
    const QString login = projectserver::SessionClass + u'.' + projectserver::session::Login;
    const QString validate = projectserver::ProjectProgId + u'.' + project::ValidateProjectName;
    const std::string session = '"' + bob.toStdString() + '"';
    namespace rpc = projectserver::rpc;
    // The first case has one list far beyond 65536 values and fails while the JSON is parsed. The
    // others use lists of 60000, which pass that limit, and fail on their total. 32 such lists are
    // 1,920,000 values in 3,840,065 bytes of text, less than 4 MiB, so it is the memory for the
    // values that passes the bound of a login. 250 lists are 15,000,000 values and pass the larger
    // bound of a call.
    const struct
    {
        const char *what;
        std::string body;
        int code;
        qint32 number;
        const char *described;
    } cases[] = {
        {"a login with a password of 16 million zeros", call(login, "\"bob\"", list(16000000), ",\"m\""),
         rpc::ParseError, 5, "limit of 65536 values"},
        {"a login with lists of zeros", call(login, "\"bob\"", lists(32, 60000), ",\"m\""), rpc::CallFailed,
         automation::error::OutOfMemory, "more than 4 MiB"},
        {"a call with lists of zeros", call(validate, session, lists(250, 60000), ""), rpc::CallFailed,
         automation::error::OutOfMemory, "more than 160 MiB"},
    };
    for (const auto &bad : cases) {
        SCOPED_TRACE(bad.what);
        // A body over the size limit would be refused for that reason first, and the bound under
        // test would never be reached.
        ASSERT_LT(bad.body.size(), rpc::BodyLimit);
        int status = 0;
        const QJsonObject error = post(server.port(), bad.body, &status).value("error").toObject();
        EXPECT_EQ(error.value("code").toInt(), bad.code);
        EXPECT_EQ(error.value("data").toObject().value("number").toInteger(), bad.number);
        EXPECT_TRUE(error.value("message").toString().contains(QLatin1StringView(bad.described)))
            << error.value("message").toString().toStdString();
    }
    // The counterpart to the refusals: 20000 rows fit within the limits on the way in and, when
    // the project is loaded, on the way out.
    const qint32 id =
        callProject(project::SaveProject, {bob, projectPackage(QStringLiteral("large"), 0, 20000)})
            .longValue();
    EXPECT_GT(id, 0);
    const auto loaded = callProject(project::LoadProject, {bob, id}).objectAs<Dictionary>();
    ASSERT_TRUE(loaded);
    // The full count shows that no rows were cut off silently to stay within a limit.
    EXPECT_EQ(loaded->value(projectserver::package::FieldMap).objectAs<Vector>()->count(), 20000);
}

TEST_F(NetworkTest, RequestsNestedTooDeepAreRefusedNamingTheLimit)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // The text stops right after "params":, so the nesting added in the loop supplies the value
    // and, where there is one, the end of the request.
    const std::string opening =
        R"({"jsonrpc":"2.0","id":1,"method":"W2MPDMProject.CProject.GetProjectList","params":)";
    // The first text opens 100000 lists and never closes them, yet the answer must name the limit
    // and not the missing end, so reading stops at the depth. The second is complete JSON whose 65
    // lists are just one more than 64, so its depth alone gets it refused.
    for (const std::string &nesting :
         {std::string(100000, '['), std::string(65, '[') + std::string(65, ']') + "}"}) {
        int status = 0;
        const QJsonObject error = post(server.port(), opening + nesting, &status).value("error").toObject();
        EXPECT_EQ(error.value("code").toInt(), projectserver::rpc::ParseError);
        EXPECT_TRUE(error.value("message").toString().contains(QStringLiteral("limit of 64")))
            << error.value("message").toString().toStdString();
    }
    // Any count will do here, since getting one at all means that the call was answered.
    EXPECT_GE(projectCount(bob), 0) << "the server still serves";
}

// Arguments may come as plain JSON: a text, a number, true, false, null or a list of them.
TEST_F(NetworkTest, PlainJsonArgumentsServeARealCall)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // Posts the arguments as they stand, without the client that would type them, and turns the
    // typed result back into a value.
    const auto result = [this](const QString &member, const QJsonArray &params) {
        int status = 0;
        const QJsonObject answer =
            post(server.port(), request(projectserver::ProjectProgId + u'.' + member, params), &status);
        EXPECT_FALSE(answer.contains("error")) << QJsonDocument(answer).toJson().toStdString();
        const QJsonObject value = answer.value("result").toObject();
        EXPECT_FALSE(value.contains("refs")) << "no argument changed";
        return fromJson(value.value("value"));
    };
    const auto list = result(project::GetProjectList, {bob, 0}).objectAs<Recordset>();
    ASSERT_NE(list, nullptr);
    // The same list is asked for in the usual way to check that plain arguments lead to the same
    // call.
    EXPECT_EQ(list->recordCount(), projectCount(bob));
    EXPECT_EQ(result(project::ValidateProjectName, {bob, QStringLiteral("a name nobody took")}),
              Variant(true));
}

// The id comes back as it was sent, whatever its form.
TEST_F(NetworkTest, TheIdIsEchoedAsSent)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // The body is put together as text because a QJsonDocument would rewrite the ids: 1.50 would
    // go out as 1.5 and the escaped letter would lose its escape.
    const QByteArray params = typedJson(bob);
    // These forms change if they are read as values and written again: the first has more digits
    // than a double keeps, the second ends in a zero, the third holds escapes and the last is a
    // negative zero.
    for (const QByteArray &id : {QByteArray("12345678901234567890"), QByteArray("1.50"),
                                 QByteArray(R"("a\u00e9\"")"), QByteArray("-0")}) {
        SCOPED_TRACE(id.toStdString());
        int status = 0;
        // The id comes last in the request, after the parameters and the method, so it must be
        // found wherever it stands.
        const QByteArray answer = postForText(
            server.port(),
            (R"({"params":[)" + params +
             R"(],"method":"W2MPDMProject.CProject.GetProjectList","jsonrpc":"2.0","id":)" + id + "}")
                .toStdString(),
            &status);
        // The raw bytes are compared, since parsing the answer would hide a difference in how the
        // id is written.
        EXPECT_TRUE(answer.startsWith(R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{"value":)"))
            << answer.left(200).toStdString();
    }
}

TEST_F(NetworkTest, AnUnreachableServerIsNamedInTheError)
{
    // The address is read while the server still runs, because the error has to name it after the
    // server has been killed.
    const QString address = server.address();
    server.kill();
    suite::RpcClientSettings settings;
    settings.address = address;
    // A short limit keeps the test quick in case the connection attempt is not refused at once.
    settings.connectTimeout = std::chrono::milliseconds(500);
    suite::RpcClient client(settings);
    Arguments args{QStringLiteral("x")};
    try {
        client.call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), args);
        // Reached only if the call returns, which would otherwise let the test pass without a
        // single check.
        ADD_FAILURE() << "a call to a stopped server succeeded";
    } catch (const AutomationError &failure) {
        // The exception is caught by hand because its description is checked as well as its
        // number.
        EXPECT_EQ(failure.number(), projectserver::errors::ServerUnreachable);
        EXPECT_TRUE(failure.description().contains(address)) << failure.description().toStdString();
    }
}

TEST_F(NetworkTest, TerminateStopsCleanly)
{
    // The result 0 stands for a clean stop, which the restore tests also require before they touch
    // the database.
    EXPECT_EQ(server.terminate(), 0);
}

} // namespace
