/*
 * Moves SQLite databases into PostgreSQL, through the migrate command or by calling the move
 * directly, and compares what both sides hold. The helpers at the top build projects with awkward
 * values and turn whole tables into lists of strings, so that two databases compare with plain
 * equality. Most tests follow one path: prepare a source, take an empty target, run the move, then
 * check the exit status, the message and the target's tables. Status 0 stands for a finished move,
 * 1 for one that failed on the data and left nothing behind, and 2 for a command, source or target
 * refused.
 */
#include "automation/jsonwire.h"
#include "automation/vector.h"
#include "packages.h"
#include "server/databaselocation.h"
#include "server/databasemove.h"
#include "server/projectservice.h"
#include "server/projectstore.h"
#include "server/schema.h"
#include "server/sessionstore.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"
#include "serverprocess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

using namespace automation;

namespace {

// Tables whose rows are not compared as moved ones. The served test joins this list with
// movedTables and expects exactly the tables of the schema, so a table added to the schema fails
// that test until it is listed in one of the two.
const QStringList unmovedTables = {QStringLiteral("schema_version"), QStringLiteral("sessions"),
                                   QStringLiteral("function_locks")};

// Answers the exit status of the command; what it printed goes to output, where the tests look for
// the refusal or the counts.
int migrate(const QString &from, const QString &to, QByteArray *output)
{
    return runAdmin({QStringLiteral("migrate"), QStringLiteral("--from"), from, QStringLiteral("--to"), to},
                    {}, output);
}

// Connects without creating a schema, so an empty database still shows no tables afterwards.
// Database::open, in contrast, sets up the schema and its first rows.
std::shared_ptr<server::Database> connectTo(const server::DatabaseSettings &settings)
{
    return server::Database::connect(settings);
}

// A field row of an import field whose values take every kind a row may hold, by row.
std::shared_ptr<Dictionary> fieldRow(int project, int row)
{
    namespace key = projectserver::row;
    auto fieldRow = Dictionary::create();
    fieldRow->setValue(key::FKey, QStringLiteral("F%1").arg(row));
    // The U+FEFF at both ends shows whether a reader takes the leading one for a byte-order mark
    // and drops it.
    fieldRow->setValue(key::FCaption, QStringLiteral("\uFEFF字段 %1\uFEFF").arg(row));
    fieldRow->setValue(key::FPage, qint16(row % 3 + 1));
    fieldRow->setValue(key::FNeedSave, qint32(row * 7));
    fieldRow->setValue(key::FValueType, QStringLiteral("varchar"));
    fieldRow->setValue(key::FSrcTableName, QStringLiteral("t_ICItem"));
    fieldRow->setValue(key::FSrcFieldName, QStringLiteral("FNumber"));
    fieldRow->setValue(key::FSearch, row % 2 == 0);
    fieldRow->setValue(key::FMappingFieldName, QStringLiteral("列 %1 of %2 '\"\\").arg(row).arg(project));
    // Eight kinds, chosen by row % 8: row 1 gets the smallest 32-bit integer, row 5 the null, row
    // 8 wraps round to the lone U+FEFF. Eight rows in sequence therefore cover them all.
    const QList<Variant> defaults = {
        Variant(QStringLiteral("\uFEFF")),
        Variant(qint32(-2147483647 - 1)),
        Variant(0.1 * row),
        Variant(float(row) / 3),
        Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC)),
        Variant::null(),
        Variant(),
        Variant(QStringLiteral("中文 😀 \u2028 \n\t")),
    };
    fieldRow->setValue(key::FDefaultValue, defaults.at(row % defaults.size()));
    // Odd rows get -1 and even rows 0, so a negative 16-bit value is among those moved.
    fieldRow->setValue(key::FIsUpdate, qint16(row % 2 ? -1 : 0));
    return fieldRow;
}

// Rows are numbered from 1 to count, and the row number alone picks the kind of its default value.
server::FieldRows fieldRows(int project, int count)
{
    server::FieldRows rows;
    for (int row = 1; row <= count; ++row)
        rows.append(fieldRow(project, row));
    return rows;
}

server::ProjectRecord projectRecord(int project)
{
    // The last text keeps its %1 as it is, since no arg() fills it; the others carry U+FEFF, a
    // line break or backslashes along with characters outside ASCII.
    return {0,
            QStringLiteral("项目\uFEFF %1").arg(project),
            QStringLiteral("说明 %1\r\n").arg(project),
            project % 3,
            QStringLiteral("C:\\PDM导出\\%1.xls").arg(project),
            QStringLiteral("Sheet%1")};
}

