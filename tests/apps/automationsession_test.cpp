/*
 * Feeds JSON request lines to an AutomationSession and compares its answers, with the Probe class
 * below playing the object being called. The fixture registers Probe as Test.Probe and creates two
 * of them, named p and q, before each test. Requests within a test share one session, so a Total
 * set by one line is seen by the next. Whether two names mean the same object is asked of the
 * session itself, with its "is" request. Two parameterised suites run one body over tables of
 * argument forms and of lines that must be refused.
 */
#include "automation/conversions.h"
#include "automation/registry.h"
#include "jsonlines.h"
#include "pdm-automation/automationsession.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace automation;
using automationhost::AutomationSession;

namespace {

// A class whose members exercise every way of calling: a default property, a property put by
// reference, methods that echo, fail, make objects and write back arguments passed by reference.
class Probe : public Dispatchable<Probe>
{
public:
    // The lambda builds the table once, at the first call, and every Probe shares it. The handlers
    // therefore keep no state of their own and work on the instance passed as self.
    static const MemberTable<Probe> &members()
    {
        static const MemberTable<Probe> table = [] {
            MemberTable<Probe> t;
            // The put converts with CLng, so an Integer 7 or the text "12" reads back as a Long,
            // and text that is no number raises before total is changed. As the default member,
            // Total is what a request without "member" reaches.
            t.property(
                 QStringLiteral("Total"), [](Probe &self, Arguments &) { return Variant(self.total); },
                 [](Probe &self, Arguments &, const Variant &value) { self.total = CLng(value); })
                .defaultMember(QStringLiteral("Total"));
            // The empty handler stands where Total has its plain put, so Partner can be set by
            // putref alone. The Variant is stored as it comes, without conversion, which keeps the
            // object's identity.
            t.property(
                QStringLiteral("Partner"), [](Probe &self, Arguments &) { return self.partner; }, {},
                [](Probe &self, Arguments &, const Variant &value) { self.partner = value; });
            // The two numbers are the least and the greatest count of arguments. Returning the
            // argument untouched lets a test see which kind the session decoded it to.
            t.method(QStringLiteral("Echo"), 1, 1, [](Probe &, Arguments &args) { return args.at(0); });
            // Add(amount, [byref doubled]) adds to Total and writes twice the amount back.
            t.method(QStringLiteral("Add"), 1, 2, [](Probe &self, Arguments &args) {
                // The amount is read before anything is written, so an argument that does not
                // convert leaves total as it was.
                const qint32 amount = CLng(args.at(0));
                self.total += amount;
                // The second argument may be left out, so its presence is checked before the
                // write. With total 0 and the arguments 5 and a by-reference 0, total becomes 5
                // and the second argument 10.
                if (args.size() > 1)
                    args[1] = amount * 2;
                return Variant(self.total);
            });
            t.method(QStringLiteral("Swap"), 2, 2, [](Probe &, Arguments &args) {
                // Exchanges whole values, so a place that held text can end up holding an object.
                // This is how the tests get an object out through a by-reference argument.
                std::swap(args[0], args[1]);
                return Variant();
            });
            // The new Probe starts with total 0 and no partner. The returned Variant is its first
            // owner, so the object lives on only if something stores that result.
            t.method(QStringLiteral("Spawn"), 0, 0,
                     [](Probe &, Arguments &) { return Variant(std::make_shared<Probe>()); });
            // The return type is spelled out because the body only throws: it would be deduced as
            // void, which does not fit a handler that returns a Variant.
            t.method(QStringLiteral("Fail"), 0, 0, [](Probe &, Arguments &) -> Variant {
                throw AutomationError(-2147220991, QStringLiteral("The import failed"),
                                      QStringLiteral("Probe.Fail"));
            });
            return t;
        }();
        return table;
    }

    // The tests expect this name as "class" in answers that hold an object, and as the "source" of
    // errors such as an unknown member.
    QString typeName() const override { return QStringLiteral("Probe"); }

