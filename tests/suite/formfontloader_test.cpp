/*
 * Checks the SetFrmFont call of the FrmRes.FrmResLoader automation object, which takes a widget
 * handle and a language code and changes the fonts of a whole window. The fixture shows a small
 * window whose button carries a font of its own. The tests make the call, then walk the window and
 * its descendants, comparing font families with what the language needs and point sizes with what
 * was there before. Bad targets and wrong argument counts must end in automation errors.
 */
#include "suite/widgetreference.h"
#include "testsupport.h"

#include "automation/registry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace automation;
using suite::WidgetHandle;

namespace {

// A window with nested children; the button has a family and a size of its own.
class FormFontLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window owns the whole tree: adding a widget to a layout installed on a parent
        // reparents it, so `button` is a borrowed pointer that stays valid as long as `window`
        // does.
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel(QStringLiteral("方案名称:")));
        layout->addWidget(new QLineEdit);
        auto *group = new QGroupBox(QStringLiteral("字段映射"));
        auto *groupLayout = new QVBoxLayout(group);
        button = new QPushButton(QStringLiteral("保存"));
        QFont large = button->font();
        // With its own family and size the button doesn't inherit the window's font, so a loader
        // that set the font on the window alone would miss it.
        large.setFamily(QStringLiteral("Monospace"));
        large.setPointSize(17);
        button->setFont(large);
        groupLayout->addWidget(button);
        layout->addWidget(group);
        window->show();
    }

    QList<QWidget *> allWidgets() const
    {
        // findChildren searches recursively, which reaches the button inside the group box, but
        // leaves out the window itself.
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window.get());
        return widgets;
    }

    void setFont(const Variant &target, const QString &language)
    {
        CreateObject(QStringLiteral("FrmRes.FrmResLoader"))
            ->call(QStringLiteral("SetFrmFont"), {target, language});
    }

    std::unique_ptr<QWidget> window;
    QPushButton *button = nullptr;
};

struct CjkCase
{
    const char *language;
    QFontDatabase::WritingSystem writingSystem;
};

// GoogleTest finds this by argument-dependent lookup and prints the language in failure messages
// instead of the raw bytes of the row.
void PrintTo(const CjkCase &row, std::ostream *out)
{
    *out << row.language;
}

class FormFontLoaderCjkTest : public FormFontLoaderTest, public ::testing::WithParamInterface<CjkCase>
{
};

TEST_P(FormFontLoaderCjkTest, GivesEveryWidgetAFamilyWithTheLanguagesGlyphs)
{
    // Read before the call, because the expected size is the one the window had beforehand.
    const int windowSize = window->font().pointSize();
    setFont(WidgetHandle::create(window.get()), QString::fromLatin1(GetParam().language));
    for (QWidget *widget : allWidgets()) {
        const QString family = widget->font().family();
        // This asks the font database about the family, so the machine running the tests needs an
        // installed font that covers the writing system.
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(GetParam().writingSystem))
            << widget->metaObject()->className() << " has " << family.toStdString();
        EXPECT_EQ(widget->font().pointSize(), widget == button ? 17 : windowSize)
            << widget->metaObject()->className();
    }
}

// The upper-case row requires the language code to be matched without regard to case.
INSTANTIATE_TEST_SUITE_P(Languages, FormFontLoaderCjkTest,
                         ::testing::Values(CjkCase{"chs", QFontDatabase::SimplifiedChinese},
                                           CjkCase{"cht", QFontDatabase::TraditionalChinese},
                                           CjkCase{"CHS", QFontDatabase::SimplifiedChinese}),
                         [](const ::testing::TestParamInfo<CjkCase> &caseInfo) {
                             return std::string(caseInfo.param.language);
                         });

TEST_F(FormFontLoaderTest, OtherLanguagesGetTheApplicationFontBack)
{
    const Variant handle = WidgetHandle::create(window.get());
    setFont(handle, QStringLiteral("chs"));
    // Shows that the first call moved the button off the application font, so the comparison after
    // "en" has a real change to undo. The button's original Monospace isn't expected back.
    ASSERT_NE(button->font().family(), QApplication::font().family());
    setFont(handle, QStringLiteral("en"));
    for (QWidget *widget : allWidgets()) {
        EXPECT_EQ(widget->font().family(), QApplication::font().family())
            << widget->metaObject()->className();
    }
    EXPECT_EQ(button->font().pointSize(), 17);
}

TEST_F(FormFontLoaderTest, RequiresAnObjectThatGivesAWidget)
{
    const QString before = button->font().family();
    QWidget *gone = new QWidget;
    // The handle is made while the widget lives and used after its deletion, so it has to notice
    // that the widget is gone.
    const Variant goneHandle = WidgetHandle::create(gone);
    delete gone;
    const Variant dictionary = CreateObject(QStringLiteral("Platform.Dictionary"));
    for (const Variant &target :
         {dictionary, Variant::nothing(), Variant("frmPDMProject"), Variant(), goneHandle}) {
        EXPECT_AUTOMATION_ERROR(setFont(target, QStringLiteral("chs")), error::ObjectRequired);
    }
    EXPECT_EQ(button->font().family(), before);
}

TEST_F(FormFontLoaderTest, TakesAWindowAndALanguage)
{
    const ObjectPtr loader = CreateObject(QStringLiteral("FrmRes.FrmResLoader"));
    const Variant handle = WidgetHandle::create(window.get());
    // Two arguments are the exact count: one is too few, and three are refused even when the first
    // two are good.
    EXPECT_AUTOMATION_ERROR(loader->call(QStringLiteral("SetFrmFont"), {handle}), error::WrongArgumentCount);
    EXPECT_AUTOMATION_ERROR(loader->call(QStringLiteral("SetFrmFont"), {handle, "chs", 0}),
                            error::WrongArgumentCount);
}

} // namespace
