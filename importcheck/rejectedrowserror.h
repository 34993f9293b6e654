#pragma once

// What keeps the rejected rows from being written. Each is raised as automation::AutomationError
// with the generic failure number and a fixed Chinese description (the caller translates it by
// that text).
namespace importcheck::rejectedrows {

enum class Problem
{
    // The path ends in neither .xlsx nor .csv.
    UnknownExtension,
    FolderMissing,
    // The file cannot be created, written or put in the target's place.
    CannotWrite,
    // The header and the reasons column need more columns than a sheet has.
    TooManyColumns,
    // More rows than an Excel worksheet has.
    TooManyRows,
    // A text longer than a workbook's cell holds.
    TextTooLong,
    // A row longer than the CSV template reader takes.
    RowTooLong,
    // A zero character or an unpaired surrogate, which CSV text cannot hold.
    CharacterNotInText,
};

// The source the errors name.
inline constexpr auto errorSource = "RejectedRowsWriter";

[[noreturn]] void raise(Problem problem);

} // namespace importcheck::rejectedrows
