/*
 * Computes a size from a surrounding area and writes it to the first target the object has:
 * sprite, widget, panel clip region or transform scale. Awake caches the possible targets and
 * Start resolves the area's sources and the root before the first sizing. Update then finds the
 * area, converts camera pixels to the root's virtual units, lets TargetSize apply the style and
 * ApplySize write the result. With runOnce, later sizings come from OnScreenResized, which calls
 * Update directly and so works while the component is disabled.
 */
#include "Scripts/UIToolkit/UI/PelkStretch.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// Handed over as text, so renaming OnScreenResized means changing this string too; the compiler
// does not notice a mismatch.
constexpr const char* kStretchResizeMethod = "OnScreenResized";


}  // namespace

void PelkStretch::Awake()
{
    cachedTransform = get_transform();
    GameObject* go = get_gameObject();
    cachedWidget = go->GetComponent<PelkWidget>();
    cachedSprite = go->GetComponent<PelkSprite>();
    cachedPanel = go->GetComponent<UIPanel>();
    cachedAnimation = go->GetComponent<Animation>();
    PelkLayoutArea::ListenToScreenSize(this, kStretchResizeMethod, true);
}

void PelkStretch::OnDestroy() { PelkLayoutArea::ListenToScreenSize(this, kStretchResizeMethod, false); }

void PelkStretch::OnScreenResized()
{
    // Before Start has finished, the sources and root are not resolved yet. Without runOnce the
    // next regular Update picks up the new size anyway.
    if (hasStarted && runOnce)
        Update();
}

void PelkStretch::Start()
{
    PelkLayoutArea::AdoptSources(get_gameObject(), container, legacyContainer, viewCamera);
    root = PelkTools::FindUpward<PelkRoot>(get_gameObject());
    // This call may already disable the component when runOnce is set; hasStarted is still set
    // after it, which opens the way for OnScreenResized.
    Update();
    hasStarted = true;
}

Vector2 PelkStretch::TargetSize(float rw, float rh, Vector3 current) const
{
    switch (stretchStyle) {
    case StretchStyle::StretchY: return Vector2(current.x, rh * sizeFactor.y);
    case StretchStyle::ByHeight: return Vector2(rh * sizeFactor.x, rh * sizeFactor.y);
    // Fill covers the area and may exceed it on one axis: a 400 × 300 design in 1600 × 900 (1.33 <
    // 1.78) becomes 1600 × 1200. FitKeepRatio turns the comparison round and stays inside: 1200 ×
    // 900. Neither style uses sizeFactor.
    case StretchStyle::FillKeepRatio:
        if (designSize.x / designSize.y < rw / rh)
            return Vector2(rw, designSize.y * rw / designSize.x);
        return Vector2(designSize.x * rh / designSize.y, rh);
    case StretchStyle::FitKeepRatio:
        if (designSize.x / designSize.y > rw / rh)
            return Vector2(rw, designSize.y * rw / designSize.x);
        return Vector2(designSize.x * rh / designSize.y, rh);
    case StretchStyle::StretchX: return Vector2(rw * sizeFactor.x, current.y);
    default: return Vector2(rw * sizeFactor.x, rh * sizeFactor.y);
    }
}

Vector3 PelkStretch::ApplySize(Vector2 size, Vector3 current)
{
    // An axis the style does not stretch is neither written nor reduced by the inset. Otherwise
    // the inset would be taken off again at each sizing and the size would shrink steadily.
    const bool onlyY = stretchStyle == StretchStyle::StretchY;
    const bool onlyX = stretchStyle == StretchStyle::StretchX;
    PelkWidget* w = IsAlive(cachedSprite) ? cachedSprite : cachedWidget;
    if (IsAlive(w)) {
        // For a sprite the inset is scaled by its pixel size: target 200, inset 10 and pixel size
        // 0.5 give a width of 195.
        const float p = IsAlive(cachedSprite) ? cachedSprite->get_pixelSize() : 1.0f;
        if (!onlyY)
            w->set_width(Mathf::RoundAsInt(size.x - p * inset.x));
        if (!onlyX)
            w->set_height(Mathf::RoundAsInt(size.y - p * inset.y));
        // The size now lies in the widget's own dimensions, so any other scale would multiply it a
        // second time. The same holds for the panel below.
        return Vector3(1.0f, 1.0f, 1.0f);
    }
    if (IsAlive(cachedPanel)) {
        const Vector4 c = cachedPanel->get_baseClipRegion();
        const float width = onlyY ? c.z : size.x - inset.x;
        const float height = onlyX ? c.w : size.y - inset.y;
        cachedPanel->set_baseClipRegion(Vector4(c.x, c.y, width, height));
        return Vector3(1.0f, 1.0f, 1.0f);
    }
    if (!onlyY)
        size.x -= inset.x;
    if (!onlyX)
        size.y -= inset.y;
    return Vector3(size.x, size.y, current.z);
}

void PelkStretch::Update()
{
    if (stretchStyle == StretchStyle::NoStretch)
        return;
    // Returning here and at the missing area below skips the runOnce switch-off, so the sizing is
    // tried again on the next Update.
    if (IsAlive(cachedAnimation) && cachedAnimation->get_isPlaying())
        return;
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    const PelkLayoutArea found = PelkLayoutArea::Find(container, viewCamera, root, cachedTransform->get_parent());
    if (found.source == PelkLayoutArea::Source::None)
        return;
    area = found.rect;
    float s = 1.0f;
    // For other sources the factor stays 1 and the area is used as found.
    if (found.source == PelkLayoutArea::Source::Camera && IsAlive(root))
        s = root->GetPixelSizeFactor();
    float rw = area.width;
    float rh = area.height;
    // The factor only tells whether to convert; the ratio comes from the virtual height. A 1920 ×
    // 1080 camera with virtual height 720 gives 1280 × 720. A height of 1 or less is not divided
    // by. A factor other than 1 implies a live root.
    if (s != 1.0f && rh > 1.0f) {
        const float scale = static_cast<float>(root->GetVirtualHeight()) / rh;
        rw *= scale;
        rh *= scale;
    }
    const Vector3 current = IsAlive(cachedWidget)
                                ? Vector3(static_cast<float>(cachedWidget->get_width()),
                                          static_cast<float>(cachedWidget->get_height()), 0.0f)
                                : cachedTransform->get_localScale();
    // The two calls get different current values: TargetSize the widget's size when there is one,
    // ApplySize the local scale, of which it uses only z.
    const Vector3 scale = ApplySize(TargetSize(rw, rh, current), cachedTransform->get_localScale());
    if (!(cachedTransform->get_localScale() == scale))
        cachedTransform->set_localScale(scale);
    // Outside play mode the component stays enabled and goes on following the area.
    if (runOnce && Application::get_isPlaying())
        set_enabled(false);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkStretch::StretchStyle);
ORVANE_SCRIPT_CLASS(Pelk::PelkStretch, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkStretch::kComponentMenu),
                    FIELD(viewCamera), FIELD(container), FIELD(stretchStyle), FIELD(runOnce), FIELD(sizeFactor),
                    FIELD(designSize), FIELD(inset), FIELD(legacyContainer),
                    PRIVATE_FIELD(cachedTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedWidget, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedSprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedPanel, System::NonSerializedAttribute),
                    PRIVATE_FIELD(root, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedAnimation, System::NonSerializedAttribute),
                    PRIVATE_FIELD(area, System::NonSerializedAttribute),
                    PRIVATE_FIELD(hasStarted, System::NonSerializedAttribute), METHOD(OnScreenResized),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(Start), METHOD(Update));
