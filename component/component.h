#pragma once

#include <QString>

// The component's identity: its type library and the registration of its public classes under
// "R2OZAVurevuv." + class name.
namespace R2OZAVurevuv {

inline const QString TypeLibraryId = QStringLiteral("{2ECAA7A2-1C79-4808-91CD-65D4610473EC}");
constexpr int TypeLibraryMajorVersion = 2;
constexpr int TypeLibraryMinorVersion = 0;

// The shared property a host may publish for its process: the folder of the demo projects'
// template workbooks (for an embedded database, the folder "PDM导出" beside it). The template
// dialog starts there when it has no better folder; without it, in the suite's templates folder.
inline const QString DemoTemplateFolderProperty = QStringLiteral("DemoTemplateFolder");

// Registers CProject, CFieldMap, CSubmessage and CMain with their class ids. Safe to call repeatedly.
void registerComponentClasses();

} // namespace R2OZAVurevuv