    // Being a 32-bit integer, it is answered as a Long, whatever kind of number was put.
    qint32 total = 0;
    // Starts as Nothing, an object value without an object, so reading Partner before any putref
    // gives no object to store.
    Variant partner = Variant::nothing();
};

// Gives every test a fresh session in which p and q are two separate Probes, both with total 0.
// The helpers differ in how much they check: expectAnswer() the whole answer, result() only that
// the call succeeded, ask() nothing.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ids are words, so they cannot be confused with the numbers used as ids in the tests,
        // which also serve to name results stored without "as".
        expectAnswer(R"({"id":"setup-p","create":"Test.Probe","as":"p"})",
                     R"({"id":"setup-p","result":{"type":"Object","class":"Probe","ref":"p"}})");
        expectAnswer(R"({"id":"setup-q","create":"Test.Probe","as":"q"})",
                     R"({"id":"setup-q","result":{"type":"Object","class":"Probe","ref":"q"}})");
    }

    // Returns the parsed answer unchecked, for tests that look at a few of its members or expect
    // an error.
    QJsonObject ask(const char *request) { return parseObject(session.handleLine(request)); }

    // The leading :: is needed: this member hides the free function of the same name, and without
    // it the call would look for a member with three parameters.
    void expectAnswer(const char *request, const char *expected)
    {
        ::expectAnswer(session, request, expected);
    }

    // The result of a call that must succeed.
    QJsonValue result(const char *request)
    {
        const QJsonObject answer = ask(request);
        // The check does not end the test. After an error answer the value returned below is
        // undefined, so a comparison made with it fails as well.
        EXPECT_FALSE(answer.contains(QStringLiteral("error"))) << request;
        return answer.value(QStringLiteral("result"));
    }

    void expectSame(const char *first, const char *second, bool same)
    {
        // The names are pasted in without escaping, so they must be plain text. For "back" and "q"
        // the request is {"id":"is","is":["back","q"]}. Its answer is a Boolean, which is not
        // stored, so asking adds no name to the session.
        const QByteArray request = QByteArray(R"({"id":"is","is":[")") + first + R"(",")" + second + R"("]})";
        EXPECT_EQ(result(request.constData()), scalarOf(same ? "true" : "false")) << request.toStdString();
    }

    // Takes the JSON word itself, "true" or "false", and wraps it in the typed form in which a
    // session answers a Boolean.
    static QJsonValue scalarOf(const char *boolean)
    {
        return parseObject(QByteArray(R"({"type":"Boolean","value":)") + boolean + "}");
    }

    // Declared before session, so the class is registered before the session exists and stays so
    // until the session is destroyed.
    ScopedFactory probeClass{QStringLiteral("Test.Probe"), [] { return std::make_shared<Probe>(); }};
    AutomationSession session;
};

TEST_F(SessionTest, CreateStoresTheObjectUnderItsName)
{
    // Without "as" the object is stored under "$" followed by the request's id: id 1 gives $1 and
    // id "a7" gives $a7.
    expectAnswer(R"({"id":1,"create":"Test.Probe"})",
                 R"({"id":1,"result":{"type":"Object","class":"Probe","ref":"$1"}})");
    // The class name is written in small letters here, so the lookup must ignore case.
    expectAnswer(R"({"id":"a7","create":"test.probe"})",
                 R"({"id":"a7","result":{"type":"Object","class":"Probe","ref":"$a7"}})");
    // Two creates must give two objects. Asking $1 against itself shows that "is" can also answer
    // true, so the false means something.
    expectSame("$1", "$a7", false);
    expectSame("$1", "$1", true);
    // No member is named, so the put and the get below both go to Total, the default member.
    expectAnswer(R"({"id":2,"put":"$1","value":4})", R"({"id":2,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":3,"get":"$1"})", R"({"id":3,"result":{"type":"Long","value":4}})");
}

TEST_F(SessionTest, CreateOfAnUnknownProgIdAnswersTheRegistryError)
{
    const QJsonObject answer = ask(R"({"id":1,"create":"No.Such.Class","as":"x"})");
    EXPECT_EQ(answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("number")),
              QJsonValue(error::CannotCreateObject));
    EXPECT_FALSE(answer.contains(QStringLiteral("result")));
    // A create that failed must not leave its name behind. Releasing x shows this, since a name
    // that is not stored is refused.
    EXPECT_EQ(ask(R"({"id":2,"release":"x"})").value(QStringLiteral("error"))[QStringLiteral("number")],
              QJsonValue(error::InvalidProcedureCall));
}

