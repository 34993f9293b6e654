/*
 * Reads one line from standard input as a password, hiding it when a person types it. A pipe or
 * file is read directly, without prompt or terminal changes.
 */
#include "passwordinput.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace pdmserver {

namespace {

// Turns terminal echo off for its lifetime.
class EchoOff
{
public:
    EchoOff()
    {
        m_active = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // If either terminal call fails, m_active is false and the destructor restores nothing.
        // Typing is then still read, but visibly.
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

std::optional<QByteArray> readLine()
{
    std::string line;
    // Fails only when no character came before the end of input. Text without a final newline
    // still counts, and a bare Enter gives an empty password, not nothing.
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QByteArray::fromStdString(line);
}

} // namespace

std::optional<QByteArray> readPassword(const char *prompt)
{
    if (!isatty(STDIN_FILENO))
        return readLine();
    std::cerr << prompt << std::flush;
    std::optional<QByteArray> password;
    {
        // The inner scope restores echo before the newline is printed, which stands in for the
        // Enter that was not shown.
        EchoOff echoOff;
        password = readLine();
    }
    std::cerr << '\n';
    return password;
}

} // namespace pdmserver
