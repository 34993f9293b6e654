/*
 * Pins down the JSON-RPC envelope between client and server from both ends. The writers are
 * compared byte by byte with fixed texts, and the request reader is run over well-formed and
 * malformed bodies. The answer reader is fed fixed texts as well as what the writers produce,
 * which shows that values, changed arguments and errors survive the way there and back. Malformed
 * requests are thrown as RpcFailure; unusable answers are thrown as UnreadableAnswer, apart from
 * the automation errors an answer carries.
 */
#include "automation/jsonreader.h"
#include "contract/rpcenvelope.h"
#include "contract/rpcprotocol.h"
#include "testsupport.h"

#include <gmock/gmock.h>

using namespace automation;
namespace rpc = projectserver::rpc;

namespace {

const QString loadProject = QStringLiteral("W2MPDMProject.CProject.LoadProject");

// The bytes that clients, servers and the tests of both have always sent and compared.
TEST(RpcEnvelopeTest, RequestsAndAnswersKeepTheirBytes)
{
    // Between these two lists index 0 is equal and indexes 1 and 2 differ, so a result that
    // reports changes must name 1 and 2 and leave out 0.
    const Arguments before{QStringLiteral("Session={x}"), qint32(3), Variant()};
    const Arguments after{QStringLiteral("Session={x}"), qint32(4), QStringLiteral("neu")};
    const AutomationError failed(-2147220991, QStringLiteral("Das \"Projekt\" fehlt"),
                                 QStringLiteral("W2MPDMProject.CProject"));
    // The members of each object are expected in alphabetical order. An answer's id is handed over
    // as JSON text and written as it is: 12 stays a number and "a" keeps its quotes. With equal
    // argument lists the result has no refs member at all.
    const struct
    {
        const char *what;
        QByteArray written;
        QByteArray expected;
    } cases[] = {
        {"request", rpc::writeRequest(7, loadProject, before),
         R"({"id":7,"jsonrpc":"2.0","method":"W2MPDMProject.CProject.LoadProject","params":)"
         R"([{"type":"String","value":"Session={x}"},{"type":"Long","value":3},{"type":"Empty"}]})"},
        {"request without arguments", rpc::writeRequest(1, u"Session.Logout", {}),
         R"({"id":1,"jsonrpc":"2.0","method":"Session.Logout","params":[]})"},
        {"result", rpc::writeResult("12", true, before, before),
         R"({"id":12,"jsonrpc":"2.0","result":{"value":{"type":"Boolean","value":true}}})"},
        {"result with changed arguments", rpc::writeResult(R"("a")", Variant(), before, after),
         R"({"id":"a","jsonrpc":"2.0","result":{"refs":[{"index":1,"value":{"type":"Long","value":4}},)"
         R"({"index":2,"value":{"type":"String","value":"neu"}}],"value":{"type":"Empty"}}})"},
        {"error", rpc::writeError("5", rpc::RpcFailure{rpc::CallFailed, failed}),
         R"({"error":{"code":-32000,"data":{"description":"Das \"Projekt\" fehlt","number":-2147220991,)"
         R"("source":"W2MPDMProject.CProject"},"message":"Das \"Projekt\" fehlt"},"id":5,"jsonrpc":"2.0"})"},
        {"refusal before the id",
         rpc::writeError(rpc::NullId, rpc::RpcFailure::invalidRequest(QStringLiteral("Nein"))),
         R"({"error":{"code":-32600,"data":{"description":"Nein","number":5,"source":"W2MPDMProject.Server"},)"
         R"("message":"Nein"},"id":null,"jsonrpc":"2.0"})"},
    };
    for (const auto &[what, written, expected] : cases) {
        SCOPED_TRACE(what);
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(written.toStdString(), expected.toStdString());
    }
}

struct RequestCase
{
    const char *what;
    QByteArray body;
    // 0 for a request that is read.
    int code;
    // Compared only when the request is refused; the cases that are read leave it empty.
    const char *description;
    // The id the answer repeats.
    QByteArray id;
};

// The test framework finds this overload by argument-dependent lookup and prints the short name in
// place of the raw bytes of the struct.
void PrintTo(const RequestCase &request, std::ostream *out)
{
    *out << request.what;
}