TEST_F(SessionTest, PropertiesAreReadAndWrittenByNameOrDefault)
{
    // The member is written in capitals and must still be found. The Integer 7 comes back as a
    // Long because Total converts what it is given.
    expectAnswer(R"({"id":1,"put":"p","member":"TOTAL","value":{"type":"Integer","value":7}})",
                 R"({"id":1,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":2,"get":"p","member":"Total"})", R"({"id":2,"result":{"type":"Long","value":7}})");
    // Add works on the total just put, so 7 + 3 answers 10.
    expectAnswer(R"({"id":3,"call":"p","member":"Add","args":[3]})",
                 R"({"id":3,"result":{"type":"Long","value":10}})");
    // Text put to the default member is converted on the way in: "12" is read back below as the
    // Long 12. An empty "args" counts as no arguments.
    expectAnswer(R"({"id":4,"put":"p","value":"12"})", R"({"id":4,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":5,"get":"p","args":[]})", R"({"id":5,"result":{"type":"Long","value":12}})");
}

TEST_F(SessionTest, PutRefStoresTheObjectItself)
{
    expectAnswer(R"({"id":1,"putref":"p","member":"Partner","value":{"ref":"q"}})",
                 R"({"id":1,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":2,"get":"p","member":"Partner","as":"back"})",
                 R"({"id":2,"result":{"type":"Object","class":"Probe","ref":"back"}})");
    // Partner must give back q itself and not a copy of it. The comparison with p guards against
    // an "is" that answers true for any two Probes.
    expectSame("back", "q", true);
    expectSame("back", "p", false);

    expectAnswer(R"({"id":3,"putref":"p","member":"Partner","value":{"type":"Nothing"}})",
                 R"({"id":3,"result":{"type":"Empty"}})");
    // Nothing is not an object to store, so the name "gone" is never made although "as" asks for
    // it, and the get that follows must fail.
    expectAnswer(R"({"id":4,"get":"p","member":"Partner","as":"gone"})",
                 R"({"id":4,"result":{"type":"Nothing"}})");
    EXPECT_TRUE(ask(R"({"id":5,"get":"gone"})").contains(QStringLiteral("error")));
}

TEST_F(SessionTest, ObjectResultsAreStoredUnderAsOrTheId)
{
    // With "as" the new object takes that name; the next call leaves it out and gets $2 from its
    // id. Each Spawn makes a new Probe, so the two names must differ.
    expectAnswer(R"({"id":1,"call":"p","member":"Spawn","as":"child"})",
                 R"({"id":1,"result":{"type":"Object","class":"Probe","ref":"child"}})");
    expectAnswer(R"({"id":2,"call":"p","member":"Spawn"})",
                 R"({"id":2,"result":{"type":"Object","class":"Probe","ref":"$2"}})");
    expectSame("child", "$2", false);

    // A name is reused by the next result stored under it.
    expectAnswer(R"({"id":3,"call":"p","member":"Echo","args":[{"ref":"q"}],"as":"child"})",
                 R"({"id":3,"result":{"type":"Object","class":"Probe","ref":"child"}})");
    // Echo returned q, so "child" now means q and no longer the Probe spawned first.
    expectSame("child", "q", true);
    // Scalar results are not stored.
    expectAnswer(R"({"id":4,"get":"p","member":"Total","as":"total"})",
                 R"({"id":4,"result":{"type":"Long","value":0}})");
    EXPECT_TRUE(ask(R"({"id":5,"release":"total"})").contains(QStringLiteral("error")));
}

