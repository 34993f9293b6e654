#pragma once

#include "automation/csvreader.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace templates::csv {

// The text of a CSV template, decoded piece by piece from the open file as it is read: UTF-8 or
// UTF-16 after their byte-order marks; without one UTF-8 when the first piece is UTF-8, else
// GB18030. Raises Problem::NotTemplate for data holding a zero character (binary data) and
// Problem::UnsupportedEncoding for bytes the encoding does not allow, wherever they are met.
class CsvText
{
public:
    static constexpr qint64 pieceSize = 64 * 1024;
    static constexpr automation::CsvReader::Limits limits{qsizetype(1) << 20, 16384};

    // Reads and decodes the first piece of the file.
    explicit CsvText(QFile &file) : CsvText(file, readStart(file)) {}

    // The records of the text, fields apart by the separator its first line shows; reading on
    // from the file as they are pulled. The reader refers to this object.
    automation::CsvReader records();

private:
    // The first piece, past its byte-order mark, and the name of its encoding.
    struct Start
    {
        QByteArray bytes;
        const char *encoding;
    };

    static Start readStart(QFile &file);
    CsvText(QFile &file, Start start);
    bool more(QString &text);
    QString decode(const QByteArray &bytes);
    QChar separator();

    QFile &m_file;
    QStringDecoder m_decoder;
    // Decoded text not yet handed to the reader.
    QString m_pending;
};

} // namespace templates::csv
