#pragma once

#include <QString>

// Where the template file dialog starts, and what it offers.
namespace R2OZAVurevuv {

// The first existing folder of: the folder of `sCurrentTemplate` (the path the project names,
// "" for none); the folder the last template was chosen from in this process; the demo
// templates' folder the host published (DemoTemplateFolderProperty); the suite's templates
// folder, which is answered even when it does not exist.
QString templateStartFolder(const QString &sCurrentTemplate);
// Remembers the folder of a chosen template for the rest of the process; "" changes nothing.
void rememberTemplateFolder(const QString &sChosenFile);
// Forgets the remembered folder.
void forgetTemplateFolder();
// The file dialog's filter of template files: all kinds, each kind, every file; localized.
QString templateFileFilter();

} // namespace R2OZAVurevuv
