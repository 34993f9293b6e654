#pragma once

#include <QString>

namespace suite {

// The font family for widgets showing text in a language. For "chs" and "cht" (in any letter
// case) it is a family of this machine that has the language's glyphs: the first available of
// a list of common CJK families, else any family that declares the writing system, else the
// application's font family, which font substitution then completes. For every other language
// it is the application's font family.
QString fontFamilyForLanguage(const QString &language);

} // namespace suite
