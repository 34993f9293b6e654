#pragma once

#include "automation/object.h"

// Login properties and localized strings: the suite's shared property store holds the login
// property string ("PropsString") and the login object ("RBLogin") of the process.
namespace R2OZAVurevuv::MMTS {

// The named property of this process from "PropsMgr.ShareProps" (the object itself when it
// holds one). Errors are raised again with the source "D2UdurIvu.MMTS.GetConnectionProperty",
// CR LF and the error's own source.
automation::Variant GetConnectionProperty(const QString &sName);
// The login property string, read afresh on every call; raises as GetConnectionProperty.
QString GetPropsString();
// The login object; raises as GetConnectionProperty, and 424 when it is no object.
automation::ObjectPtr GetLoginObject();

// The value of one entry of the login property string ("Name=value;Other={a;b}"), names
// compared without regard to case, blanks around names and values removed; "" when the entry is
// absent or the string cannot be read. Never raises.
QString GetPropsValue(const QString &sName) noexcept;
// The part of the text before the first delimiter; the text keeps the rest ("" when there was
// no delimiter). Never raises.
QString SplitFirst(QString &sText, const QString &sDelimiter) noexcept;
// The next entry's name (trimmed), consuming it and its "=" from the text.
QString ReadPropName(QString &sText);
// The next entry's value (trimmed), consuming it and its ";" from the text; a value in "{...}"
// may hold ";".
QString ReadPropValue(QString &sText);

// The text in the user's language from the resource loader ("W2ResLoader.Loader", resource base
// name "V2Ododuviredi"), the Chinese source text being the key. The blanks around the text are
// kept around the translation; with language "en", lFlags 1 adds a leading blank where there
// is none, 2 a trailing one, 3 both. A text holding "^|^" is a compound text. The language is
// taken once from the login property string ("Language"), else from "W2LangInfo.LangInfo".
// Never raises: on any failure the text comes back unchanged.
QString LoadLocalString(const QString &sText, qint32 lFlags = 0) noexcept;
// Pieces separated by "^|^"; a piece beginning with "~$~" is looked up (without the marker),
// the others are copied.
QString LoadCompoundString(const QString &sText);
// The looked-up text with "%1", "%2", ... replaced by the arguments 0, 1, ...; errors of the
// formatter pass to the caller.
QString FormatLocalString(const QString &sText, const QList<automation::Variant> &vArgs);
// Applies the language's font to the window through "FrmRes.FrmResLoader"; errors pass on.
void SetFormFont(const automation::ObjectPtr &frmWindow);
// For key code 112 (F1) shows the help topic through "W2CHMResTool.ClsCHMHelp" and answers True;
// any other key answers False. Errors pass on.
bool ShowHelpOnKey(qint32 lKeyCode, qint32 lHelpID, const QString &sText1, qint32 lNumber1,
                   const QString &sText2, qint32 lNumber2);

// Shows the localized prompt in the platform's message box ("Platform.MessageBox") with the
// localized title "Tessaly提示" and answers the button pressed (buttons, icons and answers as
// suite/messagebox.h gives them). Errors pass on.
qint32 MsgBox(const QString &sPrompt, qint32 lButtons);

// Forgets the cached language and the outside objects, so that the next lookup starts afresh.
// For hosts that log in again within one process, and for tests.
void ResetLocalStrings() noexcept;

} // namespace R2OZAVurevuv::MMTS
