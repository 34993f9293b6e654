/*
 * Checks the procedure log from both sides: the functions and the scope class that write to it,
 * and the project and lookup operations that use them. A fake log object hands out numbered
 * handles and records each start and end, from which the tests rebuild the list of closed scopes
 * with their flags. Flag 0 stands for a normal end and 1 for a failure, and a scope that is never
 * ended is missing from the list. The log is created and asked whether it is enabled once, and
 * that state lasts until ResetProcLog, so it is shared by the calls within a test.
 */
#include "componentfixture.h"
#include "gateway/CSubmessage.h"
#include "model/CProject.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"

#include <functional>

using namespace automation;
using namespace R2OZAVurevuv;
using namespace R2OZAVurevuv::modRBLogMsg;

namespace {

// A log object that records what the component writes and answers IsEnabled from a queue
// (True once the queue is empty).
class ProcedureLoggingTest : public ComponentTest
{
protected:
    ProcedureLoggingTest()
    {
        log.answer(QStringLiteral("IsEnabled"), [this](Arguments &) {
            return enabledAnswers.isEmpty() ? Variant(true) : enabledAnswers.takeFirst();
        });
        log.answer(QStringLiteral("LogStart"), [this](Arguments &args) {
            scopes.append(CStr(args.at(0)));
            // The handle is the position of the name in scopes counted from 1: the first scope
            // gets 1, the second 2. This keeps 0 free as the handle that means no scope was
            // opened.
            return Variant(qint32(scopes.size()));
        });
        log.answer(QStringLiteral("LogInfo"), Variant());
        log.answer(QStringLiteral("LogEnd"), [this](Arguments &args) {
            ends.append({CLng(args.at(0)), CLng(args.at(1))});
            return Variant();
        });
    }

    // "name:flag" for each closed scope, in the order they were closed.
    QStringList closedScopes() const
    {
        QStringList closed;
        for (const auto &[handle, flag] : ends)
            closed.append(scopes.value(handle - 1) + u':' + QString::number(flag));
        return closed;
    }

    FakeObject log{QStringLiteral("RBLogMsg.Log"), QStringLiteral("Log")};
    QList<Variant> enabledAnswers;
    QStringList scopes;
    QList<QPair<qint32, qint32>> ends;
};

TEST_F(ProcedureLoggingTest, ScopesAreOpenedAndClosedWithTheirFlags)
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.CProject.Clone"));
    EXPECT_EQ(hLog, 1);
    ProcLogInfo(hLog, QStringLiteral("FInterID=0"));
    EndProcLog(hLog, 1);
    EXPECT_EQ(closedScopes(), QStringList{QStringLiteral("R2OZAVurevuv.CProject.Clone:1")});
    // The lists of calls and of member names run in parallel, so the index of the first LogInfo
    // name also finds its arguments.
    const auto &info = log.calls().at(log.calledMembers().indexOf(QStringLiteral("LogInfo")));
    EXPECT_EQ(info.args, Arguments({hLog, QStringLiteral("FInterID=0")}));
    // Start, information and end all went through one log object, which is kept between the calls.
    EXPECT_EQ(log.instancesCreated(), 1);
}

// A procedure body that uses log scopes, and the scopes it ends, in order, as "name:flag"; a
// scope missing from the list was left open.
struct ScopeCase
{
    const char *name;
    QStringList ended;
    // Tells whether the body lets error 5 escape, in which case the loop must catch it.
    bool raises;
    std::function<void()> body;
};

[[noreturn]] void throwError()
{
    throw AutomationError(5, QStringLiteral("failed"));
}

// Opens a scope when it is destroyed: during unwinding when an exception passes it.
struct ScopeAtDestruction
{
    // The scope is constructed and destroyed while another exception is already in flight. It ends
    // normally, so its flag must be 0. Asking only whether any exception is active would give 1;
    // what counts is whether a new one began during the scope's life.
    ~ScopeAtDestruction() { ProcLogScope logScope(QStringLiteral("late")); }
};

