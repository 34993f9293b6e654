#pragma once

#include <QString>

// The component's identity: its type library and the registration of its public classes under
// "R2OZAVurevuv." + class name.
namespace R2OZAVurevuv {

inline const QString TypeLibraryId = QStringLiteral("{2ECAA7A2-1C79-4808-91CD-65D4610473EC}");
constexpr int TypeLibraryMajorVersion = 2;
constexpr int TypeLibraryMinorVersion = 0;

// Registers CProject, CFieldMap, CSubmessage and CMain with their class ids. Safe to call repeatedly.
void registerComponentClasses();

} // namespace R2OZAVurevuv