class RequestEnvelopeTest : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(RequestEnvelopeTest, IsReadOrRefusedWithTheIdSoFar)
{
    const RequestCase &expected = GetParam();
    const JsonReader reader(expected.body);
    // Declared outside the try block because the id read before a refusal is still needed after
    // it. readRequest fills this object step by step instead of returning one.
    rpc::Request request;
    try {
        rpc::readRequest(reader.root(), request);
        // Reached only if nothing was thrown, so a case that expects a refusal fails here with its
        // code.
        EXPECT_EQ(expected.code, 0) << "read";
        EXPECT_EQ(request.method, loadProject);
    } catch (const rpc::RpcFailure &failure) {
        EXPECT_EQ(failure.code, expected.code);
        // The automation error inside is the same for all refusals; only the code and the
        // description tell them apart.
        EXPECT_EQ(failure.error.number(), error::InvalidProcedureCall);
        EXPECT_EQ(failure.error.description(), QString::fromUtf8(expected.description));
        EXPECT_EQ(failure.error.source(), rpc::ServerSource);
    }
    // Holds for both outcomes. The id is compared as JSON text, so a text id keeps its quotes and
    // 1.5 is not rounded; it is null if the refusal came before a usable id was read.
    EXPECT_EQ(request.id.toByteArray(), expected.id);
}

// The expected ids show the order of the checks: the object and its id come first, so those
// refusals answer null, and version, method and params follow, so those answer 3. The first case
// puts the id last in the body, which shows that the order of members does not matter. Its params
// hold a bare 1 that is no typed value and still pass, because the envelope only asks for an
// array. Params of another kind have their own code, InvalidParams.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestEnvelopeTest,
    ::testing::Values(
        RequestCase{
            "a call",
            R"({"params":[1],"method":"W2MPDMProject.CProject.LoadProject","jsonrpc":"2.0","id":"q"})", 0, "",
            R"("q")"},
        RequestCase{"no params",
                    R"({"id":1.5,"jsonrpc":"2.0","method":"W2MPDMProject.CProject.LoadProject"})", 0, "",
                    "1.5"},
        RequestCase{"no object", "[1]", rpc::InvalidRequest, "A request must be one JSON object", "null"},
        RequestCase{"no id", R"({"jsonrpc":"2.0","method":"M"})", rpc::InvalidRequest,
                    R"(A request needs an "id" that is a number or a text)", "null"},
        RequestCase{"an id that is a list", R"({"id":[1],"jsonrpc":"2.0","method":"M"})", rpc::InvalidRequest,
                    R"(A request needs an "id" that is a number or a text)", "null"},
        RequestCase{"no version", R"({"id":3,"method":"M"})", rpc::InvalidRequest,
                    R"(A request must carry "jsonrpc": "2.0")", "3"},
        RequestCase{"another version", R"({"id":3,"jsonrpc":"1.0","method":"M"})", rpc::InvalidRequest,
                    R"(A request must carry "jsonrpc": "2.0")", "3"},
        RequestCase{"no method", R"({"id":3,"jsonrpc":"2.0"})", rpc::InvalidRequest,
                    R"(A request needs a "method" text)", "3"},
        RequestCase{"a method that is no text", R"({"id":3,"jsonrpc":"2.0","method":1})", rpc::InvalidRequest,
                    R"(A request needs a "method" text)", "3"},
        RequestCase{"the method twice", R"({"id":3,"jsonrpc":"2.0","method":"Session.Login","method":"M"})",
                    rpc::InvalidRequest, R"(A request names its "method" once)", "3"},
        RequestCase{"params that are no array", R"({"id":3,"jsonrpc":"2.0","method":"M","params":{}})",
                    rpc::InvalidParams, "The params of a call must be an array of typed values", "3"}));

TEST(RpcEnvelopeTest, ARequestGivesItsParamsAsTheyStand)
{
    const JsonReader withParams(
        R"({"id":1,"jsonrpc":"2.0","method":"M.N","params":[{"type":"Long","value":2},"x"]})");
    rpc::Request request;
    rpc::readRequest(withParams.root(), request);
    // Absent params are told apart from an empty array by isPresent, so the size is looked at only
    // after this check.
    ASSERT_TRUE(request.params.isPresent());
    EXPECT_EQ(request.params.size(), 2);
    // The text comes back exactly as sent, and "x" is not refused although it has no type.
    EXPECT_EQ(request.params.json(), QByteArrayView(R"([{"type":"Long","value":2},"x"])"));

    const JsonReader withoutParams(R"({"id":1,"jsonrpc":"2.0","method":"M.N"})");
    rpc::Request bare;
    rpc::readRequest(withoutParams.root(), bare);
    EXPECT_FALSE(bare.params.isPresent());
}

