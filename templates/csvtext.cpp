/*
 * Turns the bytes of a CSV file into text for a CsvReader. The constructor reads the first piece,
 * settles the encoding from it and leaves the decoded text in m_pending. separator() looks ahead
 * in that buffer without consuming it, and more() then hands the same text to the reader before it
 * reads on from the file. One decoder serves all pieces, so they must be decoded once each and in
 * file order.
 */
#include "csvtext.h"

#include "templateerror.h"

#include <algorithm>
#include <array>

namespace templates::csv {

namespace {

struct ByteOrderMark
{
    QByteArrayView bytes;
    const char *encoding;
};

// None of these marks begins another, so their order does not matter.
constexpr std::array byteOrderMarks = {
    ByteOrderMark{"\xEF\xBB\xBF", "UTF-8"},
    ByteOrderMark{"\xFF\xFE", "UTF-16LE"},
    ByteOrderMark{"\xFE\xFF", "UTF-16BE"},
};

bool isUtf8(const QByteArray &bytes)
{
    // The probe keeps state, so a character cut in two by the end of the piece counts as
    // unfinished, not as an error.
    QStringDecoder probe(QStringConverter::Utf8);
    // The decoder's result converts when it is taken as a QString, not before.
    const QString text = probe.decode(bytes);
    return !probe.hasError();
}

QByteArray readPiece(QFile &file)
{
    QByteArray piece = file.read(CsvText::pieceSize);
    // An empty result alone could mean the end of the file or a failed read; the error state tells
    // them apart.
    if (file.error() != QFileDevice::NoError)
        raise(Problem::CannotOpen);
    return piece;
}

} // namespace

CsvText::Start CsvText::readStart(QFile &file)
{
    if (!file.seek(0))
        raise(Problem::CannotOpen);
    QByteArray bytes = readPiece(file);
    const auto mark = std::find_if(byteOrderMarks.begin(), byteOrderMarks.end(),
                                   [&](const ByteOrderMark &m) { return bytes.startsWith(m.bytes); });
    if (mark != byteOrderMarks.end())
        return {bytes.sliced(mark->bytes.size()), mark->encoding};
    // Tested only after the marks, because UTF-16 text has a zero byte in each ASCII character.
    if (bytes.contains('\0'))
        raise(Problem::NotTemplate);
    return {bytes, isUtf8(bytes) ? "UTF-8" : "GB18030"};
}

// The decoder is made in place: Qt 6.4 loses an ICU decoder's errors when it is moved.
CsvText::CsvText(QFile &file, Start start) : m_file(file), m_decoder(start.encoding)
{
    if (!m_decoder.isValid())
        raise(Problem::UnsupportedEncoding);
    m_pending = decode(start.bytes);
}

QString CsvText::decode(const QByteArray &bytes)
{
    QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError())
        raise(Problem::UnsupportedEncoding);
    if (text.contains(QChar(0)))
        raise(Problem::NotTemplate);
    return text;
}

// Returns false only at the end of the file. Text that separator() has already decoded goes out
// first, so nothing is lost or read twice.
bool CsvText::more(QString &text)
{
    if (m_pending.isEmpty()) {
        const QByteArray piece = readPiece(m_file);
        if (piece.isEmpty())
            return false;
        m_pending = decode(piece);
    }
    text.append(std::exchange(m_pending, QString()));
    return true;
}

QChar CsvText::separator()
{
    // The first line, outside quotes: read on until it ends, or until the reader's limit, past
    // which the reader refuses the line anyway.
    bool quoted = false;
    qsizetype counts[3] = {};
    constexpr char16_t candidates[3] = {u',', u';', u'\t'};
    qsizetype at = 0;
    while (at < limits.maxRecordLength) {
        if (at == m_pending.size()) {
            const QByteArray bytes = readPiece(m_file);
            if (bytes.isEmpty())
                break;
            m_pending.append(decode(bytes));
            continue;
        }
        const QChar c = m_pending.at(at++);
        if (c == u'"') {
            // A doubled quote inside a quoted field flips this twice and so leaves it as it was.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'\n')
                break;
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        // Strictly greater, so a tie goes to the earlier candidate: one comma and one semicolon
        // give the comma. A header of a;b;"c,d" counts 0 commas and 2 semicolons, which gives the
        // semicolon.
        if (counts[i] > counts[best])
            best = i;
    }
    return QChar(candidates[best]);
}

automation::CsvReader CsvText::records()
{
    const QChar fieldSeparator = separator();
    return automation::CsvReader([this](QString &text) { return more(text); }, fieldSeparator, limits);
}

} // namespace templates::csv
