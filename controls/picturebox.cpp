#include "picturebox.h"

#include "colorref.h"
#include "twips.h"

#include <QFrame>

namespace controls {

PictureBox::PictureBox(const QString &name, QWidget *parent)
    : Control(QStringLiteral("PictureBox"), name, parent), m_frame(new QFrame(this)),
      m_client(new QWidget(this))
{
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setContentWidget(m_frame);
    setBackColorTarget(m_frame, {QPalette::Window}, systemcolor::ButtonFace);
    placeClientArea();
}

bool PictureBox::hasBorder() const
{
    return m_frame->frameShape() != QFrame::NoFrame;
}

void PictureBox::setBorder(bool border)
{
    m_frame->setFrameStyle(border ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    placeClientArea();
}

// From the box's own size, which is current at once, while the client area follows it only
// when the resize event arrives (later for a hidden box).
double PictureBox::scaleWidthTwips() const
{
    return pixelsToTwipsX(qMax(0, width() - 2 * m_frame->frameWidth()));
}

double PictureBox::scaleHeightTwips() const
{
    return pixelsToTwipsY(qMax(0, height() - 2 * m_frame->frameWidth()));
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    placeClientArea();
}

void PictureBox::placeClientArea()
{
    const int border = m_frame->frameWidth();
    m_client->setGeometry(rect().adjusted(border, border, -border, -border));
}

} // namespace controls