TEST_F(ProcedureLoggingTest, ScopesEndByTheWayTheirBlockIsLeft)
{
    const QStringList none;
    const QList<ScopeCase> cases = {
        {"runs through", {QStringLiteral("a:0")}, false, [] { ProcLogScope logScope(QStringLiteral("a")); }},
        {"an exception passes",
         {QStringLiteral("a:1")},
         true,
         [] {
             ProcLogScope logScope(QStringLiteral("a"));
             throwError();
         }},
        {"an untrapping procedure runs through",
         {QStringLiteral("a:0")},
         false,
         [] { ProcLogScope logScope(QStringLiteral("a"), ProcLogScope::LeaveOpenOnError); }},
        {"an exception passes an untrapping procedure", none, true,
         [] {
             // With this option an exception leaves the scope without an end entry, while a normal
             // exit still closes it with 0.
             ProcLogScope logScope(QStringLiteral("a"), ProcLogScope::LeaveOpenOnError);
             throwError();
         }},
        {"left open", none, false, [] { ProcLogScope(QStringLiteral("a")).leaveOpen(); }},
        {"left open, then an exception passes", none, true,
         [] {
             ProcLogScope logScope(QStringLiteral("a"));
             // Gives up the end entry for good, so the exception that follows does not close the
             // scope either.
             logScope.leaveOpen();
             throwError();
         }},
        {"failed by its outcome, ended once",
         {QStringLiteral("a:1")},
         false,
         [] {
             ProcLogScope logScope(QStringLiteral("a"));
             logScope.fail();
             // The first outcome ends the scope and later ones are ignored, as is the destructor.
             // The list therefore holds a:1 once and no a:0.
             logScope.succeed();
         }},
        {"succeeded, then an exception passes",
         {QStringLiteral("a:0")},
         true,
         [] {
             ProcLogScope logScope(QStringLiteral("a"));
             // The scope is already closed with 0 here, so the exception that passes afterwards
             // cannot turn it into a failure.
             logScope.succeed();
             throwError();
         }},
        {"nested, the inner error caught in the outer",
         {QStringLiteral("inner:1"), QStringLiteral("outer:0")},
         false,
         [] {
             ProcLogScope outer(QStringLiteral("outer"));
             try {
                 ProcLogScope inner(QStringLiteral("inner"));
                 // The exception leaves the inner block only, so the inner scope closes with 1. It
                 // is caught before the outer block ends, and the outer scope closes with 0.
                 throwError();
             } catch (const AutomationError &) {
             }
         }},
        {"nested, one exception passes both",
         {QStringLiteral("inner:1"), QStringLiteral("outer:1")},
         true,
         [] {
             ProcLogScope outer(QStringLiteral("outer"));
             // Locals are destroyed in reverse order, so the inner scope is closed before the
             // outer one, both with 1.
             ProcLogScope inner(QStringLiteral("inner"));
             throwError();
         }},
        {"opened in a handler",
         {QStringLiteral("a:0")},
         false,
         [] {
             try {
                 throwError();
             } catch (const AutomationError &) {
                 // An exception that has reached its handler no longer counts as uncaught, so a
                 // scope opened here ends like one outside any error.
                 ProcLogScope logScope(QStringLiteral("a"));
             }
         }},
        {"opened while an exception unwinds",
         {QStringLiteral("late:0")},
         true,
         [] {
             // Constructed before the throw so that unwinding runs its destructor, which opens and
             // closes the scope named late.
             ScopeAtDestruction opensLate;
             throwError();
         }},
    };
    for (const ScopeCase &scopeCase : cases) {
        SCOPED_TRACE(scopeCase.name);
        // Handles are derived from the size of scopes, so both lists must be emptied together or
        // the handles of one case would point at names of another.
        scopes.clear();
        ends.clear();
        if (scopeCase.raises)
            EXPECT_AUTOMATION_ERROR(scopeCase.body(), 5);
        else
            scopeCase.body();
        // Several cases expect an empty list of closed scopes. This check makes sure that a scope
        // was opened at all and that the list is not empty merely because nothing was logged.
        EXPECT_FALSE(scopes.isEmpty());
        EXPECT_EQ(closedScopes(), scopeCase.ended);
    }
}

TEST_F(ProcedureLoggingTest, ScopeInformationGoesToItsHandle)
{
    ProcLogScope first(QStringLiteral("first"));
    ProcLogScope second(QStringLiteral("second"));
    // Two scopes are open, and the text must go to handle 2 of the second one and not to the scope
    // opened first.
    second.info(QStringLiteral("FInterID=3"));
    EXPECT_EQ(second.handle(), 2);
    const auto &info = log.calls().at(log.calledMembers().indexOf(QStringLiteral("LogInfo")));
    EXPECT_EQ(info.args, Arguments({2, QStringLiteral("FInterID=3")}));
}

