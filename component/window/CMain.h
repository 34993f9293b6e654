#pragma once

#include "automation/object.h"

namespace R2OZAVurevuv {

// Opens the project-maintenance window for other programs: Show for browsing and editing,
// SelectProject for picking one project. Every call makes a fresh window; nothing survives
// from one call to the next. Errors while the window is created, loaded or shown pass to the
// caller.
class CMain : public automation::Dispatchable<CMain>
{
public:
    static constexpr auto progId = u"R2OZAVurevuv.CMain";
    static constexpr auto classId = u"{9A569129-180A-4191-AF5F-C82B1D3C034A}";
    static const automation::MemberTable<CMain> &members();

    QString typeName() const override { return QStringLiteral("CMain"); }

    // Shows the window modally; answers Empty.
    automation::Variant Show();
    // Shows the window in client mode with the project lCurrentID preselected (when it is above 0
    // and in the tree) and answers the id of the project current when the window closed, 0 for
    // none.
    qint32 SelectProject(qint32 lCurrentID = 0);
};

} // namespace R2OZAVurevuv
