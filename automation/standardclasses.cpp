/*
 * Fills the shared registry with the library's own classes; a repeated call replaces whatever
 * factories their ProgIDs have by then.
 */
#include "standardclasses.h"

#include "dictionary.h"
#include "recordset.h"
#include "registry.h"
#include "textformatter.h"
#include "vector.h"

namespace automation {

void registerStandardClasses()
{
    Registry &registry = Registry::instance();
    registry.registerType<Dictionary>();
    registry.registerType<Vector>();
    registry.registerType<TextFormatter>();
    registry.registerType<Recordset>();
}

} // namespace automation
