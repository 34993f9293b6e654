/*
 * Turns an error object and its arguments into a message box. ShowError first has read collect the
 * fields by name into a ReportedError, with the placeholders already filled, and then passes that
 * to showError, which adds the line built by detailOf. Because reading is finished before the box
 * exists, a missing member or a failed conversion raises without showing anything.
 */
#include "errorreporter.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/textformatter.h"
#include "messagetitle.h"

#include <QApplication>
#include <QMessageBox>

namespace suite {

using namespace automation;

namespace {

// Empty, Null and Nothing are no arguments; a vector gives its items; any other value is the
// one argument.
QList<Variant> argumentsOf(const Variant &arguments)
{
    if (arguments.isEmpty() || arguments.isNull() || arguments.isNothing())
        return {};
    if (!arguments.isObject())
        return {arguments};
    const ObjectPtr vector = arguments.object();
    // The vector is read late-bound like the error itself and counts from 1: a Count of 3 asks for
    // Item(1), Item(2) and Item(3), and a Count of 0 gives an empty list.
    const qint32 count = CLng(vector->get(QStringLiteral("Count")));
    QList<Variant> items;
    items.reserve(count);
    for (qint32 index = 1; index <= count; ++index)
        items.append(vector->get(QStringLiteral("Item"), {index}));
    return items;
}

} // namespace

std::shared_ptr<ErrorReporter> ErrorReporter::instance()
{
    // The static pointer holds a reference of its own, so the reporter stays alive when the last
    // caller lets go of it.
    static const std::shared_ptr<ErrorReporter> reporter = std::make_shared<ErrorReporter>();
    return reporter;
}

ReportedError ErrorReporter::read(const Variant &errorObject, const Variant &arguments)
{
    const ObjectPtr object = errorObject.object();
    // Checked before the first get, which would otherwise go through a null pointer.
    if (!object)
        throw AutomationError::runtime(error::ObjectVariableNotSet, QString::fromUtf16(progId));
    ReportedError reported;
    reported.number = CLng(object->get(QStringLiteral("Number")));
    reported.description = CStr(object->get(QStringLiteral("Description")));
    reported.source = CStr(object->get(QStringLiteral("Source")));
    // Must come before the formatting, so that placeholders in a standard text are filled as well.
    if (reported.description.isEmpty())
        reported.description = AutomationError::standardDescription(reported.number);
    reported.description = formatText(reported.description, argumentsOf(arguments));
    return reported;
}

QString ErrorReporter::detailOf(const ReportedError &error)
{
    QStringList parts;
    // The cast to unsigned shows a negative number as its 32-bit pattern: -1 gives "Error
    // 0xFFFFFFFF", and 5 gives "Error 0x00000005". Number 0 with an empty source leaves the whole
    // line empty.
    if (error.number != 0)
        parts.append(QStringLiteral("Error 0x") +
                     QString::number(quint32(error.number), 16).toUpper().rightJustified(8, u'0'));
    if (!error.source.isEmpty())
        parts.append(QStringLiteral("Source: %1").arg(error.source));
    return parts.join(QStringLiteral(", "));
}

void ErrorReporter::showError(const ReportedError &reported)
{
    // Qt aborts the process when a widget is created without a QApplication, so this has to be
    // tested before the box is constructed.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw AutomationError(error::InvalidProcedureCall,
                              QStringLiteral("An error report needs a window system"),
                              QString::fromUtf16(progId));
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(messageTitle());
    // With Qt's automatic format a description containing tags would be rendered as rich text
    // instead of shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(reported.description);
    box.setInformativeText(detailOf(reported));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

const MemberTable<ErrorReporter> &ErrorReporter::members()
{
    static const MemberTable<ErrorReporter> table = [] {
        MemberTable<ErrorReporter> t;
        t.method(QStringLiteral("ShowError"), 1, 2, [](ErrorReporter &self, Arguments &args) {
            self.showError(read(args.at(0), optionalArg(args, 1)));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace suite
