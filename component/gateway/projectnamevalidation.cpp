/*
 * Runs three local tests on the name and asks the project server only when all of them pass,
 * because a clash with a stored name can be judged there alone. The return value says whether the
 * name may be used; lErrType and strWarning are written only when it is false, so a caller must
 * not read them after a true result.
 */
#include "model/CProject.h"

#include "contract/projectserver.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"

namespace R2OZAVurevuv {

using namespace automation;

bool CProject::ValidateProjectName(const QString &sName, qint32 &lErrType, QString &strWarning)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.ValidateProjectName"));
        bool bValid = false;
        if (sName.contains(u'\'')) {
            lErrType = INVALID_NAME_TYPE_QUOTATION;
            strWarning = MMTS::FormatLocalString(QStringLiteral("方案名称不能包含单引号，请修改方案名称!"),
                                                 {MAX_LENGTH_NAME});
        } else if (sName.size() > MAX_LENGTH_NAME) {
            // The limit is inclusive: a name of exactly MAX_LENGTH_NAME passes and one more fails.
            // QString counts UTF-16 units, so a character outside the basic plane counts as two.
            lErrType = INVALID_NAME_TYPE_OVERLENGTH;
            strWarning = MMTS::FormatLocalString(QStringLiteral("方案名称不能超过%1个字，请修改方案名称!"),
                                                 {MAX_LENGTH_NAME});
        } else if (sName.isEmpty()) {
            lErrType = INVALID_NAME_TYPE_ZEROLENGTH;
            strWarning = MMTS::LoadLocalString(QStringLiteral("方案名称不能为空，请修改方案名称!"));
        } else {
            const ObjectPtr objServer = CreateObject(projectserver::ProjectProgId);
            Arguments args = projectserver::project::validateProjectNameArgs(MMTS::GetPropsString(), sName);
            const Variant answer =
                objServer->invoke(projectserver::project::ValidateProjectName, CallKind::Method, args);
            // A Null answer is sorted out before CBool and counts as a refusal, reported like a
            // false answer as a duplicate.
            bValid = !answer.isNull() && CBool(answer);
            if (!bValid) {
                lErrType = INVALID_NAME_TYPE_DUPLICATE;
                strWarning = MMTS::LoadLocalString(QStringLiteral("已存在相同的方案名称，请修改方案名称!"));
            }
        }
        return bValid;
    } catch (const AutomationError &failure) {
        // Only automation errors become a refusal with a message; an exception of another type
        // goes on to the caller.
        lErrType = INVALID_NAME_TYPE_DEFAULT;
        strWarning = QString::number(failure.number()) +
                     QStringLiteral("\r\nW2MPDMProject.ValidateProjectName\r\n") + failure.description();
        return false;
    }
}

} // namespace R2OZAVurevuv
