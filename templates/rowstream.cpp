#include "rowstream.h"

#include "templateformat.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace templates {

namespace {

// Hands the rows on one behind the reader, so that the last row carries the whole total, and
// with progress that never goes back: the readers count bytes that may run past what a file
// declares, and a part read again from its start counts from its start again.
class RowRelay
{
public:
    explicit RowRelay(const RowVisitor &visit) : m_visit(visit) {}

    bool pass(const TemplateRow &row, const ReadProgress &progress)
    {
        m_total = std::max(m_total, progress.total);
        const bool going = handHeld(std::clamp(progress.done, m_done, std::max(m_done, m_total)));
        m_held = row;
        return going;
    }

    // Hands on the last row, with the read at its end.
    bool finish() { return handHeld(m_total); }

private:
    bool handHeld(qint64 done)
    {
        m_done = done;
        if (!m_held)
            return true;
        const TemplateRow row = std::move(*m_held);
        m_held.reset();
        return m_visit(row, {m_done, m_total});
    }

    const RowVisitor &m_visit;
    std::optional<TemplateRow> m_held;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace

bool readRows(const QString &path, const QString &sheet, int firstRow, const RowVisitor &visit,
              const RowReadLimits &limits)
{
    return readTemplate(path, [&](const TemplateFormat &format, QFile &file) {
        RowRelay relay(visit);
        const bool ended = format.readRows(
            file, sheet, std::max(firstRow, 0), std::numeric_limits<int>::max(),
            [&](const TemplateRow &row, const ReadProgress &progress) { return relay.pass(row, progress); },
            limits);
        return ended && relay.finish();
    });
}

} // namespace templates
