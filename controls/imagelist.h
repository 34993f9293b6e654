#pragma once

#include "control.h"

#include <QIcon>
#include <QList>
#include <QString>

namespace controls {

// A list of small images that other controls (the tree view) refer to by index or key. It is
// never shown. Images are numbered from 1 in the order they were added; a key is optional
// (empty) and, when given, unique (letter case counts). Image size 16 x 16 pixels.
// Type name "ImageList".
class ImageList : public Control
{
    Q_OBJECT

public:
    explicit ImageList(const QString &name, QWidget *parent = nullptr);

    // Adds an image and returns its index. A key the list already holds raises ControlError
    // 35602 and adds nothing.
    int add(const QIcon &image, const QString &key = {});
    int count() const;
    QSize imageSize() const { return QSize(16, 16); }

    // An index outside 1 .. count() raises ControlError 35600; an unknown key 35601.
    QIcon image(int index) const;
    QIcon image(const QString &key) const;
    int indexOf(const QString &key) const;
    QString key(int index) const;

private:
    struct Entry
    {
        QIcon image;
        QString key;
    };
    const Entry &entry(int index) const;

    QList<Entry> m_entries;
};

} // namespace controls
