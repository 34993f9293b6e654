/*
 * Checks the offer to start a new project from the column mapping of a stored one, which appears
 * when a sheet is chosen. Each test first stores projects through the server client, then drives
 * the window inside runModal and compares the recorded messages with the expected offers. The
 * answers to the message boxes are queued before the action that raises them, because the offer is
 * made and answered within that action. What an answer did is read from the grid or from the
 * project's field map.
 */
#include "editingfixture.h"
#include "projectfiles/projectserverclient.h"

using namespace automation;
namespace row = projectserver::row;

namespace {

// A new project whose sheet is the export of matching.xls ("ITEM CODE", "名 称", "Ｑｔｙ", "Unit",
// "Note", "损耗率（%）"), with stored projects beside the demo ones (whose columns are other).
class StoredMappingOfferTest : public EditingTest
{
protected:
    // Saves a project of the type whose rows of the given keys map those columns; the FNote row
    // also takes a default and the update flag.
    void storeProject(const QString &name, qint32 type, const QList<std::pair<QString, QString>> &mappings)
    {
        namespace serverclient = projectfiles::serverclient;
        namespace key = projectserver::package;
        const QString sLogin = R2OZAVurevuv::MMTS::GetPropsString();
        // The map starts as the empty one of the type, so its rows are those the type defines. A
        // key in mappings that the type lacks matches no row and is dropped without an error,
        // which would change the share of columns found that a test counts on.
        const auto fieldMap = serverclient::emptyFieldMap(sLogin, type);
        for (const auto &fieldRow : serverclient::rowsOf(*fieldMap, QString())) {
            for (const auto &[fieldKey, column] : mappings) {
                if (CStr(fieldRow->value(row::FKey)) != fieldKey)
                    continue;
                fieldRow->setValue(row::FMappingFieldName, column);
                // The extra values let a test see that an accepted offer brings the default and
                // the update flag along with the column.
                if (fieldKey == u"FNote") {
                    fieldRow->setValue(row::FDefaultValue, QStringLiteral("无"));
                    fieldRow->setValue(row::FIsUpdate, qint32(1));
                }
            }
        }
        auto package = Dictionary::create();
        package->setValue(key::ProjectName, name);
        package->setValue(key::Description, QString());
        package->setValue(key::FInterID, qint32(0));
        package->setValue(key::ProjectType, type);
        package->setValue(key::TemplatePath, workbook("matching.xls"));
        package->setValue(key::Source, QStringLiteral("Export"));
        package->setValue(key::FieldMap, fieldMap);
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but still
        // runs on.
        ASSERT_GT(serverclient::saveProject(sLogin, package), 0);
    }

    // Four of its five columns are in the export: 80 %.
    void storeFittingProject()
    {
        // 规格 is the column matching.xls lacks, so 4 / 5 = 80 %, which still brings an offer, while
        // the 60 % of a later test does not. The other names repeat the header exactly, including
        // the space inside 名 称.
        storeProject(QStringLiteral("旧物料方案"), 0,
                     {{QStringLiteral("FNumber"), QStringLiteral("ITEM CODE")},
                      {QStringLiteral("FName"), QStringLiteral("名 称")},
                      {QStringLiteral("FUnitID"), QStringLiteral("Unit")},
                      {QStringLiteral("FNote"), QStringLiteral("Note")},
                      {QStringLiteral("FModel"), QStringLiteral("规格")}});
    }

    // The offer comes up during this call, so a test that expects one fills answers beforehand.
    void chooseExport()
    {
        enterNewProject(QStringLiteral("新方案"), workbook("matching.xls"), QStringLiteral("Export"));
    }

    // The FNote row of the new project as its grid shows it: column, default, update flag.
    QStringList noteRow() const
    {
        // Row 1 of the grid is the first row of the field map, which is FNote for a project of
        // type 0. After a change of type the same cells belong to another field.
        return {window->vsMap->cellText(2, 1), window->vsMap->cellText(3, 1), window->vsMap->cellText(5, 1)};
    }

