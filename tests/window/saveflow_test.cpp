/*
 * Follows the save command from the toolbar to the stored project: what is checked, what the user
 * is told, and what the window and its project hold after a refusal. The tests enter a project,
 * press save, and then compare the edit state, the messages, the tree and the stored data. A fake
 * server object makes a save fail on demand, and the procedure log shows whether the name was
 * checked. The last tests cover the check of the field map rows.
 */
#include "editingfixture.h"
#include "model/CProject.h"
#include "suite/procedurelog.h"

#include <QTemporaryFile>

using namespace automation;
namespace box = suite::messagebox;

namespace {

class SaveFlowTest : public EditingTest
{
protected:
    // The procedure log of what follows, read back as lines.
    void startLog()
    {
        // Starting the log in the middle of a test leaves out the calls made before it.
        logFile = dir.filePath(QStringLiteral("procedures.log"));
        suite::ProcedureLogSink::instance().open(logFile);
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
    }

    // Counts the logged starts of the name check since `startLog`. A log that cannot be opened
    // gives 0 as well.
    int nameChecksLogged() const
    {
        QFile file(logFile);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(file.readAll())
            .count(QStringLiteral("START\tR2OZAVurevuv.CProject.ValidateProjectName"));
    }

    void TearDown() override
    {
        // The sink is one instance for the whole process, so it is closed here or later tests
        // would go on writing to this test's log.
        suite::ProcedureLogSink::instance().close();
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
        EditingTest::TearDown();
    }

    // Path of the log, empty until `startLog` has run.
    QString logFile;
};

TEST_F(SaveFlowTest, ANewProjectIsStoredListedAndSelected)
{
    runModal([&] {
        click("New");
        enterNewProject(QStringLiteral("Gear"));
        click("SaveBar");
        ASSERT_EQ(state(), QStringLiteral("OK"));
        const qint32 id = idOf(QStringLiteral("Gear"));
        ASSERT_GT(id, 3);
        EXPECT_EQ(window->tvwProjectName->selectedKey(), QStringLiteral("%1 PDM").arg(id));
        EXPECT_EQ(window->tvwProjectName->text(QStringLiteral("%1 PDM").arg(id)),
                  QStringLiteral("Gear[物料]"));
        EXPECT_EQ(window->CurrentID(), QString::number(id));
        // Loaded into a new object, so the values come from the store and not from the window's
        // own project.
        auto stored = R2OZAVurevuv::CProject::create();
        ASSERT_TRUE(stored->LoadProject(id));
        EXPECT_EQ(stored->Source(), QStringLiteral("Items"));
        EXPECT_EQ(stored->TemplatePath(), workbook("columns.xls"));
    });
}

TEST_F(SaveFlowTest, AnUnchangedNameIsNotCheckedAgainButACaseChangeIs)
{
    runModal([&] {
        click("New");
        enterNewProject(QStringLiteral("Gear"));
        click("SaveBar");
        const qint32 id = idOf(QStringLiteral("Gear"));
        // Started after the first save, whose own name check must not be counted.
        startLog();
        click("Modify");
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(nameChecksLogged(), 0);
        click("Modify");
        // The new name differs from the stored one in case alone. That still counts as a change,
        // so it is checked once, and the project's own name does not make it a taken one.
        window->txtName->setText(QStringLiteral("GEAR"));
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(nameChecksLogged(), 1);
        EXPECT_EQ(window->tvwProjectName->text(QStringLiteral("%1 PDM").arg(id)),
                  QStringLiteral("GEAR[物料]"));
    });
}

// A new project with one thing wrong, and the message its save must give.
struct FailureCase
{
    const char *name;
    QString projectName;
    QString templatePath;
    QString sheet;
    QString message;
};

TEST_F(SaveFlowTest, EachRefusedSaveSaysWhyAndKeepsTheState)
{
    const QString columns = workbook("columns.xls");
    const QList<FailureCase> cases = {
        {"an empty name", QString(), columns, QStringLiteral("Items"),
         QStringLiteral("方案名称不能为空，请修改方案名称!")},
        {"a name in use", QStringLiteral("BOM导入-电机产品"), columns, QStringLiteral("Items"),
         QStringLiteral("已存在相同的方案名称，请修改方案名称!")},
        {"no template", QStringLiteral("Gear"), QString(), QString(),
         QStringLiteral("保存出错，请重新试过！\r\n模板文件的路径不能为空!")},
        {"no sheet", QStringLiteral("Gear"), columns, QString(),
         QStringLiteral("保存出错，请重新试过！\r\n字段来源不能为空!")},
    };
    runModal([&] {
        for (const FailureCase &c : cases) {
            SCOPED_TRACE(c.name);
            click("New");
            enterNewProject(c.projectName, c.templatePath, c.sheet);
            // The New of a later row may ask about the unsaved project of the row before, so the
            // messages are cleared once the fields are filled.
            messages.clear();
            click("SaveBar");
            // A refused save leaves the window adding, with the entries still there to be
            // corrected.
            EXPECT_EQ(state(), QStringLiteral("ADD"));
            ASSERT_EQ(messages.size(), 1);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(messages.first(), c.message);
            }
            // The state is still ADD, so the next New asks whether to save. No drops the refused
            // project and lets the next row start fresh.
            answers = {box::No};
        }
    });
}