// A Vector that holds itself, the conversation that once stopped the host's fuzz target (which
// counted such objects as leaked), is answered like any other.
TEST_F(SessionTest, AVectorMayHoldItself)
{
    expectAnswer(R"({"id":1,"create":"Platform.Vector","as":"v"})",
                 R"({"id":1,"result":{"type":"Object","class":"Vector","ref":"v"}})");
    // Item counts from 1. This Integer 3 becomes item 1 and the Vector itself item 2; the putref
    // then replaces item 1 with the Vector too. Both items are then the Vector, Count is still 2,
    // and Item(2) must be the same object as v.
    result(R"({"id":2,"call":"v","member":"Add","args":[{"type":"Integer","value":3}]})");
    result(R"({"id":3,"call":"v","member":"Add","args":[{"byref":{"ref":"v"}}]})");
    expectAnswer(R"({"id":4,"putref":"v","member":"Item","args":[1],"value":{"ref":"v"}})",
                 R"({"id":4,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":5,"get":"v","member":"Count"})", R"({"id":5,"result":{"type":"Long","value":2}})");
    result(R"({"id":6,"get":"v","member":"Item","args":[2],"as":"inner"})");
    expectSame("inner", "v", true);
}

TEST_F(SessionTest, ReleaseDropsOnlyTheName)
{
    // Echo hands p back, so one object now has two names. Releasing the name p must leave the
    // object reachable as alias, which the put and get of its Total show.
    expectAnswer(R"({"id":1,"call":"p","member":"Echo","args":[{"ref":"p"}],"as":"alias"})",
                 R"({"id":1,"result":{"type":"Object","class":"Probe","ref":"alias"}})");
    expectAnswer(R"({"id":2,"release":"p"})", R"({"id":2,"result":{"type":"Empty"}})");
    EXPECT_EQ(ask(R"({"id":3,"get":"p"})")[QStringLiteral("error")][QStringLiteral("number")],
              QJsonValue(error::InvalidProcedureCall));
    expectAnswer(R"({"id":4,"put":"alias","value":2})", R"({"id":4,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":5,"get":"alias"})", R"({"id":5,"result":{"type":"Long","value":2}})");
    // Releasing a name a second time is an error and is not passed over in silence.
    EXPECT_EQ(ask(R"({"id":6,"release":"p"})")[QStringLiteral("error")][QStringLiteral("number")],
              QJsonValue(error::InvalidProcedureCall));
}

// One argument and what it must turn into. Both are fragments of JSON that the test pastes into a
// request and into the expected answer.
struct ArgumentCase
{
    // Pasted between the brackets of "args" as it stands, so a string brings its own quotes.
    const char *argument;
    // The whole typed value expected as "result".
    const char *decoded;
};

// GoogleTest finds this by the namespace of its argument, so it has to stand beside ArgumentCase.
// Without it a failing case would be shown as raw bytes instead of its JSON.
void PrintTo(const ArgumentCase &testCase, std::ostream *out)
{
    *out << testCase.argument;
}

// Adds the parameter to SessionTest, so each case runs in a session of its own that already has p
// and q.
class ArgumentTest : public SessionTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

// Echo answers the argument as the callee received it.
TEST_P(ArgumentTest, ShortAndTypedFormsGiveTheirKind)
{
    // For the argument 5 the request ends in "args":[5]} and the expected result is
    // {"type":"Long","value":5}. The id is 1 in each case, which is why the cases with an object
    // expect it back under the name $1.
    const QByteArray request =
        QByteArray(R"({"id":1,"call":"p","member":"Echo","args":[)") + GetParam().argument + "]}";
    const QByteArray expected = QByteArray(R"({"id":1,"result":)") + GetParam().decoded + "}";
    expectAnswer(request.constData(), expected.constData());
}

// A short form leaves the kind to the session. Whole numbers that fit 32 bits become a Long, also
// when written as 5.0; -2147483648 is the smallest of them, and 2147483648, one past the largest,
// becomes a Double. JSON null becomes Null, which is neither Empty nor Nothing.
INSTANTIATE_TEST_SUITE_P(
    Short, ArgumentTest,
    ::testing::Values(ArgumentCase{R"("text")", R"({"type":"String","value":"text"})"},
                      ArgumentCase{R"("")", R"({"type":"String","value":""})"},
                      ArgumentCase{"5", R"({"type":"Long","value":5})"},
                      ArgumentCase{"-2147483648", R"({"type":"Long","value":-2147483648})"},
                      ArgumentCase{"5.0", R"({"type":"Long","value":5})"},
                      ArgumentCase{"2.5", R"({"type":"Double","value":2.5})"},
                      ArgumentCase{"2147483648", R"({"type":"Double","value":2147483648})"},
                      ArgumentCase{"1e300", R"({"type":"Double","value":1e300})"},
                      ArgumentCase{"true", R"({"type":"Boolean","value":true})"},
                      ArgumentCase{"false", R"({"type":"Boolean","value":false})"},
                      ArgumentCase{"null", R"({"type":"Null"})"},
                      ArgumentCase{R"({"ref":"q"})", R"({"type":"Object","class":"Probe","ref":"$1"})"}));

