#include "suiteclasses.h"

#include "procedurelog.h"
#include "sharedproperties.h"

#include "automation/registry.h"

namespace suite {

void registerSuiteClasses()
{
    automation::Registry &registry = automation::Registry::instance();
    registry.registerType<ShareProps>();
    registry.registerType<ProcedureLog>();
}

} // namespace suite