    static const QString offer;
};

// The text carries the name and the counts of storeFittingProject, 5 mapped columns with 4 found,
// so the two have to be changed together.
const QString StoredMappingOfferTest::offer =
    QStringLiteral("从方案 旧物料方案 开始（5 个映射列中找到 4 个）");

TEST_F(StoredMappingOfferTest, AcceptedTheNewProjectTakesTheStoredMappingOfItsRows)
{
    storeFittingProject();
    runModal([&] {
        answers = {suite::messagebox::Yes};
        // The new project is of type 0 like the stored one, and its sheet has 4 of the 5 stored
        // columns, so one question is asked and the queued Yes answers it.
        chooseExport();
        EXPECT_EQ(messages, QStringList{offer});
        EXPECT_EQ(buttons, QList<qint32>{suite::messagebox::YesNo | suite::messagebox::Question});
        EXPECT_EQ(noteRow(),
                  QStringList({QStringLiteral("Note"), QStringLiteral("无"), QStringLiteral("1")}));

        // The grid is what the new project saves.
        WindowProbe::getProjectData(*window);
        // Read after getProjectData, which brings the grid's contents into the project; item 1 is
        // the row that noteRow shows.
        const auto rows = WindowProbe::project(*window).FieldMap()->package();
        const auto storedNote = rows->item(1).objectAs<Dictionary>();
        EXPECT_EQ(CStr(storedNote->value(row::FMappingFieldName)), QStringLiteral("Note"));
        EXPECT_EQ(CStr(storedNote->value(row::FDefaultValue)), QStringLiteral("无"));
        // Accepting copies the mapping but does not open the stored project: the window is still
        // adding a new one.
        EXPECT_EQ(state(), QStringLiteral("ADD"));
    });
}

TEST_F(StoredMappingOfferTest, DeclinedTheNewProjectStaysAsItWas)
{
    storeFittingProject();
    runModal([&] {
        answers = {suite::messagebox::No};
        chooseExport();
        EXPECT_EQ(messages, QStringList{offer});
        // The flag is the 0 of an untouched row, and neither the stored default 无 nor the stored
        // flag 1 has come through.
        EXPECT_EQ(noteRow(), QStringList({QString(), QString(), QStringLiteral("0")}));
    });
}

TEST_F(StoredMappingOfferTest, NoOfferBelowEightyPercentNorFromAnotherType)
{
    // Three of five: 60 %.
    storeProject(QStringLiteral("旧物料方案"), 0,
                 {{QStringLiteral("FNumber"), QStringLiteral("ITEM CODE")},
                  {QStringLiteral("FName"), QStringLiteral("名 称")},
                  {QStringLiteral("FNote"), QStringLiteral("Note")},
                  {QStringLiteral("FModel"), QStringLiteral("规格")},
                  {QStringLiteral("FGrossWeight"), QStringLiteral("重量")}});
    // Every column found, but a BOM project.
    storeProject(QStringLiteral("旧BOM方案"), 1,
                 {{QStringLiteral("FItemID"), QStringLiteral("ITEM CODE")},
                  {QStringLiteral("FChildItemID"), QStringLiteral("Unit")}});
    // No answer is queued because no box is expected. The first project fails on its share, as 规格
    // and 重量 are not in the sheet; the second has 2 / 2 = 100 % but is of type 1, while the new
    // project is of type 0.
    runModal([&] {
        chooseExport();
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(noteRow(), QStringList({QString(), QString(), QStringLiteral("0")}));
    });
}

TEST_F(StoredMappingOfferTest, AnotherTypeChosenAfterTheSheetIsOfferedItsOwnProjectOnce)
{
    storeFittingProject();
    storeProject(QStringLiteral("旧BOM方案"), 1,
                 {{QStringLiteral("FItemID"), QStringLiteral("ITEM CODE")},
                  {QStringLiteral("FChildItemID"), QStringLiteral("Unit")}});
    runModal([&] {
        // The No goes to the offer for type 0, the Yes to the one that the change of type brings.
        answers = {suite::messagebox::No, suite::messagebox::Yes};
        chooseExport();
        // The sheet stays chosen, so changing the type alone has to look for a fitting project
        // again.
        window->cboType->setListIndex(1);
        // Comparing the whole list also shows that neither offer is repeated and that the declined
        // one does not return.
        EXPECT_EQ(messages,
                  QStringList({offer, QStringLiteral("从方案 旧BOM方案 开始（2 个映射列中找到 2 个）")}));
        QStringList mapped;
        const auto rows = WindowProbe::project(*window).FieldMap()->package();
        // Items of the field map and rows of the grid both count from 1 here, so one index serves
        // for the key and for its mapped column. Collecting every filled row shows that no mapping
        // beyond the two stored ones was set.
        for (qint32 i = 1; i <= qint32(rows->count()); ++i) {
            if (!window->vsMap->cellText(2, i).isEmpty())
                mapped.append(CStr(rows->item(i).objectAs<Dictionary>()->value(row::FKey)) + u'=' +
                              window->vsMap->cellText(2, i));
        }
        EXPECT_EQ(mapped,
                  QStringList({QStringLiteral("FItemID=ITEM CODE"), QStringLiteral("FChildItemID=Unit")}));
    });
}

TEST_F(StoredMappingOfferTest, AnotherTemplateWithTheSameSheetIsOfferedItsProjectAfterTheColumnIsBlanked)
{
    // Each stored project fits just one of the two workbooks. In matching.xls the second one finds
    // only Unit, 1 / 3 = 33 %; in sheets.xls the first one finds only Unit, 1 / 5 = 20 %. So each
    // sheet leads to a single offer.
    storeFittingProject();
    // sheets.xls has a sheet "Export" too, headed Code, Name, Weight, Decimals, UseDate, Batch, Unit.
    storeProject(QStringLiteral("旧导出方案"), 0,
                 {{QStringLiteral("FNumber"), QStringLiteral("Code")},
                  {QStringLiteral("FName"), QStringLiteral("Name")},
                  {QStringLiteral("FNote"), QStringLiteral("Unit")}});
    runModal([&] {
        answers = {suite::messagebox::No, suite::messagebox::Yes};
        chooseExport();
        // Both workbooks have a sheet Export, so the source text ends as it was. The second offer
        // must therefore follow from the new template and not from a different sheet name.
        window->txtTemplate->setText(workbook("sheets.xls"));
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("Export"));
        EXPECT_EQ(messages,
                  QStringList({offer, QStringLiteral("从方案 旧导出方案 开始（3 个映射列中找到 3 个）")}));
        // FNote now maps to Unit, with the default and the flag that storeProject gives that row.
        EXPECT_EQ(noteRow(),
                  QStringList({QStringLiteral("Unit"), QStringLiteral("无"), QStringLiteral("1")}));
    });
}

