/*
 * Turns a reference rectangle into a size for the object's widget, one pass per call of Stretch.
 * PelkLayoutArea finds the rectangle, StyledSize derives a size from it, and ApplySize takes off
 * the padding and writes the result. Awake looks up the components and has to run before Start,
 * which finds the root and makes the first pass; later passes come from Update or the screen-size
 * message. A pass that meets a playing animation, the style Off or no rectangle stops early and
 * leaves the component enabled to try again.
 */
#include "Scripts/FrontEnd/AnchoredStretch.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace FrontEnd {

using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;
using Pelk::PelkRect;

void AnchoredStretch::Awake()
{
    cachedTransform = get_transform();
    OrvaneEngine::GameObject* go = get_gameObject();
    widget = go->GetComponent<Pelk::PelkWidget>();
    sprite = go->GetComponent<Pelk::PelkSprite>();
    panel = go->GetComponent<Pelk::UIPanel>();
    legacyAnimation = go->GetComponent<OrvaneEngine::Animation>();
    // The listener is registered by method name, so renaming ScreenSizeChanged also means changing
    // kResizeMethod and the METHOD entry at the end. OnDestroy removes the same registration.
    Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, true);
}

void AnchoredStretch::OnDestroy() { Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, false); }

void AnchoredStretch::Start()
{
    Pelk::PelkLayoutArea::AdoptSources(get_gameObject(), container, widgetContainer, uiCamera);
    root = Pelk::PelkTools::FindUpward<Pelk::PelkRoot>(get_gameObject());
    Stretch();
    // Set after the first pass, so a screen-size message that comes earlier is ignored while root
    // may still be unset.
    started = true;
}

void AnchoredStretch::ScreenSizeChanged()
{
    // Calls Stretch without asking whether the component is enabled, because with runOnlyOnce the
    // first pass in play has switched it off. Without runOnlyOnce, Update picks up the new screen
    // size by itself.
    if (started && runOnlyOnce)
        Stretch();
}

Vector3 AnchoredStretch::StyledSize(float rw, float rh, Vector3 size) const
{
    const OrvaneEngine::Vector2 rel = relativeSize;
    const float ix = initialSize.x;
    const float iy = initialSize.y;
    switch (style) {
    // The axis a style does not name keeps the value passed in, which is the widget's current
    // size.
    case StretchStyle::WidthOnly: size.x = rw * rel.x; break;
    case StretchStyle::HeightOnly: size.y = rh * rel.y; break;
    case StretchStyle::WidthAndHeight:
        size.x = rw * rel.x;
        size.y = rh * rel.y;
        break;
    case StretchStyle::FromHeight:
        // Both axes follow the height, so a relative size of 1 by 1 gives a square.
        size.x = rh * rel.x;
        size.y = rh * rel.y;
        break;
    case StretchStyle::CoverKeepRatio:
    case StretchStyle::FitKeepRatio: {
        // Picks the axis that is set from the reference; the other follows from the initial ratio.
        // With an initial size of 100 x 50 in a reference of 400 x 100 and a relative size of 1,
        // Cover compares 2 < 4, lets the width lead and gives 400 x 200. Fit compares 2 > 4, lets
        // the height lead and gives 200 x 100.
        const bool widthLeads = style == StretchStyle::CoverKeepRatio ? ix / iy < rw / rh : ix / iy > rw / rh;
        if (widthLeads) {
            size.x = rw * rel.x;
            size.y = iy * (size.x / ix);
        } else {
            size.y = rh * rel.y;
            size.x = ix * (size.y / iy);
        }
        break;
    }
    case StretchStyle::Off: break;
    }
    return size;
}

Vector3 AnchoredStretch::ApplySize(Vector3 size)
{
    const bool heightOnly = style == StretchStyle::HeightOnly;
    const bool widthOnly = style == StretchStyle::WidthOnly;
    const OrvaneEngine::Vector2 pad = borderPadding;
    Pelk::PelkWidget* sized = Live(sprite) ? sprite : Live(widget) ? widget : nullptr;
    if (sized != nullptr) {
        // Padding counts in the sprite's own pixels and is taken off once per axis, not once per
        // side: a width of 200 with a padding of 10 and a pixel size of 2 becomes 180.
        const float p = Live(sprite) ? sprite->get_pixelSize() : 1.0f;
        if (!heightOnly)
            sized->set_width(OrvaneEngine::Mathf::RoundAsInt(size.x - p * pad.x));
        if (!widthOnly)
            sized->set_height(OrvaneEngine::Mathf::RoundAsInt(size.y - p * pad.y));
        // The size now sits in the widget, so Stretch must set the local scale to one or it would
        // count twice.
        return Vector3(1.0f, 1.0f, 1.0f);
    }
    if (Live(panel)) {
        const Vector4 c = panel->get_baseClipRegion();
        const float w = heightOnly ? c.z : size.x - pad.x;
        const float h = widthOnly ? c.w : size.y - pad.y;
        panel->set_baseClipRegion(Vector4(c.x, c.y, w, h));
        return Vector3(1.0f, 1.0f, 1.0f);
    }
    if (!heightOnly)
        size.x -= pad.x;
    if (!widthOnly)
        size.y -= pad.y;
    return size;
}

