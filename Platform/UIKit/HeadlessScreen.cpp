/*
 * Stores the surface and target sizes, each side at least 0, and creates the process's one screen
 * at the first request for it.
 */
#include "Platform/UIKit/HeadlessScreen.h"

#include <algorithm>

void HeadlessScreen::SetSurfaceSize(int width, int height)
{
    m_SurfaceWidth = std::max(width, 0);
    m_SurfaceHeight = std::max(height, 0);
}

void HeadlessScreen::SetTargetResolution(int width, int height)
{
    m_TargetWidth = std::max(width, 0);
    m_TargetHeight = std::max(height, 0);
}

HeadlessScreen& GetHeadlessScreen()
{
    static HeadlessScreen screen;
    return screen;
}
