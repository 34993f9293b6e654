/*
 * Checks the project window's command bar and labels: which tools show, what they say, how they
 * are ordered and separated, and that they follow the login's language. The tests build their own
 * window, and most of them look at it while it runs modally. Tools are looked up either by name
 * across the bands or inside one named band, since the same command can appear in a menu and on
 * the toolbar with different texts. The expected texts are written out in full, so a changed
 * caption or hint has to be changed here as well.
 */
#include "windowfixture.h"

using R2OZAVurevuv::frmPDMProject;

namespace {

using CommandBarTest = WindowTest;

// Gives one entry for each visible copy of the tool, in the order tools() returns them. A hidden
// copy leaves no trace, so an empty list means the command cannot be seen anywhere on the bar.
QStringList visibleReturnTools(const frmPDMProject &window)
{
    QStringList bands;
    for (controls::CommandTool *tool : window.mnuMain->tools(QStringLiteral("menuReturn"))) {
        if (tool->visible())
            bands.append(tool->band()->name());
    }
    return bands;
}

TEST_F(CommandBarTest, ReturnBelongsToClientMode)
{
    // This window never gets InitClientMode, which is the one difference from the second window
    // below.
    const auto browsingObject = std::make_shared<frmPDMProject>();
    frmPDMProject &browsing = *browsingObject;
    runModal(browsing, [&] { EXPECT_EQ(visibleReturnTools(browsing), QStringList()); });

    const auto choosingObject = std::make_shared<frmPDMProject>();

    frmPDMProject &choosing = *choosingObject;
    // Client mode is set before the window is run, so the tools are already visible when the check
    // starts.
    choosing.InitClientMode(true, 0);
    runModal(choosing, [&] {
        EXPECT_EQ(visibleReturnTools(choosing),
                  QStringList({QStringLiteral("mnuFille"), QStringLiteral("Toolbar")}));
    });
}

// One expected tool text. The band is part of the key because a tool name alone is ambiguous:
// Delete has the hint "删除凭证" in the menu and "删除方案" on the toolbar.
struct ToolText
{
    const char *band;
    const char *tool;
    const char *caption;
    const char *hint;
};

TEST_F(CommandBarTest, CaptionsAndHintsAreTheSourceTextsInTheSourceLanguage)
{
    // An empty hint here means that the tool must have none; a null and an empty QString compare
    // equal. The & marks the access key, which the menu bar's tools carry and the bands' own
    // captions, checked below, do not.
    const QList<ToolText> texts = {
        {"mnuMain", "FileBar", "文件(&F)", ""},
        {"mnuMain", "EditBar", "编辑(&E)", ""},
        {"mnuFille", "New", "新增", "新增"},
        {"mnuFille", "SaveBar", "保存", "保存"},
        {"mnuFille", "Delete", "删除", "删除凭证"},
        {"mnuFille", "menuReturn", "返回", ""},
        {"mnuFille", "Close", "退出", ""},
        {"mnuEdit", "Modify", "修改", "修改"},
        {"mnuEdit", "Copy", "复制", "复制"},
        {"mnuEdit", "btnSyncItem", "同步物料自定义字段", "同步物料自定义字段到默认方案模板"},
        {"mnuEdit", "AutoMatch", "自动匹配", "按字段名称自动匹配空白的PDM数据列"},
        {"mnuEdit", "UndoAutoMatch", "撤销自动匹配", "撤销自动匹配填入的PDM数据列"},
        {"mnuFille", "ExportProject", "导出方案...", "把选中的方案导出到文件"},
        {"mnuFille", "ImportProject", "导入方案...", "从文件导入方案，保存为新方案"},
        {"Toolbar", "AutoMatch", "自动匹配", "自动匹配：按字段名称自动匹配空白的PDM数据列"},
        {"Toolbar", "New", "新增", "新增"},
        {"Toolbar", "Delete", "删除", "删除方案"},
        {"Toolbar", "menuReturn", "返回", "返回"},
        {"Toolbar", "Close", "退出", "退出"},
    };
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("PDM导入方案维护"));
        EXPECT_EQ(window.tabProject->tabCaption(0), QStringLiteral("方案属性"));
        EXPECT_EQ(window.lblSource->caption(), QStringLiteral("字段来源:"));
        EXPECT_EQ(window.lblTemplate->caption(), QStringLiteral("模板文件:"));
        EXPECT_EQ(window.lblType->caption(), QStringLiteral("方案类型:"));
        EXPECT_EQ(window.lblDesc->caption(), QStringLiteral("方案描述:"));
        EXPECT_EQ(window.lblName->caption(), QStringLiteral("方案名称:"));
        EXPECT_EQ(window.mnuMain->band(QStringLiteral("mnuFille"))->caption(), QStringLiteral("文件"));
        EXPECT_EQ(window.mnuMain->band(QStringLiteral("mnuEdit"))->caption(), QStringLiteral("编辑"));
        for (const ToolText &text : texts) {
            // The traces name the band and the tool in a failure message, since the expectations
            // below are the same for each row of the table.
            SCOPED_TRACE(text.band);
            SCOPED_TRACE(text.tool);
            const auto *tool =
                window.mnuMain->band(QString::fromUtf8(text.band))->tool(QString::fromUtf8(text.tool));
            EXPECT_EQ(tool->caption(), QString::fromUtf8(text.caption));
            EXPECT_EQ(tool->hint(), QString::fromUtf8(text.hint));
        }
    });
}

