#pragma once

#include <QString>

namespace importcheck::rejectedrows {

// A file written under a temporary name beside its target (a hidden name in the same folder, so
// that the rename is one step) and put in the target's place by commit(); removed when it was
// not committed. The target is replaced only when it is a regular file that may be written.
class PartFile
{
public:
    // Creates the empty part. Raises Problem::FolderMissing when the target's folder does not
    // exist, Problem::CannotWrite when the part cannot be made there or the target cannot be
    // replaced.
    explicit PartFile(const QString &target);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    const QString &path() const { return m_path; }
    // Renames the part to the target; raises Problem::CannotWrite when it cannot.
    void commit();

private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};

} // namespace importcheck::rejectedrows
