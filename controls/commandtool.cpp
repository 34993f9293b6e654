/*
 * Keeps one appearance of a tool as a QAction plus an optional separator action. Icon, visibility
 * and availability are held by the action itself; caption and hint are also stored here, since the
 * action's text can differ from the caption.
 */
#include "commandtool.h"

#include "commandband.h"

#include <QAction>

namespace controls {

CommandTool::CommandTool(CommandBand *band, const QString &name, const QString &opensBand,
                         const QKeySequence &shortcut, bool separatorBefore)
    : m_band(band), m_name(name), m_opensBand(opensBand), m_shortcut(shortcut), m_action(new QAction)
{
    if (separatorBefore) {
        m_separator = new QAction;
        m_separator->setSeparator(true);
    }
}

CommandTool::~CommandTool()
{
    // Both actions are created without a parent, so this object must delete them; a null
    // m_separator is harmless to delete.
    delete m_action;
    delete m_separator;
}

void CommandTool::setCaption(const QString &caption)
{
    m_caption = caption;
    updateText();
}

void CommandTool::setHint(const QString &hint)
{
    m_hint = hint;
    m_action->setToolTip(hint);
    m_action->setStatusTip(hint);
}

QIcon CommandTool::icon() const
{
    return m_action->icon();
}

void CommandTool::setIcon(const QIcon &icon)
{
    m_action->setIcon(icon);
}

bool CommandTool::visible() const
{
    return m_action->isVisible();
}

void CommandTool::setVisible(bool visible)
{
    m_action->setVisible(visible);
    if (m_separator)
        m_separator->setVisible(visible);
}

bool CommandTool::enabled() const
{
    return m_action->isEnabled();
}

void CommandTool::setEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

void CommandTool::updateText()
{
    // A menu shows the part after a TAB as the shortcut column.
    const bool showsShortcut = m_band->kind() == BandKind::PopupMenu && !m_shortcut.isEmpty();
    // In a pop-up band "Save" with Ctrl+S becomes "Save", TAB, "Ctrl+S"; elsewhere it stays
    // "Save". The key is display text only: no shortcut is set on the action here.
    m_action->setText(showsShortcut
                          ? m_caption + QLatin1Char('\t') + m_shortcut.toString(QKeySequence::NativeText)
                          : m_caption);
}

} // namespace controls
