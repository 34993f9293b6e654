#pragma once

#include "biffrecords.h"

#include <QString>

namespace templates {

// Reads a record's body that runs on into the CONTINUE records after it, as the shared-string
// table and long texts do. Raises Problem::Damaged when the data ends before what is read.
class ContinuedReader
{
public:
    // Starts `offset` bytes into the body of `first`; the cursor stands after `first`.
    ContinuedReader(BiffCursor &cursor, const BiffRecord &first, qint64 offset = 0);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    void skip(qint64 length);
    // `count` characters stored one or two bytes each (`wide`); a CONTINUE record within them
    // begins with a byte saying how wide the rest is. Returns them when `keep`, else skips them.
    QString characters(qint64 count, bool wide, bool keep);
    // A text as a BIFF8 cell or formula result holds it: length, option byte and characters.
    QString unicodeString();
    // `count` bytes as they are, a CONTINUE record within them adding no byte of its own (as the
    // 8-bit texts of BIFF5 run on).
    QByteArray bytes(qint64 count);
    // Whether the data read so far ends at a record boundary with no CONTINUE record after it.
    bool atEnd();

private:
    const char *take(qint64 length);
    void moveToContinue();

    BiffCursor &m_cursor;
    QByteArray m_body;
    qint64 m_at;
    QByteArray m_straddling;
};

} // namespace templates
