#include "Runtime/sound/VideoTextureRegistry.h"

#include <algorithm>

#include "Runtime/sound/BaseVideoTexture.h"

namespace {

std::vector<BaseVideoTexture*>& List()
{
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// A copy to walk: a texture may leave (or join) the list while it is called.
std::vector<BaseVideoTexture*> Snapshot()
{
    return List();
}

bool StillRegistered(BaseVideoTexture* texture)
{
    const std::vector<BaseVideoTexture*>& list = List();
    return std::find(list.begin(), list.end(), texture) != list.end();
}

}  // namespace

void VideoTextureRegistry::Add(BaseVideoTexture* texture)
{
    List().push_back(texture);
}

void VideoTextureRegistry::Remove(BaseVideoTexture* texture)
{
    std::vector<BaseVideoTexture*>& list = List();
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

const std::vector<BaseVideoTexture*>& VideoTextureRegistry::Textures()
{
    return List();
}

namespace VideoTextures {

void UpdateAll()
{
    for (BaseVideoTexture* texture : Snapshot()) {
        if (!StillRegistered(texture))
            continue;
        texture->SetUpdatedThisFrame(false);
        if (texture->IsPlaying())
            texture->Update();
    }
}

void PauseAll()
{
    for (BaseVideoTexture* texture : Snapshot())
        if (StillRegistered(texture))
            texture->Pause();
}

void StopAll()
{
    for (BaseVideoTexture* texture : Snapshot()) {
        if (!StillRegistered(texture))
            continue;
        texture->Stop();
        texture->UnloadFromDevice(true);
    }
}

}  // namespace VideoTextures
