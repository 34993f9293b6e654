#pragma once

#include <QString>

namespace pdmserver {

// What a command refuses before it starts its work: a wrong command line, configuration or
// database location. The command prints the text and ends with exit code 2.
struct CommandError
{
    QString text;
};

} // namespace pdmserver
