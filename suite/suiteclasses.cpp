/*
 * Enters the suite's automation classes in the process-wide registry, so that they can be created
 * by ProgID.
 */
#include "suiteclasses.h"

#include "automation/registry.h"
#include "displaybuilder.h"
#include "errobject.h"
#include "errorreporter.h"
#include "formfontloader.h"
#include "helptool.h"
#include "inputdialog.h"
#include "languageinfo.h"
#include "messagebox.h"
#include "procedurelog.h"
#include "resourceloader.h"
#include "sharedproperties.h"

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
    registry.registerType<DispBuilder>();
    registry.registerType<InputDialog>();
    registry.registerType<ErrObject>();
    // Registered with a function of its own instead of registerType(), because each creation must
    // hand out the shared reporter. The ProgID is a UTF-16 literal and is converted to a QString
    // first.
    registry.registerClass(QString::fromUtf16(ErrorReporter::progId),
                           [] { return ErrorReporter::instance(); });
}

} // namespace suite
