/*
 * Turns a layer's size in points into whole pixels and keeps a view's Metal drawable at that size.
 */
#include "Platform/UIKit/DisplayView.h"

#include <cmath>

#include "Platform/Metal/MetalLayer.h"

int DisplayLayer::PixelWidth() const
{
    return static_cast<int>(std::lround(bounds.width * contentsScale));
}

int DisplayLayer::PixelHeight() const
{
    return static_cast<int>(std::lround(bounds.height * contentsScale));
}

DisplayView::DisplayView(Kind kind, DisplaySize bounds) : m_Kind(kind)
{
    m_Layer.bounds = bounds;
}

// Defined here, where MetalLayer is a complete type, as the unique_ptr needs to delete it.
DisplayView::~DisplayView() = default;

mtl::MetalLayer& DisplayView::UseMetalLayer()
{
    if (m_MetalLayer == nullptr)
        m_MetalLayer = std::make_unique<mtl::MetalLayer>();
    // A later change of bounds or scale reaches the drawable only at the next call.
    m_MetalLayer->drawableSize = {m_Layer.PixelWidth(), m_Layer.PixelHeight(), 1};
    return *m_MetalLayer;
}
