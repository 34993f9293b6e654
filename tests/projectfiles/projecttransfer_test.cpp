/*
 * Takes projects through exportProject() and importProject() against an embedded server working on
 * database files in a temporary folder. The usual path is to save a project in the source
 * database, export it to a file, switch to a second database and import the file there.
 * openDatabase() replaces both the server and the login, so whatever is needed from the source has
 * to be loaded or exported before the switch. The refusal tests compare the number of projects
 * before and after, which shows that a refused file has added none.
 */
#include "automation/recordset.h"
#include "automation/registry.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/projecttransfer.h"
#include "rows.h"
#include "server/embeddedserver.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace projectfiles;
using automation::Dictionary;
using automation::Variant;
namespace member = projectserver::project;
namespace package = projectserver::package;
namespace row = projectserver::row;

namespace {

// The UnknownType case searches the exported text for "ProjectType":1, so the two have to be
// changed together.
constexpr qint32 BomType = 1;

// Projects moved between databases of the embedded server, in process.
class ProjectTransferTest : public ::testing::Test
{
protected:
    // In SetUp() and not in a constructor, because ASSERT_TRUE returns from the function, which a
    // constructor does not allow. If it fails, GoogleTest does not run the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        openDatabase(QStringLiteral("source.sqlite"));
    }