// A typed form fixes the kind: a 5 marked Double stays a Double, where the bare 5 would be a Long.
// The Single is 0.5 because binary holds it exactly, so it comes back unchanged. The Date keeps
// its milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Typed, ArgumentTest,
    ::testing::Values(ArgumentCase{R"({"type":"Empty"})", R"({"type":"Empty"})"},
                      ArgumentCase{R"({"type":"Nothing"})", R"({"type":"Nothing"})"},
                      ArgumentCase{R"({"type":"Integer","value":5})", R"({"type":"Integer","value":5})"},
                      ArgumentCase{R"({"type":"Double","value":5})", R"({"type":"Double","value":5})"},
                      ArgumentCase{R"({"type":"Single","value":0.5})", R"({"type":"Single","value":0.5})"},
                      ArgumentCase{R"({"type":"String","value":"5"})", R"({"type":"String","value":"5"})"},
                      ArgumentCase{R"({"type":"Date","value":"2024-03-01T10:20:30.005"})",
                                   R"({"type":"Date","value":"2024-03-01T10:20:30.005"})"},
                      ArgumentCase{R"({"type":"Object","class":"Probe","ref":"q"})",
                                   R"({"type":"Object","class":"Probe","ref":"$1"})"}));

// The cases above see only the class and the new name of an object, so this checks that both ways
// of writing a reference hand over q itself.
TEST_F(SessionTest, ObjectArgumentsAreTheStoredObjects)
{
    result(R"({"id":1,"call":"p","member":"Echo","args":[{"ref":"q"}],"as":"echoed"})");
    result(R"({"id":2,"call":"p","member":"Echo","args":[{"type":"Object","ref":"q"}],"as":"typed"})");
    expectSame("echoed", "q", true);
    expectSame("typed", "q", true);
}

TEST_F(SessionTest, ByReferenceArgumentsComeBackInRefs)
{
    // "refs" has a place for each argument, null for one passed by value. Here the total becomes 5
    // and twice the amount, 10, comes back. The next calls add 1 each, giving 6 and 7. The last
    // passes its second argument by value, so what Add writes there is not reported.
    expectAnswer(R"({"id":1,"call":"p","member":"Add","args":[5,{"byref":0}]})",
                 R"({"id":1,"result":{"type":"Long","value":5},"refs":[null,{"type":"Long","value":10}]})");
    // Passing by reference a value the callee leaves alone reports it unchanged.
    expectAnswer(R"({"id":2,"call":"p","member":"Add","args":[{"byref":{"type":"Integer","value":1}}]})",
                 R"({"id":2,"result":{"type":"Long","value":6},"refs":[{"type":"Integer","value":1}]})");
    // Without by-reference arguments there is no "refs".
    expectAnswer(R"({"id":3,"call":"p","member":"Add","args":[1,0]})",
                 R"({"id":3,"result":{"type":"Long","value":7}})");
}

TEST_F(SessionTest, ObjectsLeftInByReferenceArgumentsAreStored)
{
    // Swap leaves the text in the first place and the object in the second. An object that comes
    // back this way needs a name too, and gets one made from the request's id, $7.1.
    expectAnswer(
        R"({"id":7,"call":"p","member":"Swap","args":[{"byref":{"ref":"q"}},{"byref":"text"}]})",
        R"({"id":7,"result":{"type":"Empty"},)"
        R"("refs":[{"type":"String","value":"text"},{"type":"Object","class":"Probe","ref":"$7.1"}]})");
    expectSame("$7.1", "q", true);

    // The first argument is passed by value, so the object Swap puts there is dropped: its place
    // in "refs" is null and only the text is reported.
    expectAnswer(R"({"id":8,"call":"p","member":"Swap","args":["kept",{"byref":{"ref":"p"}}]})",
                 R"({"id":8,"result":{"type":"Empty"},"refs":[null,{"type":"String","value":"kept"}]})");
}

