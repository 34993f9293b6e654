/*
 * Translates texts through one resource loader kept for the process. LoadLocalString catches what
 * lookUp raises; lookUp settles the language, brings the loader in line with it and then either
 * translates the text or passes a compound one to LoadCompoundString, which calls LoadLocalString
 * again for its marked pieces. Fonts, help and formatting use outside objects created on first
 * need, and ResetLocalStrings clears this shared state.
 */
#include "MMTS.h"

#include "automation/basicstrings.h"
#include "automation/conversions.h"
#include "automation/registry.h"

namespace R2OZAVurevuv::MMTS {

using namespace automation;

namespace {

const QString ResourceBaseName = QStringLiteral("V2Ododuviredi");
const QString CompoundSeparator = QStringLiteral("^|^");
const QString LookupMarker = QStringLiteral("~$~");
constexpr qint32 F1Key = 112;

// Module state, one per process, each object created on first use and kept.
QString m_sLanguage;
ObjectPtr m_objResLoader;
ObjectPtr m_objFontLoader;
ObjectPtr m_objHelp;
ObjectPtr m_objFormatter;

// Answers a reference to the holder itself. When creation raises, the holder stays empty and the
// next call tries again.
ObjectPtr &createdOnce(ObjectPtr &held, const QString &progId)
{
    if (!held)
        held = CreateObject(progId);
    return held;
}

void ensureLanguage()
{
    if (!m_sLanguage.isEmpty())
        return;
    QString sLanguage = GetPropsValue(QStringLiteral("Language"));
    if (sLanguage.isEmpty()) {
        const ObjectPtr objLangInfo = CreateObject(QStringLiteral("W2LangInfo.LangInfo"));
        sLanguage = CStr(objLangInfo->get(QStringLiteral("CurrentLanguage")));
    }
    // Reached only without an error; an empty result counts as unsettled, so the next lookup asks
    // again.
    m_sLanguage = sLanguage;
}

void prepareResourceLoader()
{
    const ObjectPtr &objLoader = createdOnce(m_objResLoader, QStringLiteral("W2ResLoader.Loader"));
    // Both properties are compared before each lookup and written only when they differ, so a
    // changed language reaches the kept loader.
    if (CStr(objLoader->get(QStringLiteral("ResFileBaseName"))) != ResourceBaseName)
        objLoader->put(QStringLiteral("ResFileBaseName"), ResourceBaseName);
    if (CStr(objLoader->get(QStringLiteral("LanguageID"))) != m_sLanguage)
        objLoader->put(QStringLiteral("LanguageID"), m_sLanguage);
}

QString lookUp(const QString &sText, qint32 lFlags)
{
    ensureLanguage();
    prepareResourceLoader();
    // Splitting removes the separators, so no piece can come back here as a compound text and the
    // recursion ends after one level.
    if (sText.contains(CompoundSeparator))
        return LoadCompoundString(sText);

    const QString sCore = Trim(sText);
    // For " BOM " the core starts at 1, leaving one blank on each side. For blanks alone the core
    // is empty and found at 0, and the whole text becomes the trailing part.
    const qsizetype coreAt = sText.indexOf(sCore);
    QString sLeading = sText.left(coreAt);
    QString sTrailing = sText.mid(coreAt + sCore.size());
    if (m_sLanguage == u"en") {
        if ((lFlags == 1 || lFlags == 3) && sLeading.isEmpty())
            sLeading = QStringLiteral(" ");
        if ((lFlags == 2 || lFlags == 3) && sTrailing.isEmpty())
            sTrailing = QStringLiteral(" ");
    }
    Arguments args{sCore};
    return sLeading + CStr(m_objResLoader->invoke(QStringLiteral("LoadString"), CallKind::Method, args)) +
           sTrailing;
}

} // namespace

QString LoadLocalString(const QString &sText, qint32 lFlags) noexcept
{
    try {
        return lookUp(sText, lFlags);
    } catch (const std::exception &) {
        return sText;
    }
}

QString LoadCompoundString(const QString &sText)
{
    QString sResult;
    // "~$~BOM^|^: 5" gives the translation of "BOM" followed by ": 5".
    for (const QString &sPiece : sText.split(CompoundSeparator)) {
        if (sPiece.startsWith(LookupMarker))
            sResult += LoadLocalString(sPiece.mid(LookupMarker.size()));
        else
            sResult += sPiece;
    }
    return sResult;
}

QString FormatLocalString(const QString &sText, const QList<Variant> &vArgs)
{
    Arguments args{LoadLocalString(sText)};
    args.append(vArgs);
    return CStr(createdOnce(m_objFormatter, QStringLiteral("Platform.TextFormatter"))
                    ->invoke(QStringLiteral("Format"), CallKind::Method, args));
}

void SetFormFont(const ObjectPtr &frmWindow)
{
    // Fills the same language cache the lookups use, but without asking W2LangInfo, so the font
    // loader may be given an empty language.
    if (m_sLanguage.isEmpty())
        m_sLanguage = GetPropsValue(QStringLiteral("Language"));
    Arguments args{frmWindow, m_sLanguage};
    createdOnce(m_objFontLoader, QStringLiteral("FrmRes.FrmResLoader"))
        ->invoke(QStringLiteral("SetFrmFont"), CallKind::Method, args);
}

bool ShowHelpOnKey(qint32 lKeyCode, qint32 lHelpID, const QString &sText1, qint32 lNumber1,
                   const QString &sText2, qint32 lNumber2)
{
    if (lKeyCode != F1Key)
        return false;
    Arguments args{lHelpID, qint16(0), sText1, lNumber1, sText2, lNumber2};
    createdOnce(m_objHelp, QStringLiteral("W2CHMResTool.ClsCHMHelp"))
        ->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args);
    return true;
}

void ResetLocalStrings() noexcept
{
    m_sLanguage.clear();
    m_objResLoader = nullptr;
    m_objFontLoader = nullptr;
    m_objHelp = nullptr;
    m_objFormatter = nullptr;
}

} // namespace R2OZAVurevuv::MMTS