void AnchoredStretch::Stretch()
{
    if (Live(legacyAnimation) && legacyAnimation->get_isPlaying())
        return;
    if (style == StretchStyle::Off)
        return;
    if (!Live(widget)) {
        // One error, not one a frame.
        set_enabled(false);
        ComponentErrors::Raise(this, "NullReferenceException", "needs a widget on its object");
    }
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    widget->ResolveAndRefreshAnchors();
    PelkRect::SideAnchor* left = FrontEndUtils::CopyAnchor(widget->leftSide);
    PelkRect::SideAnchor* right = FrontEndUtils::CopyAnchor(widget->rightSide);
    PelkRect::SideAnchor* bottom = FrontEndUtils::CopyAnchor(widget->bottomSide);
    PelkRect::SideAnchor* top = FrontEndUtils::CopyAnchor(widget->topSide);

    const Pelk::PelkLayoutArea found =
        Pelk::PelkLayoutArea::Find(container, uiCamera, root, cachedTransform->get_parent());
    // Returns before the switch-off at the end, so even with runOnlyOnce the next Update looks for
    // a rectangle again.
    if (found.source == Pelk::PelkLayoutArea::Source::None)
        return;
    area = found.rect;
    const bool fromCamera = found.source == Pelk::PelkLayoutArea::Source::Camera;
    const float k = fromCamera && Live(root) ? root->GetPixelSizeFactor() : 1.0f;
    float rw = area.width;
    float rh = area.height;
    // Converts camera pixels to the root's virtual units: 1920 x 1080 with a virtual height of 720
    // becomes 1280 x 720. The factor k only decides whether to convert; it differs from 1 only
    // when root is live, so root can be used here. The height test keeps the division away from
    // zero.
    if (k != 1.0f && rh > 1.0f) {
        const float factor = static_cast<float>(root->GetVirtualHeight()) / rh;
        rw *= factor;
        rh *= factor;
    }
    const Vector3 current(static_cast<float>(widget->get_width()), static_cast<float>(widget->get_height()), 0.0f);
    const Vector3 size = StyledSize(rw, rh, current);
    // Has to come before ApplySize, which rounds to whole numbers. An initial size of 0 x 0 ends
    // up here under the ratio styles: the height leads, and 0 times an infinite quotient is NaN.
    if (!FiniteChecks::AllFinite({size.x, size.y, size.z})) {
        set_enabled(false);
        FiniteChecks::RaiseNotFinite(this, "The stretched size");
    }
    const Vector3 scale = ApplySize(size);
    if (cachedTransform->get_localScale() != scale)
        cachedTransform->set_localScale(scale);

    // The sides are pointers, so from here on the widget holds the copied anchors, and the refresh
    // below works from them.
    widget->leftSide = left;
    widget->rightSide = right;
    widget->bottomSide = bottom;
    widget->topSide = top;
    widget->ResolveAndRefreshAnchors();
    // Outside play the component stays enabled, so changed settings are picked up by the next
    // Update.
    if (runOnlyOnce && OrvaneEngine::Application::get_isPlaying())
        set_enabled(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_ENUM(FrontEnd::StretchStyle);
// The fields follow the order of their declaration, which is that of the scene data. Those marked
// NonSerialized are filled at run time by Awake, Start and Stretch.
ORVANE_SCRIPT_CLASS(FrontEnd::AnchoredStretch, OrvaneEngine::ScriptBehaviour, FIELD(uiCamera), FIELD(container),
                    FIELD(style), FIELD(runOnlyOnce), FIELD(relativeSize), FIELD(initialSize), FIELD(borderPadding),
                    FIELD(widgetContainer), PRIVATE_FIELD(cachedTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(widget, System::NonSerializedAttribute),
                    PRIVATE_FIELD(sprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(panel, System::NonSerializedAttribute),
                    PRIVATE_FIELD(legacyAnimation, System::NonSerializedAttribute),
                    PRIVATE_FIELD(root, System::NonSerializedAttribute),
                    PRIVATE_FIELD(area, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(ScreenSizeChanged),
                    METHOD(Stretch), METHOD(Awake), METHOD(OnDestroy), METHOD(Start), METHOD(Update));
