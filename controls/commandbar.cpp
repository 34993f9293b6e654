/*
 * Builds a set of menu bars, tool bars and pop-up menus from two tables and reports their use
 * through signals. create replaces everything: build makes the bands first, then the tools, and
 * wires each tool's action to toolClicked. One tool name may appear in several bands; its keyboard
 * shortcuts sit on a single separate action, enabled while some appearance is usable. Pop-up menus
 * and the customize menu first ask through bandOpening, which a listener can cancel.
 */
#include "commandbar.h"

#include "colorref.h"
#include "controlerror.h"
#include "twips.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

CommandBar::CommandBar(const QString &name, QWidget *parent)
    : Control(QStringLiteral("CommandBar"), name, parent), m_layout(new QVBoxLayout(this)),
      m_customizeMenu(new QMenu(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The closing stretch keeps the bands at the top; build inserts each docked band before it.
    m_layout->addStretch(1);
    m_customizeMenu->setObjectName(CustomizeBand);
    setBackColorTarget(this, {QPalette::Window}, systemcolor::ButtonFace);
}

CommandBar::~CommandBar()
{
    // The band widgets are children of the bar, so the bands delete them here, before the base
    // class deletes the remaining children.
    clearBands();
}

void CommandBar::create(const QList<BandDefinition> &bands, const QList<ToolDefinition> &tools)
{
    // The old bands go before the new tables are checked, so after a failed create the bar is
    // empty, not back in its former state.
    clearBands();
    try {
        build(bands, tools);
    } catch (...) {
        clearBands();
        throw;
    }
    recalcLayout();
}

QList<CommandBand *> CommandBar::bands() const
{
    QList<CommandBand *> list;
    for (const std::unique_ptr<CommandBand> &entry : m_bands)
        list.append(entry.get());
    return list;
}

CommandBand *CommandBar::band(const QString &name) const
{
    CommandBand *found = findBand(name);
    if (!found)
        throw ControlError::standard(error::ElementNotFound);
    return found;
}

CommandBand *CommandBar::findBand(const QString &name) const
{
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        if (entry->name().compare(name, Qt::CaseInsensitive) == 0)
            return entry.get();
    }
    return nullptr;
}

QList<CommandTool *> CommandBar::tools(const QString &name) const
{
    QList<CommandTool *> appearances;
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        // A band holds a name at most once, so each band adds no more than one appearance, in band
        // order.
        if (CommandTool *appearance = entry->findTool(name))
            appearances.append(appearance);
    }
    return appearances;
}

CommandTool *CommandBar::tool(const QString &name) const
{
    const QList<CommandTool *> appearances = tools(name);
    if (appearances.isEmpty())
        throw ControlError::standard(error::ElementNotFound);
    return appearances.first();
}

bool CommandBar::openBand(const QString &name)
{
    CommandBand *popup = band(name);
    if (popup->kind() != BandKind::PopupMenu)
        throw ControlError::standard(error::InvalidPropertyValue);
    // Listeners receive cancel by reference and refuse the opening by setting it to true.
    bool cancel = false;
    Q_EMIT bandOpening(popup->name(), cancel);
    if (cancel)
        return false;
    // The mouse position serves when no visible header opens this band, as for a context menu.
    QPoint position = QCursor::pos();
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        if (entry->kind() != BandKind::MenuBar || !entry->visible())
            continue;
        for (CommandTool *header : entry->tools()) {
            QToolButton *button = entry->headerButton(header->name());
            // The menu drops from the button's lower left corner. The search does not stop at a
            // match, so with several matching headers the last one decides.
            if (header->opensBand().compare(name, Qt::CaseInsensitive) == 0 && button && button->isVisible())
                position = button->mapToGlobal(QPoint(0, button->height()));
        }
    }
    // popup returns at once, so true means that the menu was opened, not that an entry was chosen.
    popup->menu()->popup(position);
    return true;
}

bool CommandBar::openCustomizeMenu(const QPoint &globalPosition)
{
    bool cancel = false;
    Q_EMIT bandOpening(CustomizeBand, cancel);
    if (cancel)
        return false;
    // Filled on each opening, so the check marks show the bands as they are now.
    fillCustomizeMenu();
    m_customizeMenu->popup(globalPosition);
    return true;
}

void CommandBar::recalcLayout()
{
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        // The inner layouts are redone before the bar's own, which depends on their size hints.
        // Pop-up menus take no room in the bar.
        if (QLayout *bandLayout =
                entry->kind() == BandKind::PopupMenu ? nullptr : entry->widget()->layout()) {
            bandLayout->invalidate();
            bandLayout->activate();
        }
    }
    m_layout->invalidate();
    m_layout->activate();
}