    // Ends the server on the database in use and serves the named one.
    void openDatabase(const QString &name)
    {
        // Ends the old server first. With the assignment alone the new server would be built while
        // the old one was still running.
        m_server.reset();
        m_server = std::make_unique<server::EmbeddedServer>(m_dir.filePath(name));
        // The login belongs to the server just started. Tests call login() again after a switch
        // instead of keeping a copy of the earlier text.
        m_login = m_server->loginProperties(QStringLiteral("chs"));
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    const QString &login() const { return m_login; }

    // Calls the server as a client would, by ProgID and member name. The arguments are taken by
    // value, so a caller can pass a list just built and invoke() still gets one it may change.
    static Variant call(const QString &name, automation::Arguments args)
    {
        return automation::CreateObject(projectserver::ProjectProgId)
            ->invoke(name, automation::CallKind::Method, args);
    }

    // The list asked for with 0 has to include BOM projects as well: the import tests expect a BOM
    // project to raise this count by one.
    int projectCount() const
    {
        return int(call(member::GetProjectList, member::getProjectListArgs(m_login, 0))
                       .objectAs<automation::Recordset>()
                       ->records()
                       .size());
    }

    // Asks the server each time, so the result shows what is stored and not what a test still
    // holds in memory.
    std::shared_ptr<Dictionary> load(qint32 id) const
    {
        return call(member::LoadProject, member::loadProjectArgs(m_login, id)).objectAs<Dictionary>();
    }

    // Returns the rows that the server offers for a type, before anything is mapped. They are
    // shared pointers and the tests change them in place, so a test that wants the untouched rows
    // for comparison calls this again.
    FieldRows catalogue(qint32 type) const
    {
        const auto fieldMap = call(member::GetEmptyFieldMap, member::getEmptyFieldMapArgs(m_login, type))
                                  .objectAs<automation::Vector>();
        FieldRows rows;
        for (const Variant &item : fieldMap->items())
            rows.append(item.objectAs<Dictionary>());
        return rows;
    }

    // Saves with FInterID 0, as a project that has no id yet, and returns the id the server gives
    // it. The description with its line break and the path with full-width letters are there to be
    // carried through the file unchanged.
    qint32 save(const QString &name, qint32 type, const FieldRows &rows) const
    {
        auto fieldMap = automation::Vector::create();
        // The loop variable hides the function fieldRow() inside the loop. The call below it means
        // the function again.
        for (const auto &fieldRow : rows)
            fieldMap->add(fieldRow);
        auto project = fieldRow({{package::ProjectName, name},
                                 {package::Description, QStringLiteral("说明\r\n第二行")},
                                 {package::FInterID, qint32(0)},
                                 {package::ProjectType, type},
                                 {package::TemplatePath, QStringLiteral("/数据/ＢＯＭ模板.xls")},
                                 {package::Source, QStringLiteral("Sheet1")}});
        project->setValue(package::FieldMap, fieldMap);
        return call(member::SaveProject, member::saveProjectArgs(m_login, project)).longValue();
    }

    // A BOM project whose rows map columns with values of every kind and carry a key of their own.
    qint32 saveMappedProject(const QString &name) const
    {
        // Ten values whose kind is easily lost: 5 as Long, Integer and Double, Null beside Empty,
        // a date with 7 milliseconds, and a text that begins with a byte order mark.
        const QList<Variant> defaults = {QStringLiteral("ZH"),
                                         qint32(5),
                                         qint16(5),
                                         5.0,
                                         0.25f,
                                         true,
                                         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)),
                                         Variant::null(),
                                         Variant(),
                                         QString(QChar(0xFEFF)) + QStringLiteral("全角ＡＢＣ")};
        FieldRows rows = catalogue(BomType);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const auto &fieldRow = rows.at(i);
            fieldRow->setValue(row::FMappingFieldName, QStringLiteral("列%1").arg(i));
            // The values are dealt out in turn: row 12 gets defaults.at(2), the Integer 5. With
            // more than ten rows each value is used at least once.
            fieldRow->setValue(row::FDefaultValue, defaults.at(i % defaults.size()));
            // Odd rows get the text "1" and even rows the Long 0, so the key holds two kinds. Both
            // branches are wrapped in Variant because the conditional operator needs one common
            // type.
            fieldRow->setValue(row::FIsUpdate, i % 2 ? Variant(QStringLiteral("1")) : Variant(qint32(0)));
            // A key beside the ones set from the row constants, to show that a row's additional
            // keys travel too. The HugeText case looks for "note 3", so the text and a fourth row
            // have to stay.
            fieldRow->setValue(QStringLiteral("FNote"), QStringLiteral("note %1").arg(i));
        }
        return save(name, BomType, rows);
    }

    // Hands the error to the caller for its own checks. If the import succeeds, the failure is
    // recorded here and an error without text is returned, so the caller can go on without
    // handling a second outcome.
    ProjectFileError importRefused(const QString &path) const
    {
        try {
            importProject(m_login, path);
        } catch (const ProjectFileError &failure) {
            return failure;
        }
        ADD_FAILURE() << "imported " << path.toStdString();
        return ProjectFileError(QString());
    }

    // The ASSERT leaves this function but not the test that called it. The file is closed, and its
    // text written out, when the QFile goes out of scope.
    void writeFile(const QString &path, const QByteArray &text) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Gives an empty array for a file that cannot be opened, so a missing file and an empty one
    // look the same to the caller.
    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Members are destroyed in reverse order, so the server is gone before the folder with its
    // database is removed. The folder has to stay declared before the server.
    QTemporaryDir m_dir;
    std::unique_ptr<server::EmbeddedServer> m_server;
    QString m_login;
};

