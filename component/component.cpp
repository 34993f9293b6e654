/*
 * Puts four classes into the shared automation registry, each keyed by its own classId; fromUtf16
 * gets no length here, so each classId must end in a zero unit.
 */
#include "component.h"

#include "gateway/CSubmessage.h"
#include "model/CFieldMap.h"
#include "model/CProject.h"
#include "window/CMain.h"

#include "automation/registry.h"

namespace R2OZAVurevuv {

void registerComponentClasses()
{
    automation::Registry &registry = automation::Registry::instance();
    registry.registerType<CProject>(QString::fromUtf16(CProject::classId));
    registry.registerType<CFieldMap>(QString::fromUtf16(CFieldMap::classId));
    registry.registerType<CSubmessage>(QString::fromUtf16(CSubmessage::classId));
    registry.registerType<CMain>(QString::fromUtf16(CMain::classId));
}

} // namespace R2OZAVurevuv
