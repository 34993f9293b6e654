/*
 * Shows a caption through a QLabel, which itself holds the text and the alignment, so the getters
 * read them back from there.
 */
#include "label.h"

#include "colorref.h"

#include <QLabel>

namespace controls {

Label::Label(const QString &name, QWidget *parent)
    : Control(QStringLiteral("Label"), name, parent), m_label(new QLabel(this))
{
    // Without this QLabel would guess the format, and a caption such as <b>x</b> would lose its
    // tags.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentWidget(m_label);
    setBackColorTarget(m_label, {QPalette::Window}, systemcolor::ButtonFace);
}

QString Label::caption() const
{
    return m_label->text();
}

void Label::setCaption(const QString &caption)
{
    m_label->setText(caption);
}

Qt::Alignment Label::alignment() const
{
    return m_label->alignment();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

} // namespace controls
