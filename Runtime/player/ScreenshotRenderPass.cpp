/*
 * Holds the installed render pass and computes each tile's projection shift.
 */
#include "Runtime/player/ScreenshotRenderPass.h"

#include "Runtime/core/math/Matrix4x4f.h"

namespace {

ScreenshotRenderPass* g_InstalledPass = nullptr;

}  // namespace

void SetScreenshotRenderPass(ScreenshotRenderPass* pass) { g_InstalledPass = pass; }

ScreenshotRenderPass& CurrentScreenshotRenderPass()
{
    static ScreenshotRenderPass drawsNothing;
    return g_InstalledPass != nullptr ? *g_InstalledPass : drawsNothing;
}

void JitterProjectionForTile(Matrix4x4f& projection, bool orthographic, int column, int row, int superSize,
                             float pixelWidth, float pixelHeight)
{
    const float n = static_cast<float>(superSize);
    // Clip space is 2 units wide, hence the half width: with n = 2 and 100 pixels, columns 0 and 1
    // give -0.01 and 0.
    const float dx = (static_cast<float>(column) / n - 0.5f) / (pixelWidth * 0.5f);
    const float dy = (static_cast<float>(row) / n - 0.5f) / (pixelHeight * 0.5f);
    if (orthographic)
    {
        projection.Get(0, 3) -= dx;
        projection.Get(1, 3) -= dy;
    }
    else
    {
        // With w = -z, the divide turns this into the same shift by -dx.
        projection.Get(0, 2) += dx;
        projection.Get(1, 2) += dy;
    }
}
