#pragma once

#include "control.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace controls {

// The controls of one window, in the order they were added. A window adds each control it
// creates; the collection does not own them and drops a control that is destroyed. Names are
// compared without regard to letter case. Ask a control for Locked through Lockable
// (dynamic_cast), which text boxes and combo boxes implement.
class ControlCollection
{
public:
    // Adds the control and returns it. A null control, or a name the collection already holds,
    // raises ControlError (380, 35602) and adds nothing.
    template <typename T> T *add(T *control)
    {
        append(control);
        return control;
    }

    int count() const;
    // The controls still alive, in the order they were added.
    QList<Control *> controls() const;
    // The control with the name, or nullptr.
    Control *find(const QString &name) const;
    // The control with the name and type, or nullptr.
    template <typename T> T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }

private:
    void append(Control *control);

    QList<QPointer<Control>> m_controls;
};

} // namespace controls
