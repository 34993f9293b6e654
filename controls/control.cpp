/*
 * Translates between the twips callers use and the pixel geometry QWidget keeps, and applies a
 * back colour to whichever widget shows it. Twips are not stored: the getters compute them from
 * the current pixels, and the single-value setters pass through setGeometryTwips with the other
 * three values read back. A derived constructor can redirect the colour and name a content widget,
 * which then follows each resize.
 */
#include "control.h"

#include "colorref.h"
#include "controlerror.h"
#include "twips.h"

namespace controls {

Control::Control(const QString &typeName, const QString &name, QWidget *parent)
    : QWidget(parent), m_typeName(typeName), m_colorTarget(this), m_colorRoles{QPalette::Window},
      m_backColor(systemcolor::ButtonFace)
{
    setObjectName(name);
}

void Control::setGeometryTwips(double left, double top, double width, double height)
{
    if (width < 0.0 || height < 0.0)
        throw ControlError::standard(error::InvalidPropertyValue);
    setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

void Control::setLeftTwips(double left)
{
    setGeometryTwips(left, topTwips(), widthTwips(), heightTwips());
}

void Control::setTopTwips(double top)
{
    setGeometryTwips(leftTwips(), top, widthTwips(), heightTwips());
}

void Control::setWidthTwips(double width)
{
    setGeometryTwips(leftTwips(), topTwips(), width, heightTwips());
}

void Control::setHeightTwips(double height)
{
    setGeometryTwips(leftTwips(), topTwips(), widthTwips(), height);
}

double Control::leftTwips() const
{
    return pixelsToTwipsX(x());
}

double Control::topTwips() const
{
    return pixelsToTwipsY(y());
}

double Control::widthTwips() const
{
    return pixelsToTwipsX(width());
}

double Control::heightTwips() const
{
    return pixelsToTwipsY(height());
}

bool Control::enabled() const
{
    // setEnabled(false) on this very widget sets the attribute; being disabled through a parent
    // does not.
    return !testAttribute(Qt::WA_ForceDisabled);
}

quint32 Control::backColor() const
{
    return m_backColor;
}

void Control::setBackColor(quint32 value)
{
    // Converting first means a rejected value throws before the palette or m_backColor changes.
    const QColor color = colorFromRef(value);
    QPalette palette = m_colorTarget->palette();
    for (QPalette::ColorRole role : m_colorRoles)
        palette.setColor(role, color);
    m_colorTarget->setPalette(palette);
    // A child widget does not fill its background with the Window colour by default, so the fill
    // is turned on here.
    if (m_colorRoles.contains(QPalette::Window))
        m_colorTarget->setAutoFillBackground(true);
    m_backColor = value;
}

void Control::setBackColorTarget(QWidget *target, const QList<QPalette::ColorRole> &roles, quint32 initial)
{
    m_colorTarget = target;
    m_colorRoles = roles;
    m_backColor = initial;
}

void Control::setContentWidget(QWidget *content)
{
    m_content = content;
    // Fitted at once, because resizeEvent only acts from the next size change on.
    content->setGeometry(rect());
}

void Control::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

} // namespace controls