TEST_F(SessionTest, CalleeErrorsAreAnsweredAndTheSessionGoesOn)
{
    // The cases run in order on one session. They cover an error thrown by the method, a member
    // that does not exist, a put to a method, one argument too many and a value that cannot be
    // converted. The last has an empty source, where the others name the Probe.
    const struct
    {
        const char *request;
        const char *answer;
    } cases[] = {
        {R"({"id":1,"call":"p","member":"Fail"})",
         R"({"id":1,"error":{"number":-2147220991,"description":"The import failed",)"
         R"("source":"Probe.Fail"}})"},
        {R"({"id":2,"call":"p","member":"Launch"})",
         R"({"id":2,"error":{"number":438,"description":"Object doesn't support this property or method",)"
         R"("source":"Probe"}})"},
        {R"({"id":3,"put":"p","member":"Echo","value":1})",
         R"({"id":3,"error":{"number":438,"description":"Object doesn't support this property or method",)"
         R"("source":"Probe"}})"},
        {R"({"id":4,"call":"p","member":"Echo","args":[1,2]})",
         R"({"id":4,"error":{"number":450,)"
         R"("description":"Wrong number of arguments or invalid property assignment","source":"Probe"}})"},
        {R"({"id":5,"put":"p","value":"many"})",
         R"({"id":5,"error":{"number":13,"description":"Type mismatch","source":""}})"},
    };
    for (const auto &testCase : cases)
        expectAnswer(testCase.request, testCase.answer);
    // None of the five failures may have changed Total, so adding 2 to it answers 2.
    expectAnswer(R"({"id":6,"call":"p","member":"Add","args":[2]})",
                 R"({"id":6,"result":{"type":"Long","value":2}})");
}

// The lines scripts read: members in the order of their names, ids and values as Qt writes them.
TEST_F(SessionTest, AnswersKeepTheirBytes)
{
    // The lines are compared as text, since parsing would hide a change in the order of members.
    // The order of the cases matters: the first adds 5, which the later gets read. The long id,
    // 12345678901234567, is odd and above 2^53, so a double could not hold it; it must come back
    // digit for digit.
    const struct
    {
        const char *request;
        const char *answer;
    } cases[] = {
        {R"({"id":1,"call":"p","member":"Add","args":[5,{"byref":0}]})",
         R"({"id":1,"refs":[null,{"type":"Long","value":10}],"result":{"type":"Long","value":5}})"},
        {R"({"id":"f\"1","call":"p","member":"Fail"})",
         R"({"error":{"description":"The import failed","number":-2147220991,"source":"Probe.Fail"},"id":"f\"1"})"},
        {R"({"id":2.5e0,"get":"p"})", R"({"id":2.5,"result":{"type":"Long","value":5}})"},
        {R"({"id":12345678901234567,"get":"p"})",
         R"({"id":12345678901234567,"result":{"type":"Long","value":5}})"},
        {"[1]",
         R"({"error":{"description":"The request is not a JSON object","number":5,"source":"pdm-automation"},)"
         R"("id":null})"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(session.handleLine(testCase.request).toStdString(), testCase.answer) << testCase.request;
}

// A line the session must refuse, with the id its answer still has to carry.
struct MalformedCase
{
    // The complete line as handed to the session, unlike the fragment in ArgumentCase.
    const char *line;
    // The id the answer must carry, as JSON.
    const char *id;
};

// The quotes make the empty line visible in the name of a failing case.
void PrintTo(const MalformedCase &testCase, std::ostream *out)
{
    *out << '\'' << testCase.line << '\'';
}

