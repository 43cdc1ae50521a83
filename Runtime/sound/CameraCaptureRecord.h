#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"

class CameraCaptureController;

// What a webcam texture and its camera capture share: the capture reports
// each camera frame into it on the main thread.
struct CameraCaptureRecord {
    CameraCaptureController* controller = nullptr;
    // The native texture of the last frame (a GL texture name, or a Metal
    // texture's address).
    intptr_t nativeTexture = 0;
    // The webcam texture's engine texture id, pointed at each frame's texture.
    TextureID textureID = kNoTextureID;
    uint8_t frameReady = 0;
    uint8_t pixelsRead = 0;
};
