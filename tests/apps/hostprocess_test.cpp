/*
 * Runs the automation host as a separate process and checks what it writes, line for line.
 * script() pairs each request with its expected answer; the test sends all requests at once,
 * closes the input, waits for the host to end and then compares the output in the same order. The
 * steps share the objects stored in the host, so each depends on those before it, and inserting or
 * moving one can change later answers. A second test covers the refusal of an unknown command line
 * option.
 */
#include "jsonlines.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

namespace {

struct Step
{
    // One input line without its line feed, which the test adds. It is raw text because one step
    // sends a line that is not JSON.
    QByteArray request;
    // The whole answer; for an error without "description" only the number, source and id count.
    QByteArray answer;
};

// Lets an expected error leave its description open: for {"number":5,"source":"pdm-automation"}
// the description is taken out of the actual error before comparing. If the answer holds no error
// at all, an empty one is inserted, which still differs from the expected object, so the step
// fails as it should.
QJsonObject comparable(QJsonObject answer, const QJsonObject &expected)
{
    const QString error = QStringLiteral("error");
    if (expected.contains(error) &&
        !expected.value(error).toObject().contains(QStringLiteral("description"))) {
        QJsonObject failure = answer.value(error).toObject();
        failure.remove(QStringLiteral("description"));
        answer.insert(error, failure);
    }
    return answer;
}

// The answer to a request that yields no value, such as Append, a put or a release.
QByteArray empty(int id)
{
    return QStringLiteral(R"({"id":%1,"result":{"type":"Empty"}})").arg(id).toUtf8();
}

// `result` is JSON text and goes in unquoted. It is filled in last, so a percent sign within it
// would not be taken for a placeholder.
QByteArray answerWith(int id, const char *result)
{
    return QStringLiteral(R"({"id":%1,"result":%2})").arg(id).arg(QString::fromUtf8(result)).toUtf8();
}

// A recordset is built, filtered and sorted field by field, then dictionaries and vectors carry
// objects by reference; every answer is checked in order.
std::vector<Step> script()
{
    // The fields are appended before Open, as ADO requires for a recordset built by hand. The name
    // "fields" stays valid afterwards and is used again from step 16 on.
    std::vector<Step> steps = {
        {R"({"id":1,"create":"ADODB.Recordset","as":"rs"})",
         answerWith(1, R"({"type":"Object","class":"Recordset","ref":"rs"})")},
        {R"({"id":2,"get":"rs","member":"Fields","as":"fields"})",
         answerWith(2, R"({"type":"Object","class":"Fields","ref":"fields"})")},
        {R"({"id":3,"call":"fields","member":"Append","args":["FNumber",202,50]})", empty(3)},
        {R"({"id":4,"call":"fields","member":"Append","args":["FQty",3]})", empty(4)},
        {R"({"id":5,"call":"fields","member":"Append","args":["FPrice",5]})", empty(5)},
        {R"({"id":6,"call":"rs","member":"Open"})", empty(6)},
    };
    // The records are deliberately out of order by number, so that the sort has something to do.
    // All values are text to be pasted into the requests.
    const struct
    {
        const char *number;
        const char *quantity;
        const char *price;
    } records[] = {{"M-03", "4", "1.5"}, {"M-01", "9", "0.25"}, {"M-02", "1", "2"}, {"M-04", "6", "10"}};
    // Each record takes five steps (AddNew, three fields, Update), so the four records use the ids
    // 100 to 119, clear of the fixed ids up to 59. They are sent between 6 and 7: answers follow
    // the order of the input, not of the ids.
    int id = 100;
    for (const auto &record : records) {
        steps.push_back(
            {QStringLiteral(R"({"id":%1,"call":"rs","member":"AddNew"})").arg(id).toUtf8(), empty(id)});
        ++id;
        // Only the number gets quotes, which makes it a JSON string; quantity and price stay JSON
        // numbers.
        const std::pair<QString, QString> values[] = {
            {"FNumber", QStringLiteral("\"%1\"").arg(record.number)},
            {"FQty", record.quantity},
            {"FPrice", record.price}};
        for (const auto &[field, value] : values) {
            // Without "member" the request goes to the object's default member, as in
            // rs("FNumber") = "M-03". The two-argument arg() fills %2 and %3 in one pass, so
            // neither text is searched for placeholders.
            steps.push_back({QStringLiteral(R"({"id":%1,"put":"rs","args":["%2"],"value":%3})")
                                 .arg(id)
                                 .arg(field, value)
                                 .toUtf8(),
                             empty(id)});
            ++id;
        }
        steps.push_back(
            {QStringLiteral(R"({"id":%1,"call":"rs","member":"Update"})").arg(id).toUtf8(), empty(id)});
        ++id;
    }
    // The filter FQty > 2 drops M-02, whose quantity is 1, and leaves three records, sorted as
    // M-04, M-03, M-01. "number" is fetched once and follows the current record, so it reads these
    // in turn; "price" gives 1.5 at M-03. The third MoveNext reaches EOF. Filter 0 brings back all
    // four records and puts the cursor on M-04, as the sort stays. MoveLast then stands on M-01
    // with quantity 9, read through "$27", the name the host makes from the request id when "as"
    // is absent.
    const std::vector<Step> rest = {
        {R"({"id":7,"get":"rs","member":"RecordCount"})", answerWith(7, R"({"type":"Long","value":4})")},
        {R"({"id":8,"put":"rs","member":"Filter","value":"FQty > 2"})", empty(8)},
        {R"({"id":9,"get":"rs","member":"RecordCount"})", answerWith(9, R"({"type":"Long","value":3})")},
        {R"({"id":10,"put":"rs","member":"Sort","value":"FNumber DESC"})", empty(10)},
        {R"({"id":11,"call":"rs","member":"MoveFirst"})", empty(11)},
        {R"({"id":12,"get":"rs","member":"Fields","args":["FNumber"],"as":"number"})",
         answerWith(12, R"({"type":"Object","class":"Field","ref":"number"})")},
        {R"({"id":13,"get":"number","member":"Value"})",
         answerWith(13, R"({"type":"String","value":"M-04"})")},
        {R"({"id":14,"call":"rs","member":"MoveNext"})", empty(14)},
        {R"({"id":15,"get":"number"})", answerWith(15, R"({"type":"String","value":"M-03"})")},
        {R"({"id":16,"get":"fields","args":["FPrice"],"as":"price"})",
         answerWith(16, R"({"type":"Object","class":"Field","ref":"price"})")},
        {R"({"id":17,"get":"price"})", answerWith(17, R"({"type":"Double","value":1.5})")},
        {R"({"id":18,"call":"rs","member":"MoveNext"})", empty(18)},
        {R"({"id":19,"get":"number"})", answerWith(19, R"({"type":"String","value":"M-01"})")},
        {R"({"id":20,"call":"rs","member":"MoveNext"})", empty(20)},
        {R"({"id":21,"get":"rs","member":"EOF"})", answerWith(21, R"({"type":"Boolean","value":true})")},
        {R"({"id":22,"get":"rs","member":"Filter"})",
         answerWith(22, R"({"type":"String","value":"FQty > 2"})")},
        {R"({"id":23,"put":"rs","member":"Filter","value":0})", empty(23)},
        {R"({"id":24,"get":"rs","member":"RecordCount"})", answerWith(24, R"({"type":"Long","value":4})")},
        {R"({"id":25,"get":"number"})", answerWith(25, R"({"type":"String","value":"M-04"})")},
        {R"({"id":26,"call":"rs","member":"MoveLast"})", empty(26)},
        {R"({"id":27,"get":"fields","args":["FQty"]})",
         answerWith(27, R"({"type":"Object","class":"Field","ref":"$27"})")},
        {R"({"id":28,"get":"$27"})", answerWith(28, R"({"type":"Long","value":9})")},
        {R"({"id":29,"call":"rs","member":"Launch"})",
         R"({"id":29,"error":{"number":438,"description":"Object doesn't support this property or method",)"
         R"("source":"Recordset"}})"},
        {R"(this line is no request)", R"({"id":null,"error":{"number":5,"source":"pdm-automation"}})"},

        {R"({"id":40,"create":"Platform.Dictionary","as":"d"})",
         answerWith(40, R"({"type":"Object","class":"Dictionary","ref":"d"})")},
        {R"({"id":41,"create":"Platform.Vector","as":"v"})",
         answerWith(41, R"({"type":"Object","class":"Vector","ref":"v"})")},
        {R"({"id":42,"call":"v","member":"Add","args":["first"]})", empty(42)},
        {R"({"id":43,"call":"v","member":"Add","args":[{"type":"Integer","value":2}]})", empty(43)},
        {R"({"id":44,"put":"d","member":"Value","args":["name"],"value":"pump"})", empty(44)},
        {R"({"id":45,"putref":"d","member":"Value","args":["rows"],"value":{"ref":"v"}})", empty(45)},
        {R"({"id":46,"putref":"d","args":["source"],"value":{"type":"Object","ref":"rs"}})", empty(46)},
        {R"({"id":47,"get":"d","args":["rows"],"as":"back"})",
         answerWith(47, R"({"type":"Object","class":"Vector","ref":"back"})")},
        {R"({"id":48,"is":["back","v"]})", answerWith(48, R"({"type":"Boolean","value":true})")},
        {R"({"id":49,"is":["back","d"]})", answerWith(49, R"({"type":"Boolean","value":false})")},
        {R"({"id":50,"get":"back","member":"Count"})", answerWith(50, R"({"type":"Long","value":2})")},
        {R"({"id":51,"get":"back","args":[2]})", answerWith(51, R"({"type":"Integer","value":2})")},
        {R"({"id":52,"get":"d","args":["name"]})", answerWith(52, R"({"type":"String","value":"pump"})")},
        {R"({"id":53,"get":"d","member":"Key","args":[2]})",
         answerWith(53, R"({"type":"String","value":"rows"})")},
        {R"({"id":54,"get":"d","args":["source"],"as":"rs2"})",
         answerWith(54, R"({"type":"Object","class":"Recordset","ref":"rs2"})")},
        {R"({"id":55,"is":["rs2","rs"]})", answerWith(55, R"({"type":"Boolean","value":true})")},
        {R"({"id":56,"get":"rs2","member":"RecordCount"})", answerWith(56, R"({"type":"Long","value":4})")},
        {R"({"id":57,"release":"back"})", empty(57)},
        {R"({"id":58,"get":"back","member":"Count"})",
         R"({"id":58,"error":{"number":5,"description":"No object is stored under the name \"back\"",)"
         R"("source":"pdm-automation"}})"},
        {R"({"id":59,"get":"v","member":"Count"})", answerWith(59, R"({"type":"Long","value":2})")},
    };
    // These steps must come after the records, whose counts and order they check. In steps 40 to
    // 59, positions count from 1, and "is" shows that containers hand back the stored object
    // itself. Releasing "back" removes only that name: the vector is still reachable as "v" with
    // its two entries.
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

TEST(HostProcessTest, AnswersAScriptLineByLine)
{
    const std::vector<Step> steps = script();
    QByteArray input;
    for (const Step &step : steps)
        input += step.request + '\n';

    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString database = data.filePath(QStringLiteral("projects.sqlite"));
    QProcess host;
    host.start(QStringLiteral(PDM_AUTOMATION_EXECUTABLE), {QStringLiteral("--embedded"), database});
    ASSERT_TRUE(host.waitForStarted()) << host.errorString().toStdString();
    // The host reads until its input ends, so the channel must be closed after the write, or the
    // wait below would run into its limit.
    host.write(input);
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(30000)) << host.errorString().toStdString();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    const QByteArray output = host.readAllStandardOutput();
    ASSERT_TRUE(output.endsWith('\n')) << output.toStdString();
    // The final line feed is cut off first, since split() would otherwise add an empty last
    // element: "a\nb\n" must give two lines.
    const QList<QByteArray> lines = output.chopped(1).split('\n');
    // Fatal on purpose, as the loop reads one line per step and would run past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), qsizetype(steps.size())) << host.readAllStandardError().toStdString();
    for (size_t i = 0; i < steps.size(); ++i) {
        // Both sides are compared as parsed objects, so key order and spacing do not matter.
        const QJsonObject expected = parseObject(steps[i].answer);
        EXPECT_EQ(comparable(parseObject(lines.at(qsizetype(i))), expected), expected)
            << "request: " << steps[i].request.toStdString()
            << "\nanswer:  " << lines.at(qsizetype(i)).toStdString();
    }
    // The file did not exist before the run, so it shows that the host used the path given with
    // --embedded.
    EXPECT_TRUE(QFileInfo::exists(database));
}

TEST(HostProcessTest, RefusesUnknownOptions)
{
    QProcess host;
    host.start(QStringLiteral(PDM_AUTOMATION_EXECUTABLE), {QStringLiteral("--bogus")});
    // The input is left open here, so the host has to end by itself because of the option and not
    // because its input ran out.
    ASSERT_TRUE(host.waitForFinished(30000));
    // The code 2 sets a refused command line apart from the 0 of a completed session.
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_TRUE(host.readAllStandardError().contains("unknown option \"--bogus\""));
}

} // namespace