// Every row of a table in key order, each value named by its column and tagged with its kind.
QStringList tableRows(const server::Database &database, const QString &table, const QString &order)
{
    QSqlQuery query(database.connection());
    // The order is pasted into the statement, so it may be a list of columns or, as some callers
    // pass, 1 for the first column.
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order)))
        << table.toStdString();
    QStringList rows;
    while (query.next()) {
        QStringList values;
        const QSqlRecord record = query.record();
        for (int column = 0; column < record.count(); ++column) {
            const QVariant value = query.value(column);
            // Text stands in quotes and numbers do not, so the text 1 gives name="1" and the
            // number 1 gives name=1, while NULL differs from an empty text. Numbers pass through
            // toLongLong, so integers that the two drivers return in different widths still
            // compare equal.
            values << record.fieldName(column) + u'=' +
                          (value.isNull()                         ? QStringLiteral("NULL")
                           : value.typeId() == QMetaType::QString ? u'"' + value.toString() + u'"'
                                                                  : QString::number(value.toLongLong()));
        }
        rows << values.join(u' ');
    }
    return rows;
}

QStringList tablesOf(const server::Database &database)
{
    QStringList tables = database.connection().tables();
    // SQLite keeps its internal tables under this prefix; PostgreSQL has no counterpart to them,
    // and the lists of both databases must match.
    tables.removeIf([](const QString &table) { return table.startsWith(u"sqlite_"); });
    std::sort(tables.begin(), tables.end());
    return tables;
}

// Each table of a database with its rows: what a refused move must leave as it was.
QStringList contentsOf(const server::DatabaseSettings &settings)
{
    // An empty database gives an empty list, which the refusal tests use to show that the target
    // has not a single table.
    const auto database = connectTo(settings);
    QStringList contents;
    for (const QString &table : tablesOf(*database))
        contents << table + u':' + tableRows(*database, table, QStringLiteral("1")).join(u'|');
    return contents;
}

// Hashing the whole file shows a change of a single byte, so equal hashes before and after a move
// prove that the file was only read.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each project as the project server's LoadProject answers it on the database, by id; loaded on
// several threads, each with its connection, as the server's call threads load them.
QMap<qint32, QByteArray> loadedProjects(const std::shared_ptr<server::Database> &database)
{
    // Opening a session writes to the database, so a caller that compares file hashes must do so
    // before it loads projects.
    const server::OpenedSession session =
        server::SessionStore(database).open(QStringLiteral("tester"), QStringLiteral("test-machine"));
    const QString login = QStringLiteral("Language=chs;UserName=tester;Session={%1}").arg(session.token);
    const QList<server::ProjectRecord> records = server::ProjectStore(database).list(0);
    constexpr int threads = 8;
    // One element for each thread, sized before the threads start. A thread touches only its own
    // element, so no lock is needed.
    std::vector<QMap<qint32, QByteArray>> loaded(threads);
    std::vector<QString> failures(threads);
    std::vector<std::thread> loaders;
    for (int thread = 0; thread < threads; ++thread) {
        // The thread number is captured by value, because the loop changes its variable while
        // earlier threads run.
        loaders.emplace_back([&, thread] {
            // An exception that left the thread's function would end the whole test program, so
            // its text is kept and reported after the join.
            try {
                const auto service =
                    std::make_shared<server::ProjectService>(database, server::CallerSession(database));
                // Deals the projects out in steps of eight: thread 3 takes the records at 3, 11,
                // 19 and so on. No project is loaded twice, and with fewer than eight records some
                // threads do nothing.
                for (qsizetype at = thread; at < records.size(); at += threads) {
                    Arguments args{login, records.at(at).id};
                    loaded[thread].insert(records.at(at).id,
                                          typedJson(service->invoke(projectserver::project::LoadProject,
                                                                    CallKind::Method, args)));
                }
            } catch (const std::exception &failure) {
                failures[thread] = QString::fromUtf8(failure.what());
            }
        });
    }
    QMap<qint32, QByteArray> projects;
    for (int thread = 0; thread < threads; ++thread) {
        // The join comes before the thread's results are read; until then the thread may still be
        // writing them.
        loaders[thread].join();
        EXPECT_TRUE(failures[thread].isEmpty()) << failures[thread].toStdString();
        projects.insert(loaded[thread]);
    }
    return projects;
}

// A network test whose SQLite database, used by its clients, moves into PostgreSQL.
using ServedMigratePostgresTest = NetworkTest;

// What moves, table by table: the key that orders its rows.
struct MovedRows
{
    const char *table;
    // Used as ORDER BY on both databases. It must put the rows into one definite order, or equal
    // tables could list their rows differently and fail the comparison.
    const char *order;
};

