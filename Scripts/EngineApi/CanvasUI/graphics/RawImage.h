#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine::CanvasUI {

// Draws any texture as one quad over its rect ("UI/Raw Image"), showing the
// window of texture coordinates `uvWindow` selects: a part, a scaled copy or
// (with coordinates beyond 1 on a wrapping texture) repeats of it. Without a
// picture it draws the white texture, tinted by the colour.
class RawImage : public StencilAwareGraphic {
public:
    RawImage();

    Texture* get_picture() const { return m_Picture; }
    // A different texture marks vertices and material dirty.
    void set_picture(Texture* value);
    Rect get_uvWindow() const { return m_UvWindow; }
    // Any differing component marks the vertices dirty.
    void set_uvWindow(Rect value);

    // The picture, or the white texture when none is set.
    Texture* get_mainTexture();
    // Collapses the anchors onto anchorMin and sizes the rect to the shown
    // window's pixels (rounded, halves to even).
    void SizeToContent();
    // One quad. The window's pixel size is padded to even numbers and an odd
    // size shortens the quad by the padded pixel's share, so the texture's
    // pixels stay on whole units.
    void FillVertices(VertexList* vertices);

    // Persisted.
    Texture* m_Picture = nullptr;
    Rect m_UvWindow{0.0f, 0.0f, 1.0f, 1.0f};

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kOperations;
};

}  // namespace OrvaneEngine::CanvasUI
