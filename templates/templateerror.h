#pragma once

namespace templates {

// Why a template could not be read. Each is raised as automation::AutomationError with the
// generic failure number and a fixed Chinese description (the caller translates it by that text).
enum class Problem
{
    FileMissing,
    CannotOpen,
    FileTooLarge,
    NotExcelWorkbook,
    PasswordProtected,
    Damaged,
    NoSuchSheet,
    // Neither a workbook nor text: a zip without a workbook, a file holding binary data.
    NotTemplate,
    // Text in neither UTF-8 nor GB18030.
    UnsupportedEncoding,
    // An Excel 5.0/95 workbook whose texts are in a code page the reader cannot decode.
    UnknownCodePage,
    // The workbook lists the sheet, but its cells are not in the file.
    SheetPartMissing,
    // A part of the workbook unpacks to more than the reader takes, nests too deep, or holds a
    // text longer than a cell can.
    PartTooLarge,
    // A row with more columns than a sheet has, or a text line longer than the reader takes.
    RowTooLarge,
    TooManySheets,
    // A quoted field of a text template that runs to the end of the file.
    UnclosedQuote,
};

// The source the errors name.
inline constexpr auto errorSource = "TemplateReader";

[[noreturn]] void raise(Problem problem);

} // namespace templates
