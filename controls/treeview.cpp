/*
 * Keeps a tree of keyed nodes on top of a QTreeWidget. A hash maps a key to its widget item, image
 * numbers and mark, a list keeps the keys in the order added, and the item carries its key back,
 * so that a signal handing over an item can be answered with a key. Lookups go through node(),
 * which raises an error for an unknown key. Changes of selection, expansion or images end in
 * updateIcon, which picks the picture anew. Hash, list and widget must stay in step; addNode,
 * removeNode and clear change them together.
 */
#include "treeview.h"

#include "colorref.h"
#include "controlerror.h"
#include "twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>

namespace controls {

namespace {

// Reports the node the keyboard moved the selection to.
class NodeTreeWidget : public QTreeWidget
{
public:
    NodeTreeWidget(std::function<void(QTreeWidgetItem *)> movedByKeyboard, QWidget *parent)
        : QTreeWidget(parent), m_movedByKeyboard(std::move(movedByKeyboard))
    {}

    // The width of the widest node shown, its indentation and icon included.
    int nodesWidth() const { return sizeHintForColumn(0); }

protected:
    // Compares the current item before and after the base class has handled the key, so a key that
    // only opens or closes a node, or hits the end of the tree, reports nothing. The call comes
    // last, when the selection has already moved.
    void keyPressEvent(QKeyEvent *event) override
    {
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before)
            m_movedByKeyboard(currentItem());
    }

private:
    std::function<void(QTreeWidgetItem *)> m_movedByKeyboard;
};

} // namespace

