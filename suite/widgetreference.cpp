/*
 * Passes widgets through automation values: WidgetHandle wraps one, and requireWidget() gets it
 * back or raises an error.
 */
#include "widgetreference.h"

#include "automation/automationerror.h"

namespace suite {

using namespace automation;

QWidget *requireWidget(const Variant &value, const QString &source)
{
    // A value that is no object becomes a null pointer, and dynamic_cast gives null for that and
    // for objects of other kinds, so all of them end in the same error as a destroyed widget.
    const auto *reference =
        dynamic_cast<const WidgetReference *>(value.isObject() ? value.object().get() : nullptr);
    QWidget *widget = reference ? reference->widget() : nullptr;
    if (!widget)
        throw AutomationError(error::ObjectRequired,
                              QStringLiteral("Object required: the argument is not an open window"), source);
    return widget;
}

const MemberTable<WidgetHandle> &WidgetHandle::members()
{
    static const MemberTable<WidgetHandle> table;
    return table;
}

WidgetHandle::WidgetHandle(QWidget *widget) : m_widget(widget) {}

std::shared_ptr<WidgetHandle> WidgetHandle::create(QWidget *widget)
{
    return std::make_shared<WidgetHandle>(widget);
}

} // namespace suite
