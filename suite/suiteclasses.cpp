#include "suiteclasses.h"

#include "formfontloader.h"
#include "helptool.h"
#include "languageinfo.h"
#include "messagebox.h"
#include "procedurelog.h"
#include "resourceloader.h"
#include "sharedproperties.h"

#include "automation/registry.h"

namespace suite {

void registerSuiteClasses()
{
    automation::Registry &registry = automation::Registry::instance();
    registry.registerType<ShareProps>();
    registry.registerType<ProcedureLog>();
    registry.registerType<ResourceLoader>();
    registry.registerType<LanguageInfo>();
    registry.registerType<FormFontLoader>();
    registry.registerType<HelpTool>();
    registry.registerType<MessageBox>();
}

} // namespace suite
