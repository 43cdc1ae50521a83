#pragma once

namespace OrvaneEngine {
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// Asks for the layout of a rect transform to be computed again. Until a
// layout system installs its handler, a request is dropped.
class LayoutRebuildRequest {
public:
    using Handler = void (*)(RectTransform* rect);

    // Hands the rect to the installed handler; nothing for a null rect or
    // without a handler.
    static void RequestLayout(RectTransform* rect);
    // Installs the handler that carries out requests (null removes it).
    static void SetHandler(Handler handler);
};

}  // namespace OrvaneEngine::CanvasUI
