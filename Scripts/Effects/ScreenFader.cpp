/*
 * Hides or reveals a camera's view by changing the alpha of a box parented to it. Start puts up
 * the black cover and launches WarmUpIfEnabled, which waits on WarmUpShaders; both white fades run
 * through FadeWhite. They share the cover field, which CreateCover fills and RemoveCover destroys
 * and clears, so it tracks one box at a time.
 */
#include "Scripts/Effects/ScreenFader.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

using OrvaneEngine::Color;
using OrvaneEngine::GameObject;
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::Renderer;
using OrvaneEngine::Vector3;

namespace {

constexpr int32_t kCube = 3;
// Alpha per second of the white fades and of the black fade after the warm-up.
constexpr float kWhiteFadeRate = 0.25f;
// At 0.5 per second the black cover takes two seconds to clear.
constexpr float kBlackFadeRate = 0.5f;

Renderer* RendererOf(GameObject* box) { return static_cast<Renderer*>(box->get_renderer()); }

}  // namespace

ScreenFader::ScreenFader() : colorName(ScriptString::NewUtf8(EffectProperties::kColor)) {}

void ScreenFader::Start()
{
    OrvaneEngine::Screen::set_sleepTimeout(0);
    if (warmUpOnStart)
    {
        if (coverMaterial == nullptr)
            RaiseScriptException(nullptr);
        // A missing property only logs a warning; the cover is still made and the fade still runs.
        if (!coverMaterial->HasProperty(colorName))
            OrvaneEngine::Debug::LogWarningMessage(
                ScriptString::NewUtf8("The screen fader's cover material has no \"_Color\" property to fade."),
                get_transform());
        CreateCover();
        coverMaterial->SetColor(colorName, Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
    // Started whatever the flag says; the coroutine ends at once when warm-up is off.
    StartCoroutine(ScriptString::NewUtf8("WarmUpIfEnabled"));
}

GameObject* ScreenFader::CreateCover()
{
    GameObject* box = GameObject::CreatePrimitive(kCube);
    RendererOf(box)->set_material(coverMaterial);
    OrvaneEngine::Transform* place = box->get_transform();
    // Parented first, so that the local position, rotation and scale set below are relative to
    // this object.
    place->set_parent(get_transform());
    place->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
    place->set_localPosition(place->get_localPosition() + Vector3{0.0f, 0.0f, 1.55f});
    place->set_localRotation(OrvaneEngine::Quaternion::get_identityRotation());
    place->set_localEulerAngles(place->get_localEulerAngles() + Vector3{0.0f, 0.0f, 180.0f});
    // With a depth of 1.5 centred at 1.55, the near face lies 0.8 ahead, so the camera's near
    // plane has to be closer than that for the face to show.
    Vector3 scale = Vector3{1.0f, 1.0f, 1.0f} * 1.5f;
    scale.x *= 1.6f;
    place->set_localScale(scale);
    cover = box;
    return box;
}

OrvaneEngine::IEnumerator ScreenFader::FadeWhite(float from, float step)
{
    CreateCover();
    fadeMaterial = RendererOf(cover)->get_sharedMaterial();
    if (fadeMaterial == nullptr)
        RaiseScriptException(nullptr);
    fadeMaterial->SetColor(colorName, Color{1.0f, 1.0f, 1.0f, 0.0f});
    co_yield nullptr;
    Color colour{1.0f, 1.0f, 1.0f, from};
    // The sign of step chooses the end value, and step must not be zero or the alpha would never
    // move. At 0.02 seconds a frame, a rate of 0.25 adds 0.005 each time, about 200 frames in all.
    // The last step may go slightly past 0 or 1.
    while (step > 0.0f ? colour.a < 1.0f : colour.a > 0.0f)
    {
        colour.a += OrvaneEngine::Time::get_deltaTime() * step;
        fadeMaterial->SetColor(colorName, colour);
        co_yield nullptr;
    }
    // Reached one frame after the final colour was set, so that colour is shown before the box
    // goes. This holds for both directions: after a fade to white the scene is visible again.
    RemoveCover();
}

OrvaneEngine::IEnumerator ScreenFader::FadeToWhite() { return FadeWhite(0.0f, kWhiteFadeRate); }

OrvaneEngine::IEnumerator ScreenFader::FadeFromWhite() { return FadeWhite(1.0f, -kWhiteFadeRate); }

void ScreenFader::RemoveCover()
{
    // The test covers a box that was never made or is already destroyed, so repeated calls do
    // nothing.
    if (Object::op_Implicit(cover))
        Object::DestroyImmediate(cover);
    cover = nullptr;
}

OrvaneEngine::IEnumerator ScreenFader::WarmUpIfEnabled()
{
    if (!warmUpOnStart)
        co_return;
    // Yielding the started coroutine suspends this one until the warm-up has finished.
    co_yield StartCoroutine_Auto(WarmUpShaders().Get());
}

OrvaneEngine::IEnumerator ScreenFader::WarmUpShaders()
{
    // With nothing to warm up, the black cover is dropped at once, without a fade.
    if (warmUpShaders == nullptr || warmUpShaders->Count() == 0)
    {
        RemoveCover();
        co_return;
    }
    warmUpMaterial = Material::New((*warmUpShaders)[0]);
    warmUpBox = GameObject::CreatePrimitive(kCube);
    OrvaneEngine::Transform* place = warmUpBox->get_transform();
    place->set_parent(get_transform());
    place->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
    // A unit cube centred at 4 begins at 3.5, behind the cover's far face at 2.3, so the opaque
    // cover hides it.
    place->set_localPosition(place->get_localPosition() + Vector3{0.0f, 0.0f, 4.0f});
    co_yield nullptr;
    for (int32_t i = 0; i < warmUpShaders->Count(); ++i)
    {
        OrvaneEngine::Shader* shader = (*warmUpShaders)[static_cast<uintptr_t>(i)];
        if (Object::op_Implicit(shader))
        {
            warmUpMaterial->set_shader(shader);
            RendererOf(warmUpBox)->set_material(warmUpMaterial);
        }
        // One frame per entry, so the box is really drawn with each shader; without the yield only
        // the last would reach the screen. An empty entry keeps the previous shader and still
        // costs a frame.
        co_yield nullptr;
    }
    Object::Destroy(warmUpMaterial);
    Object::Destroy(warmUpBox);
    warmUpMaterial = nullptr;
    warmUpBox = nullptr;
    co_yield nullptr;
    // Tested again because the field is public and frames have passed since Start.
    if (coverMaterial == nullptr)
        RaiseScriptException(nullptr);
    Color colour{0.0f, 0.0f, 0.0f, 1.0f};
    // The alpha drops before the first write, so the fade begins without repeating full black. At
    // 0.02 seconds a frame it falls by 0.01, reaching zero after about 100 frames.
    do
    {
        colour.a -= OrvaneEngine::Time::get_deltaTime() * kBlackFadeRate;
        coverMaterial->SetColor(colorName, colour);
        co_yield nullptr;
    } while (colour.a > 0.0f);
    RemoveCover();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ScreenFader, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    FIELD(warmUpShaders), FIELD(warmUpOnStart), FIELD(coverMaterial), FIELD(cover),
                    PRIVATE_FIELD(warmUpMaterial), PRIVATE_FIELD(warmUpBox), PRIVATE_FIELD(fadeMaterial), PRIVATE_FIELD(colorName),
                    VIRTUAL_METHOD(Start), VIRTUAL_METHOD(CreateCover), VIRTUAL_METHOD(FadeToWhite),
                    VIRTUAL_METHOD(FadeFromWhite), VIRTUAL_METHOD(RemoveCover), VIRTUAL_METHOD(WarmUpIfEnabled),
                    VIRTUAL_METHOD(WarmUpShaders), VIRTUAL_METHOD(Main));
