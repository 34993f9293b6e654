/*
 * Checks a new project's name and raises an error at the first broken rule; the local rules run
 * before the server is asked, so a name that breaks one costs no server call.
 */
#include "projectname.h"

#include "projectfileerror.h"
#include "projectserverclient.h"

namespace projectfiles {

void checkNewProjectName(const QString &login, const QString &name)
{
    if (name.contains(u'\''))
        throw ProjectFileError(QStringLiteral("方案名称不能包含单引号，请修改方案名称!"));
    if (name.size() > NameLengthLimit)
        throw ProjectFileError(QStringLiteral("方案名称不能超过%1个字，请修改方案名称!"), {NameLengthLimit});
    if (name.isEmpty())
        throw ProjectFileError(QStringLiteral("方案名称不能为空，请修改方案名称!"));
    if (!serverclient::nameIsFree(login, name))
        throw ProjectFileError(QStringLiteral("已存在相同的方案名称，请修改方案名称!"));
}

} // namespace projectfiles