class MalformedLineTest : public SessionTest, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedLineTest, AnswersInvalidCallAndGoesOn)
{
    const QJsonObject answer = ask(GetParam().line);
    // The expected id is wrapped in an object to be parsed, so "null" gives a JSON null. An answer
    // that left the id out would give undefined, which is not equal to it.
    EXPECT_EQ(answer.value(QStringLiteral("id")),
              parseObject(QByteArray(R"({"id":)") + GetParam().id + "}")[QStringLiteral("id")]);
    const QJsonObject failure = answer.value(QStringLiteral("error")).toObject();
    EXPECT_EQ(failure.value(QStringLiteral("number")), QJsonValue(error::InvalidProcedureCall));
    // The wording is left open; there only has to be one.
    EXPECT_FALSE(failure.value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_FALSE(answer.contains(QStringLiteral("result")));

    // Nothing was called and the session still answers.
    expectAnswer(R"({"id":"after","get":"p"})", R"({"id":"after","result":{"type":"Long","value":0}})");
    // Total was still 0 above, so no Add in a refused line took effect. This checks that the names
    // p and q still lead to two different objects.
    expectSame("p", "q", false);
}

// No id can be taken from these lines, so the answer carries null. The unclosed object has an id
// in its text, but it never parses. The last three parse but have no id, or one that is neither a
// number nor a string.
INSTANTIATE_TEST_SUITE_P(Unreadable, MalformedLineTest,
                         ::testing::Values(MalformedCase{"", "null"},
                                           MalformedCase{"create Test.Probe", "null"},
                                           MalformedCase{R"({"id":1,"get":"p")", "null"},
                                           MalformedCase{"[1]", "null"}, MalformedCase{"5", "null"},
                                           MalformedCase{R"({"get":"p"})", "null"},
                                           MalformedCase{R"({"id":true,"get":"p"})", "null"},
                                           MalformedCase{R"({"id":[1],"get":"p"})", "null"}));

// The id is readable here and must come back. A request needs exactly one known verb, and a key
// the verb does not take is refused, so the misspelt "memebr" cannot pass as a get of the default
// member. Names must be stored ones and not empty, a put needs a value that is not by reference,
// and "is" takes exactly two names.
INSTANTIATE_TEST_SUITE_P(
    Verbs, MalformedLineTest,
    ::testing::Values(MalformedCase{R"({"id":1})", "1"}, MalformedCase{R"({"id":1,"invoke":"p"})", "1"},
                      MalformedCase{R"({"id":1,"get":"p","call":"p"})", "1"},
                      MalformedCase{R"({"id":1,"get":"p","memebr":"Total"})", "1"},
                      MalformedCase{R"({"id":1,"create":"Test.Probe","member":"Total"})", "1"},
                      MalformedCase{R"({"id":1,"create":""})", "1"},
                      MalformedCase{R"({"id":1,"create":5})", "1"},
                      MalformedCase{R"({"id":1,"create":"Test.Probe","as":""})", "1"},
                      MalformedCase{R"({"id":"x","get":"nobody"})", R"("x")"},
                      MalformedCase{R"({"id":1,"get":"p","member":5})", "1"},
                      MalformedCase{R"({"id":1,"call":"p","member":"Add","args":5})", "1"},
                      MalformedCase{R"({"id":1,"put":"p"})", "1"},
                      MalformedCase{R"({"id":1,"put":"p","value":{"byref":1}})", "1"},
                      MalformedCase{R"({"id":1,"is":["p"]})", "1"},
                      MalformedCase{R"({"id":1,"is":"p"})", "1"},
                      MalformedCase{R"({"id":1,"is":["p","nobody"]})", "1"},
                      MalformedCase{R"({"id":1,"release":["p"]})", "1"}));

// Each line has one argument that cannot be decoded: a bare array, an object saying nothing, a
// reference to no stored name, a by-reference mixed with other keys or nested in another, or 70000
// as a 16-bit Integer. The call must be refused before the method runs.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MalformedLineTest,
    ::testing::Values(
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[[1]]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"ref":"nobody"}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"ref":5}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"byref":1,"ref":"q"}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"byref":{"byref":1}}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"type":"Integer","value":70000}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Add","args":[{"type":"Object"}]})", "1"},
        MalformedCase{R"({"id":1,"call":"p","member":"Echo",)"
                      R"("args":[{"type":"Object","class":"Vector","items":[]}]})",
                      "1"}));

} // namespace
