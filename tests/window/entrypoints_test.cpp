/*
 * Checks how a caller opens the project window and what it gets back, through CMain and through
 * the window itself. Opening blocks in a modal loop, so whatever must happen inside it is
 * scheduled or handed to runModal beforehand. The result is the id of the project current at
 * closing, or 0 when there is none.
 */
#include "window/CMain.h"
#include "windowfixture.h"

using namespace automation;
using R2OZAVurevuv::CMain;
using R2OZAVurevuv::frmPDMProject;

namespace {

using EntryPointsTest = WindowTest;

TEST_F(EntryPointsTest, ShowAnswersEmpty)
{
    CMain main;
    closeModalSoon();
    EXPECT_TRUE(main.call(QStringLiteral("Show")).isEmpty());
}

struct SelectCase
{
    const char *name;
    Arguments args;
    qint32 expected;
};

// An id that is unknown, zero or negative selects nothing, so the answer is 0 and not the id
// passed in.
TEST_F(EntryPointsTest, SelectProjectAnswersTheProjectCurrentAtClose)
{
    const QList<SelectCase> cases = {
        {"no argument", {}, 0},     {"an existing id", {2}, 2}, {"another existing id", {5}, 5},
        {"an unknown id", {99}, 0}, {"zero", {0}, 0},           {"negative", {-3}, 0},
    };
    // One CMain serves all cases, so a selection must not carry over: 99 after 5 has to answer 0.
    CMain main;
    for (const SelectCase &c : cases) {
        SCOPED_TRACE(c.name);
        closeModalSoon();
        EXPECT_EQ(main.call(QStringLiteral("SelectProject"), c.args), Variant(c.expected));
    }
}

TEST_F(EntryPointsTest, ADoubleClickInClientModeClosesWithTheCurrentProject)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    window.call(QStringLiteral("InitClientMode"), {true, 0});
    // The timer fires once ShowModal runs its event loop. Sending the signals before it would act
    // on a window not yet shown.
    QTimer::singleShot(0, &window, [&window] {
        window.tvwProjectName->nodeClicked(QStringLiteral("5 PDM"));
        // The click makes project 5 current, and the double click then closes the window, which
        // lets ShowModal return.
        window.tvwProjectName->nodeDoubleClicked(QStringLiteral("5 PDM"));
    });
    window.ShowModal();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.call(QStringLiteral("GetProjectID")), Variant(qint32(5)));
}

TEST_F(EntryPointsTest, OutsideClientModeADoubleClickDoesNothing)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&window] {
        window.tvwProjectName->nodeDoubleClicked(QStringLiteral("PDM"));
        EXPECT_TRUE(window.isVisible());
    });
}

TEST_F(EntryPointsTest, ClientModeKeepsOnlyPositiveIds)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    window.InitClientMode(true, 5);
    // Zero and negative ids are ignored and do not clear the choice, so 5 remains after both
    // calls.
    window.InitClientMode(true, 0);
    EXPECT_EQ(window.GetProjectID(), 5);
    window.InitClientMode(true, -1);
    EXPECT_EQ(window.GetProjectID(), 5);
}

} // namespace

namespace {

TEST_F(EntryPointsTest, ClosingReleasesAHeldFunctionLock)
{
    auto script = std::make_shared<ScriptedObject::Script>();
    script->typeName = QStringLiteral("Login");
    // The answer is filed under the lower-case member name, while the recorded call keeps the
    // spelling CommitTask.
    script->answers.insert(QStringLiteral("committask"), [](Arguments &) { return Variant(true); });
    suite::SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"),
                                                   Variant(std::make_shared<ScriptedObject>(script)));
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    // The number is put in by hand, so no lock is taken here and the release at closing is the
    // single call the login sees.
    runModal(window, [&window] { window.put(QStringLiteral("m_ITaskID"), 7); });
    ASSERT_EQ(script->calls.size(), 1);
    EXPECT_EQ(script->calls.first().member, QStringLiteral("CommitTask"));
    // The held number is passed to CommitTask, and m_ITaskID then goes back to 0.
    EXPECT_EQ(script->calls.first().args, Arguments({qint32(7)}));
    EXPECT_EQ(window.m_ITaskID, 0);
}

} // namespace
