#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The rows an import would reject, written out as a template of their own: the template's
// columns in order with the cells exactly as read, and one more column saying why, so that the
// file can be put right and checked again with the same project. Read back by the template reader
// (templates::headerNames, dataRows, readRows), the file gives the texts written: in a workbook a
// cell whose text is a number's shortest text ("12", "1.5", "-0.25"; not "007", a code, nor one
// of more than 15 digits) is written as that number and every other cell as its text, characters
// XML cannot hold included; in CSV every field is its text.
namespace importcheck {

class RejectedRowsWriter
{
public:
    // Creates the file: .xlsx (one sheet named `sheet`, written in constant memory) or .csv
    // (UTF-8 with a byte-order mark, comma-separated, CR LF line ends), by the path's extension,
    // any case; the header row holds the header's names and then `reasonsCaption`. A sheet name
    // Excel refuses is made one it takes: []:*?/\ and characters XML cannot hold become "_", as
    // does an apostrophe at either end; it is cut to 31 characters; an empty name and "History"
    // become "Sheet1". The file is written under a temporary name beside the target and put in
    // its place by finish(); an existing target is replaced.
    // Raises AutomationError 0x80004005 with a Chinese description for another extension, a
    // folder that does not exist, a target that is no regular file or may not be written, a
    // temporary file that cannot be made beside it, a header that with the reasons needs more
    // than the 16,384 columns of a sheet.
    RejectedRowsWriter(const QString &path, const QString &sheet, const QStringList &header,
                       const QString &reasonsCaption);
    ~RejectedRowsWriter();
    RejectedRowsWriter(const RejectedRowsWriter &) = delete;
    RejectedRowsWriter &operator=(const RejectedRowsWriter &) = delete;

    // The next row: its cells by template column (a shorter row leaves the rest empty; cells past
    // the header, which no mapping reaches, are left out) and the reasons after them (cut to the
    // 32,767 characters of a cell, ending in "…"). Raises as the constructor for a row that
    // cannot be written exactly: in a workbook past its 1,048,576 rows or with a cell whose text,
    // with its characters that XML cannot hold written as "_xHHHH_", is longer than 32,767
    // characters; in CSV with a zero character or an unpaired surrogate, or longer than the
    // template reader takes (templates::csv::CsvText::limits); and after finish().
    void addRow(const QStringList &cells, const QString &reasons);
    // Completes the file and puts it in the target's place; raises as the constructor when it
    // cannot be written, and when called again. A writer destroyed without finish(), or whose
    // finish() raised, removes what it wrote.
    void finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace importcheck