TEST_F(StoredMappingOfferTest, AStoredProjectIsNotOfferedWhileModifying)
{
    storeFittingProject();
    runModal([&] {
        // The project is shown without a source, so that choosing the sheet below is a real
        // change, the step that brings an offer while adding.
        showRows({field(QStringLiteral("FNote"), QStringLiteral("备注"))}, workbook("matching.xls"),
                 QString(), QStringLiteral("MODIFY"));
        window->cboSource->setText(QStringLiteral("Export"));
        EXPECT_EQ(messages, QStringList());
    });
}

TEST_F(StoredMappingOfferTest, AServerThatFailsMakesNoOfferAndNoMessage)
{
    storeFittingProject();
    runModal([&] {
        // The fitting project was stored before the failure is set up, so the failing list is what
        // keeps the offer away, not a lack of candidates.
        FakeObject failing{projectserver::ProjectProgId, QStringLiteral("CProject")};
        failing.fail(projectserver::project::GetProjectList, projectserver::errors::ServerUnreachable);
        chooseExport();
        EXPECT_EQ(messages, QStringList());
        // The failed lookup must not undo the user's step: the sheet stays chosen and the project
        // is still a new one.
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("Export"));
        EXPECT_EQ(state(), QStringLiteral("ADD"));
    });
}

} // namespace
