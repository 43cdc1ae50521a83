#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/devices/TextureID.h"

class Texture;

// One cursor image: the platform's cursor handle (there is none on this
// platform, so it stays null), the texture's instance id and the hot spot.
struct CursorEntry {
    void* nativeCursor = nullptr;
    InstanceID texture = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

// The cursor images scripts and the project settings chose. Nothing is drawn:
// the engine only keeps which image is the default, which is current, and the
// images already set, keyed by their texture's device texture identifier, so
// that setting a texture again with the same hot spot reuses its entry.
// Main thread only.
class CursorState {
public:
    // Two hot spots are the same when both coordinates differ by less than this.
    static constexpr float kHotspotTolerance = 1e-6f;

    // Makes the texture's image both the default and the current cursor. A
    // null texture changes nothing.
    void SetDefault(const Texture* texture, float hotspotX, float hotspotY);
    // Makes the texture's image the current cursor, through the cache; a null
    // texture restores the default.
    void Set(const Texture* texture, float hotspotX, float hotspotY);

    const CursorEntry& GetDefault() const { return m_Default; }
    const CursorEntry& GetCurrent() const { return m_Current; }
    bool IsDefaultDefined() const { return m_DefaultDefined; }
    // Device texture identifier -> the image last set with that texture.
    const std::map<TextureID, CursorEntry>& GetCache() const { return m_Cache; }

private:
    CursorEntry m_Default;
    CursorEntry m_Current;
    bool m_DefaultDefined = false;
    std::map<TextureID, CursorEntry> m_Cache;
};

// The process's cursor state, made (empty) on first use.
CursorState& GetCursorState();

// CursorState::SetDefault on the process's state; the project settings call it
// with their default cursor.
void SetDefaultCursor(const Texture* texture, float hotspotX, float hotspotY);
// CursorState::Set on the process's state: the engine side of the script call
// that sets the cursor.
void SetCursor(const Texture* texture, float hotspotX, float hotspotY);
// Frees the process's state and its cache (engine clean-up); a later use
// starts again from an empty state.
void DestroyCursorState();
