#include "CMain.h"

#include "frmPDMProject.h"
#include "platform/modRBLogMsg.h"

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
    const qint32 hLog = modRBLogMsg::BeginProcLog(QStringLiteral("R2OZAVurevuv.CMain.SelectProject"));
    const auto frmProject = std::make_shared<frmPDMProject>();
    frmProject->call(QStringLiteral("InitClientMode"), {true, lCurrentID});
    frmProject->ShowModal();
    const qint32 lProjectID = CLng(frmProject->call(QStringLiteral("GetProjectID")));
    modRBLogMsg::EndProcLog(hLog, 0);
    return lProjectID;
}

const MemberTable<CMain> &CMain::members()
{
    static const MemberTable<CMain> table = [] {
        MemberTable<CMain> t;
        t.method(QStringLiteral("Show"), 0, 0, [](CMain &self, Arguments &) { return self.Show(); });
        t.method(QStringLiteral("SelectProject"), 0, 1, [](CMain &self, Arguments &args) {
            return Variant(self.SelectProject(CLng(optionalArg(args, 0, 0))));
        });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