const MovedRows movedTables[] = {
    {"projects", "id"},
    {"field_rows", "project_id, ordinal"},
    {"import_fields", "project_type, ordinal"},
    {"item_custom_fields", "id"},
    {"base_data", "id"},
    {"users", "id"},
    {"operation_log", "id"},
};

// Fills the source through a running server, moves it once while served and once after shutdown,
// compares both databases table by table, and then lets the same users work on the moved one.
TEST_F(ServedMigratePostgresTest, EveryTableMovesRowForRowAndItsUsersWorkOnTheNewDatabase)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto package = Dictionary::create();
    package->setValue(projectserver::package::ProjectName, QStringLiteral("移\uFEFF动"));
    package->setValue(projectserver::package::FInterID, qint32(0));
    auto rows = Vector::create();
    // Sixteen rows carry each of the eight kinds of default value twice.
    for (const auto &row : fieldRows(1, 16))
        rows->add(row);
    package->setValue(projectserver::package::FieldMap, rows);
    // The id is kept, since a project saved after the move must get a higher one.
    const qint32 saved = callProject(projectserver::project::SaveProject, {bob, package}).longValue();
    ASSERT_GT(saved, 0);
    // This log entry and the lock taken next leave rows behind for the checks below, which demand
    // that no source table be empty.
    call(projectserver::GLDataProgId, projectserver::gldata::WriteLog, {QStringLiteral("K151102"), qint16(1)},
         bob);
    ASSERT_GT(loginObject(bob).take(7.0).longValue(), 0);
    {
        // A file whose server runs moves too: the move reads one snapshot of it.
        const TestDatabase whileServed(server::Dialect::Postgres);
        // This target is separate from the one below, as migrate refuses a database that already
        // holds projects.
        QByteArray movedOutput;
        EXPECT_EQ(migrate(databaseLocation(), whileServed.location(), &movedOutput), 0)
            << movedOutput.toStdString();
        const auto served = connectTo(whileServed.settings());
        // The running server counts the projects on its side, and the moved database must hold as
        // many.
        EXPECT_EQ(server::ProjectStore(served).list(0).size(), projectCount(bob));
    }
    // The server must have stopped before the hash is taken; one still running could write to the
    // file and change it without any fault of the move.
    ASSERT_EQ(server.terminate(), 0);
    const QString sourceFile = databaseLocation();
    const QByteArray sourceHash = fileHash(sourceFile);

    const TestDatabase target(server::Dialect::Postgres);
    QByteArray output;
    ASSERT_EQ(migrate(sourceFile, target.location(), &output), 0) << output.toStdString();
    EXPECT_TRUE(
        output.endsWith("moved " + sourceFile.toUtf8() + " into " + target.location().toUtf8() + '\n'))
        << output.toStdString();
    // Checked before the file is opened again below, so nothing but the move can have changed it.
    EXPECT_EQ(fileHash(sourceFile), sourceHash) << "the source is only read";

    server::DatabaseSettings readOnly = server::DatabaseSettings::sqlite(sourceFile);
    readOnly.readOnly = true;
    const auto source = connectTo(readOnly);
    const auto moved = connectTo(target.settings());
    // Starts with the three tables that do not move; the loop adds the seven that do, which makes
    // the ten tables both databases must have.
    QStringList accounted = unmovedTables;
    for (const MovedRows &entry : movedTables) {
        const QString table = QLatin1String(entry.table);
        SCOPED_TRACE(entry.table);
        const QStringList rowsThere = tableRows(*source, table, QLatin1String(entry.order));
        // Two empty tables would compare equal and show nothing, so the source must hold rows.
        EXPECT_FALSE(rowsThere.isEmpty());
        EXPECT_EQ(tableRows(*moved, table, QLatin1String(entry.order)), rowsThere);
        EXPECT_TRUE(output.contains(
            QStringLiteral("moved %1 rows of %2\n").arg(rowsThere.size()).arg(table).toUtf8()))
            << output.toStdString();
        accounted << table;
    }
    std::sort(accounted.begin(), accounted.end());
    EXPECT_EQ(tablesOf(*source), accounted) << "every table of the schema moves or is transient";
    EXPECT_EQ(tablesOf(*moved), accounted);
    // The source has rows in both tables, from the logins and the lock, so finding none in the
    // target shows that they were left out and not merely absent.
    for (const char *transient : {"sessions", "function_locks"}) {
        EXPECT_FALSE(tableRows(*source, QLatin1String(transient), QStringLiteral("1")).isEmpty())
            << transient;
        EXPECT_TRUE(tableRows(*moved, QLatin1String(transient), QStringLiteral("1")).isEmpty()) << transient;
    }
    // Both databases must stand at the same schema version, although this table is not among those
    // counted as moved.
    EXPECT_EQ(tableRows(*moved, QStringLiteral("schema_version"), QStringLiteral("1")),
              tableRows(*source, QStringLiteral("schema_version"), QStringLiteral("1")));

    // The moved hashes check the passwords, the moved rights guard saves, and generated keys go
    // on past the moved ones.
    server.start(target.location(), serveOptions());
    const QString bobThere = login(QStringLiteral("bob"), bobPassword);
    // Bob's password must not open Alice's account, which it might if the hashes had been moved to
    // the wrong users.
    EXPECT_THROW(login(QStringLiteral("alice"), bobPassword), AutomationError);
    const QString alice = login(QStringLiteral("alice"), alicePassword);
    EXPECT_THROW(callProject(projectserver::project::SaveProject,
                             {alice, projectPackage(QStringLiteral("refused"), 0, 1)}),
                 AutomationError);
    // Rows inserted with their ids given do not advance a PostgreSQL sequence. Unless the move
    // sets it on, the next generated id could meet one that was moved.
    const qint32 next = callProject(projectserver::project::SaveProject,
                                    {bobThere, projectPackage(QStringLiteral("after the move"), 0, 3)})
                            .longValue();
    EXPECT_GT(next, saved);
    // The log has generated ids of its own, so it is written to as well.
    EXPECT_NO_THROW(call(projectserver::GLDataProgId, projectserver::gldata::WriteLog,
                         {QStringLiteral("K151103"), qint16(2)}, bobThere));
    EXPECT_GT(loginObject(bobThere).take(7.0).longValue(), 0) << "no lock of the old server moved";
}

