/*
 * Ties links to a canvas's elements by index; unlinking only nulls a slot, so other links' indices
 * hold until Clear.
 */
#include "Runtime/canvas/CanvasElement.h"

void CanvasData::Link(CanvasElementLink& link)
{
    link.data = this;
    // Read before the appends: with three elements present, the new index is 3.
    link.elementIndex = static_cast<int>(elements.size());
    link.linkIndex = static_cast<int>(links.size());
    elements.emplace_back();
    links.push_back(&link);
    rebatch = true;
    hierarchyChanged = true;
}

void CanvasData::Unlink(CanvasElementLink& link)
{
    CanvasData* data = link.data;
    if (data == nullptr)
        return;
    if (link.linkIndex >= 0 && link.linkIndex < static_cast<int>(data->links.size()) &&
        data->links[link.linkIndex] == &link)
        data->links[link.linkIndex] = nullptr;
    // Reset nulls link.data, so the flags below need the saved pointer.
    link.Reset();
    data->rebatch = true;
    data->hierarchyChanged = true;
}

void CanvasData::Clear()
{
    // A link since joined to another CanvasData is left alone.
    for (CanvasElementLink* link : links)
        if (link != nullptr && link->data == this)
            link->Reset();
    links.clear();
    elements.clear();
}

void CanvasData::Release()
{
    Clear();
    links.shrink_to_fit();
    elements.shrink_to_fit();
}
