#pragma once

#include "biffrecords.h"
#include "codepage.h"
#include "continuedreader.h"

#include <QString>

#include <optional>

namespace templates {

// The texts of a workbook stream's records as its version stores them: BIFF8 as UTF-16 or
// Latin-1 characters with an option byte saying which, BIFF5 as 8-bit characters in the
// workbook's code page. Each reads a text that begins with its length at the reader's position,
// and moves past it.
class WorkbookText
{
public:
    // `codePage` is the one BIFF5 texts are in (a BIFF8 workbook's is not used); raises
    // Problem::UnknownCodePage as CodePageDecoder does.
    WorkbookText(BiffVersion version, quint16 codePage);

    BiffVersion version() const { return m_version; }

    // The name of a BOUNDSHEET record.
    QString sheetName(ContinuedReader &reader);
    // The code of a FORMAT record.
    QString formatCode(ContinuedReader &reader);
    // The text of a LABEL or RSTRING cell, or of the STRING record holding a formula's text.
    QString cellText(ContinuedReader &reader);

private:
    QString decoded(ContinuedReader &reader, qint64 count);

    BiffVersion m_version;
    std::optional<CodePageDecoder> m_codePage;
};

} // namespace templates
