#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The rows an import would reject, written out as a template of their own: the template's
// columns in order with the cells exactly as read, and one more column saying why, so that the
// file can be put right and checked again with the same project.
namespace importcheck {

class RejectedRowsWriter
{
public:
    // Creates the file: .xlsx (one sheet named `sheet`, written in constant memory) or .csv
    // (UTF-8 with a byte-order mark, comma-separated), by the path's extension, any case; the
    // header row holds the header's names and then `reasonsCaption`. Raises AutomationError
    // (0x80004005, a Chinese description) for another extension or a file that cannot be made.
    RejectedRowsWriter(const QString &path, const QString &sheet, const QStringList &header,
                       const QString &reasonsCaption);
    ~RejectedRowsWriter();
    RejectedRowsWriter(const RejectedRowsWriter &) = delete;
    RejectedRowsWriter &operator=(const RejectedRowsWriter &) = delete;

    // The next row: its cells by template column (a shorter row leaves the rest empty; cells past
    // the header, which no mapping reaches, are left out) and the reasons after them.
    void addRow(const QStringList &cells, const QString &reasons);
    // Completes the file; raises as the constructor when it cannot be written. A writer destroyed
    // without finish() removes what it wrote.
    void finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace importcheck
