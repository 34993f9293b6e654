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

double PictureBox::scaleWidthTwips() const
{
    return pixelsToTwipsX(m_client->width());
}

double PictureBox::scaleHeightTwips() const
{
    return pixelsToTwipsY(m_client->height());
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
