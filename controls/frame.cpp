/*
 * Wraps a QGroupBox as the content widget of a Control and keeps the caption only in the box's
 * title, so reads and writes go straight there.
 */
#include "frame.h"

#include "colorref.h"

#include <QGroupBox>

namespace controls {

Frame::Frame(const QString &name, QWidget *parent)
    : Control(QStringLiteral("Frame"), name, parent), m_box(new QGroupBox(this))
{
    m_box->setFocusPolicy(Qt::NoFocus);
    setContentWidget(m_box);
    setBackColorTarget(m_box, {QPalette::Window}, systemcolor::ButtonFace);
}

QString Frame::caption() const
{
    return m_box->title();
}

void Frame::setCaption(const QString &caption)
{
    m_box->setTitle(caption);
}

} // namespace controls
