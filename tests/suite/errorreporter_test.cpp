/*
 * Checks the error reporter, which turns an error object and optional arguments into a message
 * box, and the error object itself. showError() sets a hook, calls ShowError by name and keeps
 * what the box showed in `shown` for the test to compare. The reporter takes any object that
 * answers Number, Description and Source, so a fake object serves as well as an ErrObject.
 */
#include "automation/conversions.h"
#include "automation/registry.h"
#include "automation/vector.h"
#include "modalwindow.h"
#include "scriptedobject.h"
#include "suite/errobject.h"
#include "suite/errorreporter.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include <QMessageBox>

using namespace automation;
using suite::ErrObject;
using suite::ErrorReporter;

namespace {

// What the error box showed when it came up.
struct ShownError
{
    // Stays false when no message box came up, so tests assert it before they trust the other
    // fields.
    bool shown = false;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString detail;
};

class ErrorReporterTest : public ::testing::Test
{
protected:
    Variant showError(const Arguments &arguments)
    {
        // Cleared first, so a call that shows no box cannot pass on what an earlier one left
        // behind.
        shown = {};
        whenModalShown([this](QWidget *modal) {
            if (const auto *box = dynamic_cast<QMessageBox *>(modal))
                shown = {true, box->windowTitle(), box->icon(), box->text(), box->informativeText()};
        });
        return reporter->call(QStringLiteral("ShowError"), arguments);
    }

    // Packs the items into a Vector, the form in which ShowError takes several arguments; a single
    // one may be passed as it is.
    static Variant vectorOf(const QList<Variant> &items)
    {
        const auto vector = Vector::create();
        for (const Variant &item : items)
            vector->add(item);
        return vector;
    }

    ObjectPtr reporter = CreateObject(QStringLiteral("Platform.ErrorReporter"));
    ShownError shown;
    ScopedHostLanguage language{QStringLiteral("chs")};
};

TEST_F(ErrorReporterTest, IsOneInstancePerProcess)
{
    // The name differs in case from the fixture's, so this also checks that the lookup ignores
    // case.
    const ObjectPtr again = CreateObject(QStringLiteral("platform.errorreporter"));
    EXPECT_EQ(again.get(), reporter.get());
    EXPECT_EQ(reporter.get(), ErrorReporter::instance().get());
}

TEST_F(ErrorReporterTest, ShowsTheDescriptionWithTheNumberAndSourceBelowIt)
{
    // The description has two places to fill: %1 takes the vector's first item and %2 its second.
    const auto error = ErrObject::fromError(AutomationError(
        error::GenericFailure, QStringLiteral("方案“%1”保存失败：%2"), QStringLiteral("R2OZAVurevuv.CMain")));
    const Variant answer =
        showError({error, vectorOf({QStringLiteral("物料导入"), QStringLiteral("名称重复")})});
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(shown.title, QStringLiteral("Tessaly提示"));
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.text, QStringLiteral("方案“物料导入”保存失败：名称重复"));
    // The number is written as eight hexadecimal digits, here those of GenericFailure.
    EXPECT_EQ(shown.detail, QStringLiteral("Error 0x80004005, Source: R2OZAVurevuv.CMain"));
}

// The first fields after `name` are what the error object answers; `text` and `detail` are what
// the box must show for them.
struct ErrorCase
{
    const char *name;
    Variant number;
    QString description;
    QString source;
    Variant arguments;
    QString text;
    QString detail;
};

TEST_F(ErrorReporterTest, ReadsAnyObjectWithNumberDescriptionAndSource)
{
    // The detail line leaves out what is not there: number 0 drops the error part, and a missing
    // source drops the source part. 3021 is BCD in hexadecimal, and the text "91" is read as a
    // number and gives 5B. Number 13 without a description gets the text that belongs to that
    // number. The single argument 7 fills %1 without a vector.
    const QList<ErrorCase> cases = {
        {"all set", 3021, QStringLiteral("没有当前记录"), QStringLiteral("ADODB.Recordset"), Variant(),
         QStringLiteral("没有当前记录"), QStringLiteral("Error 0x00000BCD, Source: ADODB.Recordset")},
        {"no description", 13, QString(), QString(), Variant(), QStringLiteral("Type mismatch"),
         QStringLiteral("Error 0x0000000D")},
        {"no number", 0, QStringLiteral("连接已断开"), QStringLiteral("PDMServer"), Variant::nothing(),
         QStringLiteral("连接已断开"), QStringLiteral("Source: PDMServer")},
        {"number as text, one argument", QStringLiteral("91"), QStringLiteral("第 %1 行出错"), QString(), 7,
         QStringLiteral("第 7 行出错"), QStringLiteral("Error 0x0000005B")},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case; CreateObject() below reaches it by the name given here.
        FakeObject errorLike(QStringLiteral("Tests.ErrorLike"), QStringLiteral("ErrorInfo"));
        errorLike.answer(QStringLiteral("Number"), c.number);
        errorLike.answer(QStringLiteral("Description"), c.description);
        errorLike.answer(QStringLiteral("Source"), c.source);
        showError({CreateObject(QStringLiteral("Tests.ErrorLike")), c.arguments});
        ASSERT_TRUE(shown.shown);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.detail, c.detail);
    }
}

TEST_F(ErrorReporterTest, RefusesWhatIsNoErrorObject)
{
    // The two refusals differ: an object reference that is Nothing counts as not set, while a
    // plain string is no object at all.
    EXPECT_AUTOMATION_ERROR(reporter->call(QStringLiteral("ShowError"), {Variant::nothing()}),
                            error::ObjectVariableNotSet);
    EXPECT_AUTOMATION_ERROR(reporter->call(QStringLiteral("ShowError"), {QStringLiteral("保存失败")}),
                            error::ObjectRequired);
}

TEST(ErrObjectTest, CarriesTheErrorsNumberDescriptionAndSource)
{
    const auto error =
        ErrObject::fromError(AutomationError(3265, QStringLiteral("找不到项目"), QStringLiteral("Fields")));
    EXPECT_EQ(CLng(error->get(QStringLiteral("Number"))), 3265);
    // Reading with an empty member name gives the default member, which is Number.
    EXPECT_EQ(CLng(error->get(QString())), 3265);
    EXPECT_EQ(CStr(error->get(QStringLiteral("Description"))), QStringLiteral("找不到项目"));
    EXPECT_EQ(CStr(error->get(QStringLiteral("Source"))), QStringLiteral("Fields"));

    // An ErrObject made by name starts without an error and is filled through its properties.
    const ObjectPtr made = CreateObject(QStringLiteral("Platform.ErrObject"));
    made->put(QStringLiteral("Number"), 5);
    made->put(QStringLiteral("Description"), QStringLiteral("参数无效"));
    // read() gives the reporter's view of the object without showing a box.
    EXPECT_EQ(ErrorReporter::read(made, Variant()).description, QStringLiteral("参数无效"));
    EXPECT_EQ(ErrorReporter::read(made, Variant()).number, 5);
}

} // namespace
