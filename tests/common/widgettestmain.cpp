#include "suite/suiteclasses.h"

#include "automation/standardclasses.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Tests that drive real widgets need a QApplication rather than the QCoreApplication of the
// shared test main; list this file among their sources. They run on the offscreen platform,
// also when CTest lists them without the tests' environment.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
