/*
 * Maps project type codes to localized names and builds tree captions from them, the tree's lookup
 * falling back on the project one for codes other than 3 and 4.
 */
#include "modPDM.h"

#include "platform/MMTS.h"

namespace R2OZAVurevuv::modPDM {

QString ProjectTypeName(qint32 lProjectType)
{
    switch (lProjectType) {
    case 0:
        return MMTS::LoadLocalString(QStringLiteral("物料"));
    case 1:
        return MMTS::LoadLocalString(QStringLiteral("BOM"));
    case 2:
        return MMTS::LoadLocalString(QStringLiteral("工艺路线"));
    default:
        return {};
    }
}

QString TreeTypeName(qint32 lProjectType)
{
    switch (lProjectType) {
    case 3:
        return MMTS::LoadLocalString(QStringLiteral("工序"));
    case 4:
        return MMTS::LoadLocalString(QStringLiteral("工作中心"));
    default:
        return ProjectTypeName(lProjectType);
    }
}

QString TreeNodeText(const QString &sName, qint32 lProjectType)
{
    // With the translation unchanged, the name "A" and type 1 give "A[BOM]", while code 9 gives
    // plain "A".
    const QString sTypeName = TreeTypeName(lProjectType);
    return sTypeName.isEmpty() ? sName : sName + u'[' + sTypeName + u']';
}

} // namespace R2OZAVurevuv::modPDM
