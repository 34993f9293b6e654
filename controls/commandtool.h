#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

class QAction;

namespace controls {

class CommandBand;

// One appearance of a tool in a band of the command bar. Caption, hint, icon, visibility and
// availability belong to the appearance; the tool name is the command (CommandBar::toolClicked).
// The hint is the appearance's tool tip and status text. Hiding an appearance also hides the
// separator placed before it.
class CommandTool
{
public:
    CommandTool(CommandBand *band, const QString &name, const QString &opensBand,
                const QKeySequence &shortcut, bool separatorBefore);
    ~CommandTool();
    CommandTool(const CommandTool &) = delete;
    CommandTool &operator=(const CommandTool &) = delete;

    const QString &name() const { return m_name; }
    CommandBand *band() const { return m_band; }
    // The pop-up band a menu header opens; empty for other tools.
    const QString &opensBand() const { return m_opensBand; }
    const QKeySequence &shortcut() const { return m_shortcut; }
    bool hasSeparatorBefore() const { return m_separator != nullptr; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    QIcon icon() const;
    void setIcon(const QIcon &icon);
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);

    // The appearance's action: its text is the caption (followed by a TAB and the shortcut in
    // a menu), its tool tip the hint. Triggering it runs the tool.
    QAction *action() const { return m_action; }
    // The separator action before it, or nullptr.
    QAction *separator() const { return m_separator; }

private:
    void updateText();

    CommandBand *m_band;
    QString m_name;
    QString m_opensBand;
    QKeySequence m_shortcut;
    QString m_caption;
    QString m_hint;
    QAction *m_action;
    QAction *m_separator = nullptr;
};

} // namespace controls
