/*
 * Opens the help window for late-bound callers: the table's one method hands the converted id to
 * HelpWindow::showTopic.
 */
#include "helptool.h"

#include "helpwindow.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"

#include <QApplication>

namespace suite {

using namespace automation;

const MemberTable<HelpTool> &HelpTool::members()
{
    static const MemberTable<HelpTool> table = [] {
        MemberTable<HelpTool> t;
        t.method(QStringLiteral("ShowHELP"), 6, 6, [](HelpTool &self, Arguments &args) {
            // Converted before the application is checked, so an id that is no number raises the
            // conversion's error even in a program without windows.
            const qint32 id = CLng(args.at(0));
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                throw AutomationError(error::InvalidProcedureCall,
                                      QStringLiteral("Help needs a program with windows"), self.typeName());
            HelpWindow::showTopic(id);
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace suite
