#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The controls are widgets: their tests need a QApplication, on the offscreen platform also
// when CTest lists the tests without their environment.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
