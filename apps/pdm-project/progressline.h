#pragma once

#include "templates/rowstream.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace pdmproject {

// How far a long read has come, as one line on standard error rewritten in place, at most ten
// times a second; nothing at all when standard error is no terminal, so that logs and pipes stay
// clean. The line is wiped when the object goes.
class ProgressLine
{
public:
    // `caption`: the localized text with %1 for the percentage.
    explicit ProgressLine(QString caption);
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // A reporter for CheckOptions::progress; empty when there is no terminal.
    std::function<void(const templates::ReadProgress &)> reporter();

private:
    void show(const templates::ReadProgress &progress);

    QString m_caption;
    bool m_terminal;
    bool m_shown = false;
    QElapsedTimer m_sinceShown;
};

} // namespace pdmproject
