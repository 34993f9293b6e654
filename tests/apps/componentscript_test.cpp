/*
 * Plays a calling program's script against an AutomationSession, one JSON request at a time, and
 * compares each answer. A fake server object stands in for the project server and answers
 * GetFieldMap with two prepared rows. Results named with "as" stay in the session and are used by
 * later requests, so the order of the steps matters. The script ends by checking that a project
 * and its clone share one row vector and that the server was asked once.
 */
#include "component.h"
#include "contract/projectserver.h"
#include "jsonlines.h"
#include "pdm-automation/automationsession.h"
#include "platform/modRBLogMsg.h"
#include "scriptedobject.h"
#include "testsupport.h"

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"

#include <QJsonDocument>

using namespace automation;
using automationhost::AutomationSession;

namespace {

// A script a calling program would send: a project is created, printed, filled from a package,
// packaged again and cloned, with the field-map rows shared by reference throughout.
class ComponentScriptTest : public ::testing::Test
{
protected:
    // Both registrations serve the whole suite, so they run once before its first test.
    static void SetUpTestSuite()
    {
        suite::registerSuiteClasses();
        R2OZAVurevuv::registerComponentClasses();
    }

    void SetUp() override
    {
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
        // The property store is a single instance for the process, so what is published here
        // outlives the fixture unless TearDown clears it.
        suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                       QStringLiteral("Language=chs"));
        // Two rows, each with just its FKey, are enough to recognise the field map later by its
        // count.
        auto stored = Vector::create();
        for (const char *key : {"FNumber", "FName"}) {
            auto row = Dictionary::create();
            row->setValue(projectserver::row::FKey, key);
            stored->add(row);
        }
        server.answer(projectserver::project::GetFieldMap, Variant(stored));
    }

    void TearDown() override
    {
        suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
    }

    // The leading :: is needed: inside the class the plain name would find this method and not the
    // helper from the test support.
    void expectAnswer(const char *request, const char *expected)
    {
        ::expectAnswer(session, request, expected);
    }

    // Declared before the session, so it is constructed first and destroyed after the session has
    // gone.
    FakeObject server{projectserver::ProjectProgId, QStringLiteral("CProject")};
    AutomationSession session;
};

TEST_F(ComponentScriptTest, ProjectPackagesAndClonesShareTheirRows)
{
    expectAnswer(R"({"id":1,"create":"R2OZAVurevuv.CProject","as":"p"})",
                 R"({"id":1,"result":{"type":"Object","class":"CProject","ref":"p"}})");
    // The values of a new project: the type is -1, the id 0 and the texts are empty.
    expectAnswer(
        R"({"id":2,"call":"p","member":"ToString"})",
        R"({"id":2,"result":{"type":"String","value":"FInterID=0,ProjectName=,Description=,ProjectType=-1,TemplatePath=,Source="}})");
    expectAnswer(R"({"id":3,"create":"Platform.Dictionary","as":"d"})",
                 R"({"id":3,"result":{"type":"Object","class":"Dictionary","ref":"d"}})");
    expectAnswer(R"({"id":4,"put":"d","member":"Value","args":["FInterID"],"value":9})",
                 R"({"id":4,"result":{"type":"Empty"}})");
    expectAnswer(R"({"id":5,"put":"d","member":"Value","args":["ProjectName"],"value":"齿轮 BOM"})",
                 R"({"id":5,"result":{"type":"Empty"}})");
    // The dictionary is passed by reference, so the answer lists it again under "refs". Its name
    // "$6.0" matches request 6 and argument 0.
    expectAnswer(
        R"({"id":6,"call":"p","member":"SetPackage","args":[{"byref":{"ref":"d"}}]})",
        R"({"id":6,"result":{"type":"Boolean","value":true},"refs":[{"type":"Object","class":"Dictionary","ref":"$6.0"}]})");
    // Without a member the object's default value is read: the 9 that request 4 put under FInterID
    // and SetPackage took over.
    expectAnswer(R"({"id":7,"get":"p"})", R"({"id":7,"result":{"type":"Long","value":9}})");
    expectAnswer(R"({"id":8,"call":"p","member":"GetPackage","as":"pk"})",
                 R"({"id":8,"result":{"type":"Object","class":"Dictionary","ref":"pk"}})");
    // The dictionary given to SetPackage had no FieldMap, yet the package has one; its 2 rows are
    // those of the fake server.
    expectAnswer(R"({"id":9,"get":"pk","member":"Value","args":["FieldMap"],"as":"rows"})",
                 R"({"id":9,"result":{"type":"Object","class":"Vector","ref":"rows"}})");
    expectAnswer(R"({"id":10,"get":"rows","member":"Count"})",
                 R"({"id":10,"result":{"type":"Long","value":2}})");
    expectAnswer(R"({"id":11,"call":"p","member":"Clone","as":"c"})",
                 R"({"id":11,"result":{"type":"Object","class":"CProject","ref":"c"}})");
    expectAnswer(R"({"id":12,"get":"c","member":"ProjectName"})",
                 R"({"id":12,"result":{"type":"String","value":"齿轮 BOM"}})");
    expectAnswer(R"({"id":13,"get":"c","member":"FieldMap","as":"cfm"})",
                 R"({"id":13,"result":{"type":"Object","class":"CFieldMap","ref":"cfm"}})");
    // The clone's rows are reached through its CFieldMap, the original's through the package, so
    // the next step compares two separate paths.
    expectAnswer(R"({"id":14,"call":"cfm","member":"GetPackage","as":"crows"})",
                 R"({"id":14,"result":{"type":"Object","class":"Vector","ref":"crows"}})");
    // "is" compares identity and not content: a copied vector with equal rows would give false.
    expectAnswer(R"({"id":15,"is":["rows","crows"]})",
                 R"({"id":15,"result":{"type":"Boolean","value":true}})");
    // Sharing stops at the rows; the clone itself is another object.
    expectAnswer(R"({"id":16,"is":["p","c"]})", R"({"id":16,"result":{"type":"Boolean","value":false}})");
    // One call in the whole script: neither the second package nor the clone asked the server
    // again.
    EXPECT_EQ(server.calledMembers(), QStringList{projectserver::project::GetFieldMap});
}

} // namespace
