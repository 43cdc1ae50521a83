/*
 * Keeps the textures that grab passes copy the screen into, one unnamed and a list of named ones,
 * in a single record shared by the functions here. GrabForPass takes a target from the installed
 * host's pool, has the host copy into it and hands it out. ReleaseGrabTextures has to run between
 * cameras, or a named texture would be served to the next camera with the former one's picture.
 */
#include "Runtime/shading/GrabTextures.h"

#include <utility>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GraphicsCaps.h"

namespace Tintscript {

namespace {

struct GrabTextures {
    Texture* unnamed = nullptr;
    LabeledArray<std::pair<int32_t, Texture*>> named{
        LabelAllocator<std::pair<int32_t, Texture*>>(MemoryLabel::DynamicArray)};
    GrabPassHost* host = nullptr;
};

GrabTextures& Grabs()
{
    // Never destroyed: the runtime's exit-time clean-up empties it, and may run
    // after the destructors of statics made later than its registration.
    static GrabTextures& grabs = *new GrabTextures;
    return grabs;
}

Texture* NewGrabTarget(GrabPassHost& host)
{
    int width = 0;
    int height = 0;
    host.GetGrabSize(width, height);
    const int format = host.CameraRendersHDR() ? GraphicsCaps::kRenderTextureFormatDefaultHDR
                                               : GraphicsCaps::kRenderTextureFormatDefault;
    return host.GetTemporary(width, height, 2, format);
}

}  // namespace

void SetGrabPassHost(GrabPassHost* host) { Grabs().host = host; }

GrabPassHost* GetGrabPassHost() { return Grabs().host; }

Texture* GrabForPass(int32_t textureName)
{
    GrabTextures& grabs = Grabs();
    GrabPassHost* host = grabs.host;
    if (host == nullptr || !host->HasCurrentCamera())
        return nullptr;
    if (textureName == -1) {
        // The old unnamed target goes back before a new one is asked for, so two are not held at
        // once.
        if (grabs.unnamed != nullptr)
            host->ReleaseTemporary(grabs.unnamed);
        grabs.unnamed = NewGrabTarget(*host);
        if (grabs.unnamed != nullptr)
            host->GrabInto(grabs.unnamed);
        return grabs.unnamed;
    }
    for (const auto& [name, texture] : grabs.named)
        if (name == textureName && texture != nullptr)
            return texture;
    Texture* texture = NewGrabTarget(*host);
    // A failed request is not recorded, so the next pass with this name tries again.
    if (texture == nullptr)
        return nullptr;
    grabs.named.emplace_back(textureName, texture);
    host->GrabInto(texture);
    return texture;
}

void ReleaseGrabTextures()
{
    GrabTextures& grabs = Grabs();
    if (grabs.host != nullptr) {
        if (grabs.unnamed != nullptr)
            grabs.host->ReleaseTemporary(grabs.unnamed);
        for (const auto& [name, texture] : grabs.named)
            grabs.host->ReleaseTemporary(texture);
    }
    // Runs without a host too, and keeps a texture already returned from being handed out again.
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    GrabTextures& grabs = Grabs();
    grabs.unnamed = nullptr;
    grabs.named.clear();
}

}  // namespace Tintscript
