/*
 * Builds the window's command bar from data and then adjusts it. CreateCommandBar hands band and
 * tool definitions to mnuMain; InitCaptions finds the bands and tools again by name and gives them
 * the text LoadLocalString returns; InitReturnTool hides the return tools outside client mode.
 * CreateCommandBar has to run first, because the other two work on what it put on the bar. Band
 * and tool names are the only link between the three, so a renamed entry must be renamed wherever
 * it is looked up.
 */
#include "frmPDMProject.h"

#include "platform/MMTS.h"
#include "platform/ignoringerrors.h"

#include "controls/stockicons.h"

// The command bar: its design layout, the localized captions and hints, and the return tool
// that belongs to client mode.
namespace R2OZAVurevuv {

namespace {

using controls::BandKind;
using controls::StockIcon;
using controls::ToolDefinition;

// Fills a definition for an ordinary tool. The empty last field is the popup band a tool opens;
// only the two menu-bar headers set it, and they are built without this helper.
ToolDefinition tool(const QString &band, const QString &name, const QString &caption, const QString &hint,
                    StockIcon icon, const QKeySequence &shortcut = {}, bool separatorBefore = false)
{
    return ToolDefinition{band, name, caption, hint, controls::stockIcon(icon), shortcut, separatorBefore,
                          {}};
}

// Sets the separator flag on its own copy, so a tool without a shortcut need not spell out an
// empty one just to reach the last parameter of tool().
ToolDefinition separated(ToolDefinition definition)
{
    definition.separatorBefore = true;
    return definition;
}

} // namespace

void frmPDMProject::CreateCommandBar()
{
    const QString menuBar = QStringLiteral("mnuMain");
    // InitCaptions looks this band up under exactly this spelling; a change here alone would cut
    // the File menu off from its localized captions.
    const QString fileMenu = QStringLiteral("mnuFille");
    const QString editMenu = QStringLiteral("mnuEdit");
    const QString toolBar = QStringLiteral("Toolbar");
    // One constant for each key, so that a command's menu entry and its tool bar entry carry the
    // same shortcut.
    const QKeySequence ctrlN(Qt::CTRL | Qt::Key_N);
    const QKeySequence ctrlS(Qt::CTRL | Qt::Key_S);
    const QKeySequence ctrlE(Qt::CTRL | Qt::Key_E);

    const QList<controls::BandDefinition> bands = {
        {menuBar, BandKind::MenuBar, QStringLiteral("mnuMain")},
        {fileMenu, BandKind::PopupMenu, QStringLiteral("文件")},
        {editMenu, BandKind::PopupMenu, QStringLiteral("编辑")},
        {toolBar, BandKind::ToolBar, QStringLiteral("toolbar")},
    };
    // The last field joins header and popup: FileBar sits in the band mnuMain and opens the band
    // mnuFille. EditBar opens mnuEdit in the same way.
    ToolDefinition fileHeader{
        menuBar, QStringLiteral("FileBar"), QStringLiteral("文件(&F)"), {}, {}, {}, false, fileMenu};
    ToolDefinition editHeader{
        menuBar, QStringLiteral("EditBar"), QStringLiteral("编辑(&E)"), {}, {}, {}, false, editMenu};
    // Each entry names its band first, and a command offered in the menu and on the tool bar is
    // listed once for each. The two share a tool name on purpose: commandOf looks a command up by
    // the upper-cased name without the band, so New in mnuFille and New in Toolbar both run NEW. A
    // tool added here does something only once commandOf knows its name.
    const QList<ToolDefinition> tools = {
        fileHeader,
        editHeader,
        tool(fileMenu, QStringLiteral("New"), QStringLiteral("新增"), QStringLiteral("新增"), StockIcon::New,
             ctrlN, true),
        tool(fileMenu, QStringLiteral("SaveBar"), QStringLiteral("保存"), QStringLiteral("保存"),
             StockIcon::Save, ctrlS),
        tool(fileMenu, QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除凭证"),
             StockIcon::Delete),
        separated(tool(fileMenu, QStringLiteral("ExportProject"), QStringLiteral("导出方案..."),
                       QStringLiteral("把选中的方案导出到文件"), StockIcon::Export)),
        tool(fileMenu, QStringLiteral("ImportProject"), QStringLiteral("导入方案..."),
             QStringLiteral("从文件导入方案，保存为新方案"), StockIcon::Import),
        separated(
            tool(fileMenu, QStringLiteral("menuReturn"), QStringLiteral("返回"), {}, StockIcon::Return)),
        separated(tool(fileMenu, QStringLiteral("Close"), QStringLiteral("退出"), {}, StockIcon::Close)),
        tool(editMenu, QStringLiteral("Modify"), QStringLiteral("修改"), QStringLiteral("修改"),
             StockIcon::Modify, ctrlE),
        tool(editMenu, QStringLiteral("Copy"), QStringLiteral("复制"), QStringLiteral("复制"),
             StockIcon::Copy),
        separated(tool(editMenu, QStringLiteral("AutoMatch"), QStringLiteral("自动匹配"),
                       QStringLiteral("按字段名称自动匹配空白的PDM数据列"), StockIcon::AutoMatch)),
        tool(editMenu, QStringLiteral("UndoAutoMatch"), QStringLiteral("撤销自动匹配"),
             QStringLiteral("撤销自动匹配填入的PDM数据列"), StockIcon::Undo),
        separated(tool(editMenu, QStringLiteral("btnSyncItem"), QStringLiteral("同步物料自定义字段"),
                       QStringLiteral("同步物料自定义字段到默认方案模板"), StockIcon::Sync)),
        tool(toolBar, QStringLiteral("New"), QStringLiteral("新增"), QStringLiteral("新增"), StockIcon::New,
             ctrlN),
        tool(toolBar, QStringLiteral("SaveBar"), QStringLiteral("保存"), QStringLiteral("保存"),
             StockIcon::Save, ctrlS),
        tool(toolBar, QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除方案"),
             StockIcon::Delete),
        separated(tool(toolBar, QStringLiteral("Modify"), QStringLiteral("修改"), QStringLiteral("修改"),
                       StockIcon::Modify, ctrlE)),
        tool(toolBar, QStringLiteral("Copy"), QStringLiteral("复制"), QStringLiteral("复制"),
             StockIcon::Copy),
        // The undo only in the Edit menu: the tool bar keeps room for every other tool.
        separated(tool(toolBar, QStringLiteral("AutoMatch"), QStringLiteral("自动匹配"),
                       QStringLiteral("自动匹配：按字段名称自动匹配空白的PDM数据列"), StockIcon::AutoMatch)),
        separated(tool(toolBar, QStringLiteral("btnSyncItem"), QStringLiteral("同步物料自定义字段"),
                       QStringLiteral("同步物料自定义字段到默认方案模板"), StockIcon::Sync)),
        separated(tool(toolBar, QStringLiteral("menuReturn"), QStringLiteral("返回"), QStringLiteral("返回"),
                       StockIcon::Return)),
        separated(tool(toolBar, QStringLiteral("Close"), QStringLiteral("退出"), QStringLiteral("退出"),
                       StockIcon::Close)),
    };
    mnuMain->create(bands, tools);
}

// Replaces the layout's fixed texts with localized ones. The Chinese text itself is the key given
// to LoadLocalString, so a text changed in the layout has to be changed here too, or this method
// puts the old one back.
void frmPDMProject::InitCaptions()
{
    using MMTS::LoadLocalString;
    // Wraps one assignment at a time, so that an error in one caption does not keep the ones after
    // it from being set.
    const auto attempt = [](auto assignment) { ignoringErrors(assignment); };
    const auto band = [this](const char16_t *name) { return mnuMain->band(QString::fromUtf16(name)); };
    const auto toolIn = [this](const char16_t *bandName, const char16_t *toolName) {
        return mnuMain->band(QString::fromUtf16(bandName))->tool(QString::fromUtf16(toolName));
    };
    // Caption and hint share one attempt: if the tool is not found or its caption fails, the hint
    // is skipped as well, while a failing hint leaves the new caption in place.
    const auto captionAndHint = [&](const char16_t *bandName, const char16_t *toolName,
                                    const char16_t *caption, const char16_t *hint) {
        attempt([&] {
            auto *target = toolIn(bandName, toolName);
            target->setCaption(LoadLocalString(QString::fromUtf16(caption)));
            target->setHint(LoadLocalString(QString::fromUtf16(hint)));
        });
    };
    // For the tools whose layout entry has no hint: the two menu headers, and menuReturn and Close
    // in the File menu.
    const auto caption = [&](const char16_t *bandName, const char16_t *toolName, const char16_t *text) {
        attempt([&] { toolIn(bandName, toolName)->setCaption(LoadLocalString(QString::fromUtf16(text))); });
    };

    attempt([&] { setWindowTitle(LoadLocalString(QStringLiteral("PDM导入方案维护"))); });
    // Tabs are addressed by position, so reordering the pages means renumbering these three lines.
    // FocusProjectName relies on position 0 too.
    attempt([&] { tabProject->setTabCaption(0, LoadLocalString(QStringLiteral("方案属性"))); });
    attempt([&] { tabProject->setTabCaption(1, LoadLocalString(QStringLiteral("字段映射"))); });
    attempt([&] { tabProject->setTabCaption(2, LoadLocalString(QStringLiteral("导入预览"))); });
    attempt([&] { lblSource->setCaption(LoadLocalString(QStringLiteral("字段来源:"))); });
    attempt([&] { lblTemplate->setCaption(LoadLocalString(QStringLiteral("模板文件:"))); });
    attempt([&] { lblType->setCaption(LoadLocalString(QStringLiteral("方案类型:"))); });
    attempt([&] { lblDesc->setCaption(LoadLocalString(QStringLiteral("方案描述:"))); });
    attempt([&] { lblName->setCaption(LoadLocalString(QStringLiteral("方案名称:"))); });
    caption(u"mnuMain", u"FileBar", u"文件(&F)");
    caption(u"mnuMain", u"EditBar", u"编辑(&E)");
    // The popup band has a caption of its own, apart from the FileBar header above that opens it
    // and carries the &F access key.
    attempt([&] { band(u"mnuFille")->setCaption(LoadLocalString(QStringLiteral("文件"))); });
    captionAndHint(u"mnuFille", u"New", u"新增", u"新增");
    captionAndHint(u"mnuFille", u"SaveBar", u"保存", u"保存");
    captionAndHint(u"mnuFille", u"Delete", u"删除", u"删除凭证");
    captionAndHint(u"mnuFille", u"ExportProject", u"导出方案...", u"把选中的方案导出到文件");
    captionAndHint(u"mnuFille", u"ImportProject", u"导入方案...", u"从文件导入方案，保存为新方案");
    caption(u"mnuFille", u"menuReturn", u"返回");
    caption(u"mnuFille", u"Close", u"退出");
    attempt([&] { band(u"mnuEdit")->setCaption(LoadLocalString(QStringLiteral("编辑"))); });
    captionAndHint(u"mnuEdit", u"Modify", u"修改", u"修改");
    captionAndHint(u"mnuEdit", u"Copy", u"复制", u"复制");
    captionAndHint(u"mnuEdit", u"btnSyncItem", u"同步物料自定义字段", u"同步物料自定义字段到默认方案模板");
    captionAndHint(u"mnuEdit", u"AutoMatch", u"自动匹配", u"按字段名称自动匹配空白的PDM数据列");
    captionAndHint(u"mnuEdit", u"UndoAutoMatch", u"撤销自动匹配", u"撤销自动匹配填入的PDM数据列");
    // The tool bar's entries are separate from the menu's, so the captions set above do not reach
    // them. UndoAutoMatch has no line here because the layout places it in mnuEdit only.
    captionAndHint(u"Toolbar", u"New", u"新增", u"新增");
    captionAndHint(u"Toolbar", u"SaveBar", u"保存", u"保存");
    captionAndHint(u"Toolbar", u"Delete", u"删除", u"删除方案");
    captionAndHint(u"Toolbar", u"Modify", u"修改", u"修改");
    captionAndHint(u"Toolbar", u"Copy", u"复制", u"复制");
    captionAndHint(u"Toolbar", u"btnSyncItem", u"同步物料自定义字段", u"同步物料自定义字段到默认方案模板");
    captionAndHint(u"Toolbar", u"AutoMatch", u"自动匹配", u"自动匹配：按字段名称自动匹配空白的PDM数据列");
    captionAndHint(u"Toolbar", u"menuReturn", u"返回", u"返回");
    captionAndHint(u"Toolbar", u"Close", u"退出", u"退出");
}

// Reads m_bIsClient, so the mode must be settled before this runs. In client mode the return tools
// stay as the layout made them; their command runs the same handler as a double-click in the
// project tree.
void frmPDMProject::InitReturnTool()
{
    if (m_bIsClient)
        return;
    // Searches every band instead of stopping at the first match, since menuReturn stands in both
    // the File menu and the tool bar.
    for (controls::CommandBand *band : mnuMain->bands()) {
        for (controls::CommandTool *bandTool : band->tools()) {
            if (bandTool->name() == u"menuReturn")
                bandTool->setVisible(false);
        }
    }
    // Once, after the last tool is hidden, so the bar is arranged from the final set of visible
    // tools.
    mnuMain->recalcLayout();
}

} // namespace R2OZAVurevuv