// A fresh seeded SQLite database in a folder of its own, to move from.
class MoveSource
{
public:
    // The connection that open returns is dropped at once; the schema and its first rows stay in
    // the file.
    MoveSource() : m_database(server::Dialect::Sqlite) { server::Database::open(settings()); }

    QString path() const { return m_database.location(); }
    server::DatabaseSettings settings() const { return m_database.settings(); }
    QString filePath(const QString &name) const { return m_database.filePath(name); }
    // Connects anew for each statement. The temporary connection lives until the end of the full
    // expression, so it is still open while the statement runs.
    void run(const QString &sql) const { server::Statement::run(connectTo(settings())->connection(), sql); }

private:
    TestDatabase m_database;
};

struct TargetCase
{
    // Names the case in the trace of a failed check.
    const char *label;
    // Makes the target from an empty database.
    std::function<void(const QString &location)> prepare;
    // A part of the message, looked up in what the command printed.
    const char *refusal;
};

// Each case prepares a target that is not empty in another way, and the move must refuse it with
// status 2 and leave its contents as they were.
TEST(MigratePostgresTest, ATargetHoldingProjectsOrOtherDataIsRefusedAndLeftAsItWas)
{
    // An ASSERT that fails here leaves only this lambda; the failure is recorded, but the test
    // itself goes on.
    const auto init = [](const QString &location) {
        ASSERT_EQ(runAdmin({QStringLiteral("init"), QStringLiteral("--db"), location}), 0);
    };
    const auto run = [](const QString &location, const QString &sql) {
        server::Statement::run(connectTo(server::databaseAt(location))->connection(), sql);
    };
    // The second case deletes the projects after init, so only the other rows of the new schema
    // are left to object to. The third holds a table that is not of the schema at all.
    const TargetCase cases[] = {
        {"Initialised", init, "holds projects already; migrate moves into a database without projects"},
        {"SchemaWithoutProjects",
         [&](const QString &location) {
             init(location);
             run(location, QStringLiteral("DELETE FROM projects"));
         },
         "holds rows in its table base_data already"},
        {"OtherTables",
         [&](const QString &location) {
             run(location, QStringLiteral("CREATE TABLE inventory (item TEXT)"));
         },
         "is not empty (it holds the table inventory)"},
    };
    // One source serves every case, since a refused move leaves it unchanged.
    const MoveSource source;
    for (const TargetCase &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const TestDatabase target(server::Dialect::Postgres);
        testCase.prepare(target.location());
        // Taken after the preparation and before the move, so that any difference comes from the
        // move.
        const QStringList before = contentsOf(target.settings());
        QByteArray output;
        EXPECT_EQ(migrate(source.path(), target.location(), &output), 2);
        EXPECT_TRUE(output.contains(testCase.refusal)) << output.toStdString();
        EXPECT_EQ(contentsOf(target.settings()), before);
    }
}

struct ValueCase
{
    const char *label;
    // The SQL values for name, password_hash and rights, in this order, pasted into the INSERT
    // below.
    const char *values;
    const char *refusal;
};

