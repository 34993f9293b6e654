#include "host/embeddedlogin.h"
#include "windowfixture.h"

#include <QDir>
#include <QTemporaryDir>

using R2OZAVurevuv::frmPDMProject;

namespace {

// Writes the window, loaded with the demo data of a fresh embedded database, to
// screenshots/window.png in the build folder, so that a person can look at it.
TEST(ScreenshotTest, TheWindowWithTheDemoData)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    R2OZAVurevuv::MMTS::ResetLocalStrings();
    const host::EmbeddedLogin login(data.filePath(QStringLiteral("projects.sqlite")));
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    QImage shot;
    QTimer::singleShot(0, &window, [&] {
        window.tvwProjectName->nodeClicked(window.tvwProjectName->nodes().value(1).key);
        shot = window.grab().toImage();
        window.close();
    });
    window.ShowModal();
    R2OZAVurevuv::MMTS::ResetLocalStrings();

    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(PDM_SCREENSHOT_DIR)));
    const QString path = QStringLiteral(PDM_SCREENSHOT_DIR "/window.png");
    EXPECT_TRUE(shot.save(path));
    EXPECT_EQ(window.tvwProjectName->count(), 4);
}

} // namespace
