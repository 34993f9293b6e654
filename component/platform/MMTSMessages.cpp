/*
 * Shows a message box whose prompt and title first pass through LoadLocalString, so a text that
 * cannot be translated appears unchanged, and converts the box's answer to a number.
 */
#include "MMTS.h"

#include "automation/conversions.h"
#include "automation/registry.h"

namespace R2OZAVurevuv::MMTS {

using namespace automation;

qint32 MsgBox(const QString &sPrompt, qint32 lButtons)
{
    const ObjectPtr objBox = CreateObject(QStringLiteral("Platform.MessageBox"));
    return CLng(objBox->call(QStringLiteral("Show"), {LoadLocalString(sPrompt), lButtons,
                                                      LoadLocalString(QStringLiteral("Tessaly提示"))}));
}

} // namespace R2OZAVurevuv::MMTS
