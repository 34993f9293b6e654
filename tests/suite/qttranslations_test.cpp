/*
 * Opens real dialogs under a chosen suite language and compares the texts that Qt supplies for
 * their buttons and labels. A ScopedQtLanguage guard installs the translation, dialogCases() pairs
 * each dialog with its expected Chinese and English texts, and the tests run the same table under
 * both. The installed language is state of the whole application, so each guard ends by going back
 * to English. Tests that need Qt's own translation files skip themselves where these are not
 * installed.
 */
#include "modalwindow.h"
#include "suite/helpwindow.h"
#include "suite/inputdialog.h"
#include "suite/inputprompt.h"
#include "suite/messagebox.h"
#include "suite/qttranslations.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using suite::QtTranslations;

namespace {

// The tests look at this path beforehand only to tell a missing Qt package from a failure;
// installing does not go through it.
QString chineseQtTranslations()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

// English Qt texts again when the guard ends.
class ScopedQtLanguage
{
public:
    // An empty folder leaves the place to search to install(); a test passes a folder of its own
    // to make the file impossible to find.
    explicit ScopedQtLanguage(const QString &language, const QString &folder = {})
        : installed(QtTranslations::install(language, folder))
    {}
    // Goes back to English, not to the language before the guard, so an inner guard would not
    // restore the language of an outer one.
    ~ScopedQtLanguage() { QtTranslations::install(QStringLiteral("en")); }
    ScopedQtLanguage(const ScopedQtLanguage &) = delete;
    ScopedQtLanguage &operator=(const ScopedQtLanguage &) = delete;