TEST_F(SaveFlowTest, AFailedSaveRestoresTheProjectButKeepsTheRowsAndASecondSaveSucceeds)
{
    runModal([&] {
        click("New");
        enterNewProject(QStringLiteral("Gear"));
        click("SaveBar");
        const qint32 id = idOf(QStringLiteral("Gear"));
        click("Modify");
        // One change to the project's own fields and one to a row, because a failed save treats
        // the two differently.
        window->txtName->setText(QStringLiteral("Gear 2"));
        window->vsMap->setCellText(3, 1, QStringLiteral("默认"));
        {
            // The server answers the save with no id.
            FakeObject refusing{projectserver::ProjectProgId, QStringLiteral("CProject")};
            // The name has to pass here, or the save would stop before it reaches SaveProject. The
            // id 0 answered there means nothing was stored.
            refusing.answer(projectserver::project::ValidateProjectName, Variant(true));
            refusing.answer(projectserver::project::SaveProject, Variant(0));
            messages.clear();
            click("SaveBar");
        }
        ASSERT_EQ(messages, QStringList{QStringLiteral("保存出错，请重新试过！")});
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        R2OZAVurevuv::CProject &project = WindowProbe::project(*window);
        // Name, template and source are back to their stored values in the project object, while
        // the row keeps the new default value and the text box keeps the new name.
        EXPECT_EQ(project.ProjectName(), QStringLiteral("Gear"));
        EXPECT_EQ(project.TemplatePath(), workbook("columns.xls"));
        EXPECT_EQ(project.Source(), QStringLiteral("Items"));
        const auto firstRow = project.FieldMap()->package()->item(1).objectAs<Dictionary>();
        EXPECT_EQ(firstRow->value(projectserver::row::FDefaultValue), Variant(QStringLiteral("默认")));
        EXPECT_EQ(window->txtName->text(), QStringLiteral("Gear 2"));

        // The fake has gone out of scope, so the real project object answers again. The second
        // save takes the name from the text box, which still holds "Gear 2".
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->tvwProjectName->text(QStringLiteral("%1 PDM").arg(id)),
                  QStringLiteral("Gear 2[物料]"));
    });
}

TEST_F(SaveFlowTest, AFailureBeforeTheCopyKeepsWhatTheHandlersWrote)
{
    runModal([&] {
        click("New");
        enterNewProject(QStringLiteral("Gear"));
        click("SaveBar");
        click("Modify");
        window->txtTemplate->setText(workbook("renamed.xls"));
        // With no sheet chosen, the save is refused before it copies the project, so there is no
        // earlier state to put back.
        window->cboSource->setListIndex(-1);
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        // The new path was written to the project when the text changed, not by the save, so the
        // refusal leaves it in place.
        EXPECT_EQ(WindowProbe::project(*window).TemplatePath(), workbook("renamed.xls"));
        window->cboSource->setText(QStringLiteral("Items"));
        // Grid column 2 holds the mappings, and its choices now come from the new workbook. The
        // leading tab makes an empty first choice, followed by Name and Weight.
        EXPECT_EQ(window->ColSetting()->item(2).objectAs<Dictionary>()->value(QStringLiteral("ValueList")),
                  Variant(QStringLiteral("\tName\tWeight")));
    });
}

