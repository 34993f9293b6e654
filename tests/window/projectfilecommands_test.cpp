/*
 * Drives the export and import commands from the toolbar with scripted file dialogs, name prompts
 * and message answers. Most tests first export a demo project to a JSON file and then import that
 * file, sometimes after editing its JSON. They check which dialogs were asked for, the messages in
 * order, and whether the tree gained a node. The refusals covered are a missing right, a taken
 * name, a file that is no project, and an edit still open.
 */
#include "editingfixture.h"
#include "scriptedchooser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace automation;

namespace {

class ProjectFileCommandsTest : public EditingTest
{
protected:
    // The base SetUp has to run first, because the chooser is installed in a dialog of the window.
    void SetUp() override
    {
        EditingTest::SetUp();
        // The chooser gets pointers to the two members, so a test can set new answers or clear the
        // requests at any time after this.
        window->dlgSelFile->setChooser(std::make_unique<ScriptedChooser>(&chosen, &asked));
    }

    // Exports the demo item project (id 1) to a file and answers its path.
    QString exportItemProject()
    {
        const QString path = dir.filePath(QStringLiteral("item.json"));
        clickNode(1);
        chosen = {path};
        // Drops what showing the project may have said, leaving the messages of the export alone.
        messages.clear();
        click("ExportProject");
        return path;
    }

    // Changes the project file's JSON in place.
    static void rewrite(const QString &path, const std::function<void(QJsonObject &)> &change)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // The file has to be closed before it can be opened again for writing.
        file.close();
        change(root);
        // Truncating matters when the changed JSON is shorter than the old one, whose tail would
        // otherwise stay in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }

    // A JSON file that holds no project.
    QString notAProjectFile()
    {
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Valid JSON, but an array where a project file has an object at its root. The import has
        // to refuse it for its content, not for a syntax error.
        file.write("[1, 2, 3]");
        return path;
    }

    static void rename(QJsonObject &root, const QString &name)
    {
        // `toObject` gives a copy, so the changed object has to be put back under the same key or
        // the new name is lost.
        QJsonObject project = root.value(QStringLiteral("project")).toObject();
        project.insert(QStringLiteral("ProjectName"), name);
        root.insert(QStringLiteral("project"), project);
    }

    // Paths the next file dialogs answer with, used up in order. When none is left, the dialog
    // counts as cancelled.
    std::deque<std::optional<QString>> chosen;
    // The requests made to the chooser, in order. It stays empty when a command stops before its
    // dialog.
    QList<controls::FileDialogRequest> asked;
};

TEST_F(ProjectFileCommandsTest, TheSelectedProjectIsExportedThroughASaveDialog)
{
    runModal([&] {
        const QString path = exportItemProject();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().purpose, controls::FileDialogRequest::Purpose::Save);
        // The proposed file name is the project's own name with ".json" added.
        EXPECT_EQ(asked.first().fileName, window->txtName->text() + QStringLiteral(".json"));
        EXPECT_EQ(asked.first().defaultSuffix, QStringLiteral("json"));
        ASSERT_FALSE(asked.first().filters.isEmpty());
        EXPECT_EQ(asked.first().filters.first().patterns, QStringList{QStringLiteral("*.json")});
        EXPECT_EQ(messages, QStringList{QStringLiteral("方案已导出到文件：") + path});
        EXPECT_TRUE(QFile::exists(path));
    });
}