// The users are written after every table they do not depend on, so that a refused value of
// theirs comes after thousands of rows written; none of them stays.
TEST(MigratePostgresTest, AValueThatWouldChangeFailsTheWholeMoveAndLeavesTheTargetEmpty)
{
    // SQLite's column types are only preferences, so it stores text or a real number in an integer
    // column, and a cast to TEXT keeps the bytes unchecked. 4294967296 is 2 to the 32nd, above the
    // largest 32-bit integer 2147483647; cut down to 32 bits it would turn into 0 without notice.
    const ValueCase cases[] = {
        {"BeyondInteger", "'carol', 'hash', 4294967296",
         "a number beyond the column's range of 32-bit integers in the column rights"},
        {"RealNumber", "'carol', 'hash', 1.5",
         "a real number, which the column does not take in the column rights"},
        {"TextForNumber", "'carol', 'hash', 'all'",
         "text, where the column takes numbers in the column rights"},
        {"Blob", "X'636172', 'hash', 0", "binary data, which the column does not take in the column name"},
        {"NotUtf8", "CAST(X'63ff72' AS TEXT), 'hash', 0", "text that is not valid UTF-8 in the column name"},
        {"LoneSurrogate", "CAST(X'63eda080' AS TEXT), 'hash', 0",
         "text that is not valid UTF-8 in the column name"},
        {"NulInText", "CAST(X'630072' AS TEXT), 'hash', 0",
         "text holding U+0000, which PostgreSQL cannot store in the column name"},
    };
    for (const ValueCase &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A new source for each case, because the bad row stays in it and would be reported again
        // in the next.
        const MoveSource source;
        source.run(QStringLiteral("INSERT INTO users (name, password_hash, rights) VALUES (%1)")
                       .arg(QLatin1String(testCase.values)));
        const TestDatabase target(server::Dialect::Postgres);
        QByteArray output;
        // Status 1, not 2: the databases were accepted and the move failed on what it read.
        EXPECT_EQ(migrate(source.path(), target.location(), &output), 1);
        EXPECT_TRUE(
            output.contains(QByteArray("The table users cannot be moved: row 1 holds ") + testCase.refusal))
            << output.toStdString();
        EXPECT_TRUE(output.contains("; nothing was moved")) << output.toStdString();
        EXPECT_FALSE(output.contains("carol")) << "no value is shown";
        // Not even empty tables may remain, so the creation of the schema has to be undone
        // together with the rows.
        EXPECT_TRUE(contentsOf(target.settings()).isEmpty());
    }
}

// Where garbage is written over a file of many field rows: over so many pages of the field rows'
// table of one kind ("leaf" or "internal", as SQLite's dbstat names them), from the one at that
// share of them, filled with seeded random bytes or with one byte.
struct DamageCase
{
    const char *label;
    const char *pageType;
    // From 0.0 for the first page of the kind to 1.0 for the last; the test keeps the whole run of
    // pages within the list.
    double at;
    int pages;
    // Without a value the pages get random bytes; with one, each byte is set to it.
    std::optional<char> fill;
};

// The numbers (from 1) of the field rows table's pages of that kind, in order.
QList<qint64> fieldRowPages(const QString &path, const QString &pageType)
{
    const auto database = connectTo(server::DatabaseSettings::sqlite(path));
    QSqlQuery pages(database->connection());
    // dbstat is a virtual table that SQLite offers only when built with it; without it the query
    // fails, and so does this check.
    EXPECT_TRUE(
        pages.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'field_rows' AND pagetype = '%1' "
                                  "ORDER BY pageno")
                       .arg(pageType)));
    QList<qint64> numbers;
    while (pages.next())
        numbers << pages.value(0).toLongLong();
    return numbers;
}

// Reads every field row of the file, as a full scan does; answers whether a read failed.
bool scanFails(const QString &path)
{
    server::DatabaseSettings settings = server::DatabaseSettings::sqlite(path);
    settings.readOnly = true;
    const auto database = connectTo(settings);
    QSqlQuery scan(database->connection());
    // Damage may show as soon as the statement starts, before a row is fetched. The row_json
    // column is selected so that the contents of the rows are read and not just their keys.
    if (!scan.exec(QStringLiteral("SELECT project_id, ordinal, row_json FROM field_rows")))
        return true;
    while (scan.next()) {
    }
    // next() answers false both at the end of the rows and on a read error; only lastError() tells
    // the two apart.
    return scan.lastError().isValid();
}