    const bool installed;
};

// The texts of these standard buttons of the message box that Show brings up.
QStringList messageBoxButtons(qint32 buttons, const QList<QMessageBox::StandardButton> &read)
{
    QStringList texts;
    // Set up before show(), because the buttons can be read only while the box is up. The callback
    // writes to texts by reference, so it has to run before this function returns.
    whenModalShown([&](QWidget *modal) {
        // Another kind of window leaves the list empty, and a button the box lacks is listed as
        // "(none)"; both show up as a failed comparison instead of a null pointer.
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            for (const QMessageBox::StandardButton which : read)
                texts.append(box->button(which) ? box->button(which)->text() : QStringLiteral("(none)"));
    });
    suite::MessageBox::show(QStringLiteral("保存吗？"), buttons, QStringLiteral("Tessaly提示"));
    return texts;
}

QStringList inputDialogButtons()
{
    QStringList texts;
    whenModalShown([&](QWidget *modal) {
        // If some other window comes up, texts stays empty and the comparison with the two
        // expected labels fails.
        if (const auto *prompt = dynamic_cast<suite::InputPrompt *>(modal)) {
            const auto *buttons = prompt->findChild<QDialogButtonBox *>();
            texts = {buttons->button(QDialogButtonBox::Ok)->text(),
                     buttons->button(QDialogButtonBox::Cancel)->text()};
        }
    });
    suite::InputDialog::show(QString(), QStringLiteral("名称"), QString(), QString(), 0);
    return texts;
}

QStringList helpWindowButtons()
{
    suite::HelpWindow *help = suite::HelpWindow::showTopic(424242);
    // The text is copied out before the window is closed, as help may not outlive the next two
    // statements.
    const QStringList texts = {help->buttons()->button(QDialogButtonBox::Close)->text()};
    help->close();
    // Deferred deletions normally wait for an event loop. Carrying them out here keeps a closed
    // window from lingering into the next dialog case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

// Qt's own file dialog, as the window's template chooser opens it.
QStringList fileDialogTexts()
{
    QFileDialog dialog(nullptr, QStringLiteral("选择模板"));
    // A native dialog is drawn by the platform and would have no Qt child widgets to search for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // The label is found by the object name Qt gives it internally. Should that name change, the
    // marker list below makes the test fail without a crash.
    const auto *nameLabel = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    if (!buttons || !nameLabel)
        return {QStringLiteral("(no widgets)")};
    return {buttons->button(QDialogButtonBox::Open)->text(),
            buttons->button(QDialogButtonBox::Cancel)->text(), nameLabel->text()};
}

struct DialogCase
{
    const char *dialog;
    // A function and not a list of texts, so that the dialog is built when the case runs and takes
    // the language installed at that moment.
    std::function<QStringList()> texts;
    QStringList chinese;
    QStringList english;
};

// The expected lists follow the order in which each function reads its buttons. The ampersand that
// marks the shortcut letter is part of the text, so "&Yes" and "Yes" would not match.
QList<DialogCase> dialogCases()
{
    using Box = QMessageBox;
    return {
        {"message box, Yes/No/Cancel",
         [] {
             return messageBoxButtons(suite::messagebox::YesNoCancel, {Box::Yes, Box::No, Box::Cancel});
         },
         {"是(&Y)", "否(&N)", "取消"},
         {"&Yes", "&No", "Cancel"}},
        {"message box, Yes/No",
         [] {
             return messageBoxButtons(suite::messagebox::YesNo, {Box::Yes, Box::No});
         },
         {"是(&Y)", "否(&N)"},
         {"&Yes", "&No"}},
        {"message box, OK",
         [] { return messageBoxButtons(suite::messagebox::OkOnly, {Box::Ok}); },
         {"确定"},
         {"OK"}},
        {"input dialog", inputDialogButtons, {"确定", "取消"}, {"OK", "Cancel"}},
        {"help window", helpWindowButtons, {"关闭"}, {"Close"}},
        {"file dialog",
         fileDialogTexts,
         {"打开(&O)", "取消", "文件名称(&N)："},
         {"&Open", "Cancel", "File &name:"}},
    };
}

class QtTranslationsTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    // Declared after directory because it is initialized from its path.
    ScopedResourceRoot root{directory.path()};
};

TEST_F(QtTranslationsTest, StandardButtonsAndTheFileDialogAreChineseWhenTheLanguageIsChs)
{
    // Qt's translations come in a separate package, so their absence says nothing about the suite
    // and skips the test.
    if (!QFileInfo(chineseQtTranslations()).isFile())
        GTEST_SKIP() << "Qt's Chinese translations are not installed (package qt6-translations-l10n): no "
                     << chineseQtTranslations().toStdString();
    const ScopedQtLanguage chinese(QStringLiteral("chs"));
    ASSERT_TRUE(chinese.installed);
    for (const DialogCase &c : dialogCases()) {
        SCOPED_TRACE(c.dialog);
        EXPECT_EQ(c.texts(), c.chinese);
    }
}

struct EnglishCase
{
    const char *language;
    bool emptyFolder;
};

TEST_F(QtTranslationsTest, TheyAreEnglishAgainForEnglishAnUnknownLanguageOrAMissingFile)
{
    // The first two cases have no Chinese to load; the last two name Chinese languages but point
    // at the fixture's empty folder, so no file is found.
    const QList<EnglishCase> cases = {{"en", false}, {"de", false}, {"chs", true}, {"cht", true}};
    for (const EnglishCase &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.emptyFolder ? ", no translation file" : ""));
        // Whatever was installed before goes.
        QtTranslations::install(QStringLiteral("chs"));
        const ScopedQtLanguage language(QString::fromLatin1(c.language),
                                        c.emptyFolder ? directory.path() : QString());
        // Although install() answers false, it must still have taken the Chinese texts away, which
        // the English texts below confirm.
        EXPECT_FALSE(language.installed);
        for (const DialogCase &dialog : dialogCases()) {
            SCOPED_TRACE(dialog.dialog);
            EXPECT_EQ(dialog.texts(), dialog.english);
        }
    }
}

TEST(QtTranslationLocaleTest, NamesTheLocaleOfTheSuitesChineseLanguages)
{
    // Letter case and surrounding blanks do not count: "CHT" gives zh_TW and " chs " gives zh_CN.
    // Any other code in the table, even "zh", gives an empty name.
    const QList<std::pair<const char *, const char *>> cases = {
        {"chs", "zh_CN"}, {"CHT", "zh_TW"}, {" chs ", "zh_CN"}, {"en", ""}, {"", ""}, {"zh", ""},
    };
    for (const auto &[language, locale] : cases) {
        SCOPED_TRACE(language);
        EXPECT_EQ(QtTranslations::localeName(QString::fromLatin1(language)), QString::fromLatin1(locale));
    }
}

TEST(QtTranslationLocaleTest, TraditionalChineseHasItsOwnFile)
{
    const QString file =
        QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_zh_TW.qm"));
    if (!QFileInfo(file).isFile())
        GTEST_SKIP() << "Qt's Traditional Chinese translations are not installed: no " << file.toStdString();
    const ScopedQtLanguage traditional(QStringLiteral("cht"));
    EXPECT_TRUE(traditional.installed);
    // translate() hands back the source text when no translation is found, so any other answer
    // proves that the installed file was used.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