TEST_F(CommandBarTest, TheLayoutKeepsItsBandsAndSeparators)
{
    // The layout is there once the window is constructed, so this test does not need to run it.
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    QStringList fileMenu;
    // A separator belongs to the tool that follows it and is written as "| " before the name. "|
    // ExportProject" thus means a line between Delete and ExportProject.
    for (const controls::CommandTool *tool : window.mnuMain->band(QStringLiteral("mnuFille"))->tools())
        fileMenu.append((tool->hasSeparatorBefore() ? QStringLiteral("| ") : QString()) + tool->name());
    EXPECT_EQ(fileMenu,
              QStringList({QStringLiteral("| New"), QStringLiteral("SaveBar"), QStringLiteral("Delete"),
                           QStringLiteral("| ExportProject"), QStringLiteral("ImportProject"),
                           QStringLiteral("| menuReturn"), QStringLiteral("| Close")}));
    QStringList toolBar;
    for (const controls::CommandTool *tool : window.mnuMain->band(QStringLiteral("Toolbar"))->tools())
        toolBar.append((tool->hasSeparatorBefore() ? QStringLiteral("| ") : QString()) + tool->name());
    // The order counts as well as the content. UndoAutoMatch is not in this list, so adding it to
    // the toolbar would fail here, although the edit menu has it.
    EXPECT_EQ(toolBar,
              QStringList({QStringLiteral("New"), QStringLiteral("SaveBar"), QStringLiteral("Delete"),
                           QStringLiteral("| Modify"), QStringLiteral("Copy"), QStringLiteral("| AutoMatch"),
                           QStringLiteral("| btnSyncItem"), QStringLiteral("| menuReturn"),
                           QStringLiteral("| Close")}));
    for (const char *name : {"New", "SaveBar", "Delete", "ExportProject", "ImportProject", "Modify", "Copy",
                             "AutoMatch", "UndoAutoMatch", "btnSyncItem", "menuReturn", "Close"}) {
        SCOPED_TRACE(name);
        // Looks at the copies in the different bands, so an icon set for the menu alone is not
        // enough.
        for (const controls::CommandTool *tool : window.mnuMain->tools(QString::fromUtf8(name)))
            EXPECT_FALSE(tool->icon().isNull());
    }
}

} // namespace

namespace {

// Takes one sample from each kind of text: window title, menu tool, toolbar hint, grid heading,
// tree node and tab. A place that takes its text from somewhere other than the language lookup
// would still show Chinese.
TEST_F(CommandBarTest, CaptionsComeOutInTheLoginsLanguage)
{
    // The order of the next steps matters. The language is published first, then the local strings
    // are reset, and the window is created last, so that its texts are looked up under the new
    // language.
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=en"));
    R2OZAVurevuv::MMTS::ResetLocalStrings();
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("PDM Import Project Maintenance"));
        EXPECT_EQ(window.mnuMain->band(QStringLiteral("mnuMain"))->tool(QStringLiteral("FileBar"))->caption(),
                  QStringLiteral("&File"));
        EXPECT_EQ(window.mnuMain->band(QStringLiteral("Toolbar"))->tool(QStringLiteral("Delete"))->hint(),
                  QStringLiteral("Delete the project"));
        // Row 0 is the heading row of the grid, so this is a column title and not a field's value.
        EXPECT_EQ(window.vsMap->cellText(3, 0), QStringLiteral("Default value"));
        EXPECT_EQ(window.tvwProjectName->text(QStringLiteral("PDM")), QStringLiteral("PDM import projects"));
        EXPECT_EQ(window.tabProject->tabCaption(1), QStringLiteral("Item field mapping"));
    });
}

} // namespace
