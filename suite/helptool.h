#pragma once

#include "automation/object.h"

namespace suite {

// "W2CHMResTool.ClsCHMHelp": ShowHELP(help id, command, text 1, number 1, text 2, number 2)
// shows the help topic of the id in the help window (HelpWindow). Topics are addressed by the
// id alone; the command and the four context values are part of the call's form and are
// accepted as they come. Raises 5 when the program has no graphical application.
class HelpTool : public automation::Dispatchable<HelpTool>
{
public:
    static constexpr auto progId = u"W2CHMResTool.ClsCHMHelp";
    static const automation::MemberTable<HelpTool> &members();

    QString typeName() const override { return QStringLiteral("ClsCHMHelp"); }
};

} // namespace suite