TEST_F(ProjectFileCommandsTest, AnImportedProjectIsShownAndSelectedWithItsUnknownRowsNamed)
{
    runModal([&] {
        const QString path = exportItemProject();
        rewrite(path, [](QJsonObject &root) {
            // The exported project is still stored under its old name, so without the new name the
            // import would stop at the taken name.
            rename(root, QStringLiteral("导入的方案"));
            QJsonArray rows = root.value(QStringLiteral("rows")).toArray();
            // A copy of a good row with another FKey, so that the key is the one thing wrong with
            // it.
            QJsonObject unknown = rows.first().toObject();
            unknown.insert(QStringLiteral("FKey"),
                           QJsonObject{{QStringLiteral("type"), QStringLiteral("String")},
                                       {QStringLiteral("value"), QStringLiteral("FNoSuchField")}});
            rows.append(unknown);
            root.insert(QStringLiteral("rows"), rows);
        });
        const int nodesBefore = window->tvwProjectName->count();
        chosen = {path};
        asked.clear();
        messages.clear();
        click("ImportProject");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().purpose, controls::FileDialogRequest::Purpose::Open);
        EXPECT_TRUE(asked.first().fileMustExist);
        ASSERT_EQ(messages.size(), 1);
        // The unknown row does not stop the import: the project is stored without it, and the same
        // message names the skipped field.
        EXPECT_EQ(messages.first(),
                  QStringLiteral("已导入方案“导入的方案”。\r\n"
                                 "目标数据库的导入字段中没有以下字段，这些行未导入：FNoSuchField"));
        const qint32 id = idOf(QStringLiteral("导入的方案"));
        // The ids of the demo projects go up to 3, so a larger one belongs to a new project.
        ASSERT_GT(id, 3);
        EXPECT_EQ(window->tvwProjectName->count(), nodesBefore + 1);
        EXPECT_EQ(window->tvwProjectName->selectedKey(), QStringLiteral("%1 PDM").arg(id));
        EXPECT_EQ(window->CurrentID(), QString::number(id));
        EXPECT_EQ(window->txtName->text(), QStringLiteral("导入的方案"));
        EXPECT_EQ(state(), QStringLiteral("OK"));
    });
}

TEST_F(ProjectFileCommandsTest, FailuresAreSaidAndChangeNothing)
{
    const QString notAProject = notAProjectFile();
    runModal([&] {
        // Nothing selected to export: no dialog.
        window->tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        click("ExportProject");
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(messages, QStringList{QStringLiteral("请先在左边选择要导出的方案。")});

        // The same name as a stored project.
        const QString path = exportItemProject();
        // Compared at the end of the test, after the refused and the cancelled imports, to show
        // that none of them added a node.
        const int nodes = window->tvwProjectName->count();
        chosen = {path};
        messages.clear();
        click("ImportProject");
        EXPECT_EQ(messages, QStringList{QStringLiteral("已存在相同的方案名称，请修改方案名称!")});

        chosen = {notAProject};
        messages.clear();
        click("ImportProject");
        EXPECT_EQ(messages, QStringList{QStringLiteral("文件不是PDM导入方案文件！")});

        // Cancelled dialogs.
        messages.clear();
        // The path queued above has been used up, so both dialogs are cancelled, and a cancelled
        // dialog says nothing.
        click("ImportProject");
        click("ExportProject");
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(window->tvwProjectName->count(), nodes);
    });
}

// One import of a file whose project name is already stored, with the answers given at the name
// prompts and what should come of them.
struct TakenNameCase
{
    const char *name;
    // The names entered at the prompts, "%1" standing for the file's name; "" cancels.
    QStringList entered;
    // The names the prompts proposed, and the name imported ("" for nothing stored).
    QStringList proposed;
    // May contain "%1" as well, so it is filled in the same way as the lists before it is
    // compared.
    const char *imported;
    // The messages after the first warning of the taken name.
    QStringList said;
};