TEST_F(ProcedureLoggingTest, ProjectOperationsLogTheirScopes)
{
    const auto project = CProject::create();
    project->FieldMap()->SetPackage(rows(1));
    project->Clone();
    EXPECT_FALSE(project->SetPackage(Variant::nothing()));
    project->setFieldMap(nullptr);
    EXPECT_TRUE(project->GetPackage().isNothing());

    // The order is that of closing, so Clone comes after the GetPackage and SetPackage it calls.
    // The last two entries are the refused package and the project without a field map: both
    // return normally but close their scopes with 1.
    EXPECT_EQ(closedScopes(), QStringList({
                                  QStringLiteral("R2OZAVurevuv.CProject.GetPackage:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.SetPackage:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.Clone:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.SetPackage:1"),
                                  QStringLiteral("R2OZAVurevuv.CProject.GetPackage:1"),
                              }));
}

TEST_F(ProcedureLoggingTest, CloneLeavesItsScopeOpenWhenAnErrorPasses)
{
    // The factory yields a null object in place of a dictionary, which makes GetPackage fail
    // without any server being involved.
    ScopedFactory noDictionaries(QStringLiteral("Platform.Dictionary"), [] { return ObjectPtr(); });
    const auto project = CProject::create();
    // GetPackage fails (no dictionary), so Clone hands Nothing to SetPackage, which fails too;
    // neither raises, so Clone still returns a project.
    EXPECT_TRUE(project->Clone());
    EXPECT_EQ(closedScopes(), QStringList({QStringLiteral("R2OZAVurevuv.CProject.GetPackage:1"),
                                           QStringLiteral("R2OZAVurevuv.CProject.SetPackage:1"),
                                           QStringLiteral("R2OZAVurevuv.CProject.Clone:0")}));
}

TEST_F(ProcedureLoggingTest, ServerCallsCloseTheirScopesByOutcome)
{
    namespace member = projectserver::project;
    const auto project = CProject::create();
    project->FieldMap()->SetPackage(rows(1));
    qint32 errType = 0;
    QString warning;

    server.answer(member::GetProjectList, Variant::nothing());
    server.answer(member::LoadProject, Variant::nothing());
    // An answer of 0 from SaveProject is logged as a failure, whereas False from DeleteProject
    // below is a valid answer and closes its scope with 0.
    server.answer(member::SaveProject, Variant(0));
    server.answer(member::DeleteProject, Variant(false));
    server.answer(member::ValidateProjectName, Variant(true));
    server.answer(member::SyncItemCustomField, Variant());
    project->GetProjectList();
    project->LoadProject(1);
    project->SaveProject();
    project->DeleteProject(1);
    project->ValidateProjectName(QStringLiteral("甲"), errType, warning);
    // The apostrophe is refused locally. A refused name is a regular result, so this scope also
    // ends with 0.
    project->ValidateProjectName(QStringLiteral("'"), errType, warning);
    project->SyncItemCustomField();
    server.fail(member::DeleteProject, 5);
    server.fail(member::ValidateProjectName, 5);
    server.fail(member::SyncItemCustomField, 5);
    project->DeleteProject(1);
    project->ValidateProjectName(QStringLiteral("甲"), errType, warning);
    // Unlike DeleteProject and ValidateProjectName, which handle the server error and close with
    // 1, this call passes the error on to its caller.
    EXPECT_AUTOMATION_ERROR(project->SyncItemCustomField(), 5);

    // LoadProject hands the Nothing it received to SetPackage, so one bad answer gives two entries
    // with flag 1. The failed SyncItemCustomField has no second entry because its scope stays
    // open.
    EXPECT_EQ(closedScopes(), QStringList({
                                  QStringLiteral("R2OZAVurevuv.CProject.GetProjectList:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.SetPackage:1"),
                                  QStringLiteral("R2OZAVurevuv.CProject.LoadProject:1"),
                                  QStringLiteral("R2OZAVurevuv.CProject.GetPackage:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.SaveProject:1"),
                                  QStringLiteral("R2OZAVurevuv.CProject.DeleteProject:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.ValidateProjectName:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.ValidateProjectName:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.SyncItemCustomField:0"),
                                  QStringLiteral("R2OZAVurevuv.CProject.DeleteProject:1"),
                                  QStringLiteral("R2OZAVurevuv.CProject.ValidateProjectName:1"),
                              }));
    // Shows that the missing end entry belongs to a scope that was started.
    EXPECT_EQ(scopes.last(), QStringLiteral("R2OZAVurevuv.CProject.SyncItemCustomField"));
}

