#pragma once

#include "automation/object.h"

namespace suite {

// The platform's message box ("Platform.MessageBox"): Show(text, buttons, title) shows a modal
// box over the active window and answers which button was pressed. Buttons and icon combine
// the usual codes: 0 OK, 3 Yes/No/Cancel, 4 Yes/No; 16 error icon, 32 question, 64 information.
// Answers: 1 OK, 2 Cancel, 6 Yes, 7 No.
class MessageBox : public automation::Dispatchable<MessageBox>
{
public:
    static constexpr auto progId = u"Platform.MessageBox";
    static const automation::MemberTable<MessageBox> &members();

    QString typeName() const override { return QStringLiteral("MessageBox"); }

    static qint32 show(const QString &text, qint32 buttons, const QString &title);
};

namespace messagebox {
constexpr qint32 OkOnly = 0;
constexpr qint32 YesNoCancel = 3;
constexpr qint32 YesNo = 4;
constexpr qint32 Critical = 16;
constexpr qint32 Question = 32;
constexpr qint32 Information = 64;
constexpr qint32 Ok = 1;
constexpr qint32 Cancel = 2;
constexpr qint32 Yes = 6;
constexpr qint32 No = 7;
} // namespace messagebox

} // namespace suite
