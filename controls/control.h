#pragma once

#include <QList>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace controls {

// The common part of every control of a window: a type name ("TextBox", "Spreadsheet" ...),
// a name ("txtName", also the widget's object name), position and size in twips relative to
// the parent widget, the control's own Enabled flag and a back colour (0x00BBGGRR or a
// system colour, see colorref.h).
class Control : public QWidget
{
    Q_OBJECT

public:
    const QString &typeName() const { return m_typeName; }
    QString name() const { return objectName(); }

    // Sets all four at once. A negative width or height raises ControlError 380 and changes
    // nothing; left and top may be negative (the control then lies partly outside its parent).
    void setGeometryTwips(double left, double top, double width, double height);
    void setLeftTwips(double left);
    void setTopTwips(double top);
    void setWidthTwips(double width);
    void setHeightTwips(double height);
    double leftTwips() const;
    double topTwips() const;
    double widthTwips() const;
    double heightTwips() const;

    // The control's own flag, whatever its containers' state (QWidget::isEnabled is false also
    // when a container is disabled). Set it with QWidget::setEnabled.
    bool enabled() const;

    // The value last set, or the control's default system colour. A value colorref.h does not
    // accept raises ControlError 380 and keeps the previous colour.
    virtual quint32 backColor() const;
    virtual void setBackColor(quint32 value);

protected:
    Control(const QString &typeName, const QString &name, QWidget *parent);

    // Names the widget and palette roles that show the back colour, and the colour the
    // control starts with (shown by the style until a colour is set). Called by constructors.
    void setBackColorTarget(QWidget *target, const QList<QPalette::ColorRole> &roles, quint32 initial);
    // Makes a child widget cover the whole control whatever its size.
    void setContentWidget(QWidget *content);

    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_typeName;
    QWidget *m_content = nullptr;
    QWidget *m_colorTarget;
    QList<QPalette::ColorRole> m_colorRoles;
    quint32 m_backColor;
};

} // namespace controls
