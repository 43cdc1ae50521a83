/*
 * Keeps the default and the current cursor image in one process-wide object. SetDefault writes
 * both entries directly, while Set goes through the cache and reuses or replaces the texture's
 * entry there. The free functions forward to the object, so a reference from GetCursorState must
 * not be used after DestroyCursorState.
 */
#include "Runtime/core/utility/CursorState.h"

#include <cmath>

#include "Runtime/textures/Texture.h"

namespace {

CursorState* s_CursorState = nullptr;

CursorEntry EntryFor(const Texture& texture, float hotspotX, float hotspotY)
{
    CursorEntry entry;
    entry.texture = texture.GetInstanceID();
    entry.hotspotX = hotspotX;
    entry.hotspotY = hotspotY;
    return entry;
}

bool SameHotspot(const CursorEntry& entry, float hotspotX, float hotspotY)
{
    return std::fabs(entry.hotspotX - hotspotX) < CursorState::kHotspotTolerance &&
           std::fabs(entry.hotspotY - hotspotY) < CursorState::kHotspotTolerance;
}

}  // namespace

void CursorState::SetDefault(const Texture* texture, float hotspotX, float hotspotY)
{
    if (texture == nullptr)
        return;
    m_Default = EntryFor(*texture, hotspotX, hotspotY);
    m_Current = m_Default;
    m_DefaultDefined = true;
}

void CursorState::Set(const Texture* texture, float hotspotX, float hotspotY)
{
    if (texture == nullptr) {
        // Before any default is set this is an empty entry, with texture id 0 and hot spot (0, 0).
        m_Current = m_Default;
        return;
    }
    const TextureID key = texture->GetTextureID();
    auto it = m_Cache.find(key);
    if (it != m_Cache.end()) {
        if (SameHotspot(it->second, hotspotX, hotspotY)) {
            m_Current = it->second;
            return;
        }
        // emplace leaves an existing key untouched, so the old entry must go before the new hot
        // spot can be stored.
        m_Cache.erase(it);
    }
    m_Current = m_Cache.emplace(key, EntryFor(*texture, hotspotX, hotspotY)).first->second;
}

CursorState& GetCursorState()
{
    if (s_CursorState == nullptr)
        s_CursorState = new CursorState();
    return *s_CursorState;
}

void SetDefaultCursor(const Texture* texture, float hotspotX, float hotspotY)
{
    GetCursorState().SetDefault(texture, hotspotX, hotspotY);
}

void SetCursor(const Texture* texture, float hotspotX, float hotspotY)
{
    GetCursorState().Set(texture, hotspotX, hotspotY);
}

void DestroyCursorState()
{
    delete s_CursorState;
    // With the pointer null again, the next GetCursorState makes a new object.
    s_CursorState = nullptr;
}