TEST_F(ProcedureLoggingTest, AccountLookupsLogTheirScope)
{
    FakeObject lookups(projectserver::SubmessageProgId);
    CSubmessage submessage;
    lookups.answer(projectserver::submessage::GetAccountData, Variant::nothing());
    submessage.GetAccountData();
    lookups.fail(projectserver::submessage::GetAccountData, 5);
    submessage.GetAccountData();
    lookups.answer(projectserver::submessage::GetUOMData, Variant::nothing());
    submessage.GetUOMData();
    // Nothing as an answer counts as success and only the raised error gives 1. GetUOMData adds no
    // entry.
    EXPECT_EQ(closedScopes(), QStringList({QStringLiteral("R2OZAVurevuv.CSubmessage.GetAccountData:0"),
                                           QStringLiteral("R2OZAVurevuv.CSubmessage.GetAccountData:1")}));
}

TEST_F(ProcedureLoggingTest, DisabledLogIsReleasedForTheRestOfTheProcess)
{
    enabledAnswers = {Variant(false)};
    EXPECT_EQ(BeginProcLog(QStringLiteral("first")), 0);
    EXPECT_EQ(BeginProcLog(QStringLiteral("second")), 0);
    // Handle 1 looks valid, but once the log is disabled nothing is forwarded, so IsEnabled stays
    // the only recorded call.
    EndProcLog(1, 0);
    EXPECT_TRUE(scopes.isEmpty());
    EXPECT_EQ(log.calledMembers(), QStringList{QStringLiteral("IsEnabled")});
}

TEST_F(ProcedureLoggingTest, EnabledAnswersAreTrueOrNull)
{
    const QList<QPair<Variant, bool>> answers = {
        {Variant(true), true},       {Variant::null(), true}, {Variant(qint32(-1)), true},
        {Variant(qint32(1)), false}, {Variant(false), false}, {Variant(qint32(0)), false},
    };
    for (const auto &[answer, enabled] : answers) {
        SCOPED_TRACE(answer.debugString().toStdString());
        // Without the reset, the state found for the first answer would be kept and the later
        // answers would never be read.
        ResetProcLog();
        scopes.clear();
        enabledAnswers = {answer};
        EXPECT_EQ(BeginProcLog(QStringLiteral("scope")) != 0, enabled);
        // The queue is empty by now and the fake would answer True. A disabled log still returns
        // 0, which shows that the first answer was remembered.
        EXPECT_EQ(BeginProcLog(QStringLiteral("scope")) != 0, enabled);
    }
}

TEST_F(ProcedureLoggingTest, CreationIsTriedOncePerProcess)
{
    log.refuseCreation();
    EXPECT_EQ(BeginProcLog(QStringLiteral("a")), 0);
    EXPECT_EQ(BeginProcLog(QStringLiteral("b")), 0);
    // Handle 0 is what callers hold when there is no log, so passing it on must be harmless and
    // must not start another attempt at creation.
    ProcLogInfo(0, QStringLiteral("x"));
    EndProcLog(0, 0);
    EXPECT_EQ(log.instancesCreated(), 0);
    EXPECT_TRUE(log.calls().isEmpty());
}

TEST_F(ProcedureLoggingTest, ErrorsOfTheLogObjectAreSwallowed)
{
    log.fail(QStringLiteral("LogStart"), 5);
    log.fail(QStringLiteral("LogEnd"), 5);
    log.fail(QStringLiteral("LogInfo"), 5);
    EXPECT_EQ(BeginProcLog(QStringLiteral("a")), 0);
    ProcLogInfo(0, QStringLiteral("x"));
    EndProcLog(0, 1);
    // Here the call succeeds, but its result cannot be converted to a handle. That error is
    // swallowed too and the caller gets 0, so logging never interrupts the procedure being logged.
    log.answer(QStringLiteral("LogStart"), Variant("not a number"));
    EXPECT_EQ(BeginProcLog(QStringLiteral("b")), 0);
}

// Leading blanks are skipped before the cut, so "  12 PDM " gives "12" and not an empty word. Only
// the space separates words: a tab stays inside, as in "a\tb".
TEST(FirstWordTest, CutsAtTheFirstBlank)
{
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("  12 PDM "), QStringLiteral("12")},
        {QStringLiteral("PDM"), QStringLiteral("PDM")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("7 PDM"), QStringLiteral("7")},
        {QStringLiteral("a\tb c"), QStringLiteral("a\tb")},
    };
    for (const auto &[text, word] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FirstWord(text), word);
    }
}

} // namespace