// Compares the project as the second server returns it with the project as the first one did, so a
// value lost in writing, reading or saving shows up here.
TEST_F(ProjectTransferTest, AnExportedProjectImportsIntoAnotherDatabaseRowForRow)
{
    const qint32 sourceId = saveMappedProject(QStringLiteral("ＢＯＭ方案 “甲”") + QChar(0xFEFF));
    ASSERT_GT(sourceId, 0);
    // Loaded before the switch, since the source server ends with openDatabase().
    const auto exported = load(sourceId);
    const QString path = filePath(QStringLiteral("方案.json"));
    exportProject(login(), sourceId, path);

    openDatabase(QStringLiteral("target.sqlite"));
    const qint32 before = projectCount();
    const ImportResult result = importProject(login(), path);
    EXPECT_GT(result.id, 0);
    EXPECT_EQ(result.unknownKeys, QStringList());
    EXPECT_EQ(projectCount(), before + 1);

    const auto imported = load(result.id);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->keys(), exported->keys());
    for (const QString &key : exported->keys()) {
        // The target gives the project an id of its own, checked below, and the field map holds
        // objects, which are compared row by row further down.
        if (key == package::FInterID || key == package::FieldMap)
            continue;
        EXPECT_EQ(imported->value(key), exported->value(key)) << key.toStdString();
    }
    EXPECT_EQ(imported->value(package::FInterID), Variant(result.id));
    const auto exportedRows = exported->value(package::FieldMap).objectAs<automation::Vector>()->items();
    const auto importedRows = imported->value(package::FieldMap).objectAs<automation::Vector>()->items();
    ASSERT_EQ(importedRows.size(), exportedRows.size());
    // Makes sure that the ten default values of saveMappedProject() have each occurred in a row.
    // With fewer rows the comparison would pass without having tested some kinds.
    ASSERT_GT(importedRows.size(), 10);
    for (qsizetype i = 0; i < importedRows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            sameRow(*importedRows.at(i).objectAs<Dictionary>(), *exportedRows.at(i).objectAs<Dictionary>()));
    }
}

// The first import succeeds because the name is still free in the second database. The second one
// meets the project just imported and is refused.
TEST_F(ProjectTransferTest, ImportingTwiceRefusesTheNameAsTheNameCheckDoes)
{
    const QString path = filePath(QStringLiteral("p.json"));
    exportProject(login(), saveMappedProject(QStringLiteral("一次")), path);
    openDatabase(QStringLiteral("target.sqlite"));
    importProject(login(), path);
    // Counted after the first import, so an unchanged count means that the second one added
    // nothing.
    const qint32 before = projectCount();

    const ProjectFileError refused = importRefused(path);

    EXPECT_EQ(refused.text(), QStringLiteral("已存在相同的方案名称，请修改方案名称!"));
    // This message has no %1, so its filled-in form equals the template.
    EXPECT_EQ(refused.description(), refused.text());
    EXPECT_EQ(projectCount(), before);
}

// A way to spoil an exported file and the message template expected when it is imported.
struct BadFile
{
    // Also the name of the file that is written, so it has to be different for each case and fit
    // for a file name.
    const char *name;
    // The exported text made bad; an empty result leaves the file away.
    QByteArray (*spoil)(const QByteArray &good);
    const char *message;
};

// Works on its own copy, since text is taken by value, and replaces each occurrence. If the
// searched text is not there, the result equals the input, which the test notices.
QByteArray replaced(QByteArray text, const char *from, const QByteArray &to)
{
    return text.replace(from, to);
}

// The replacements search for the exact text the writer produces, without blanks after colons, so
// a change in its layout has to be followed here. The first cases are stopped while the file is
// read. The apostrophe and the type 99 leave a well-formed file, which the import itself has to
// refuse. HugeText puts 3 << 20 = 3145728 characters in place of "note 3", more than the 1048576 a
// text may have.
const BadFile badFiles[] = {
    {"NewerVersion", [](const QByteArray &good) { return replaced(good, "\"version\":1", "\"version\":3"); },
     "方案文件的版本为%1，本程序只能读取版本%2及以下的方案文件！"},
    {"Truncated", [](const QByteArray &good) { return good.left(good.size() * 2 / 3); },
     "方案文件已损坏：%1"},
    {"NotJson", [](const QByteArray &) { return QByteArray("not a project\n"); },
     "文件不是PDM导入方案文件！"},
    {"WrongKind",
     [](const QByteArray &good) {
         return replaced(good, "{\"type\":\"Long\",\"value\":2}", "{\"type\":\"Long\",\"value\":\"2\"}");
     },
     "方案文件已损坏：%1"},
    {"HugeText",
     [](const QByteArray &good) {
         return replaced(good, "\"note 3\"", '"' + QByteArray(3 << 20, 'x') + '"');
     },
     "方案文件超出了读取限制：%1"},
    {"Deep",
     [](const QByteArray &good) {
         return replaced(good, "\"rows\":[", "\"rows\":[" + QByteArray(5000, '['));
     },
     "方案文件已损坏：%1"},
    {"MissingKey", [](const QByteArray &good) { return replaced(good, "\"Source\":", "\"Sheet\":"); },
     "方案文件缺少%1！"},
    {"ApostropheInName", [](const QByteArray &good) { return replaced(good, "\"一次\"", "\"一'次\""); },
     "方案名称不能包含单引号，请修改方案名称!"},
    {"UnknownType",
     [](const QByteArray &good) { return replaced(good, "\"ProjectType\":1", "\"ProjectType\":99"); },
     "目标数据库中没有类型为%1的导入字段，无法导入该方案！"},
    {"Missing", [](const QByteArray &) { return QByteArray(); }, "无法读取方案文件：%1"},
};

