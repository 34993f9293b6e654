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

// The text in the user's language. Never raises.
QString LoadLocalString(const QString &sText, qint32 lFlags = 0) noexcept;

} // namespace R2OZAVurevuv::MMTS
