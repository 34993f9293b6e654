/*
 * Rewrites one line on standard error while a read goes on and wipes it at the end. The reporter
 * drives show(), which drops calls that come too soon.
 */
#include "progressline.h"

#include "automation/textformatter.h"

#include <unistd.h>

#include <iostream>

namespace pdmproject {

namespace {

constexpr qint64 ShownEvery = 100; // milliseconds
// Back to the start of the line, and the line's rest cleared.
constexpr auto LineStart = "\r";
constexpr auto ClearToEnd = "\033[K";

} // namespace

ProgressLine::ProgressLine(QString caption)
    : m_caption(std::move(caption)), m_terminal(isatty(STDERR_FILENO) == 1)
{}

ProgressLine::~ProgressLine()
{
    if (m_shown)
        std::cerr << LineStart << ClearToEnd << std::flush;
}

std::function<void(const templates::ReadProgress &)> ProgressLine::reporter()
{
    // An empty function, so the caller has to test it before calling.
    if (!m_terminal)
        return {};
    // Holds this object's address, so the reporter must not outlive it.
    return [this](const templates::ReadProgress &progress) { show(progress); };
}

void ProgressLine::show(const templates::ReadProgress &progress)
{
    // The timer first starts below, hence the test of m_shown before it.
    if (m_shown && m_sinceShown.elapsed() < ShownEvery)
        return;
    const qint32 percent = progress.total > 0 ? qint32(progress.done * 100 / progress.total) : 0;
    std::cerr << LineStart << automation::formatText(m_caption, {percent}).toStdString() << ClearToEnd
              << std::flush;
    m_shown = true;
    m_sinceShown.restart();
}

} // namespace pdmproject
