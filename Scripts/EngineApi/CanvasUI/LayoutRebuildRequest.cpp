#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"

namespace OrvaneEngine::CanvasUI {

namespace {
LayoutRebuildRequest::Handler& InstalledHandler()
{
    static LayoutRebuildRequest::Handler handler = nullptr;
    return handler;
}
}  // namespace

void LayoutRebuildRequest::RequestLayout(RectTransform* rect)
{
    Handler handler = InstalledHandler();
    if (rect != nullptr && handler != nullptr)
        handler(rect);
}

void LayoutRebuildRequest::SetHandler(Handler handler) { InstalledHandler() = handler; }

}  // namespace OrvaneEngine::CanvasUI
