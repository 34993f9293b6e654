#include "server/databaselocation.h"

#include "automation/automationerror.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Without Qt's driver for a database, opening it names the package that holds the driver. Qt
// finds no plugin in an empty folder; a driver loaded earlier in the process stays loaded, so the
// test runs on its own (as CTest runs each).
TEST(MissingDriverTest, OpeningNamesThePackageOfTheDriver)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({empty.path()});
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ||
        QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        QCoreApplication::setLibraryPaths(libraryPaths);
        GTEST_SKIP() << "a Qt SQL driver was loaded earlier in this process; run this test alone";
    }
    const QList<std::pair<QString, QString>> cases = {
        {empty.filePath(QStringLiteral("projects.sqlite")),
         QStringLiteral("the SQLite driver of Qt is not installed (apt-get install libqt6sql6-sqlite)")},
        {QStringLiteral("postgresql:///pdm?host=/var/run/postgresql"),
         QStringLiteral("the PostgreSQL driver of Qt is not installed (apt-get install libqt6sql6-psql)")},
    };
    for (const auto &[location, message] : cases) {
        SCOPED_TRACE(location.toStdString());
        try {
            server::Database::connect(server::databaseAt(location));
            ADD_FAILURE() << "opened";
        } catch (const automation::AutomationError &failure) {
            EXPECT_TRUE(failure.description().endsWith(message)) << failure.description().toStdString();
        }
    }
    QCoreApplication::setLibraryPaths(libraryPaths);
}

} // namespace
