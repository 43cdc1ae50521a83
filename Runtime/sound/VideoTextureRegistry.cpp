/*
 * Keeps one process-wide list of raw, unowned texture pointers and runs the per-frame update, the
 * pause and the stop over it. Each pass walks a copy and checks every pointer against the live
 * list before calling it, because a call may destroy or add textures.
 */
#include "Runtime/sound/VideoTextureRegistry.h"

#include <algorithm>

#include "Runtime/sound/BaseVideoTexture.h"

namespace {

std::vector<BaseVideoTexture*>& RegisteredVideoTextures()
{
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// A copy to walk: a texture may leave (or join) the list while it is called.
std::vector<BaseVideoTexture*> SnapshotOfVideoTextures()
{
    return RegisteredVideoTextures();
}

bool IsVideoTextureRegistered(BaseVideoTexture* texture)
{
    // Compares addresses only, so it can be asked about a texture that has already been destroyed.
    const std::vector<BaseVideoTexture*>& list = RegisteredVideoTextures();
    return std::find(list.begin(), list.end(), texture) != list.end();
}

}  // namespace

void VideoTextureRegistry::Add(BaseVideoTexture* texture)
{
    RegisteredVideoTextures().push_back(texture);
}

void VideoTextureRegistry::Remove(BaseVideoTexture* texture)
{
    std::vector<BaseVideoTexture*>& list = RegisteredVideoTextures();
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

const std::vector<BaseVideoTexture*>& VideoTextureRegistry::Textures()
{
    return RegisteredVideoTextures();
}

namespace VideoTextures {

void UpdateAll()
{
    for (BaseVideoTexture* texture : SnapshotOfVideoTextures()) {
        if (!IsVideoTextureRegistered(texture))
            continue;
        // Cleared for paused textures too, and before Update, which may set the flag again when a
        // new frame is taken.
        texture->SetUpdatedThisFrame(false);
        if (texture->IsPlaying())
            texture->Update();
    }
}

void PauseAll()
{
    for (BaseVideoTexture* texture : SnapshotOfVideoTextures())
        if (IsVideoTextureRegistered(texture))
            texture->Pause();
}

void StopAll()
{
    for (BaseVideoTexture* texture : SnapshotOfVideoTextures()) {
        if (!IsVideoTextureRegistered(texture))
            continue;
        // Stopping comes first, so playback has ended before the device data goes.
        texture->Stop();
        texture->UnloadFromDevice(true);
    }
}

}  // namespace VideoTextures
