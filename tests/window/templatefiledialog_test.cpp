#include "gridfixture.h"
#include "scriptedchooser.h"

#include <QFile>

namespace {

class TemplateFileDialogTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        window->dlgSelFile->setChooser(std::make_unique<ScriptedChooser>(&chosen, &asked));
    }

    QStringList sheetsListed() const
    {
        QStringList sheets;
        for (int i = 0; i < window->cboSource->listCount(); ++i)
            sheets.append(window->cboSource->list(i));
        return sheets;
    }

    std::deque<std::optional<QString>> chosen;
    QList<controls::FileDialogRequest> asked;
};

TEST_F(TemplateFileDialogTest, OffersEveryKindOfTemplateTogetherAndEachAlone)
{
    runModal([&] {
        showRows({field(QStringLiteral("FName"), QStringLiteral("名称"))}, {}, {}, QStringLiteral("ADD"));
        chosen = {workbook("matching.xls")};
        Q_EMIT window->cmdOpen->clicked();
        ASSERT_EQ(asked.size(), 1);
        using controls::FileFilter;
        EXPECT_EQ(asked.first().filters,
                  (QList<FileFilter>{{QStringLiteral("模板文件 (*.xls;*.xlsx;*.csv)"),
                                      {QStringLiteral("*.xls"), QStringLiteral("*.xlsx"), QStringLiteral("*.csv")}},
                                     {QStringLiteral("Excel 97-2003 工作簿 (*.xls)"), {QStringLiteral("*.xls")}},
                                     {QStringLiteral("Excel 工作簿 (*.xlsx)"), {QStringLiteral("*.xlsx")}},
                                     {QStringLiteral("CSV 文本 (*.csv)"), {QStringLiteral("*.csv")}},
                                     {QStringLiteral("所有文件 (*.*)"), {QStringLiteral("*.*")}}}));
        EXPECT_TRUE(asked.first().fileMustExist);
        EXPECT_EQ(window->txtTemplate->text(), workbook("matching.xls"));
        EXPECT_EQ(sheetsListed(), QStringList{QStringLiteral("Export")});
    });
}

TEST_F(TemplateFileDialogTest, TheFileIsReadByItsContentWhateverItsName)
{
    const QString csv = dir.filePath(QStringLiteral("export.dat"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Code,Name\n1.01,Bolt\n");
    file.close();
    runModal([&] {
        showRows({field(QStringLiteral("FName"), QStringLiteral("Name"))}, {}, {}, QStringLiteral("ADD"));
        chosen = {csv};
        Q_EMIT window->cmdOpen->clicked();
        EXPECT_EQ(sheetsListed(), QStringList{QStringLiteral("export")});
        EXPECT_TRUE(messages.isEmpty());
    });
}

} // namespace
