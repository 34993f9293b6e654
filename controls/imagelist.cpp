/*
 * Stores icons with optional keys in insertion order and finds them by 1-based index; a key is
 * first turned into such an index by a linear search.
 */
#include "imagelist.h"

#include "controlerror.h"

namespace controls {

ImageList::ImageList(const QString &name, QWidget *parent)
    : Control(QStringLiteral("ImageList"), name, parent)
{
    hide();
}

int ImageList::add(const QIcon &image, const QString &key)
{
    // The check comes before the append, so a refused key leaves the list unchanged. Empty keys
    // skip it and may repeat.
    if (!key.isEmpty()) {
        for (const Entry &existing : std::as_const(m_entries)) {
            if (existing.key == key)
                throw ControlError::standard(error::KeyNotUnique);
        }
    }
    m_entries.append({image, key});
    return static_cast<int>(m_entries.size());
}

int ImageList::count() const
{
    return static_cast<int>(m_entries.size());
}

QIcon ImageList::image(int index) const
{
    return entry(index).image;
}

QIcon ImageList::image(const QString &key) const
{
    return entry(indexOf(key)).image;
}

int ImageList::indexOf(const QString &key) const
{
    // An empty key skips the loop and raises ElementNotFound, although entries without a key store
    // an empty one.
    for (int index = 0; !key.isEmpty() && index < m_entries.size(); ++index) {
        if (m_entries.at(index).key == key)
            return index + 1;
    }
    throw ControlError::standard(error::ElementNotFound);
}

QString ImageList::key(int index) const
{
    return entry(index).key;
}

const ImageList::Entry &ImageList::entry(int index) const
{
    if (index < 1 || index > m_entries.size())
        throw ControlError::standard(error::IndexOutOfBounds);
    return m_entries.at(index - 1);
}

} // namespace controls
