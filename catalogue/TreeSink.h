#pragma once

#include <cstdint>
#include <string>

// A tree control as FillTreeControl sees it. Items are opaque handles; nullptr is the root.
class TreeSink
{
public:
    using Item = void*;

    virtual ~TreeSink() = default;

    // Inserts a last child of parent with the text, the image as normal and selected image, and
    // the number as the item's data; returns the new item.
    virtual Item insertItem(Item parent, const std::string& text, int image, int32_t data) = 0;
};
