#include "packages.h"
#include "serverprocess.h"

#include "automation/recordset.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>
#include <vector>

using namespace automation;
namespace project = projectserver::project;

namespace {

constexpr int writers = 4;
constexpr int rowsPerProject = 300;

TEST_F(NetworkTest, KilledInTheMiddleOfSavesEveryProjectIsWholeAfterRestart)
{
    std::vector<QString> logins;
    std::vector<qint32> ids;
    for (int w = 0; w < writers; ++w) {
        logins.push_back(login(QStringLiteral("bob"), bobPassword));
        ids.push_back(callProject(project::SaveProject,
                                  {logins.back(), projectPackage(QStringLiteral("durable %1").arg(w), 0, rowsPerProject)})
                          .longValue());
        ASSERT_GT(ids.back(), 0);
    }

    std::atomic<int> acknowledged = 0;
    std::vector<std::atomic<int>> lastAcknowledged(writers);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int generation = 1; generation < 100000; ++generation) {
                try {
                    callProject(project::SaveProject,
                                {logins[w], projectPackage(QStringLiteral("durable %1").arg(w), ids[w], rowsPerProject,
                                                           generation)});
                } catch (const AutomationError &) {
                    return;
                }
                lastAcknowledged[w] = generation;
                ++acknowledged;
            }
        });
    }
    QElapsedTimer waited;
    waited.start();
    while (acknowledged < 5 * writers && waited.elapsed() < 30000)
        std::this_thread::yield();
    server.kill();
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_GE(acknowledged.load(), 5 * writers);

    server.start(databasePath(), serveOptions());
    const QString reader = login(QStringLiteral("bob"), bobPassword);
    for (int w = 0; w < writers; ++w) {
        const auto stored = callProject(project::LoadProject, {reader, ids[w]}).objectAs<Dictionary>();
        ASSERT_TRUE(stored);
        const QString generation = stored->value(projectserver::package::Description).string();
        EXPECT_GE(generation.section(u' ', 1).toInt(), lastAcknowledged[w].load()) << "an acknowledged save was lost";
        const auto rows = stored->value(projectserver::package::FieldMap).objectAs<Vector>();
        ASSERT_EQ(rows->count(), rowsPerProject);
        for (qsizetype i = 1; i <= rows->count(); ++i)
            ASSERT_EQ(rows->item(i).objectAs<Dictionary>()->value(projectserver::row::FDefaultValue),
                      Variant(generation))
                << "project " << w << " row " << i << " is of another save";
    }
}

} // namespace
