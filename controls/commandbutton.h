#pragma once

#include "control.h"

class QPushButton;

namespace controls {

// A push button. clicked() fires when the user presses it (mouse, Space, or the access key an
// ampersand in the caption marks: "&Open" underlines O and Alt+O presses it). A disabled
// button fires nothing. Type name "CommandButton"; back colour role Button, initially the
// system button face.
class CommandButton : public Control
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &name, QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);

    // The button widget, for mouse and keyboard input in tests.
    QPushButton *editor() const;

Q_SIGNALS:
    void clicked();

private:
    QPushButton *m_button;
};

} // namespace controls
