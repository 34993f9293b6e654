#pragma once

#include <QStringList>

namespace importcheck::rejectedrows {

// The rows of one sheet written into a file in one format, the first row being the header.
class SheetRowsWriter
{
public:
    virtual ~SheetRowsWriter() = default;

    // The next row, its cells by column, an empty text for an empty cell.
    virtual void writeRow(const QStringList &cells) = 0;
    // Completes the file; nothing may be written after it.
    virtual void close() = 0;
};

} // namespace importcheck::rejectedrows
