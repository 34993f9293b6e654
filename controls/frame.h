#pragma once

#include "control.h"

class QGroupBox;

namespace controls {

// A captioned border that groups controls. Controls placed in a frame are children of the
// frame itself, positioned from its outer top-left corner (the caption lies inside that
// area), and are drawn above the border. Disabling the frame disables them. Type name
// "Frame"; back colour role Window, initially the system button face.
class Frame : public Control
{
    Q_OBJECT

public:
    explicit Frame(const QString &name, QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);

private:
    QGroupBox *m_box;
};

} // namespace controls
