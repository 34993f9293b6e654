#pragma once

#include "commandband.h"
#include "commandbardefinition.h"
#include "commandtool.h"
#include "control.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QVBoxLayout;

namespace controls {

// The window's command bar: named bands (menu bar, tool bars, pop-up menus) holding named
// tools, built from one table (create). Commands are told apart by tool name only.
//
// - toolClicked(name) fires when the user chooses a tool appearance (menu entry, tool button)
//   or presses a tool's shortcut. A shortcut works while at least one appearance of its tool
//   is visible and enabled; a disabled or hidden appearance fires nothing. Menu headers only
//   open their menus and fire no toolClicked.
// - bandOpening(band, cancel) fires before a pop-up band or the customisation menu
//   "SysCustomize" opens; a handler that sets cancel keeps it closed.
// - A menu header's caption marks its access key with an ampersand ("文件(&F)": Alt+F opens the
//   header's band).
// - A right-click on the bar offers the customisation menu "SysCustomize" (one entry per menu
//   bar and tool bar band, showing or hiding it).
// - Band and tool names are compared without regard to letter case; an unknown name raises
//   ControlError 35601.
// - Type name "CommandBar"; back colour role Window, initially the system button face.
class CommandBar : public Control
{
    Q_OBJECT

public:
    static inline const QString CustomizeBand = QStringLiteral("SysCustomize");

    explicit CommandBar(const QString &name, QWidget *parent = nullptr);
    ~CommandBar() override;

    // Builds the bands and tools, replacing what the bar held. Every tool's band must be in
    // the band table (35601 otherwise), band names and the tool names within one band must be
    // unique (35602), a tool that opens a band must lie in a menu bar band and name a pop-up
    // band (380), and one shortcut may belong to one tool name only (380). On an error the
    // bar is left empty.
    void create(const QList<BandDefinition> &bands, const QList<ToolDefinition> &tools);

    QList<CommandBand *> bands() const;
    CommandBand *band(const QString &name) const;
    CommandBand *findBand(const QString &name) const;
    // Every appearance of the tool, in the order of the table (empty when there is none).
    QList<CommandTool *> tools(const QString &name) const;
    // The tool's first appearance.
    CommandTool *tool(const QString &name) const;

    // Opens a pop-up band below its menu header (at the pointer when no visible header opens
    // it) unless a bandOpening handler cancels. Answers whether it opened; a band that is
    // not a pop-up band raises 380.
    bool openBand(const QString &name);
    // Opens the customisation menu at the given global position unless a bandOpening handler
    // cancels; answers whether it opened.
    bool openCustomizeMenu(const QPoint &globalPosition);
    QMenu *customizeMenu() const { return m_customizeMenu; }

    // Lays the docked bands out again at once (after captions, icons or visibility changed);
    // otherwise they follow on the next round of events.
    void recalcLayout();
    // Height of the docked bands (menu bars and tool bars shown), in twips.
    double dockedHeightTwips() const;

Q_SIGNALS:
    void toolClicked(const QString &toolName);
    void bandOpening(const QString &bandName, bool &cancel);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void clearBands();
    void build(const QList<BandDefinition> &bands, const QList<ToolDefinition> &tools);
    void addShortcut(const QString &toolName, const QKeySequence &shortcut);
    void updateShortcutStates();
    void fillCustomizeMenu();

    QVBoxLayout *m_layout;
    std::vector<std::unique_ptr<CommandBand>> m_bands;
    QHash<QString, QAction *> m_shortcuts; // by upper-cased tool name
    QMenu *m_customizeMenu;
};

} // namespace controls
