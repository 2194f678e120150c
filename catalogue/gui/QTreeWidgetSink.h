#pragma once

#include "catalogue/TreeSink.h"

#include <QIcon>
#include <QList>

class QTreeWidget;

// FillTreeControl into a QTreeWidget: the text in column 0, the image index picks one of the
// tree's images, the record number is the item's Qt::UserRole data.
class QTreeWidgetSink : public TreeSink
{
public:
    static constexpr int ImageRole = Qt::UserRole + 1; // the image index, for the expand handler

    explicit QTreeWidgetSink(QTreeWidget* tree, QList<QIcon> images = {});

    Item insertItem(Item parent, const std::string& text, int image, int32_t data) override;

private:
    QTreeWidget* m_tree;
    QList<QIcon> m_images;
};