// A file damaged where its rows are read moves nothing: every failure to read a row fails the
// whole move, whatever part of the table was read before it.
TEST(MigratePostgresTest, ADamagedFileFailsTheMoveAndLeavesTheTargetWithoutTables)
{
    // Builds one whole file, then gives each case its own damaged copy, so that no case sees the
    // damage of another.
    const TestDatabase file(server::Dialect::Sqlite);
    {
        const auto source = server::Database::open(file.settings());
        server::Transaction transaction(*source, server::Transaction::Mode::Write);
        // 40 projects of 300 rows make 12000 field rows, which spread over enough leaf pages for
        // the cases below and need inner pages above them.
        for (int project = 1; project <= 40; ++project)
            server::ProjectStore::insert(transaction, projectRecord(project), fieldRows(project, 300));
        transaction.commit();
        // Brings everything still in the write-ahead log into the main file. The test copies the
        // main file alone, so rows left in the log would be lacking from the copies.
        server::Statement::run(source->connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile whole(file.location());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray intact = whole.readAll();
    // Must equal the page size of the file, since the page numbers are turned into byte positions
    // with it.
    constexpr qsizetype pageSize = 4096;

    const DamageCase cases[] = {
        {"FirstLeaf", "leaf", 0.0, 1, std::nullopt},   {"LeafMidway", "leaf", 0.5, 1, std::nullopt},
        {"LastLeaf", "leaf", 1.0, 1, std::nullopt},    {"ThreeLeaves", "leaf", 0.3, 3, std::nullopt},
        {"EightLeaves", "leaf", 0.7, 8, std::nullopt}, {"ZeroedLeaves", "leaf", 0.4, 2, '\0'},
        {"LeavesOfOnes", "leaf", 0.6, 2, '\xff'},      {"InnerPage", "internal", 0.5, 1, std::nullopt},
        {"ZeroedInnerPage", "internal", 0.0, 1, '\0'},
    };
    for (const DamageCase &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const QList<qint64> pages = fieldRowPages(file.location(), QString::fromLatin1(testCase.pageType));
        // With fewer pages than the case damages, the start worked out next would be negative.
        ASSERT_GE(pages.size(), testCase.pages);
        // Holds the start back so that the run ends within the list. Of 100 pages, a share of 1.0
        // with one page would give 100 and is held to 99; 0.7 with eight pages gives 70.
        const qsizetype first =
            std::min(qsizetype(double(pages.size()) * testCase.at), pages.size() - testCase.pages);
        QByteArray damaged = intact;
        // Seeded with the start index, so each run of the test writes the same garbage for the
        // same file.
        QRandomGenerator garbage{quint32(first)};
        for (qsizetype page = first; page < first + testCase.pages; ++page) {
            // SQLite numbers pages from 1, so page 1 starts at byte 0 and page 5 at 16384.
            const qsizetype start = (pages.at(page) - 1) * pageSize;
            for (qsizetype at = start; at < start + pageSize; ++at)
                damaged[at] = testCase.fill ? *testCase.fill : char(garbage.bounded(256));
        }
        const QString path = file.filePath(QString::fromLatin1(testCase.label) + QStringLiteral(".sqlite"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(damaged), damaged.size());
        // Closing flushes what is still buffered; the scan and the command read the file through
        // handles of their own.
        out.close();
        // Makes sure that the damage can be noticed at all. If a full scan read the file without
        // an error, a move that succeeded would not be wrong.
        ASSERT_TRUE(scanFails(path)) << "a full scan reads the file without a fault";

        const TestDatabase target(server::Dialect::Postgres);
        QByteArray output;
        EXPECT_EQ(migrate(path, target.location(), &output), 1) << output.toStdString();
        EXPECT_TRUE(output.contains("; nothing was moved")) << output.toStdString();
        // The rows read before the damaged page must be gone again, and the tables made for them
        // as well.
        EXPECT_TRUE(tablesOf(*connectTo(target.settings())).isEmpty());
    }
}

struct SourceCase
{
    const char *label;
    // Makes the file at the path.
    std::function<void(const QString &path)> prepare;
    const char *refusal;
};

// Each case puts another unsuitable file at the source path, or none; the move must name the
// reason, answer 2 and leave the target without tables.
TEST(MigratePostgresTest, ASourceThatIsNoProjectDatabaseOfThisProgramIsRefused)
{
    // Connects without setting up a schema, so that the first statement on a new file makes a
    // database with just that table.
    const auto sqlite = [](const QString &path, const QString &sql) {
        server::Statement::run(connectTo(server::DatabaseSettings::sqlite(path))->connection(), sql);
    };
    const SourceCase cases[] = {
        {"Missing", [](const QString &) {}, "there is no database file"},
        {"NotSQLite",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The file has to hold something, since SQLite takes an empty file for a new, empty
             // database.
             file.write(QByteArray(4096, 'x'));
         },
         "is no SQLite database: "},
        {"NoProjectSchema",
         [&](const QString &path) { sqlite(path, QStringLiteral("CREATE TABLE inventory (item TEXT)")); },
         "holds no project schema"},
        {"NewerSchema",
         [&](const QString &path) {
             // Sets up the full schema first, so that the version number is the only thing wrong
             // with the file.
             server::Database::open(server::DatabaseSettings::sqlite(path));
             sqlite(path, QStringLiteral("UPDATE schema_version SET version = 99"));
         },
         "has schema version 99, but this program knows versions up to"},
    };
    for (const SourceCase &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const TestDatabase target(server::Dialect::Postgres);
        // The path lies in the folder of the target's test database, which is new for each case,
        // so nothing is there until prepare runs.
        const QString path = target.filePath(QStringLiteral("source.sqlite"));
        testCase.prepare(path);
        QByteArray output;
        EXPECT_EQ(migrate(path, target.location(), &output), 2);
        EXPECT_TRUE(output.contains(testCase.refusal)) << output.toStdString();
        EXPECT_TRUE(contentsOf(target.settings()).isEmpty());
    }
}

// The PostgreSQL password comes from PGPASSWORD or ~/.pgpass, never from the command line, and a
// refusal never repeats one.
TEST(MigratePostgresTest, TheCommandLineTakesNoPasswordAndNamesBothDatabases)
{
    // Source and target are shared by the cases, since each command line is refused before
    // anything moves.
    const MoveSource source;
    const TestDatabase target(server::Dialect::Postgres);
    QUrl withPassword(target.location());
    // The same password is used in the address and as an option, so one search of the output
    // covers both.
    withPassword.setPassword(QStringLiteral("s3cret-pw"));
    const QString to = QStringLiteral("--to");
    const QString from = QStringLiteral("--from");
    // Besides the two ways to pass a password, the cases leave out --to, leave out --from, give
    // --from twice, and name a file where a PostgreSQL database belongs.
    const struct
    {
        QStringList arguments;
        const char *refusal;
    } cases[] = {
        {{from, source.path(), to, withPassword.toString()},
         "a password is never given here; set PGPASSWORD"},
        {{from, source.path(), to, target.location(), QStringLiteral("--password"),
          QStringLiteral("s3cret-pw")},
         "usage: pdm-server migrate --from FILE.sqlite --to postgresql://"},
        {{from, source.path()}, "usage: pdm-server migrate"},
        {{to, target.location()}, "usage: pdm-server migrate"},
        {{from, source.path(), from, source.path(), to, target.location()}, "usage: pdm-server migrate"},
        {{from, source.path(), to, source.filePath(QStringLiteral("other.sqlite"))},
         "--to takes a PostgreSQL database"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.arguments.join(u' ').toStdString());
        QByteArray output;
        EXPECT_EQ(runAdmin(QStringList{QStringLiteral("migrate")} + testCase.arguments, {}, &output), 2);
        EXPECT_TRUE(output.contains(testCase.refusal)) << output.toStdString();
        // A message that quoted the address or the arguments as given would fail here.
        EXPECT_FALSE(output.contains("s3cret-pw")) << output.toStdString();
        EXPECT_TRUE(contentsOf(target.settings()).isEmpty());
    }
    QByteArray usage;
    EXPECT_EQ(runAdmin({QStringLiteral("help")}, {}, &usage), 0);
    EXPECT_TRUE(usage.contains("  migrate --from FILE --to URL")) << usage.toStdString();
}

// A file of an older schema moves as it is, and the target is then brought up to date; the
// file itself stays at its version.
TEST(MigratePostgresTest, AnOlderSchemaMovesAndTheTargetIsBroughtUpToDate)
{
    // Takes each version from 1 up to the one before the latest; the latest itself is covered by
    // the other tests.
    for (int version = 1; version < server::Schema::latestVersion(); ++version) {
        SCOPED_TRACE(version);
        const TestDatabase file(server::Dialect::Sqlite);
        qint32 id = 0;
        {
            // Database::open would bring the file to the latest schema at once, so the test
            // connects plainly and upgrades only as far as the version under test.
            const auto old = connectTo(file.settings());
            server::Transaction transaction(*old, server::Transaction::Mode::Write);
            server::Schema::upgrade(transaction, version);
            id = server::ProjectStore::insert(transaction, projectRecord(version), fieldRows(version, 12));
            transaction.commit();
        }
        // The old connection was closed with the block above, so the file is at rest when it is
        // hashed.
        const QByteArray before = fileHash(file.location());
        const TestDatabase target(server::Dialect::Postgres);
        // Calls the move itself and not the command; a failure arrives as an exception and fails
        // the test.
        server::moveDatabase(file.location(), target.settings());
        EXPECT_EQ(fileHash(file.location()), before);

        const auto moved = connectTo(target.settings());
        server::Transaction reading(*moved, server::Transaction::Mode::Read);
        EXPECT_EQ(server::Schema::version(reading), server::Schema::latestVersion());
        // Ends the reading transaction before loadedProjects uses the same database and writes its
        // session there.
        reading.commit();
        // Only now, with the hash compared, may the file be upgraded. Both sides then stand at the
        // latest version, so the comparison also shows that the upgrade has the same effect on
        // SQLite as on PostgreSQL.
        const auto upgraded = server::Database::open(file.settings());
        EXPECT_EQ(loadedProjects(moved), loadedProjects(upgraded));
        // Two empty maps would compare equal, so the inserted project must be among those loaded.
        EXPECT_TRUE(loadedProjects(moved).contains(id));
    }
}

// Text moves as the bytes stored, even where reading it as text would change them (a leading
// U+FEFF is dropped by readers that take it for a byte-order mark), and the characters that
// separate or escape values on their way arrive as they were.
TEST(MigratePostgresTest, TextMovesAsTheCharactersStored)
{
    // The bytes are given as lower-case hex, the form in which PostgreSQL's encode() returns them,
    // so the two lists can be compared directly.
    const QStringList stored = {QStringLiteral("efbbbf41"), QStringLiteral("41efbbbf"),
                                QStringLiteral("f09f9880e4b8ad"), QStringLiteral("5c4e090d0a5c2e0a5c"),
                                QString()};
    const MoveSource source;
    // Removes the rows of the new schema, so that the query below returns only the test's own.
    source.run(QStringLiteral("DELETE FROM base_data"));
    // The index becomes the number that the result is ordered by. With five entries it is a single
    // digit, so it sorts alike as text and as a number.
    for (int at = 0; at < stored.size(); ++at)
        source.run(
            QStringLiteral("INSERT INTO base_data (kind, class_id, number, name) VALUES ('unit', 0, '%1', "
                           "CAST(X'%2' AS TEXT))")
                .arg(at)
                .arg(stored.at(at)));
    const TestDatabase target(server::Dialect::Postgres);
    server::moveDatabase(source.path(), target.settings());
    const auto moved = connectTo(target.settings());
    QSqlQuery query(moved->connection());
    // The server turns the text into UTF-8 bytes and those into hex, so no conversion in the
    // client can hide or cause a difference.
    ASSERT_TRUE(query.exec(
        QStringLiteral("SELECT encode(convert_to(name, 'UTF8'), 'hex') FROM base_data ORDER BY number")));
    QStringList movedBytes;
    while (query.next())
        movedBytes << query.value(0).toString();
    EXPECT_EQ(movedBytes, stored);
}

// A thousand projects of three hundred rows, written through the store's batched inserts, load
// from the moved database exactly as from the file.
TEST(MigratePostgresTest, AThousandProjectsOfThreeHundredRowsLoadAlikeFromBoth)
{
    const TestDatabase file(server::Dialect::Sqlite);
    const auto source = server::Database::open(file.settings());
    {
        server::Transaction transaction(*source, server::Transaction::Mode::Write);
        // A new database comes with projects of its own, which would upset the exact counts below.
        server::Statement::run(transaction.connection(), QStringLiteral("DELETE FROM projects"));
        for (int project = 1; project <= 1000; ++project)
            server::ProjectStore::insert(transaction, projectRecord(project), fieldRows(project, 300));
        // The move opens the file through its own connection and sees only what has been
        // committed.
        transaction.commit();
    }
    const TestDatabase target(server::Dialect::Postgres);
    const QList<server::MovedTable> moved = server::moveDatabase(file.location(), target.settings());
    const auto movedRows = [&](const QString &table) {
        const auto found = std::find_if(moved.begin(), moved.end(),
                                        [&](const server::MovedTable &entry) { return entry.name == table; });
        // -1 is a count no table can have, so a table missing from the result cannot pass for an
        // empty one.
        return found == moved.end() ? -1 : found->rows;
    };
    EXPECT_EQ(movedRows(QStringLiteral("projects")), 1000);
    // 1000 projects times 300 rows.
    EXPECT_EQ(movedRows(QStringLiteral("field_rows")), 300000);

    const QMap<qint32, QByteArray> fromFile = loadedProjects(source);
    ASSERT_EQ(fromFile.size(), 1000);
    const QMap<qint32, QByteArray> fromServer = loadedProjects(connectTo(target.settings()));
    // The ids are compared first, because value() answers an empty array for a missing id, and the
    // loop walks only the ids of the file and would miss extra ones on the server.
    ASSERT_EQ(fromServer.keys(), fromFile.keys());
    for (auto project = fromFile.begin(); project != fromFile.end(); ++project)
        ASSERT_EQ(fromServer.value(project.key()), project.value()) << "project " << project.key();
}

} // namespace
