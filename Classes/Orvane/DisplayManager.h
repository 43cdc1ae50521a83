#pragma once

// Provisional: the display surface record until the display manager lands.
#include <cstdint>

#include "Runtime/devices/RenderSurface.h"

constexpr int32_t apiOpenGLES2 = 2;
constexpr int32_t apiOpenGLES3 = 3;
constexpr int32_t apiMetal = 4;

struct OrvaneDisplaySurfaceBase {
    RenderSurfaceHandle renderColorBuffer = nullptr;
    RenderSurfaceHandle renderDepthBuffer = nullptr;
    RenderSurfaceHandle systemColorBuffer = nullptr;
    RenderSurfaceHandle systemDepthBuffer = nullptr;
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;
    uint32_t targetW = 0, targetH = 0;
    uint32_t systemW = 0, systemH = 0;
    int32_t msaaSamples = 0;
    int32_t useCVTextureCache = 0;
    int32_t use32bitColor = 0;
    int32_t use24bitDepth = 0;
    int32_t screenshotSource = 0;
    int32_t api = 0;
    bool msaaSupported = false;
};