double CommandBar::dockedHeightTwips() const
{
    int height = 0;
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        if (entry->kind() != BandKind::PopupMenu && entry->visible())
            height += entry->widget()->sizeHint().height();
    }
    return pixelsToTwipsY(height);
}

void CommandBar::contextMenuEvent(QContextMenuEvent *event)
{
    openCustomizeMenu(event->globalPos());
    event->accept();
}

void CommandBar::clearBands()
{
    // The entries of this menu hold plain pointers to bands, so they must go before the bands do.
    m_customizeMenu->clear();
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    m_bands.clear();
}

void CommandBar::build(const QList<BandDefinition> &bands, const QList<ToolDefinition> &tools)
{
    // All bands are made before any tool, so a header can open a band that stands later in the
    // table.
    for (const BandDefinition &definition : bands) {
        if (findBand(definition.name))
            throw ControlError::standard(error::KeyNotUnique);
        m_bands.push_back(std::make_unique<CommandBand>(this, definition));
        if (definition.kind != BandKind::PopupMenu)
            m_layout->insertWidget(m_layout->count() - 1, m_bands.back()->widget());
    }
    for (const ToolDefinition &definition : tools) {
        CommandBand *target = band(definition.band);
        if (!definition.opensBand.isEmpty()) {
            const CommandBand *opened = findBand(definition.opensBand);
            // Only a header in a menu bar may open a band, and that band must be an existing
            // pop-up menu.
            if (target->kind() != BandKind::MenuBar || !opened || opened->kind() != BandKind::PopupMenu)
                throw ControlError::standard(error::InvalidPropertyValue);
        }
        CommandTool *appearance = target->addTool(definition);
        const QString toolName = appearance->name();
        connect(appearance->action(), &QAction::triggered, this,
                [this, toolName] { Q_EMIT toolClicked(toolName); });
        // Showing, hiding, enabling or disabling one appearance can change whether the tool's
        // shortcut may still fire.
        connect(appearance->action(), &QAction::changed, this, [this] { updateShortcutStates(); });
        if (!definition.shortcut.isEmpty())
            addShortcut(toolName, definition.shortcut);
    }
    updateShortcutStates();
}

void CommandBar::addShortcut(const QString &toolName, const QKeySequence &shortcut)
{
    for (auto entry = m_shortcuts.cbegin(); entry != m_shortcuts.cend(); ++entry) {
        // Two different tools may not share a key, but one tool may repeat it: "Save" with Ctrl+S
        // in both a menu and a tool bar passes. Keys are upper-cased because tool names ignore
        // case.
        if (entry.key() != toolName.toUpper() && entry.value()->shortcuts().contains(shortcut))
            throw ControlError::standard(error::InvalidPropertyValue);
    }
    // A new name inserts a null pointer, and the reference lets the code below store the action in
    // the map. One action per tool matters: Qt treats a key held by two enabled actions in the
    // same window as ambiguous and triggers neither.
    QAction *&action = m_shortcuts[toolName.toUpper()];
    if (!action) {
        action = new QAction(this);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, toolName] { Q_EMIT toolClicked(toolName); });
    }
    QList<QKeySequence> keys = action->shortcuts();
    // Appearances with different keys add up, so a tool with Ctrl+S in one band and F2 in another
    // answers to both.
    if (!keys.contains(shortcut))
        keys.append(shortcut);
    action->setShortcuts(keys);
}

void CommandBar::updateShortcutStates()
{
    for (auto entry = m_shortcuts.cbegin(); entry != m_shortcuts.cend(); ++entry) {
        bool usable = false;
        for (const CommandTool *appearance : tools(entry.key()))
            usable = usable || (appearance->visible() && appearance->enabled());
        entry.value()->setEnabled(usable);
    }
}

void CommandBar::fillCustomizeMenu()
{
    m_customizeMenu->clear();
    for (const std::unique_ptr<CommandBand> &entry : m_bands) {
        if (entry->kind() == BandKind::PopupMenu)
            continue;
        CommandBand *docked = entry.get();
        // A band without a caption is listed under its name, so no entry is blank.
        QAction *toggle =
            m_customizeMenu->addAction(docked->caption().isEmpty() ? docked->name() : docked->caption());
        toggle->setCheckable(true);
        // Set before the connection is made, so that the initial check mark does not run the
        // handler.
        toggle->setChecked(docked->visible());
        connect(toggle, &QAction::toggled, this, [this, docked](bool shown) {
            docked->setVisible(shown);
            // Hiding or showing a band changes the room the others get, so the layout is redone at
            // once.
            recalcLayout();
        });
    }
}

} // namespace controls