TreeView::TreeView(const QString &name, QWidget *parent)
    : Control(QStringLiteral("TreeView"), name, parent),
      m_tree(new NodeTreeWidget([this](QTreeWidgetItem *item) { Q_EMIT nodeClicked(keyOf(item)); }, this))
{
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // With editing off, texts change only through setText, which keeps the tool tip equal to the
    // text.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 16));
    // Texts are shown whole: the column is as wide as its widest node and the tree scrolls
    // sideways when that is wider than the tree.
    m_tree->setTextElideMode(Qt::ElideNone);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The only column is also the last one; stretched, it would fill the viewport instead of
    // following the width of its nodes.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setContentWidget(m_tree);
    setFocusProxy(m_tree);
    setBackColorTarget(m_tree, {QPalette::Base}, systemcolor::Window);

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { Q_EMIT nodeClicked(keyOf(item)); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { Q_EMIT nodeDoubleClicked(keyOf(item)); });
    // Runs for selections made by user and by code alike. m_selected still holds the old key here,
    // so both the node losing the selection and the one gaining it get their icons renewed.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selection = m_tree->selectedItems();
        const QString previous = m_selected;
        m_selected = selection.isEmpty() ? QString() : keyOf(selection.first());
        // The earlier key may be empty or already forgotten by removeNode or clear, and updateIcon
        // would raise an error for it.
        if (m_nodes.contains(previous))
            updateIcon(previous);
        if (!m_selected.isEmpty())
            updateIcon(m_selected);
    });
    // The column is sized to its contents, so a change of its width stands for a change of the
    // width the nodes need.
    connect(m_tree->header(), &QHeaderView::sectionResized, this, [this] { Q_EMIT neededWidthChanged(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { updateIcon(keyOf(item)); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { updateIcon(keyOf(item)); });
}

void TreeView::setImageList(ImageList *images)
{
    m_images = images;
    for (const QString &key : std::as_const(m_order))
        updateIcon(key);
}

void TreeView::addNode(const QString &key, const QString &text, const QString &parentKey)
{
    if (key.isEmpty())
        throw ControlError::standard(error::InvalidKey);
    if (m_nodes.contains(key))
        throw ControlError::standard(error::KeyNotUnique);
    // The parent is looked up before the item is created, so an unknown parent raises its error
    // with the tree unchanged and nothing to free.
    QTreeWidgetItem *parentItem = parentKey.isEmpty() ? nullptr : node(parentKey).item;
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setToolTip(0, text);
    // keyOf reads the key back from this role.
    item->setData(0, Qt::UserRole, key);
    if (parentItem)
        parentItem->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    m_nodes.insert(key, Node{item});
    m_order.append(key);
}

// The records go first, while the items can still be walked for their keys. Deleting the item also
// deletes its children and takes them out of the widget; Qt may then select another node, which
// the selection handler records as m_selected.
void TreeView::removeNode(const QString &key)
{
    QTreeWidgetItem *item = node(key).item;
    forgetSubtree(item);
    delete item;
}

void TreeView::clear()
{
    // The records are emptied before the widget, so the selection handler finds no earlier node to
    // redraw when m_tree->clear() drops the selection.
    m_nodes.clear();
    m_order.clear();
    m_selected.clear();
    m_tree->clear();
}

int TreeView::count() const
{
    return static_cast<int>(m_order.size());
}

bool TreeView::contains(const QString &key) const
{
    return m_nodes.contains(key);
}

QList<TreeNodeInfo> TreeView::nodes() const
{
    QList<TreeNodeInfo> list;
    list.reserve(m_order.size());
    for (const QString &key : m_order)
        list.append({key, text(key), parentKey(key)});
    return list;
}

QString TreeView::text(const QString &key) const
{
    return node(key).item->text(0);
}

void TreeView::setText(const QString &key, const QString &text)
{
    QTreeWidgetItem *item = node(key).item;
    item->setText(0, text);
    item->setToolTip(0, text);
}

QString TreeView::parentKey(const QString &key) const
{
    const QTreeWidgetItem *parentItem = node(key).item->parent();
    return parentItem ? keyOf(parentItem) : QString();
}

QString TreeView::nextSiblingKey(const QString &key) const
{
    return siblingKey(key, 1);
}

QString TreeView::previousSiblingKey(const QString &key) const
{
    return siblingKey(key, -1);
}

int TreeView::image(const QString &key) const
{
    return node(key).image;
}

void TreeView::setImage(const QString &key, int imageIndex)
{
    // The index is checked before setImageSlot looks the key up, so a bad index is reported ahead
    // of an unknown key, and a refused image leaves the node as it was.
    setImageSlot(key, ImageSlot::Normal, checkedImageIndex(imageIndex));
}

void TreeView::setImage(const QString &key, const QString &imageKey)
{
    setImageSlot(key, ImageSlot::Normal, imageIndexOf(imageKey));
}

int TreeView::selectedImage(const QString &key) const
{
    return node(key).selectedImage;
}

void TreeView::setSelectedImage(const QString &key, int imageIndex)
{
    setImageSlot(key, ImageSlot::Selected, checkedImageIndex(imageIndex));
}

void TreeView::setSelectedImage(const QString &key, const QString &imageKey)
{
    setImageSlot(key, ImageSlot::Selected, imageIndexOf(imageKey));
}

int TreeView::expandedImage(const QString &key) const
{
    return node(key).expandedImage;
}

void TreeView::setExpandedImage(const QString &key, int imageIndex)
{
    setImageSlot(key, ImageSlot::Expanded, checkedImageIndex(imageIndex));
}

void TreeView::setExpandedImage(const QString &key, const QString &imageKey)
{
    setImageSlot(key, ImageSlot::Expanded, imageIndexOf(imageKey));
}

// With image 1, selected image 2 and expanded image 3, a node both selected and expanded gives 2,
// one only expanded 3, and otherwise 1. If the selected image is 0, the selected and expanded node
// gives 3. The number is returned even when the image list does not hold it.
int TreeView::shownImage(const QString &key) const
{
    const Node &shown = node(key);
    if (shown.item->isSelected() && shown.selectedImage > 0)
        return shown.selectedImage;
    if (shown.item->isExpanded() && shown.expandedImage > 0)
        return shown.expandedImage;
    return shown.image;
}

bool TreeView::checked(const QString &key) const
{
    return node(key).checked;
}

void TreeView::setChecked(const QString &key, bool checked)
{
    node(key).checked = checked;
}

bool TreeView::expanded(const QString &key) const
{
    return node(key).item->isExpanded();
}

void TreeView::setExpanded(const QString &key, bool expanded)
{
    node(key).item->setExpanded(expanded);
}

QString TreeView::selectedKey() const
{
    return m_selected;
}

void TreeView::selectNode(const QString &key)
{
    // In single selection mode making the item current also selects it, so m_selected and the
    // icons follow through the selection handler.
    m_tree->setCurrentItem(node(key).item);
}

double TreeView::neededWidthTwips() const
{
    // The cast holds because the constructor creates m_tree as a NodeTreeWidget. Nodes 100 pixels
    // wide with a 1 pixel frame need 102 pixels; a visible scroll bar of 17 makes 119, which is
    // 1785 twips at 15 per pixel.
    int pixels = static_cast<const NodeTreeWidget *>(m_tree)->nodesWidth() + 2 * m_tree->frameWidth();
    if (m_tree->verticalScrollBar()->isVisible())
        pixels += m_tree->verticalScrollBar()->width();
    return pixelsToTwipsX(pixels);
}

QRect TreeView::nodeRect(const QString &key) const
{
    return m_tree->visualItemRect(node(key).item);
}

const TreeView::Node &TreeView::node(const QString &key) const
{
    const auto found = m_nodes.constFind(key);
    if (found == m_nodes.constEnd())
        throw ControlError::standard(error::ElementNotFound);
    return found.value();
}

// The reference points into the hash, so it must not be kept across adding or removing nodes.
TreeView::Node &TreeView::node(const QString &key)
{
    const auto found = m_nodes.find(key);
    if (found == m_nodes.end())
        throw ControlError::standard(error::ElementNotFound);
    return found.value();
}

// Top-level items have no parent item, so their siblings are counted through the widget. Among
// three siblings, offset 1 from the second gives index 2, the third; from the third it gives 3,
// outside the range, and the result is empty.
QString TreeView::siblingKey(const QString &key, int offset) const
{
    QTreeWidgetItem *item = node(key).item;
    QTreeWidgetItem *parentItem = item->parent();
    const int count = parentItem ? parentItem->childCount() : m_tree->topLevelItemCount();
    const int index =
        (parentItem ? parentItem->indexOfChild(item) : m_tree->indexOfTopLevelItem(item)) + offset;
    if (index < 0 || index >= count)
        return {};
    return keyOf(parentItem ? parentItem->child(index) : m_tree->topLevelItem(index));
}

QString TreeView::keyOf(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole).toString();
}

int TreeView::checkedImageIndex(int imageIndex) const
{
    // 0 takes the image away and is allowed without an image list.
    if (imageIndex == 0)
        return 0;
    if (!m_images)
        throw ControlError::standard(error::ImageListNotInitialized);
    // Indexes start at 1, so the count itself is valid: a list of 3 takes 1 to 3 and refuses 4.
    if (imageIndex < 0 || imageIndex > m_images->count())
        throw ControlError::standard(error::IndexOutOfBounds);
    return imageIndex;
}

// The node stores only the resulting number, not the image key. Without a list every key is
// refused, unlike the index 0.
int TreeView::imageIndexOf(const QString &imageKey) const
{
    if (!m_images)
        throw ControlError::standard(error::ImageListNotInitialized);
    return m_images->indexOf(imageKey);
}

void TreeView::setImageSlot(const QString &key, ImageSlot slot, int imageIndex)
{
    Node &target = node(key);
    switch (slot) {
    case ImageSlot::Normal:
        target.image = imageIndex;
        break;
    case ImageSlot::Selected:
        target.selectedImage = imageIndex;
        break;
    case ImageSlot::Expanded:
        target.expandedImage = imageIndex;
        break;
    }
    updateIcon(key);
}

void TreeView::updateIcon(const QString &key)
{
    const int index = shownImage(key);
    // The range is tested again because the list may have been replaced by a shorter one or
    // removed since the number was set. Number 5 with a list of 3 shows an empty icon, but stays
    // stored and shows again once a longer list is set.
    const bool shown = m_images && index > 0 && index <= m_images->count();
    node(key).item->setIcon(0, shown ? m_images->image(index) : QIcon());
}

// Drops the records of the item and its descendants, children first, without touching the items
// themselves, so the child indexes stay valid during the walk. Removing one entry from m_order is
// enough, as addNode refuses a repeated key.
void TreeView::forgetSubtree(QTreeWidgetItem *item)
{
    for (int child = 0; child < item->childCount(); ++child)
        forgetSubtree(item->child(child));
    const QString key = keyOf(item);
    m_nodes.remove(key);
    m_order.removeOne(key);
    if (m_selected == key)
        m_selected.clear();
}

} // namespace controls
