#include "automation/standardclasses.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Test executables share this main: it creates the application object first (Qt needs one
// before most of its classes work), keeps files out of the user's folders and registers the
// standard automation classes.
int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
