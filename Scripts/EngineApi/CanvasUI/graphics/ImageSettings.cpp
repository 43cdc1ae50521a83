/*
 * Holds an image's drawing settings and tells the caller, through each setter's result, whether a
 * write changed anything. The setters share one compare-and-store helper, and the fill fraction is
 * clamped before it gets there. Loaded data takes another path: raw values go straight into the
 * fields, and OnAfterDeserialize then brings the fill values into range.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/ImageSettings.h"

#include <cmath>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine::CanvasUI {

namespace {

template <typename T>
bool Store(T& field, T value)
{
    if (field == value) return false;
    field = value;
    return true;
}

float ClampFraction(float value)
{
    // NaN is caught here because it never equals itself: once stored, it would make Store report a
    // change on every write.
    return std::isnan(value) ? 0.0f : Mathf::ClampUnit(value);
}

}  // namespace

bool ImageSettings::set_drawMode(ImageDrawMode value) { return Store(drawMode_, value); }
bool ImageSettings::set_keepAspect(bool value) { return Store(keepAspect_, value); }
bool ImageSettings::set_drawCenter(bool value) { return Store(drawCenter_, value); }
bool ImageSettings::set_clockwiseFill(bool value) { return Store(clockwiseFill_, value); }
bool ImageSettings::set_fillStart(int32_t value) { return Store(fillStart_, value); }
// Clamping comes before the comparison, so writing 1.5 to a full image compares 1 with 1 and
// reports no change.
bool ImageSettings::set_fillFraction(float value) { return Store(fillFraction_, ClampFraction(value)); }

bool ImageSettings::set_fillMethod(ImageFillMethod value)
{
    // Writing the current method again returns here and keeps the chosen start.
    if (!Store(fillMethod_, value)) return false;
    fillStart_ = 0;
    return true;
}

void ImageSettings::LoadFill(ImageFillMethod method, int32_t start, float fraction)
{
    fillMethod_ = method;
    fillStart_ = start;
    fillFraction_ = fraction;
}

void ImageSettings::OnAfterDeserialize()
{
    const bool linear = fillMethod_ == ImageFillMethod::Horizontal || fillMethod_ == ImageFillMethod::Vertical;
    // With Horizontal a start of 2 becomes 0, while with RadialFull it stays; 4 becomes 0 for
    // every method.
    if (fillStart_ < 0 || (linear && fillStart_ > 1) || fillStart_ > 3) fillStart_ = 0;
    fillFraction_ = ClampFraction(fillFraction_);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::ImageDrawMode);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::ImageFillMethod);
namespace {
using OrvaneEngine::SerializeField;
}  // namespace

// Every setting is persisted with the image that holds it.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::CanvasUI::ImageSettings, CLASS_ATTRIBUTE(System::SerializableAttribute),
                     PRIVATE_FIELD(drawMode_, SerializeField), PRIVATE_FIELD(keepAspect_, SerializeField),
                     PRIVATE_FIELD(drawCenter_, SerializeField), PRIVATE_FIELD(fillMethod_, SerializeField),
                     PRIVATE_FIELD(fillFraction_, SerializeField), PRIVATE_FIELD(clockwiseFill_, SerializeField),
                     PRIVATE_FIELD(fillStart_, SerializeField));
