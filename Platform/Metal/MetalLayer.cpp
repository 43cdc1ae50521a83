#include "Platform/Metal/MetalLayer.h"

#include "Platform/Metal/MetalDevice.h"

namespace mtl {

void Drawable::present()
{
    m_Presented.fetch_add(1, std::memory_order_relaxed);
    m_LayerPresented->fetch_add(1, std::memory_order_relaxed);
}

DrawableRef MetalLayer::nextDrawable()
{
    if (m_Withheld > 0) {
        --m_Withheld;
        return nullptr;
    }
    if (device == nullptr || drawableSize.width <= 0 || drawableSize.height <= 0)
        return nullptr;
    if (m_PoolFormat != pixelFormat || m_PoolSize.width != drawableSize.width ||
        m_PoolSize.height != drawableSize.height) {
        m_Pool.clear();
        m_PoolFormat = pixelFormat;
        m_PoolSize = drawableSize;
    }
    for (const DrawableRef& drawable : m_Pool)
        if (drawable.use_count() == 1)
            return drawable;
    if (static_cast<int>(m_Pool.size()) == kMaxDrawables)
        return nullptr;
    TextureDescriptor desc;
    desc.pixelFormat = pixelFormat;
    desc.width = drawableSize.width;
    desc.height = drawableSize.height;
    TextureRef texture = device->newTexture(desc);
    if (texture == nullptr)
        return nullptr;
    texture->setLabel("drawable");
    ++m_DrawablesMade;
    m_Pool.push_back(std::make_shared<Drawable>(std::move(texture), m_PresentedCount));
    return m_Pool.back();
}

}  // namespace mtl
