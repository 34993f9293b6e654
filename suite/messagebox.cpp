/*
 * Turns a numeric button-and-icon code into a modal QMessageBox and the pressed button back into a
 * numeric answer. Automation callers come in through the member table, which converts their
 * arguments and calls the static show(); C++ code can call show() directly. The call returns only
 * when the box is closed.
 */
#include "messagebox.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"

#include <QApplication>
#include <QMessageBox>

namespace suite {

using namespace automation;

qint32 MessageBox::show(const QString &text, qint32 buttons, const QString &title)
{
    // Widgets need a QApplication, and creating one without it aborts the process. A console
    // program that has only a QCoreApplication therefore gets an error it can catch.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw AutomationError(error::InvalidProcedureCall,
                              QStringLiteral("A message box needs a window system"),
                              QStringLiteral("Platform.MessageBox"));
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    // Icon and buttons sit in separate groups of four bits: 36 is 32 + 4, so 36 & 0xF0 gives the
    // question icon and 36 & 0x0F below gives Yes/No.
    switch (buttons & 0xF0) {
    case messagebox::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case messagebox::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case messagebox::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (buttons & 0x0F) {
    case messagebox::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case messagebox::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    // Code 0 and button codes not listed above get a single OK button, so the box can be closed
    // whatever the caller passes.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return messagebox::Yes;
    case QMessageBox::No:
        return messagebox::No;
    case QMessageBox::Cancel:
        return messagebox::Cancel;
    default:
        return (buttons & 0x0F) == messagebox::YesNoCancel ? messagebox::Cancel : messagebox::Ok;
    }
}

const MemberTable<MessageBox> &MessageBox::members()
{
    static const MemberTable<MessageBox> table = [] {
        MemberTable<MessageBox> t;
        t.method(QStringLiteral("Show"), 1, 3, [](MessageBox &, Arguments &args) {
            return Variant(
                show(CStr(args.at(0)), CLng(optionalArg(args, 1, 0)), CStr(optionalArg(args, 2, QString()))));
        });
        return t;
    }();
    return table;
}

} // namespace suite
