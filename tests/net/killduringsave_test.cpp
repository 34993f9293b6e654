/*
 * Checks that saves survive a server killed under load. Client threads keep saving through the
 * server and note in shared state what it acknowledged; the main thread kills the server, joins
 * the threads, restarts it on the same database and compares what is stored with those notes. The
 * notes are read only after the joins, so they no longer change while they are compared.
 */
#include "packages.h"
#include "serverprocess.h"

#include "automation/recordset.h"

#include <QElapsedTimer>
#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace automation;
namespace project = projectserver::project;

namespace {

constexpr int writers = 4;
constexpr int inserters = 2;
constexpr int rowsPerProject = 300;

// While writers save their own projects over and over and inserters race each other to new
// names, the server is killed. After a restart every project is whole, no acknowledged save is
// lost and no name is held twice.
TEST_P(StorageTest, KilledInTheMiddleOfSavesEveryProjectIsWholeAfterRestart)
{
    // One login per thread, writers first: index w below 4 is a writer, 4 and 5 are inserters.
    std::vector<QString> logins;
    std::vector<qint32> ids;
    for (int w = 0; w < writers + inserters; ++w)
        logins.push_back(login(QStringLiteral("bob"), bobPassword));
    for (int w = 0; w < writers; ++w) {
        // Saving with id 0 creates the project and answers its new id. The writers pass that id
        // back later, so their saves replace the project instead of adding one.
        ids.push_back(
            callProject(project::SaveProject,
                        {logins[w], projectPackage(QStringLiteral("durable %1").arg(w), 0, rowsPerProject)})
                .longValue());
        ASSERT_GT(ids.back(), 0);
    }

    std::atomic<int> acknowledged = 0;
    // Each slot has a single writing thread. The vector gets its size up front because atomics can
    // be neither copied nor moved.
    std::vector<std::atomic<int>> lastAcknowledged(writers);
    std::mutex insertedLock;
    // The id each inserter was answered for each name it won.
    QHash<QString, qint32> inserted;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers + inserters; ++w) {
        threads.emplace_back([&, w] {
            for (int generation = 1; generation < 100000; ++generation) {
                const bool inserting = w >= writers;
                // Both inserters count through the same generations, so they ask for the same
                // names, "race 1", "race 2" and so on, and collide on them.
                const QString name = inserting ? QStringLiteral("race %1").arg(generation)
                                               : QStringLiteral("durable %1").arg(w);
                qint32 answer = 0;
                try {
                    answer =
                        callProject(project::SaveProject,
                                    {logins[w], projectPackage(name, inserting ? 0 : ids[w],
                                                               inserting ? 20 : rowsPerProject, generation)})
                            .longValue();
                } catch (const AutomationError &) {
                    // The kill makes the running call fail, and that ends the thread long before
                    // the generation limit does.
                    return;
                }
                // An answer that is not positive means the name was not won, so it is not
                // recorded, though it still counts as acknowledged below.
                if (inserting && answer > 0) {
                    const std::lock_guard<std::mutex> guard(insertedLock);
                    EXPECT_FALSE(inserted.contains(name)) << "two saves won the name " << name.toStdString();
                    inserted.insert(name, answer);
                } else if (!inserting) {
                    lastAcknowledged[w] = generation;
                }
                ++acknowledged;
            }
        });
    }
    QElapsedTimer waited;
    waited.start();
    // Waits for 5 * (4 + 2) = 30 answers so that the kill falls among running saves. The time
    // limit turns a stalled server into a failed check rather than a hang.
    while (acknowledged < 5 * (writers + inserters) && waited.elapsed() < 30000)
        std::this_thread::yield();
    // The kill has to come before the joins, since the threads stop on a failed call. The check on
    // the count waits until after them, because leaving the test with unjoined threads would
    // terminate the process.
    server.kill();
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_GE(acknowledged.load(), 5 * (writers + inserters));

    server.start(databaseLocation(), serveOptions());
    const QString reader = login(QStringLiteral("bob"), bobPassword);
    for (int w = 0; w < writers; ++w) {
        const auto stored = callProject(project::LoadProject, {reader, ids[w]}).objectAs<Dictionary>();
        ASSERT_TRUE(stored);
        const QString generation = stored->value(projectserver::package::Description).string();
        // The number follows the first space of the description. It may be higher than the last
        // acknowledged one: a save can be stored and its answer still be lost in the kill.
        EXPECT_GE(generation.section(u' ', 1).toInt(), lastAcknowledged[w].load())
            << "an acknowledged save was lost";
        const auto rows = stored->value(projectserver::package::FieldMap).objectAs<Vector>();
        ASSERT_EQ(rows->count(), rowsPerProject);
        // Items count from 1. Every row must carry the same text as the description, so a project
        // mixed from two saves shows up here.
        for (qsizetype i = 1; i <= rows->count(); ++i)
            ASSERT_EQ(rows->item(i).objectAs<Dictionary>()->value(projectserver::row::FDefaultValue),
                      Variant(generation))
                << "project " << w << " row " << i << " is of another save";
    }

    QHash<QString, qint32> listed;
    const auto list = callProject(project::GetProjectList, {reader, qint32(0)}).objectAs<Recordset>();
    for (const auto &record : list->records()) {
        EXPECT_FALSE(listed.contains(record.at(1).string()))
            << "the name " << record.at(1).string().toStdString() << " is held twice";
        listed.insert(record.at(1).string(), record.at(0).longValue());
    }
    for (auto won = inserted.cbegin(); won != inserted.cend(); ++won) {
        // A name missing from the list yields 0, which never equals a recorded id, as only
        // positive ids are recorded.
        EXPECT_EQ(listed.value(won.key()), won.value())
            << "the acknowledged insert of " << won.key().toStdString();
        const auto rows = callProject(project::GetFieldMap, {reader, won.value()}).objectAs<Vector>();
        EXPECT_EQ(rows->count(), 20) << won.key().toStdString();
    }
}

} // namespace
