/*
 * Holds guarded pointers to controls owned elsewhere. A destroyed control leaves a null entry in
 * m_controls, which counting, listing and searching skip, so its name can be added again.
 */
#include "controlcollection.h"

#include "controlerror.h"

namespace controls {

void ControlCollection::append(Control *control)
{
    // Must come before the duplicate test, which calls name() on the control.
    if (!control)
        throw ControlError::standard(error::InvalidPropertyValue);
    if (find(control->name()))
        throw ControlError::standard(error::KeyNotUnique);
    m_controls.append(control);
}

int ControlCollection::count() const
{
    return static_cast<int>(controls().size());
}

QList<Control *> ControlCollection::controls() const
{
    QList<Control *> alive;
    for (const QPointer<Control> &control : m_controls) {
        if (control)
            alive.append(control.data());
    }
    return alive;
}

Control *ControlCollection::find(const QString &name) const
{
    for (const QPointer<Control> &control : m_controls) {
        if (control && control->name().compare(name, Qt::CaseInsensitive) == 0)
            return control.data();
    }
    return nullptr;
}

} // namespace controls
