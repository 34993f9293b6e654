#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace commandline {

// "<program> <version>", the version this build was made as.
std::string versionLine(const char *program);

// Answers the options every program takes besides its own, wherever they stand in `arguments` (those
// after the program's name): "-h" or "--help" prints the program's usage, as `printUsage` writes it,
// and the lines of these two options to standard output; "--version" prints the version line. Either
// ends the program, and its exit code, 0, is returned. std::nullopt when neither is given: then every
// argument is left to the program's own parser, which alone knows what they mean.
std::optional<int> answerHelpOrVersion(const QStringList &arguments, const char *program,
                                       const std::function<void(std::ostream &)> &printUsage);

} // namespace commandline
