#pragma once

#include <QByteArray>

#include <optional>

namespace pdmserver {

// A password typed at the terminal without echo (asked with the prompt on standard error), or
// the first line of standard input when that is no terminal. Nothing when the input ended
// before a line.
std::optional<QByteArray> readPassword(const char *prompt);

} // namespace pdmserver
