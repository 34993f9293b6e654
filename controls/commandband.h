#pragma once

#include "commandbardefinition.h"
#include "commandtool.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace controls {

class CommandBar;

// One band of the command bar: a menu bar (a row of menu headers), a tool bar, or a pop-up
// menu. Its tools keep the order of the table. Tool names are compared without regard to
// letter case; an unknown name raises ControlError 35601.
class CommandBand
{
public:
    CommandBand(CommandBar *bar, const BandDefinition &definition);
    ~CommandBand();
    CommandBand(const CommandBand &) = delete;
    CommandBand &operator=(const CommandBand &) = delete;

    const QString &name() const { return m_name; }
    BandKind kind() const { return m_kind; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // A menu bar or tool bar band is shown unless hidden; a pop-up band is visible while it is
    // open: showing it opens it like a click on its header (CommandBar::openBand), hiding it
    // closes it.
    bool visible() const;
    void setVisible(bool visible);

    QList<CommandTool *> tools() const;
    int toolCount() const { return static_cast<int>(m_tools.size()); }
    CommandTool *tool(const QString &name) const;
    CommandTool *findTool(const QString &name) const;

    // The widget showing the band: the header row, the QToolBar or the QMenu.
    QWidget *widget() const { return m_widget; }
    // The pop-up band's menu, or nullptr for the other kinds.
    QMenu *menu() const;
    // A menu header's button in a menu bar band, or nullptr.
    QToolButton *headerButton(const QString &toolName) const;

    CommandTool *addTool(const ToolDefinition &definition);

private:
    void addHeader(CommandTool *tool);

    CommandBar *m_bar;
    QString m_name;
    BandKind m_kind;
    QString m_caption;
    QWidget *m_widget;
    std::vector<std::unique_ptr<CommandTool>> m_tools;
    QList<QToolButton *> m_headerButtons;
};

} // namespace controls