TEST_F(SaveFlowTest, TheFieldMapCheckListsEveryFaultInRowOrder)
{
    // Builds a row with no mapping, so that its default value is all the check has to go on.
    auto quantity = [](const char *key, const char *caption, const char *value, qint32 needSave = 0) {
        Row row = field(QString::fromLatin1(key), QString::fromUtf8(caption));
        row.defaultValue = QString::fromUtf8(value);
        row.needSave = needSave;
        return row;
    };
    runModal([&] {
        click("New");
        // Rows 3, 8, 10 and 11 must pass: a required row with a default, 99.99 exactly at the
        // limit, " 100 " with blanks around the number, and a text for FWeight, whose default is
        // not checked as a number.
        showRows({quantity("FItemID", "父项", "", 40), quantity("FBOMGroup", "组别", "", 8),
                  quantity("FOk", "可以", "x", 8), quantity("FAuxQty", "数量", "0"),
                  quantity("FYield", "成品率", "-1"), quantity("FYield", "成品率", "150"),
                  quantity("FScrap", "损耗率", "99.995"), quantity("FScrap", "损耗率", "99.99"),
                  quantity("FChildAuxQty", "用量", "1,5"), quantity("FYield", "成品率", " 100 "),
                  quantity("FWeight", "重量", "abc")},
                 workbook("columns.xls"), QStringLiteral("Items"), QStringLiteral("ADD"));
        window->txtName->setText(QStringLiteral("Checked"));
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("ADD"));
        // All faults come in one list, so the user does not have to save again to find the next
        // one.
        EXPECT_EQ(listsShown, 1);
        // Row 1 demands a mapping, while row 2 would also accept a default value. The limits
        // differ by field: the yield may be 0 to 100, the scrap rate at most 99.99, so 99.995
        // fails, and the quantity must be above 0.
        const QStringList expected = {
            QStringLiteral("|第 1 行 数据列:[父项] 是必录项，映射的 'PDM数据列' 不能为空，请选择相应映射的 "
                           "'PDM数据列'！"),
            QStringLiteral("|第 2 行 数据列:[组别] 是必录项，不选择映射的 'PDM数据' "
                           "列时，'默认值'不能为空，请选择相应映射的 'PDM数据列' "
                           "或者填写 '默认值'！"),
            QStringLiteral("|第 4 行 数据列:[数量] 的默认值必须大于 0 ！"),
            QStringLiteral("|第 5 行 数据列:[成品率] 的默认值必须大于等于 0 ！"),
            QStringLiteral("|第 6 行 数据列:[成品率] 的默认值必须小于等于 100 ！"),
            QStringLiteral("|第 7 行 数据列:[损耗率] 的默认值必须小于等于 99.99 ！"),
            QStringLiteral("|第 9 行 数据列:[用量] 的默认值必须是数字！"),
        };
        EXPECT_EQ(listed, expected);
        // An id of 0 means no project of that name exists, so the faults kept the save from
        // storing anything.
        EXPECT_EQ(idOf(QStringLiteral("Checked")), 0);
    });
}

TEST_F(SaveFlowTest, ACleanFieldMapShowsNoListAndSaves)
{
    runModal([&] {
        click("New");
        enterNewProject(QStringLiteral("Clean"));
        click("SaveBar");
        // With no fault found, the list is not opened at all, not even empty.
        EXPECT_EQ(listsShown, 0);
        EXPECT_EQ(state(), QStringLiteral("OK"));
    });
}

} // namespace
