/*
 * Plays a calling program inside the test's own process: requests are built as JSON objects,
 * passed as text lines to an AutomationSession, and the answer lines are parsed again. The session
 * keeps objects under the names given with "as", so a test is a chain in which later requests
 * refer to names set by earlier ones. Behind the session, an EmbeddedLogin on a new database in a
 * temporary folder supplies the projects and base data. The login must exist before the first
 * request is sent, and the tests count on the three demo projects that the database starts with.
 */
#include "component.h"
#include "host/embeddedlogin.h"
#include "pdm-automation/automationsession.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"
#include "testsupport.h"

#include "suite/languagesetting.h"
#include "suite/suiteclasses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using automationhost::AutomationSession;

namespace {

// A calling program's session against the embedded server on a fresh database with its demo
// data, through the automation host's protocol.
class EmbeddedScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suite::registerSuiteClasses();
        R2OZAVurevuv::registerComponentClasses();
    }

    // The folder is checked first because the database path lies in it, and the language is set
    // before the login. The tests compare Chinese warnings literally, so they depend on "chs"
    // being the host language.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        suite::LanguageSetting::setHostLanguage(QStringLiteral("chs"));
        R2OZAVurevuv::MMTS::ResetLocalStrings();
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
        login = std::make_unique<host::EmbeddedLogin>(data.filePath(QStringLiteral("projects.sqlite")));
    }

    void TearDown() override
    {
        // The login ends here while the temporary folder still exists; the folder goes only with
        // the fixture.
        login.reset();
        suite::LanguageSetting::setHostLanguage(QString());
        R2OZAVurevuv::MMTS::ResetLocalStrings();
    }

    // Sends one request (the id is added) and answers the answer object.
    QJsonObject ask(QJsonObject request)
    {
        // The counter is raised before use, so the first request of each test has id 1. The
        // request is a copy, which leaves the caller's object unchanged.
        request.insert(QStringLiteral("id"), ++lastId);
        const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
        return QJsonDocument::fromJson(session.handleLine(line)).object();
    }

    // The value of a successful call's result.
    QJsonValue value(const QJsonObject &request)
    {
        // An error is a non-fatal failure: the test goes on with an undefined value, which toInt()
        // turns into 0 and toString() into an empty string. Requests sent through ask() alone are
        // not checked here, so their failure shows only in a later checked answer.
        const QJsonObject answer = ask(request);
        EXPECT_FALSE(answer.contains(QStringLiteral("error")))
            << QJsonDocument(request).toJson().toStdString() << QJsonDocument(answer).toJson().toStdString();
        return answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // With `as`, the session stores the resulting object under that name for later requests;
    // nullptr leaves the key out.
    QJsonObject call(const char *object, const char *member, QJsonArray args = {}, const char *as = nullptr)
    {
        QJsonObject request{{QStringLiteral("call"), QString::fromUtf8(object)},
                            {QStringLiteral("member"), QString::fromUtf8(member)},
                            {QStringLiteral("args"), args}};
        if (as)
            request.insert(QStringLiteral("as"), QString::fromUtf8(as));
        return request;
    }

    QJsonObject get(const char *object, const char *member, QJsonArray args = {}, const char *as = nullptr)
    {
        QJsonObject request = call(object, member, args, as);
        // Both kinds of request differ only in the key that holds the object's name, so
        // {"call":"rows",...} becomes {"get":"rows",...}; take() also removes the old key.
        request.insert(QStringLiteral("get"), request.take(QStringLiteral("call")));
        return request;
    }

    void create(const char *progId, const char *as)
    {
        ask({{QStringLiteral("create"), QString::fromUtf8(progId)},
             {QStringLiteral("as"), QString::fromUtf8(as)}});
    }

    // `args` are the property's own arguments and `assigned` is the new value: put("d", "Value",
    // {"FInterID"}, 7) sets the entry FInterID of d to 7.
    void put(const char *object, const char *member, QJsonArray args, const QJsonValue &assigned)
    {
        ask({{QStringLiteral("put"), QString::fromUtf8(object)},
             {QStringLiteral("member"), QString::fromUtf8(member)},
             {QStringLiteral("args"), args},
             {QStringLiteral("value"), assigned}});
    }

    // Needs a project object stored as "p". Each call binds "list" to the newly fetched list,
    // which a test may go on using.
    qint32 projectCount()
    {
        ask(call("p", "GetProjectList", {}, "list"));
        return value(get("list", "RecordCount")).toInt();
    }

    // Passes the object stored under the name; a plain string would arrive as text.
    static QJsonValue ref(const char *name)
    {
        return QJsonObject{{QStringLiteral("ref"), QString::fromUtf8(name)}};
    }
    // Marks an argument whose value after the call is to come back in the answer's "refs".
    static QJsonValue byref(const QJsonValue &argument)
    {
        return QJsonObject{{QStringLiteral("byref"), argument}};
    }

    // Declared before the login so that it is destroyed after it, even when TearDown has not reset
    // the login.
    QTemporaryDir data;
    std::unique_ptr<host::EmbeddedLogin> login;
    AutomationSession session;
    int lastId = 0;
};

