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
};

// The source the errors name.
inline constexpr auto errorSource = "TemplateReader";

[[noreturn]] void raise(Problem problem);

} // namespace templates