// Exports one good file, then runs the cases one after another against the same target database.
// An import that slipped through would also change the count for the cases after it.
TEST_F(ProjectTransferTest, ARefusedFileChangesNothing)
{
    const QString good = filePath(QStringLiteral("good.json"));
    exportProject(login(), saveMappedProject(QStringLiteral("一次")), good);
    const QByteArray text = readFile(good);
    openDatabase(QStringLiteral("target.sqlite"));
    const qint32 before = projectCount();
    for (const BadFile &bad : badFiles) {
        SCOPED_TRACE(bad.name);
        const QByteArray spoiled = bad.spoil(text);
        // A replacement that found nothing would leave a good file. This stops the test with that
        // reason, before the import would succeed.
        ASSERT_NE(spoiled, text);
        const QString path = filePath(QString::fromLatin1(bad.name) + QStringLiteral(".json"));
        // For the Missing case no file is written, so the path leads to nothing.
        if (!spoiled.isEmpty())
            writeFile(path, spoiled);
        EXPECT_EQ(importRefused(path).text(), QString::fromUtf8(bad.message));
        // Checked inside the loop, so that the trace names the case that added a project.
        EXPECT_EQ(projectCount(), before);
    }
}

// What is no regular file (a FIFO, a folder, a device) is refused at once as the file to import
// or export, and left as it is: opening a FIFO would wait for a writer or a reader that never
// comes.
TEST_F(ProjectTransferTest, ANonRegularFileIsRefusedAtOnceAndLeftAsItIs)
{
    // Saved so that the export has a real project to write; its refusal can then be due to the
    // path alone.
    const qint32 id = saveMappedProject(QStringLiteral("管道"));
    const QString fifo = filePath(QStringLiteral("pipe.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = filePath(QStringLiteral("folder.json"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const qint32 before = projectCount();
    // The three paths are a FIFO, a folder and a device. The device lies outside the temporary
    // folder and exists already.
    for (const QString &path : {fifo, folder, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        const ProjectFileError refused = importRefused(path);
        EXPECT_EQ(refused.text(), QStringLiteral("%1不是普通文件，无法读取方案文件！"));
        // The path is kept as the argument for %1, apart from the template in text(). The export
        // below is checked by its filled-in description instead.
        EXPECT_EQ(refused.arguments(), QList<Variant>{path});
        EXPECT_EQ(projectCount(), before);
        try {
            exportProject(login(), id, path);
            ADD_FAILURE() << "exported";
        } catch (const ProjectFileError &failure) {
            EXPECT_EQ(failure.text(), QStringLiteral("%1不是普通文件，无法写入方案文件！"));
            EXPECT_EQ(failure.description(), path + QStringLiteral("不是普通文件，无法写入方案文件！"));
        }
        EXPECT_TRUE(QFileInfo::exists(path));
        // Existing is not enough: an export that put a regular file in the place of the FIFO would
        // pass the check above and fail here.
        EXPECT_FALSE(QFileInfo(path).isFile());
    }
}

// The file differs from the catalogue in both directions: it has two rows the catalogue lacks,
// FRetired and FCustom, and is without the catalogue's last row. Both are handled in one import.
TEST_F(ProjectTransferTest, RowsTheTargetCatalogueLacksAreLeftOutAndReported)
{
    FieldRows rows = catalogue(BomType);
    ASSERT_GE(rows.size(), 3);
    // Remembered before the row is taken out, to show at the end that the stored project has a row
    // for this key again.
    const QString lastKey = rows.last()->value(row::FKey).string();
    rows.removeLast();
    rows.first()->setValue(row::FMappingFieldName, QStringLiteral("物料编码"));
    // One unknown row stands among the known ones and the other at the end. The expected list of
    // unknown keys follows their order in the file.
    rows.insert(1, fieldRow({{row::FKey, QStringLiteral("FRetired")},
                             {row::FMappingFieldName, QStringLiteral("旧列")}}));
    rows.append(fieldRow({{row::FKey, QStringLiteral("FCustom")}}));
    ProjectFile file{QStringLiteral("缺行"), QString(), BomType, QString(), QString(), rows};
    const QString path = filePath(QStringLiteral("rows.json"));
    // Written directly and not exported from a saved project, so the file can hold rows that the
    // catalogue does not have.
    saveProjectFile(path, writeProjectFile(file));

    const ImportResult result = importProject(login(), path);

    EXPECT_EQ(result.unknownKeys, (QStringList{QStringLiteral("FRetired"), QStringLiteral("FCustom")}));
    const auto stored = load(result.id)->value(package::FieldMap).objectAs<automation::Vector>()->items();
    // Fetched anew, because the rows fetched at the start have been changed by this test.
    const FieldRows expected = catalogue(BomType);
    // With n rows in the catalogue the file has n - 1 + 2. The stored project has n again: the
    // unknown rows are dropped and the absent one is filled in.
    ASSERT_EQ(stored.size(), expected.size());
    EXPECT_EQ(stored.first().objectAs<Dictionary>()->value(row::FMappingFieldName),
              Variant(QStringLiteral("物料编码")));
    // The row that was not in the file is stored just as the catalogue offers it, unmapped by the
    // import.
    EXPECT_TRUE(sameRow(*stored.last().objectAs<Dictionary>(), *expected.last()));
    EXPECT_EQ(stored.last().objectAs<Dictionary>()->value(row::FKey), Variant(lastKey));
}

TEST_F(ProjectTransferTest, ExportingAProjectThatIsNotThereWritesNothing)
{
    const QString path = filePath(QStringLiteral("kept.json"));
    // The file is there beforehand, so an export that opened or emptied it before finding the
    // project would destroy its text.
    writeFile(path, "kept");
    try {
        exportProject(login(), 999999, path);
        ADD_FAILURE() << "exported";
    } catch (const ProjectFileError &failure) {
        EXPECT_EQ(failure.text(), QStringLiteral("方案不存在（编号%1）！"));
        // Shows the template of text() filled in: %1 has become the id that was asked for.
        EXPECT_EQ(failure.description(), QStringLiteral("方案不存在（编号999999）！"));
    }
    EXPECT_EQ(readFile(path), QByteArray("kept"));
}

// The session in this login was not given out by the server, so the server refuses the call. The
// error keeps the server's own number instead of a general one, and a caller can tell the cause by
// it.
TEST_F(ProjectTransferTest, AServerFailureIsToldWithTheServersNumberAndDescription)
{
    const qint32 id = saveMappedProject(QStringLiteral("会话"));
    const QString path = filePath(QStringLiteral("session.json"));
    try {
        exportProject(QStringLiteral("Session={not-a-session}"), id, path);
        ADD_FAILURE() << "exported";
    } catch (const ProjectFileError &failure) {
        EXPECT_EQ(failure.text(), QStringLiteral("方案导出失败：%1"));
        EXPECT_EQ(failure.number(), projectserver::errors::SessionRefused);
        // The server's description takes the place of the two characters "%1", so the filled-in
        // message has to be longer than the template.
        EXPECT_GT(failure.description().size(), failure.text().size());
    }
    // The project cannot be loaded, so no file may appear, not even an empty one.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