TEST_F(EmbeddedScriptTest, APackageHoldingOnlyAnIdGetsThatExamplesStoredRows)
{
    create("R2OZAVurevuv.CProject", "p");
    EXPECT_EQ(projectCount(), 3);
    ask(call("list", "MoveFirst"));
    ask(get("list", "Fields", {"FInterID"}, "idField"));
    const int firstId = value(get("idField", "Value")).toInt();
    ASSERT_GT(firstId, 0);

    // The dictionary gets the id and nothing else, so the rows found in the field map afterwards
    // cannot come from the package itself.
    create("Platform.Dictionary", "d");
    put("d", "Value", {"FInterID"}, firstId);
    EXPECT_EQ(value(call("p", "SetPackage", {ref("d")})), QJsonValue(true));
    ask(get("p", "FieldMap", {}, "fm"));
    ask(call("fm", "GetPackage", {}, "rows"));
    EXPECT_GT(value(get("rows", "Count")).toInt(), 10);
    ask(get("rows", "Item", {1}, "row"));
    EXPECT_FALSE(value(get("row", "Value", {"FKey"})).toString().isEmpty());

    EXPECT_EQ(value(call("p", "LoadProject", {firstId})), QJsonValue(true));
    EXPECT_EQ(value(get("p", "ProjectName")), QJsonValue(QStringLiteral("物料导入-标准件")));
    EXPECT_EQ(value(get("p", "ProjectTypeName")), QJsonValue(QStringLiteral("物料")));
}

TEST_F(EmbeddedScriptTest, ProjectsAreSavedLoadedAndDeleted)
{
    create("R2OZAVurevuv.CProject", "p");
    ask(call("p", "ClearProject"));
    put("p", "ProjectName", {}, QStringLiteral("新建 BOM 方案"));
    put("p", "ProjectType", {}, 1);
    const int savedId = value(call("p", "SaveProject")).toInt();
    // The demo projects hold the ids 1 to 3, so a new one must lie above them.
    EXPECT_GT(savedId, 3);
    EXPECT_EQ(value(get("p", "FInterID")), QJsonValue(savedId));
    EXPECT_EQ(projectCount(), 4);

    // A second object loads the project, so the values compared come from the database and not
    // from what was put into p.
    create("R2OZAVurevuv.CProject", "q");
    EXPECT_EQ(value(call("q", "LoadProject", {savedId})), QJsonValue(true));
    EXPECT_EQ(value(get("q", "ProjectName")), QJsonValue(QStringLiteral("新建 BOM 方案")));
    EXPECT_EQ(value(get("q", "ProjectType")), QJsonValue(1));

    EXPECT_EQ(value(call("q", "DeleteProject", {savedId})), QJsonValue(true));
    // A missing project is answered with false and not with an error, which value() would report
    // as a failure.
    EXPECT_EQ(value(call("q", "DeleteProject", {savedId})), QJsonValue(false));
    EXPECT_EQ(value(call("q", "LoadProject", {savedId})), QJsonValue(false));
    EXPECT_EQ(projectCount(), 3);
}

TEST_F(EmbeddedScriptTest, NamesAreRefusedForEachReasonWithItsMessage)
{
    struct Refusal
    {
        QString name;
        int errType;
        QString warning;
    };
    // Each name breaks one rule only: 251 characters is one above the limit of 250, and the last
    // name belongs to a demo project.
    const QList<Refusal> refusals = {
        {QStringLiteral("O'Neil"), 4, QStringLiteral("方案名称不能包含单引号，请修改方案名称!")},
        {QString(251, u'名'), 1, QStringLiteral("方案名称不能超过250个字，请修改方案名称!")},
        {QString(), 3, QStringLiteral("方案名称不能为空，请修改方案名称!")},
        {QStringLiteral("物料导入-标准件"), 2, QStringLiteral("已存在相同的方案名称，请修改方案名称!")},
    };
    create("R2OZAVurevuv.CProject", "p");
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.errType);
        const QJsonObject answer =
            ask(call("p", "ValidateProjectName", {refusal.name, byref(QJsonValue::Null), byref(QString())}));
        EXPECT_EQ(answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("value")),
                  QJsonValue(false));
        // "refs" follows the argument positions: 0 is the name, 1 the error type and 2 the
        // warning.
        const QJsonArray refs = answer.value(QStringLiteral("refs")).toArray();
        EXPECT_EQ(refs.at(1).toObject().value(QStringLiteral("value")), QJsonValue(refusal.errType));
        EXPECT_EQ(refs.at(2).toObject().value(QStringLiteral("value")), QJsonValue(refusal.warning));
    }
    // The two output arguments may be left out.
    EXPECT_EQ(value(call("p", "ValidateProjectName", {QStringLiteral("全新的方案")})), QJsonValue(true));
}

TEST_F(EmbeddedScriptTest, BaseDataLookupsAreAnsweredFromTheCache)
{
    create("R2OZAVurevuv.CSubmessage", "s");
    ask(call("s", "SetDsnString", {R2OZAVurevuv::MMTS::GetPropsString()}));
    ask(call("s", "GetUOMData", {}, "first"));
    put("first", "Filter", {}, QStringLiteral("FNumber = 'PCS'"));
    ask(call("s", "GetUOMData", {}, "second"));
    // Both names must stand for one recordset, which shows that the second request was answered
    // from the cache. The count above 1 then checks that the filter set through "first" is no
    // longer in force after the second request.
    EXPECT_EQ(value({{QStringLiteral("is"), QJsonArray{"first", "second"}}}), QJsonValue(true));
    EXPECT_GT(value(get("second", "RecordCount")).toInt(), 1);

    ask(call("s", "GetSubmessageData", {0}, "all"));
    put("all", "Filter", {}, QStringLiteral("FTypeID = 210 AND FNumber = 'ZH'"));
    EXPECT_EQ(value(get("all", "RecordCount")), QJsonValue(1));
}

} // namespace
