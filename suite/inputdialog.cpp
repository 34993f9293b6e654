/*
 * Asks the user for a line of text and returns it within a length limit. The table's Show converts
 * its arguments and calls the static show, which settles the limit, runs an InputPrompt and reads
 * its field after it closes. The text passes through fitted on the way in and again on the way
 * out.
 */
#include "inputdialog.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "inputprompt.h"
#include "messagetitle.h"

#include <QApplication>
#include <QLineEdit>

namespace suite {

using namespace automation;

QString InputDialog::fitted(const QString &text, qint32 limit)
{
    // The cut may fall inside a surrogate pair: "a" followed by an emoji is 3 units, and a limit
    // of 2 would leave a lone high half, so the result is just "a".
    QString cut = text.left(limit);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString InputDialog::show(const QString &title, const QString &label, const QString &prompt,
                          const QString &defaultText, qint32 maxLength)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw AutomationError(error::InvalidProcedureCall,
                              QStringLiteral("An input dialog needs a window system"),
                              QString::fromUtf16(progId));
    // A maximum of 50 stays 50, while 0, -1 and 40000 all give 32767.
    const qint32 limit = maxLength > 0 ? qMin(maxLength, lengthBound) : lengthBound;
    InputPrompt dialog(title.isEmpty() ? messageTitle() : title, label, prompt, fitted(defaultText, limit),
                       limit, QApplication::activeWindow());
    // Cancelling gives the same empty string as accepting an empty field; callers cannot tell them
    // apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return fitted(dialog.field()->text(), limit);
}

const MemberTable<InputDialog> &InputDialog::members()
{
    static const MemberTable<InputDialog> table = [] {
        MemberTable<InputDialog> t;
        t.method(QStringLiteral("Show"), 3, 5, [](InputDialog &, Arguments &args) {
            return Variant(show(CStr(args.at(0)), CStr(args.at(1)), CStr(args.at(2)),
                                CStr(optionalArg(args, 3, QString())), CLng(optionalArg(args, 4, 0))));
        });
        return t;
    }();
    return table;
}

} // namespace suite
