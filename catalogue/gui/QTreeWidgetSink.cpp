#include "catalogue/gui/QTreeWidgetSink.h"

#include "platform/Gbk.h"

#include <QTreeWidget>

QTreeWidgetSink::QTreeWidgetSink(QTreeWidget* tree, QList<QIcon> images)
    : m_tree(tree)
    , m_images(std::move(images))
{
}

TreeSink::Item QTreeWidgetSink::insertItem(Item parent, const std::string& text, int image, int32_t data)
{
    auto* item = parent ? new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent)) : new QTreeWidgetItem(m_tree);
    item->setText(0, Gbk::toQString(text));
    if (image >= 0 && image < m_images.size())
        item->setIcon(0, m_images.at(image));
    item->setData(0, Qt::UserRole, data);
    item->setData(0, ImageRole, image);
    return item;
}
