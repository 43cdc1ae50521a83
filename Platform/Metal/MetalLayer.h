#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Metal/MetalTexture.h"
#include "Platform/Metal/MetalTypes.h"

namespace mtl {

class Device;
class MetalLayer;

// One image of a layer's swap chain: its texture and whether it was shown.
// A drawable is free for the layer to hand out again once nobody but the
// layer holds it.
class Drawable {
public:
    Drawable(TextureRef texture, std::shared_ptr<std::atomic<int>> presented)
        : m_Texture(std::move(texture)), m_LayerPresented(std::move(presented))
    {
    }

    const TextureRef& texture() const { return m_Texture; }
    // Shows the image (a command buffer does this when it is committed).
    void present();
    int PresentCount() const { return m_Presented.load(std::memory_order_relaxed); }

private:
    TextureRef m_Texture;
    std::shared_ptr<std::atomic<int>> m_LayerPresented;
    std::atomic<int> m_Presented{0};
};
using DrawableRef = std::shared_ptr<Drawable>;

// The layer a Metal view draws into: its configuration and a small pool of
// drawables of its drawable size and pixel format. Main thread, except the
// present counts, which any thread may read.
class MetalLayer {
public:
    static constexpr int kMaxDrawables = 3;

    Device* device = nullptr;
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    // Drawables that are only ever rendered into cannot be read back.
    bool framebufferOnly = true;
    bool opaque = true;
    ClearColor backgroundColor = {0, 0, 0, 0};
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    Size drawableSize;

    // The next free drawable; none without a device or a size, while every
    // drawable of the pool is still held elsewhere, or while a test withholds
    // drawables. A change of size or format makes the pool anew.
    DrawableRef nextDrawable();

    // Tests: the next count calls of nextDrawable answer none.
    void WithholdDrawables(int count) { m_Withheld = count; }
    // Drawables presented so far (any thread).
    int PresentedCount() const { return m_PresentedCount->load(std::memory_order_relaxed); }
    // Drawable textures made so far.
    int DrawablesMade() const { return m_DrawablesMade; }

private:
    std::vector<DrawableRef> m_Pool;
    PixelFormat m_PoolFormat = PixelFormat::Invalid;
    Size m_PoolSize;
    int m_Withheld = 0;
    int m_DrawablesMade = 0;
    std::shared_ptr<std::atomic<int>> m_PresentedCount = std::make_shared<std::atomic<int>>(0);
};

}  // namespace mtl
