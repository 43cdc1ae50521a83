#pragma once

#include <vector>

class BaseVideoTexture;

// Every live video texture, in the order they were made: a texture adds
// itself at construction and removes itself at destruction. Main thread.
class VideoTextureRegistry {
public:
    static void Add(BaseVideoTexture* texture);
    static void Remove(BaseVideoTexture* texture);
    static const std::vector<BaseVideoTexture*>& Textures();
};

// The audio module's upkeep of the video textures.
namespace VideoTextures {

// During rendering: each texture's updated-this-frame flag is cleared, and a
// playing texture takes its new frame (BaseVideoTexture::Update).
void UpdateAll();
// When a level is loaded: every texture pauses.
void PauseAll();
// At quit: every texture stops and lets its device data go (UnloadFromDevice).
void StopAll();

}  // namespace VideoTextures
