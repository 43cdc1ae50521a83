#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/PPtr.h"

class Camera;
class Component;
class Material;
class RenderTexture;
class Texture;

// A camera's image filters: components that receive the rendered picture as
// a source texture and write a processed picture into a destination. Two
// ordered lists, run after the opaque geometry and at the end of the camera's
// rendering; a chain ping-pongs between two temporary textures and the last
// filter writes the final destination. The camera owns one; main thread.
class ImageFilters {
public:
    using FilterCallback = void (*)(Component* owner, RenderTexture* source, RenderTexture* destination);

    struct Filter {
        Component* owner = nullptr;
        FilterCallback callback = nullptr;
        bool transformsToLDR = false;
        bool afterOpaque = false;
    };

    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Inserts into its list after the last filter whose owner's component
    // index is at most its own: filters run in component order, equal orders
    // in the order they were added.
    void AddFilter(const Filter& filter);
    // Removes every entry with this owner and callback from both lists.
    void RemoveFilter(Component* owner, FilterCallback callback);
    bool HasFilters() const { return !m_AfterOpaque.empty() || !m_Final.empty(); }
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    // One list, in running order.
    const std::vector<Filter>& GetFilters(bool afterOpaque) const { return afterOpaque ? m_AfterOpaque : m_Final; }

    // With filters (or forced), takes the source texture (with depth) and
    // the intermediate texture (no depth; HDR only when asked and no
    // after-opaque filter goes to low dynamic range) from the pool, the size
    // of the camera's pixel rectangle. Without non-power-of-two render
    // textures it reports "can't use image filters (npot-RT are not
    // supported or RT are disabled completely)" once per process and makes
    // nothing.
    void Prepare(const Camera& camera, bool forceIntoTexture, bool hdr, int antiAliasing);
    // The texture the camera renders into.
    RenderTexture* TargetTexture(bool intoSource, bool opaquePhase) const;
    // Runs one list into `destination` (null: the screen). After the final
    // list the source and intermediate textures go back to the pool.
    void DoRender(RenderTexture* destination, bool intoSource, bool afterOpaque, bool keepTarget, bool hdr);

    // What the last chain wrote to (null: the screen).
    RenderTexture* GetLastDestination() const { return m_LastDestination; }
    RenderTexture* GetSourceTexture() const;
    RenderTexture* GetIntermediateTexture() const;

private:
    RenderTexture* MakeTexture(bool withDepth, bool hdr) const;
    void ReleasePrepared();

    std::vector<Filter> m_AfterOpaque;
    std::vector<Filter> m_Final;
    // By reference: a texture destroyed elsewhere (the pool emptied at
    // shutdown) is never handed back.
    PPtr<RenderTexture> m_Source;
    PPtr<RenderTexture> m_Intermediate;
    RenderTexture* m_LastDestination = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_AntiAliasing = 1;
};

// A temporary texture of the pool for filters: the given size, a depth
// buffer when asked, the device's default (HDR) format, sRGB reads and
// writes when the colour space is linear and it is not HDR; marked not
// vertically flipped.
RenderTexture* GetImageFilterTexture(int width, int height, bool withDepth, bool hdr, int antiAliasing);

// Copies source (any texture) to destination (null: the screen) through "Hidden/BlitCopy",
// whose material is made on first use and kept.
void BlitCopy(Texture* source, RenderTexture* destination);
// That material; null, with the error "Hidden/BlitCopy shader is missing:
// nothing is copied", while the shader name map has no such shader.
Material* BlitCopyMaterial();
// Draws a full-screen quad with the material's pass (−1: every pass) reading
// source as "_MainTex". A pass outside the material reports "Invalid pass
// number for Graphics.Blit" and draws nothing.
void Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool bindDestination);
// One quad per pass with one texture coordinate set per offset (in texels
// of the source); "_BlurOffsets" carries the first offset and the flip. The
// device has 8 sets: further offsets are left out, with one warning per
// process.
void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, const Vector2f* offsets,
                  int offsetCount);
