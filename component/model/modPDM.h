#pragma once

#include <QString>

// Names of the project types, localized.
namespace R2OZAVurevuv::modPDM {

// 0 "物料" (item), 1 "BOM", 2 "工艺路线" (routing); "" for any other code.
QString ProjectTypeName(qint32 lProjectType);
// The project type names and, for the tree, 3 "工序" (operation) and 4 "工作中心" (work
// center); "" for any other code.
QString TreeTypeName(qint32 lProjectType);
// A project's text in the tree: "<name>[<type name>]", the bare name for a type without one.
QString TreeNodeText(const QString &sName, qint32 lProjectType);

} // namespace R2OZAVurevuv::modPDM
