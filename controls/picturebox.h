#pragma once

#include "control.h"

class QFrame;

namespace controls {

// A plain container with an optional sunken border. Controls placed in it are children of
// clientArea(), the area inside the border, and are positioned from its top-left corner; the
// scale width and height are that area's size. Type name "PictureBox"; back colour role
// Window, initially the system button face.
class PictureBox : public Control
{
    Q_OBJECT

public:
    explicit PictureBox(const QString &name, QWidget *parent = nullptr);

    // On by default.
    bool hasBorder() const;
    void setBorder(bool border);

    QWidget *clientArea() const { return m_client; }
    double scaleWidthTwips() const;
    double scaleHeightTwips() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClientArea();

    QFrame *m_frame;
    QWidget *m_client;
};

} // namespace controls
