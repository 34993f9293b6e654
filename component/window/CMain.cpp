/*
 * Answers automation calls by opening the project window modally. The member table ties each
 * method name to a lambda that unpacks the arguments and calls the method.
 */
#include "CMain.h"

#include "frmPDMProject.h"
#include "platform/proclogscope.h"

#include "automation/conversions.h"

namespace R2OZAVurevuv {

using namespace automation;

Variant CMain::Show()
{
    const auto frmProject = std::make_shared<frmPDMProject>();
    frmProject->ShowModal();
    return {};
}

qint32 CMain::SelectProject(qint32 lCurrentID)
{
    // An error goes to the caller unchanged and the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CMain.SelectProject"),
                                ProcLogScope::LeaveOpenOnError);
    const auto frmProject = std::make_shared<frmPDMProject>();
    // Client mode must be set before ShowModal, which holds this call until the window closes.
    frmProject->call(QStringLiteral("InitClientMode"), {true, lCurrentID});
    frmProject->ShowModal();
    // Asked after closing; the shared pointer still keeps the window object.
    return CLng(frmProject->call(QStringLiteral("GetProjectID")));
}

const MemberTable<CMain> &CMain::members()
{
    static const MemberTable<CMain> table = [] {
        MemberTable<CMain> t;
        t.method(QStringLiteral("Show"), 0, 0, [](CMain &self, Arguments &) { return self.Show(); });
        // Without an argument lCurrentID becomes 0, so nothing is preselected.
        t.method(QStringLiteral("SelectProject"), 0, 1, [](CMain &self, Arguments &args) {
            return Variant(self.SelectProject(CLng(optionalArg(args, 0, 0))));
        });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
