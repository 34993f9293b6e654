#pragma once

#include "automation/object.h"

#include <QPointer>
#include <QWidget>

namespace suite {

// What an automation object offers when it stands for a window: the widget behind it (nullptr
// once that widget is gone). Services that act on windows find it with dynamic_cast.
class WidgetReference
{
public:
    virtual ~WidgetReference() = default;
    virtual QWidget *widget() const = 0;
};

// The widget behind an automation value; raises 424 "Object required" when the value is no
// object standing for a window or its widget is gone. `source` names the caller in the error.
QWidget *requireWidget(const automation::Variant &value, const QString &source);

// A late-bound object that only hands on a widget, for callers that hold a widget and need to
// pass it where a window object is expected. It has no members of its own.
class WidgetHandle : public automation::Dispatchable<WidgetHandle>, public WidgetReference
{
public:
    static const automation::MemberTable<WidgetHandle> &members();

    explicit WidgetHandle(QWidget *widget);
    static std::shared_ptr<WidgetHandle> create(QWidget *widget);

    QString typeName() const override { return QStringLiteral("WidgetHandle"); }
    QWidget *widget() const override { return m_widget.data(); }

private:
    QPointer<QWidget> m_widget;
};

} // namespace suite
