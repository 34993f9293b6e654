#include "serverfixture.h"

#include "server/projectstore.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"

#include <atomic>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

using namespace automation;
using namespace std::chrono_literals;
namespace member = projectserver::project;
namespace package = projectserver::package;
namespace row = projectserver::row;

namespace {

std::shared_ptr<Vector> numberedRows(int count, const QString &label)
{
    QList<Variant> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(
            dictionaryOf({{row::FKey, QStringLiteral("%1-%2").arg(label).arg(i)}, {row::FPage, qint32(1)}}));
    return vectorOf(rows);
}

class ProjectSaves : public ServerTest
{
protected:
    qint32 save(const std::shared_ptr<server::Database> &on, const Variant &projectPackage) const
    {
        Arguments args = member::saveProjectArgs(login(), projectPackage);
        return std::make_shared<server::ProjectService>(on, server::CallerSession(on))
            ->invoke(member::SaveProject, CallKind::Method, args)
            .longValue();
    }
    qint32 save(const Variant &projectPackage) const { return save(database, projectPackage); }
    QString stored(qint32 id) const
    {
        return typedJson(callProject(member::LoadProject, member::loadProjectArgs(login(), id)));
    }
    // The stored rows as the field map the server answers, in typed JSON.
    QString storedRows(qint32 id) const { return typedJson(callProject(member::GetFieldMap, {login(), id})); }
    int projectCount() const { return sqlValue(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(); }

    static constexpr int savingWriters = 4;
    static constexpr int savesEach = 10;
    // Runs saveOnce(connection, writer, round) savesEach times on each of the writers' threads,
    // all starting at once, each writer on a database connection of its own; answers how many
    // of the saves answered False or raised.
    template <class SaveOnce> int saveConcurrently(const SaveOnce &saveOnce) const
    {
        std::latch start(savingWriters);
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int writer = 0; writer < savingWriters; ++writer)
            threads.emplace_back([&, writer] {
                const auto own = server::Database::open(settings());
                start.arrive_and_wait();
                for (int round = 0; round < savesEach; ++round) {
                    try {
                        if (!saveOnce(own, writer, round))
                            failed++;
                    } catch (const AutomationError &) {
                        failed++;
                    }
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        return failed;
    }
    int rowCount() const { return sqlValue(QStringLiteral("SELECT COUNT(*) FROM field_rows")).toInt(); }
};

using ProjectSaveTest = OnEveryBackend<ProjectSaves>;
INSTANTIATE_TEST_SUITE_P(Backends, ProjectSaveTest, everyBackend(), backendName);

// Rows that cannot be stored, placed in the middle of an otherwise good field map.
struct UnstorableRow
{
    const char *label;
    Variant value;
};

class UnstorableRowTest : public CasesOnEveryBackend<ProjectSaves, UnstorableRow>
{
protected:
    std::shared_ptr<Vector> rowsWithBadMiddle() const
    {
        auto rows = numberedRows(9, QStringLiteral("new"));
        rows->item(5).objectAs<Dictionary>()->setValue(QStringLiteral("XBad"), testCase().value);
        return rows;
    }
};

TEST_P(UnstorableRowTest, UpdateFailsWholeAndKeepsThePreviousState)
{
    const qint32 id = save(packageOf(QStringLiteral("before"), 1, numberedRows(4, QStringLiteral("old"))));
    const QString before = stored(id);
    const int rowsBefore = rowCount();

    try {
        save(packageOf(QStringLiteral("after"), 2, rowsWithBadMiddle(), id));
        ADD_FAILURE() << "the save did not fail";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), error::InvalidProcedureCall);
        EXPECT_EQ(raised.source(), projectserver::ProjectProgId);
        EXPECT_TRUE(raised.description().contains(QLatin1String("Row 5")))
            << raised.description().toStdString();
    }
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(rowCount(), rowsBefore);
    EXPECT_TRUE(callProject(member::ValidateProjectName, {login(), u"after"}).boolean());
}

TEST_P(UnstorableRowTest, InsertFailsWholeAndStoresNothing)
{
    const int projectsBefore = projectCount();
    const int rowsBefore = rowCount();
    EXPECT_AUTOMATION_ERROR(save(packageOf(QStringLiteral("never"), 1, rowsWithBadMiddle())),
                            error::InvalidProcedureCall);
    EXPECT_EQ(projectCount(), projectsBefore);
    EXPECT_EQ(rowCount(), rowsBefore);
    // The connection is usable again at once: the failed transaction was closed.
    EXPECT_GT(save(packageOf(QStringLiteral("never"), 1, numberedRows(2, QStringLiteral("ok")))), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, UnstorableRowTest,
                         casesOnEveryBackend(::testing::Values(
                             UnstorableRow{"NotANumber", std::numeric_limits<double>::quiet_NaN()},
                             UnstorableRow{"Infinite", std::numeric_limits<float>::infinity()},
                             UnstorableRow{"ObjectOfAnotherClass",
                                           Variant(std::make_shared<server::ProjectService>(
                                               nullptr, server::CallerSession(nullptr)))},
                             UnstorableRow{"InvalidDate", QDateTime()})),
                         nameOnBackend([](const UnstorableRow &row) { return row.label; }));

// A project holds at most projectserver::MaxFieldRows rows: a save of more, new or of a stored
// project, is refused whole with error 5 from the project class.
struct RowCount
{
    const char *label;
    int rows;
    bool stored;
};

using RowCapTest = CasesOnEveryBackend<ProjectSaves, RowCount>;

TEST_P(RowCapTest, ASaveOfMoreRowsThanAProjectHoldsStoresNothing)
{
    const qint32 kept = save(packageOf(QStringLiteral("kept"), 0, numberedRows(3, QStringLiteral("old"))));
    const auto rows = numberedRows(testCase().rows, QStringLiteral("new"));
    const auto storedRowsOf = [&](qint32 id) {
        return sqlValue(QStringLiteral("SELECT COUNT(*) FROM field_rows WHERE project_id = %1").arg(id))
            .toInt();
    };
    for (const qint32 id : {qint32(0), kept}) {
        SCOPED_TRACE(id == 0 ? "insert" : "update");
        const QString before = stored(kept);
        const int projectsBefore = projectCount();
        const int rowsBefore = rowCount();
        const auto sent = packageOf(id == 0 ? QStringLiteral("new") : QStringLiteral("kept"), 0, rows, id);
        if (testCase().stored) {
            const qint32 saved = save(sent);
            ASSERT_GT(saved, 0);
            EXPECT_EQ(storedRowsOf(saved), testCase().rows);
            continue;
        }
        try {
            save(sent);
            ADD_FAILURE() << "the save did not fail";
        } catch (const AutomationError &raised) {
            EXPECT_EQ(raised.number(), error::InvalidProcedureCall);
            EXPECT_EQ(raised.source(), projectserver::ProjectProgId);
            EXPECT_EQ(raised.description(),
                      QStringLiteral("The field map has %1 rows; a project holds at most 20000")
                          .arg(testCase().rows));
        }
        EXPECT_TRUE(stored(kept) == before) << "the stored project changed";
        EXPECT_EQ(projectCount(), projectsBefore);
        EXPECT_EQ(rowCount(), rowsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RowCapTest,
                         casesOnEveryBackend(::testing::Values(RowCount{"AtTheCap", 20000, true},
                                                               RowCount{"OnePast", 20001, false},
                                                               RowCount{"FarPast", 322599, false})),
                         nameOnBackend([](const RowCount &c) { return c.label; }));

TEST_P(ProjectSaveTest, RowThatHoldsItselfCannotBeStored)
{
    auto rows = numberedRows(3, QStringLiteral("loop"));
    const auto looped = rows->item(2).objectAs<Dictionary>();
    looped->setValue(QStringLiteral("XSelf"), looped);
    EXPECT_AUTOMATION_ERROR(save(packageOf(QStringLiteral("loop"), 0, rows)), error::InvalidProcedureCall);
    looped->remove(QStringLiteral("XSelf"));
    EXPECT_TRUE(callProject(member::ValidateProjectName, {login(), u"loop"}).boolean());
}

// Texts the text columns would change are refused whole, never stored changed: a leading U+FEFF
// (SQLite drops it), lone surrogates and U+0000 (PostgreSQL cannot store it). A pair stands, and
// so does U+FEFF inside a text.
TEST_P(ProjectSaveTest, TextsTheColumnsWouldChangeAreRefusedNotChanged)
{
    const qint32 gear = save(packageOf(QStringLiteral("Gear"), 0, numberedRows(1, QStringLiteral("g"))));
    ASSERT_GT(gear, 0);
    const int projectsBefore = projectCount();
    const QString byteOrderMark(QChar(0xFEFF));
    const QList<QString> refused = {
        byteOrderMark + QStringLiteral("Gear"), QStringLiteral("Ge") + QChar(0xD800) + QStringLiteral("ar"),
        QStringLiteral("Gear") + QChar(0xDC00), QString(QChar(0xDC00)) + QChar(0xD800),
        QStringLiteral("Ge") + QChar(0) + QStringLiteral("ar")};
    for (const QString &key :
         {package::ProjectName, package::Description, package::TemplatePath, package::Source}) {
        for (const QString &text : refused) {
            SCOPED_TRACE((key + u' ' + QString::number(text.size())).toStdString());
            auto projectPackage = packageOf(QStringLiteral("Other"), 0, numberedRows(1, QStringLiteral("o")));
            projectPackage->setValue(key, text);
            EXPECT_AUTOMATION_ERROR(save(projectPackage), error::InvalidProcedureCall);
        }
    }
    EXPECT_EQ(projectCount(), projectsBefore);
    const QString kept = QStringLiteral("G") + byteOrderMark + QStringLiteral("ear 😀");
    const qint32 id = save(packageOf(kept, 0, numberedRows(1, QStringLiteral("k"))));
    ASSERT_GT(id, 0);
    const auto loaded =
        callProject(member::LoadProject, member::loadProjectArgs(login(), id)).objectAs<Dictionary>();
    EXPECT_EQ(loaded->value(package::ProjectName), Variant(kept));
}

// The store itself keeps every character of a project's texts: the non-characters anywhere, the
// characters a byte-order mark is made of after the start.
TEST_P(ProjectSaveTest, TheStoreKeepsEveryCharacterOfAProjectsTexts)
{
    const QChar mark(0xFEFF);
    const server::ProjectRecord sent{
        0, QChar(0xFFFE) + QStringLiteral("名") + mark, QChar(0xFFFF) + QStringLiteral("说明") + mark + mark,
        2, QChar(0xFFFE) + QStringLiteral("/模板.xls"), QStringLiteral("S") + QChar(0xFFFE) + QChar(0xFFFF)};
    qint32 id = 0;
    {
        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        id = server::ProjectStore::insert(transaction, sent, {});
        transaction.commit();
    }
    const server::ProjectStore store(database);
    const auto sameTexts = [&](const server::ProjectRecord &read) {
        EXPECT_EQ(read.name, sent.name);
        EXPECT_EQ(read.description, sent.description);
        EXPECT_EQ(read.templatePath, sent.templatePath);
        EXPECT_EQ(read.source, sent.source);
    };
    ASSERT_EQ(store.list(id).size(), 1);
    sameTexts(store.list(id).first());
    ASSERT_TRUE(store.load(id));
    sameTexts(store.load(id)->record);
    EXPECT_FALSE(store.nameIsFree(sent.name));
    EXPECT_TRUE(store.nameIsFree(QChar(0xFFFD) + QStringLiteral("名") + mark));
}

TEST_P(ProjectSaveTest, DuplicateNameAnswersZeroAndChangesNothing)
{
    const qint32 first = save(packageOf(QStringLiteral("同名"), 0, numberedRows(2, QStringLiteral("a"))));
    const qint32 second = save(packageOf(QStringLiteral("other"), 0, numberedRows(3, QStringLiteral("b"))));
    const QString firstBefore = stored(first);
    const QString secondBefore = stored(second);
    const int projectsBefore = projectCount();

    EXPECT_EQ(save(packageOf(QStringLiteral("同名"), 1, numberedRows(5, QStringLiteral("c")))), 0);
    EXPECT_EQ(save(packageOf(QStringLiteral("同名"), 1, numberedRows(5, QStringLiteral("c")), second)), 0);
    EXPECT_EQ(projectCount(), projectsBefore);
    EXPECT_EQ(stored(first), firstBefore);
    EXPECT_EQ(stored(second), secondBefore);
    // A project keeps its own name on an update.
    EXPECT_EQ(save(packageOf(QStringLiteral("同名"), 2, numberedRows(1, QStringLiteral("d")), first)), first);
}

TEST_P(ProjectSaveTest, NamesAreUniqueInTheDatabaseItself)
{
    QSqlQuery insert(database->connection());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO projects (name, description, project_type, "
                                              "template_path, source) VALUES (?, '', 0, '', '')")));
    insert.addBindValue(QStringLiteral("物料导入-标准件"));
    EXPECT_FALSE(insert.exec());
}

// Field maps around the sizes that rows are written in: each comes back exactly and in order,
// saved as a new project and saved over one that held another number of rows, some of them
// unchanged.
TEST_P(ProjectSaveTest, FieldMapsOfEveryBatchSizeComeBackInOrder)
{
    const auto rowsOf = [](int count, int step) {
        QList<Variant> rows;
        for (int i = 1; i <= count; ++i)
            rows.append(dictionaryOf(
                {{row::FKey, QStringLiteral("F%1").arg(i)},
                 {row::FCaption, i % 2 ? QStringLiteral("kept") : QStringLiteral("step %1").arg(step)},
                 {row::FPage, qint32(1 + i % 3)}}));
        return vectorOf(rows);
    };
    const qint32 replaced = save(packageOf(QStringLiteral("replaced"), 1, rowsOf(3, 0)));
    const int counts[] = {0, 1, 99, 100, 101, 250, 101, 100, 99, 1, 0};
    for (int step = 1; const int count : counts) {
        SCOPED_TRACE(count);
        const auto rows = rowsOf(count, step++);
        const qint32 fresh = save(packageOf(QStringLiteral("new %1 %2").arg(count).arg(step), 1, rows));
        EXPECT_EQ(storedRows(fresh), typedJson(rows));
        EXPECT_EQ(save(packageOf(QStringLiteral("replaced"), 1, rows, replaced)), replaced);
        EXPECT_EQ(storedRows(replaced), typedJson(rows));
        const QString stored = QStringLiteral("SELECT COUNT(*) FROM field_rows WHERE project_id = %1");
        EXPECT_EQ(sqlValue(stored.arg(replaced)).toInt(), count);
    }
}

// The statements a connection keeps serve it again after one of them failed.
TEST_P(ProjectSaveTest, KeptStatementsServeAgainAfterAFailedOne)
{
    save(packageOf(QStringLiteral("eins"), 1, numberedRows(2, QStringLiteral("a"))));
    const qint32 second = save(packageOf(QStringLiteral("zwei"), 1, numberedRows(2, QStringLiteral("b"))));
    EXPECT_EQ(save(packageOf(QStringLiteral("eins"), 1, numberedRows(2, QStringLiteral("c")))), 0);
    const auto thirdRows = numberedRows(3, QStringLiteral("c"));
    const qint32 third = save(packageOf(QStringLiteral("drei"), 1, thirdRows));
    EXPECT_GT(third, 0);
    EXPECT_EQ(storedRows(third), typedJson(thirdRows));

    EXPECT_EQ(save(packageOf(QStringLiteral("eins"), 1, numberedRows(2, QStringLiteral("d")), second)), 0);
    const auto secondRows = numberedRows(4, QStringLiteral("d"));
    EXPECT_EQ(save(packageOf(QStringLiteral("zwei neu"), 1, secondRows, second)), second);
    EXPECT_EQ(storedRows(second), typedJson(secondRows));
}

// A kept statement holds no read of the database: one left after its first row (the session
// lookup) does not keep this connection from seeing what another connection wrote after it.
TEST_P(ProjectSaveTest, KeptStatementsHoldNoSnapshotOfTheDatabase)
{
    server::SessionStore(database).check(login(), QStringLiteral("test"));
    const auto later = packageOf(QStringLiteral("später"), 1, numberedRows(1, QStringLiteral("x")));
    std::thread([&] { save(later); }).join();
    EXPECT_FALSE(server::ProjectStore(database).nameIsFree(QStringLiteral("später")));
}

// Clients that check a name and then save it at the same moment: exactly one of them wins,
// through the database's own unique name. Each client runs on its own thread and connection.
class NameRaceTest : public CasesOnEveryBackend<ProjectSaves, bool>
{
};

TEST_P(NameRaceTest, ExactlyOneOfTwoClientsWins)
{
    const bool separateDatabases = testCase();
    const auto other = separateDatabases ? server::Database::open(settings()) : database;
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString name = QStringLiteral("竞争 %1").arg(round);
        std::latch checked(2);
        qint32 answers[2] = {-1, -1};
        bool checks[2] = {false, false};
        const auto client = [&](int which, const std::shared_ptr<server::Database> &on) {
            Arguments args{login(), name};
            checks[which] = std::make_shared<server::ProjectService>(on, server::CallerSession(on))
                                ->invoke(member::ValidateProjectName, CallKind::Method, args)
                                .boolean();
            checked.arrive_and_wait();
            answers[which] = save(on, packageOf(name, 0, numberedRows(20, QString::number(which))));
        };
        std::thread left(client, 0, database);
        std::thread right(client, 1, other);
        left.join();
        right.join();
        EXPECT_TRUE(checks[0] && checks[1]);
        EXPECT_EQ((answers[0] > 0) + (answers[1] > 0), 1) << answers[0] << " " << answers[1];
        EXPECT_EQ(answers[0] == 0 || answers[1] == 0, true);
        const qint32 winner = std::max(answers[0], answers[1]);
        EXPECT_EQ(
            sqlValue(QStringLiteral("SELECT COUNT(*) FROM field_rows WHERE project_id = %1").arg(winner))
                .toInt(),
            20);
    }
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM projects WHERE name LIKE '竞争 %'")).toInt(),
              rounds);
}

INSTANTIATE_TEST_SUITE_P(Connections, NameRaceTest, casesOnEveryBackend(::testing::Values(false, true)),
                         nameOnBackend([](bool twoDatabases) {
                             return twoDatabases ? "TwoDatabases" : "OneDatabaseTwoThreads";
                         }));

TEST_P(ProjectSaveTest, ConcurrentWritersWaitForEachOtherInsteadOfFailing)
{
    const int projectsBefore = projectCount();
    const int failed = saveConcurrently([&](const auto &own, int writer, int round) {
        const QString name = QStringLiteral("writer %1 save %2").arg(writer).arg(round);
        return save(own, packageOf(name, 0, numberedRows(30, name))) > 0;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(projectCount(), projectsBefore + savingWriters * savesEach);
}

// Saves of one project from several connections at once, each with rows of its own and of a
// count of its own (so that rows are replaced, added and removed), take turns: every save
// succeeds, and the project holds exactly the rows of one of them, whole.
TEST_P(ProjectSaveTest, ConcurrentSavesOfOneProjectLeaveOneOfThemWhole)
{
    const qint32 id = save(packageOf(QStringLiteral("shared"), 1, numberedRows(20, QStringLiteral("first"))));
    const auto rowsOf = [](int writer, int round) {
        return numberedRows(10 + 7 * writer + round % 3, QStringLiteral("w%1").arg(writer));
    };
    const int failed = saveConcurrently([&](const auto &own, int writer, int round) {
        return save(own, packageOf(QStringLiteral("shared"), 1, rowsOf(writer, round), id)) == id;
    });
    EXPECT_EQ(failed, 0);
    QStringList lastSaves;
    for (int writer = 0; writer < savingWriters; ++writer)
        lastSaves.append(typedJson(rowsOf(writer, savesEach - 1)));
    EXPECT_TRUE(lastSaves.contains(storedRows(id))) << qPrintable(storedRows(id));
}

// On PostgreSQL a save locks the rows it writes, not the table. While another transaction is in
// the middle of updating one project and inserting another, saves of other projects go through;
// a save of the project it updates or of the name it inserts waits for it, here until the
// shortened wait for a lock ends in the storage error.
class PostgresRowLockTest : public ProjectSaves
{
protected:
    server::Dialect backend() const override { return server::Dialect::Postgres; }
};

TEST_F(PostgresRowLockTest, ASaveWaitsOnlyForTheRowsOfItsOwnProject)
{
    const qint32 held = save(packageOf(QStringLiteral("held"), 1, numberedRows(3, QStringLiteral("h"))));
    const qint32 other = save(packageOf(QStringLiteral("other"), 1, numberedRows(3, QStringLiteral("o"))));
    server::DatabaseSettings impatientSettings = settings();
    impatientSettings.writeWait = 300ms;
    const auto impatient = server::Database::open(impatientSettings);

    const auto holder = server::Database::connect(settings());
    server::Transaction holding(*holder, server::Transaction::Mode::Write);
    server::Statement(holding.connection(),
                      QStringLiteral("UPDATE projects SET description = ? WHERE id = ?"))
        .exec({QStringLiteral("in the middle of a save"), held});
    server::Statement(
        holding.connection(),
        QStringLiteral("INSERT INTO projects (name, description, project_type, template_path, source) "
                       "VALUES (?, '', 0, '', '')"))
        .exec({QStringLiteral("pending")});

    EXPECT_EQ(
        save(impatient, packageOf(QStringLiteral("other"), 2, numberedRows(5, QStringLiteral("p")), other)),
        other);
    EXPECT_GT(save(impatient, packageOf(QStringLiteral("new"), 1, numberedRows(5, QStringLiteral("n")))), 0);
    EXPECT_AUTOMATION_ERROR(
        save(impatient, packageOf(QStringLiteral("held"), 2, numberedRows(5, QStringLiteral("w")), held)),
        error::GenericFailure);
    EXPECT_AUTOMATION_ERROR(
        save(impatient, packageOf(QStringLiteral("pending"), 1, numberedRows(1, QStringLiteral("w")))),
        error::GenericFailure);

    holding.rollback();
    const auto heldRows = numberedRows(4, QStringLiteral("after"));
    EXPECT_EQ(save(impatient, packageOf(QStringLiteral("held"), 2, heldRows, held)), held);
    EXPECT_EQ(storedRows(held), typedJson(heldRows));
    EXPECT_GT(save(impatient, packageOf(QStringLiteral("pending"), 1, numberedRows(1, QStringLiteral("w")))),
              0);
}

// A save merges its rows into the stored ones: rows left as they were keep their stored version
// and take no lock (their xmin and xmax stay), a changed row is replaced, a new one inserted and
// those past the new count removed.
TEST_F(PostgresRowLockTest, ARowLeftAsItWasIsNeitherWrittenNorLocked)
{
    const auto rows = numberedRows(6, QStringLiteral("r"));
    const qint32 id = save(packageOf(QStringLiteral("merged"), 1, rows));
    const auto versions = [&] {
        return sqlValue(QStringLiteral(
                            "SELECT string_agg(ordinal || ':' || xmin || ':' || xmax, ' ' ORDER BY ordinal) "
                            "FROM field_rows WHERE project_id = %1")
                            .arg(id))
            .toString()
            .split(u' ');
    };
    const QStringList before = versions();
    ASSERT_EQ(before.size(), 6);

    auto revised = numberedRows(7, QStringLiteral("r"));
    revised->item(2).objectAs<Dictionary>()->setValue(row::FPage, qint32(2));
    save(packageOf(QStringLiteral("merged"), 1, revised, id));
    const QStringList after = versions();
    ASSERT_EQ(after.size(), 7);
    for (int ordinal : {1, 3, 4, 5, 6})
        EXPECT_EQ(after.at(ordinal - 1), before.at(ordinal - 1)) << ordinal;
    EXPECT_NE(after.at(1), before.at(1));
    EXPECT_EQ(storedRows(id), typedJson(revised));

    save(packageOf(QStringLiteral("merged"), 1, numberedRows(2, QStringLiteral("r")), id));
    EXPECT_EQ(storedRows(id), typedJson(numberedRows(2, QStringLiteral("r"))));
}

} // namespace
