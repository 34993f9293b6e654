#pragma once

#include "control.h"

class QLabel;

namespace controls {

// A caption on the window. The caption is shown as plain text, wrapped at the label's width;
// an empty caption shows nothing. Type name "Label"; back colour role Window, initially the
// system button face (transparent until a colour is set).
class Label : public Control
{
    Q_OBJECT

public:
    explicit Label(const QString &name, QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);

    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

private:
    QLabel *m_label;
};

} // namespace controls
