#include "partfile.h"

#include "rejectedrowserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace importcheck::rejectedrows {

namespace {

constexpr int namesTried = 16;
// Of the target's name in the part's: the part's name stays well within a file name's bytes.
constexpr qsizetype nameKept = 60;

void checkTarget(const QFileInfo &target)
{
    if (!target.absoluteDir().exists())
        raise(Problem::FolderMissing);
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        raise(Problem::CannotWrite);
}

} // namespace

PartFile::PartFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    checkTarget(info);
    // A name of its own, so that two writers of one target never write into one part.
    for (int tried = 0; tried < namesTried; ++tried) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName().left(nameKept))
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        QFile part(info.absoluteDir().filePath(name));
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = part.fileName();
            return;
        }
        if (part.exists())
            continue;
        break;
    }
    raise(Problem::CannotWrite);
}

PartFile::~PartFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

void PartFile::commit()
{
    checkTarget(QFileInfo(m_target));
    // rename() replaces the target in one step, where QFile::rename refuses an existing one.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        raise(Problem::CannotWrite);
    m_committed = true;
}

} // namespace importcheck::rejectedrows
