#include "Platform/UIKit/DisplayView.h"

#include <cmath>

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