// What the client makes of an answer, as a line: its value, the automation error it raises
// again, or why it is no answer.
std::string outcomeOf(const QByteArray &answer)
{
    // The list is empty, so an answer's changed arguments would have no place to go; only the
    // value or the error matters here.
    Arguments args;
    try {
        return "value " + rpc::readAnswer(answer, args).debugString().toStdString();
    } catch (const AutomationError &raised) {
        // Description and source are filled in by one call, so a percent sign with a digit inside
        // the description is not taken for the next placeholder.
        return QStringLiteral("error %1 %2 / %3")
            .arg(raised.number())
            .arg(raised.description(), raised.source())
            .toStdString();
    } catch (const rpc::UnreadableAnswer &unreadable) {
        return "unreadable: " + unreadable.why.toStdString();
    }
}

TEST(RpcEnvelopeTest, AnswersGiveTheirValueTheirErrorOrWhyNot)
{
    const std::string noReply = "unreadable: answered no valid reply";
    // An answer counts as an error once its data has a number, even without an id or a code. A
    // number of 1.5 becomes 0 and absent texts become empty. Without a number there is no
    // automation error to raise, so the message is reported as a refusal.
    const struct
    {
        const char *what;
        QByteArray answer;
        std::string outcome;
    } cases[] = {
        {"a value", R"({"id":1,"jsonrpc":"2.0","result":{"value":{"type":"Long","value":9}}})",
         "value " + Variant(qint32(9)).debugString().toStdString()},
        {"an error",
         R"({"error":{"code":-32000,"data":{"description":"d","number":438,"source":"s"}},"id":1})",
         "error 438 d / s"},
        {"an error number that is no whole number", R"({"error":{"data":{"description":"d","number":1.5}}})",
         "error 0 d / "},
        {"an error without texts", R"({"error":{"data":{"number":7}}})", "error 7  / "},
        {"an error without a number", R"({"error":{"code":-32600,"message":"busy","data":{}}})",
         "unreadable: refused the call: busy"},
        {"no JSON", "<html>", noReply},
        {"no result", R"({"id":1,"jsonrpc":"2.0"})", noReply},
        {"a result that is no object", R"({"result":[1]})", noReply},
    };
    for (const auto &[what, answer, outcome] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(outcomeOf(answer), outcome);
    }
    // The reason comes from the typed reader (automation/jsonwire.h).
    EXPECT_THAT(outcomeOf(R"({"result":{"value":{"type":"Long","value":"x"}}})"),
                ::testing::StartsWith("unreadable: answered a value that cannot be read: "));
}

TEST(RpcEnvelopeTest, TheArgumentsAServerChangedComeBackIntoTheirPlaces)
{
    const Arguments before{QStringLiteral("Session={x}"), qint32(3), Variant()};
    const Arguments after{QStringLiteral("Session={x}"), qint32(4), QStringLiteral("neu")};
    // The client starts with its own copy of the arguments as sent. writeResult puts only indexes
    // 1 and 2 into the answer, and readAnswer writes them back, after which the list equals the
    // server's.
    Arguments args = before;
    EXPECT_EQ(rpc::readAnswer(rpc::writeResult("1", 2.5, before, after), args), Variant(2.5));
    EXPECT_EQ(args, after);

    // Indexes the caller has no argument for, or that are no whole numbers, are passed over.
    Arguments two{qint32(1), qint32(2)};
    const QByteArray stray =
        R"({"result":{"refs":[{"index":5,"value":{"type":"Long","value":0}},{"index":0.5,"value":{"type":"Long",)"
        R"("value":0}},{"index":-1,"value":{"type":"Long","value":0}},{"index":1,"value":{"type":"Null"}}],)"
        R"("value":{"type":"Empty"}}})";
    EXPECT_EQ(rpc::readAnswer(stray, two), Variant());
    // Of the four refs only index 1 fits, so the first argument stays 1 and the second turns from
    // 2 into null. The extra parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(two, (Arguments{qint32(1), Variant::null()}));
}

TEST(RpcEnvelopeTest, AnErrorAnswerRaisesTheSameErrorAgain)
{
    // The quotes and the line break have to be escaped in the JSON text and must come back as they
    // were.
    const AutomationError failure(-2147220991, QStringLiteral("Projekt \"A\"\n gesperrt"),
                                  QStringLiteral("W2MPDMProject.CProject"));
    Arguments args{qint32(1)};
    try {
        rpc::readAnswer(rpc::writeError("1", rpc::RpcFailure{rpc::CallFailed, failure}), args);
        // Without this line the test would pass when readAnswer returns normally, since the checks
        // stand in the catch block.
        ADD_FAILURE() << "no error raised";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), failure.number());
        EXPECT_EQ(raised.description(), failure.description());
        EXPECT_EQ(raised.source(), failure.source());
    }
    // An error answer leaves the caller's arguments as they were.
    EXPECT_EQ(args, Arguments{qint32(1)});
}

} // namespace
