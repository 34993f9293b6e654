/*
 * Takes and releases function locks through the login object, which is fetched afresh for each
 * call. ExecFunc hands out a task id that the caller keeps and later gives to ReleaseFunc; the
 * machine name sent along is cut and trimmed by MachineNameOf.
 */
#include "MNetControl.h"

#include "MMTS.h"

#include "automation/automationerror.h"
#include "automation/basicstrings.h"
#include "automation/conversions.h"
#include "automation/registry.h"

#include <QSysInfo>

namespace R2OZAVurevuv::MNetControl {

using namespace automation;

namespace {

constexpr qsizetype machineNameBuffer = 40;

} // namespace

qint32 ExecFunc(qint32 lFuncCode, const QString &sFuncID, qint32 lParam1, qint32 lParam2,
                const std::optional<Variant> &vLockObject, bool bRaise)
{
    const ObjectPtr objLogin = MMTS::GetLoginObject();
    Arguments args{lFuncCode, sFuncID, GetMachineName(), qint16(3), lParam1, lParam2};
    if (vLockObject)
        args.append(*vLockObject);
    const qint32 lTaskID = CLng(objLogin->invoke(QStringLiteral("taskexec"), CallKind::Method, args));
    // With bRaise set, -1 raises the text about the user's own other window and 0 the one about
    // other users; without it both are returned.
    if (lTaskID <= 0 && bRaise)
        throw AutomationError(
            FunctionConflict,
            MMTS::LoadLocalString(lTaskID == HeldInOwnOtherSession
                                      ? QStringLiteral("当前使用的功能正在您的另一个窗口中使用,目前无法使用!")
                                      : QStringLiteral("当前使用的功能与其他用户有冲突,目前无法使用!")),
            QStringLiteral("MNetControl.ExecFunc"));
    return lTaskID;
}

bool ReleaseFunc(qint32 &lTaskID)
{
    if (lTaskID == 0)
        return false;
    const ObjectPtr objLogin = MMTS::GetLoginObject();
    Arguments args{lTaskID};
    const bool bReleased = CBool(objLogin->invoke(QStringLiteral("CommitTask"), CallKind::Method, args));
    // The id survives a refused release, so the caller can try again; once cleared, a second call
    // ends at the check for 0.
    if (bReleased)
        lTaskID = 0;
    return bReleased;
}

QString MachineNameOf(const QString &sReported)
{
    // Cutting comes before trimming, so leading blanks count towards the 40.
    const QString sName = Trim(sReported.left(machineNameBuffer));
    return sName.isEmpty() ? QStringLiteral("NoName") : sName;
}

QString GetMachineName()
{
    return MachineNameOf(QSysInfo::machineHostName());
}

ObjectPtr CreateGLData()
{
    return CreateObject(QStringLiteral("VLTGLView.GLData"));
}

} // namespace R2OZAVurevuv::MNetControl
