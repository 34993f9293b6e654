#pragma once

#include "control.h"
#include "imagelist.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace controls {

// One node as the tree lists it.
struct TreeNodeInfo
{
    QString key;
    QString text;
    QString parentKey; // empty for a top-level node

    bool operator==(const TreeNodeInfo &) const = default;
};

// A tree of nodes, each known by a unique key (a non-empty text; letter case counts).
//
// - Nodes are listed by nodes() in the order they were added, whatever their place in the
//   tree; siblings are shown in that order too.
// - An unknown key (node, parent or image) raises ControlError 35601, a key already in the
//   tree 35602, an empty node key 35603.
// - Images are indexes into the image list (from 1; 0 for none) or image keys resolved when
//   set: without an image list a non-zero image raises 35613, an index beyond the list 35600.
//   A node shows its selected image while it is selected, else its expanded image while it
//   is expanded, else its image; an image of 0 falls back to the next in that order.
// - A node's text is shown whole, never shortened; a text wider than the tree makes it scroll
//   sideways. The text is also the node's tool tip.
// - checked is a mark kept with the node for the window's own use; the tree shows no check
//   boxes.
// - nodeClicked(key) fires when the user clicks a node or moves the selection to another node
//   with the keyboard; nodeDoubleClicked(key) when the user double-clicks a node. Selecting by
//   code (selectNode) fires neither.
// - Type name "TreeView"; back colour role Base, initially the system window colour.
class TreeView : public Control
{
    Q_OBJECT

public:
    explicit TreeView(const QString &name, QWidget *parent = nullptr);

    // The list is not owned; nullptr (or the list's destruction) removes it: nodes keep their
    // image numbers and show no image.
    void setImageList(ImageList *images);
    ImageList *imageList() const { return m_images.data(); }

    // Adds a node as the last child of the parent (a top-level node when parentKey is empty).
    void addNode(const QString &key, const QString &text, const QString &parentKey = {});
    // Removes the node with all its descendants.
    void removeNode(const QString &key);
    void clear();

    int count() const;
    bool contains(const QString &key) const;
    QList<TreeNodeInfo> nodes() const;

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    QString parentKey(const QString &key) const;
    // Neighbours among the node's siblings in the order shown; empty when there is none.
    QString nextSiblingKey(const QString &key) const;
    QString previousSiblingKey(const QString &key) const;

    int image(const QString &key) const;
    void setImage(const QString &key, int imageIndex);
    void setImage(const QString &key, const QString &imageKey);
    int selectedImage(const QString &key) const;
    void setSelectedImage(const QString &key, int imageIndex);
    void setSelectedImage(const QString &key, const QString &imageKey);
    int expandedImage(const QString &key) const;
    void setExpandedImage(const QString &key, int imageIndex);
    void setExpandedImage(const QString &key, const QString &imageKey);
    // The image index the node shows now (0 when none).
    int shownImage(const QString &key) const;

    bool checked(const QString &key) const;
    void setChecked(const QString &key, bool checked);

    bool expanded(const QString &key) const;
    void setExpanded(const QString &key, bool expanded);

    // The selected node's key, empty when none is selected.
    QString selectedKey() const;
    void selectNode(const QString &key);

    // Where the node's row lies in the viewport of editor(), for mouse input in tests; an
    // empty rectangle while the node is not shown (inside a collapsed parent).
    QRect nodeRect(const QString &key) const;
    QTreeWidget *editor() const { return m_tree; }

    // The width the tree needs to show every node that is not inside a collapsed parent
    // whole, frame and vertical scroll bar included, in twips.
    double neededWidthTwips() const;

Q_SIGNALS:
    void nodeClicked(const QString &key);
    void nodeDoubleClicked(const QString &key);
    // The width the nodes need changed (nodes added, removed, renamed, shown or hidden).
    void neededWidthChanged();

private:
    enum class ImageSlot
    {
        Normal,
        Selected,
        Expanded
    };
    struct Node
    {
        QTreeWidgetItem *item = nullptr;
        int image = 0;
        int selectedImage = 0;
        int expandedImage = 0;
        bool checked = false;
    };

    const Node &node(const QString &key) const;
    Node &node(const QString &key);
    QString siblingKey(const QString &key, int offset) const;
    static QString keyOf(const QTreeWidgetItem *item);
    int checkedImageIndex(int imageIndex) const;
    int imageIndexOf(const QString &imageKey) const;
    void setImageSlot(const QString &key, ImageSlot slot, int imageIndex);
    void updateIcon(const QString &key);
    void forgetSubtree(QTreeWidgetItem *item);

    QTreeWidget *m_tree;
    QPointer<ImageList> m_images;
    QHash<QString, Node> m_nodes;
    QStringList m_order;
    QString m_selected;
};

} // namespace controls
