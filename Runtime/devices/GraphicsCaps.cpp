/*
 * Fills in the array defaults of the one capability record, hands that record out, and derives
 * deferred lighting support from its other fields, so that update must run after the device has
 * set them.
 */
#include "Runtime/devices/GraphicsCaps.h"

namespace {
constexpr int kLastDefaultTextureFormat = 14;
constexpr int kDeferredLightingMinimumMemoryMB = 450;
}  // namespace

GraphicsCaps::GraphicsCaps()
{
    for (int format = 0; format < kTextureFormatCount; ++format)
        supportsTextureFormat[format] = format <= kLastDefaultTextureFormat;
    for (bool& supported : supportsRenderTextureFormat)
        supported = false;
    supportsRenderTextureFormat[kRenderTextureFormatDefault] = true;
    supportsRenderTextureFormat[kRenderTextureFormatDefaultHDR] = true;
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

void UpdateDeferredLightingSupport(GraphicsCaps& caps, int physicalMemoryMB)
{
    // A size of 0 means unknown and does not rule the feature out: 0 and 450 pass, 449 fails.
    const bool enoughMemory = physicalMemoryMB == 0 || physicalMemoryMB >= kDeferredLightingMinimumMemoryMB;
    caps.supportsDeferredLighting = caps.shaderLevel >= 30 && caps.hasRenderToTexture &&
                                    caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] &&
                                    caps.hasRenderTargetStencil && caps.hasTwoSidedStencil && enoughMemory;
}

std::string CheckGraphicsCapsSupported(const GraphicsCaps& /*caps*/)
{
    return {};
}