// The rows run in order on the one database: a row may find the name an earlier row imported.
TEST_F(ProjectFileCommandsTest, ATakenNameIsAskedForAgainAsACopyAsksForItsName)
{
    const QString taken = QStringLiteral("已存在相同的方案名称，请修改方案名称!");
    // The rows build on each other. The second stores "%1_01", yet the third is still offered that
    // name first, so the proposal is not checked before it is shown. Once it is refused, the next
    // prompt offers the refused name again, and "另一个名称" is then accepted.
    const TakenNameCase cases[] = {
        {"cancel stores nothing", {QString()}, {QStringLiteral("%1_01")}, "", {}},
        {"the proposal as it is",
         {QStringLiteral("%1_01")},
         {QStringLiteral("%1_01")},
         "%1_01",
         {QStringLiteral("已导入方案“%1_01”。")}},
        {"the proposal now taken is refused like a typed name",
         {QStringLiteral("%1_01"), QStringLiteral("另一个名称")},
         {QStringLiteral("%1_01"), QStringLiteral("%1_01")},
         "另一个名称",
         {taken, QStringLiteral("已导入方案“另一个名称”。")}},
        {"a typed taken name is offered again, then cancelled",
         {QStringLiteral("%1"), QString()},
         {QStringLiteral("%1_01"), QStringLiteral("%1")},
         "",
         {taken}},
        {"ten refused names end the import", QStringList(10, QStringLiteral("%1")),
         [] {
             // Ten prompts in all: the first offers "%1_01", the other nine offer "%1", which was
             // refused just before. A tenth refusal ends the import.
             QStringList offered = {QStringLiteral("%1_01")};
             offered += QStringList(9, QStringLiteral("%1"));
             return offered;
         }(),
         "", QStringList(10, taken) << QStringLiteral("方案名称多次不符合要求，未导入方案！")},
    };
    runModal([&] {
        const QString path = exportItemProject();
        const QString fileName = window->txtName->text();
        // Texts without "%1" are passed through, because calling `arg` on them would make Qt print
        // a warning about a missing place marker.
        const auto named = [&](const QString &text) {
            return text.contains(u"%1") ? text.arg(fileName) : text;
        };
        for (const TakenNameCase &c : cases) {
            SCOPED_TRACE(c.name);
            // Selects project 1 before each row, which is why the current id is "1" again after an
            // import that stored nothing.
            clickNode(1);
            const int nodesBefore = window->tvwProjectName->count();
            names.clear();
            for (const QString &entered : c.entered)
                names.append(named(entered));
            proposedNames.clear();
            messages.clear();
            chosen = {path};
            click("ImportProject");
            QStringList proposed;
            for (const QString &text : c.proposed)
                proposed.append(named(text));
            EXPECT_EQ(proposedNames, proposed);
            // The name in the file is taken in every row, so each import opens with this warning.
            // The last row therefore gives twelve messages: this one, ten refusals and the closing
            // one.
            QStringList said = {taken};
            for (const QString &text : c.said)
                said.append(named(text));
            EXPECT_EQ(messages, said);
            const QString imported = named(QString::fromUtf8(c.imported));
            if (imported.isEmpty()) {
                EXPECT_EQ(window->tvwProjectName->count(), nodesBefore);
                EXPECT_EQ(window->CurrentID(), QStringLiteral("1"));
            } else {
                EXPECT_EQ(window->tvwProjectName->count(), nodesBefore + 1);
                EXPECT_EQ(window->txtName->text(), imported);
                EXPECT_EQ(window->CurrentID(), QString::number(idOf(imported)));
            }
        }
    });
}

TEST_F(ProjectFileCommandsTest, ImportNeedsTheRightToAddProjects)
{
    // Takes the place of the GLData object during this test, so that the access check can be
    // refused and its arguments read.
    FakeObject glData{projectserver::GLDataProgId, QStringLiteral("GLData")};
    glData.answer(projectserver::gldata::AccessCheck, Variant(false));
    runModal([&] {
        messages.clear();
        click("ImportProject");
        EXPECT_EQ(messages, QStringList{QStringLiteral("对不起，你没有相应的权限")});
        ASSERT_EQ(glData.calls().size(), 1);
        EXPECT_EQ(glData.calls().first().args, (Arguments{1015, 47, 0x20000}));
        // The right is checked before the file dialog, so a user without it is never asked for a
        // file.
        EXPECT_TRUE(asked.isEmpty());
    });
}

TEST_F(ProjectFileCommandsTest, ImportingWhileEditingAsksAboutTheEditsOnceAFileIsChosen)
{
    const QString notAProject = notAProjectFile();
    runModal([&] {
        clickNode(1);
        const QString storedName = window->txtName->text();
        click("Modify");
        window->txtName->setText(QStringLiteral("改过的名称"));
        messages.clear();
        // No path is queued, so the dialog is cancelled. The edit goes on, and no question about
        // saving is asked.
        click("ImportProject");
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));

        chosen = {notAProject};
        // No gives up the edits. This happens before the file is read, so they are gone even
        // though the import then fails: the state is OK and the stored name is back.
        answers = {suite::messagebox::No};
        click("ImportProject");
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages.at(0), QStringLiteral("编辑的数据未保存，是否保存？"));
        EXPECT_EQ(messages.at(1), QStringLiteral("文件不是PDM导入方案文件！"));
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->txtName->text(), storedName);
    });
}

TEST_F(ProjectFileCommandsTest, ExportWaitsForTheEditToEnd)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        ASSERT_EQ(state(), QStringLiteral("MODIFY"));
        messages.clear();
        click("ExportProject");
        // The refusal comes before the save dialog, so no file is chosen or written during an
        // edit.
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(messages, QStringList{QStringLiteral("请先保存或放弃正在编辑的方案，再导出方案。")});
    });
}

} // namespace
