/*
 * Helpers without state of their own, for angles, time texts, transparency, sprites and anchors.
 * The angle functions work in degrees and return values above -180 up to 180. The others act on
 * the objects passed in or return a new one.
 */
#include "Scripts/FrontEnd/FrontEndUtils.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace FrontEnd {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace

float FrontEndUtils::WrapAngle(float degrees)
{
    const float radians = degrees * kDegreesToRadians;
    // Sine and cosine repeat every turn, so any number of whole turns drops out: 270 gives -90.
    const float wrapped = std::atan2(std::sin(radians), std::cos(radians)) * kRadiansToDegrees;
    // 180 converts to a float just past pi, whose sine is negative: the
    // half turn is kept at +180.
    return wrapped <= -180.0f ? 180.0f : wrapped;
}

// The signed shortest turn from b to a: 10 and 350 give -340, wrapped to 20.
float FrontEndUtils::DeltaAngle(float a, float b) { return WrapAngle(a - b); }

ScriptString* FrontEndUtils::FormatTime(float seconds)
{
    // Truncation toward zero, then integer division and remainder.
    const auto whole = static_cast<int32_t>(seconds);
    // Taken from the full time, so 83.5 s gives 8350, whose remainder is 50, beside 1 minute and
    // 23 seconds. The product must fit an int32_t, which limits the time to about 21 million
    // seconds.
    const auto hundredths = static_cast<int32_t>(seconds * 100.0f);
    char text[48];
    std::snprintf(text, sizeof text, FrontEndTexts::kTimeFormat, whole / 60, whole % 60, hundredths % 100);
    return ScriptString::NewUtf8(text);
}

void FrontEndUtils::SetRendererAlpha(OrvaneEngine::GameObject* go, float alpha)
{
    auto* renderer = Racing::Required(Racing::Required(go)->GetComponent<OrvaneEngine::Renderer>());
    OrvaneEngine::Material* material = Racing::Required(renderer->get_material());
    // The colour is changed in a local variable and written back, so red, green and blue keep
    // their values.
    OrvaneEngine::Color color = material->get_color();
    color.a = alpha;
    material->set_color(color);
}

void FrontEndUtils::SetNumberedSprite(Pelk::PelkSprite* sprite, ScriptString* prefix, int32_t number)
{
    // Prefix "car" and number 3 name the sprite "car3"; a null prefix leaves the number alone. The
    // sprite itself must not be null.
    const std::string name = (prefix == nullptr ? std::string() : ScriptString::ToUtf8(prefix)) + std::to_string(number);
    sprite->SetSpriteByName(ScriptString::NewUtf8(name.c_str()));
}

Pelk::PelkRect::SideAnchor* FrontEndUtils::CopyAnchor(Pelk::PelkRect::SideAnchor* anchor)
{
    Racing::Required(anchor);
    // A separate anchor, so changing the copy's offset leaves the source as it was.
    Pelk::PelkRect::SideAnchor* copy = Pelk::PelkRect::SideAnchor::New(anchor->factor);
    copy->target = anchor->target;
    copy->offset = anchor->offset;
    return copy;
}

}  // namespace FrontEnd
