/*
 * Turns the UI camera's pixel size into one uniform local scale. Start finds a missing camera and
 * root, which UpdateScale needs, and makes the first pass; later passes come from the screen-size
 * listener, held while the component is enabled, and from Update when runOnce is set.
 */
#include "Scripts/FrontEnd/ScreenFitScaler.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

namespace FrontEnd {

void ScreenFitScaler::Start()
{
    if (!OrvaneEngine::Object::op_Implicit(uiCamera))
        uiCamera = Pelk::PelkTools::CameraForLayer(get_gameObject()->get_layer());
    if (!OrvaneEngine::Object::op_Implicit(root))
        root = Pelk::PelkTools::FindUpward<Pelk::PelkRoot>(get_gameObject());
    UpdateScale();
    started = true;
}

void ScreenFitScaler::Update()
{
    // Repeats until a runOnce pass gets through: UpdateScale can return early, on a camera without
    // pixels for example, and then leaves the component enabled.
    if (started && runOnce)
        UpdateScale();
}

void ScreenFitScaler::OnEnable() { Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, true); }

void ScreenFitScaler::OnDisable() { Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, false); }

float ScreenFitScaler::StyleFactor(float w, float h) const
{
    switch (style) {
    // Compares aspect ratios to pick the larger factor. A design of 800 x 600 on 1920 x 1080 has
    // 1.33 < 1.78, so the result is 1920 / 800 = 2.4 and not 1080 / 600 = 1.8.
    case 0: return designWidth / designHeight < w / h ? w / designWidth : h / designHeight;
    case 1: return w / designWidth;
    case 2: return h / designHeight;
    default: return 0.0f;
    }
}

void ScreenFitScaler::UpdateScale()
{
    if (!get_enabled() || designWidth == 0.0f || designHeight == 0.0f)
        return;
    if (!FiniteChecks::AllFinite({designWidth, designHeight, minVisibleWidth, minVisibleHeight, maxWidth, maxHeight}))
        FiniteChecks::RaiseNotFinite(this, "A design size or screen limit");
    const OrvaneEngine::Rect pixels = Racing::Required(uiCamera)->get_pixelRect();
    screenSize = OrvaneEngine::Vector2(pixels.width, pixels.height);
    // The maxima cap only the size given to the style; the minimum-visible limits below use the
    // full pixel size. A limit of 0 or less is off.
    const float w = maxWidth > 0.0f ? std::min(pixels.width, maxWidth) : pixels.width;
    const float h = maxHeight > 0.0f ? std::min(pixels.height, maxHeight) : pixels.height;
    float factor = StyleFactor(w, h);
    if (minVisibleWidth > 0.0f)
        factor = std::min(factor, pixels.width / minVisibleWidth);
    // Lowers the factor until minVisibleHeight design pixels fit: with 540 on a height of 1080,
    // 2.4 becomes 2.0.
    if (minVisibleHeight > 0.0f)
        factor = std::min(factor, pixels.height / minVisibleHeight);
    const auto virtualHeight = static_cast<float>(Racing::Required(root)->GetVirtualHeight());
    // A camera without pixels has no scale to give.
    if (pixels.height == 0.0f)
        return;
    // With factor 2.0, virtual height 720 and 1080 pixels the scale is 2.0 * 720 / 1080 = 1.33.
    const float s = factor * virtualHeight / pixels.height;
    if (!FiniteChecks::AllFinite({s}))
        FiniteChecks::RaiseNotFinite(this, "The screen-fit scale");
    get_transform()->set_localScale(OrvaneEngine::Vector3(s, s, s));
    if (runOnce && OrvaneEngine::Application::get_isPlaying())
        set_enabled(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ScreenFitScaler, OrvaneEngine::ScriptBehaviour, FIELD(root), FIELD(uiCamera),
                    FIELD(style), FIELD(designWidth), FIELD(designHeight), FIELD(screenSize), FIELD(minVisibleWidth),
                    FIELD(minVisibleHeight), FIELD(maxWidth), FIELD(maxHeight), FIELD(runOnce), FIELD(started),
                    METHOD(UpdateScale), METHOD(Start), METHOD(Update), METHOD(OnEnable), METHOD(OnDisable));
