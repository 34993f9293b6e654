/*
 * Wraps a QPushButton that fills the control and re-emits its clicks as the control's own signal;
 * the caption is kept only in that button.
 */
#include "commandbutton.h"

#include "colorref.h"

#include <QPushButton>

namespace controls {

CommandButton::CommandButton(const QString &name, QWidget *parent)
    : Control(QStringLiteral("CommandButton"), name, parent), m_button(new QPushButton(this))
{
    // Inside a dialog, an auto-default button would also react to Enter while it has the focus.
    m_button->setAutoDefault(false);
    setContentWidget(m_button);
    setFocusProxy(m_button);
    setBackColorTarget(m_button, {QPalette::Button}, systemcolor::ButtonFace);
    connect(m_button, &QPushButton::clicked, this, [this] { Q_EMIT clicked(); });
}

QString CommandButton::caption() const
{
    return m_button->text();
}

void CommandButton::setCaption(const QString &caption)
{
    m_button->setText(caption);
}

QPushButton *CommandButton::editor() const
{
    return m_button;
}

} // namespace controls
