#pragma once

// The per-frame upkeep of the set of renderers the cameras cull against. The
// renderers do not register with a scene yet, so there is nothing to refresh.
// Main thread.
class RendererScene {
public:
    // Refreshes the entries of renderers that changed since the last frame.
    static void RefreshChanged();
};

// Recomputes the bounds of the renderers whose transforms changed.
void UpdateChangedRendererBounds();
// Drops the renderers drawn this frame by immediate draw calls.
void ReleaseIntermediateRenderers();
