/*
 * Chooses a virtual screen height and scales the root's transform to match it. GetVirtualHeight
 * derives the height from the scaling mode, the fit rule and the screen; Update turns it into a
 * scale, and the pixel-size methods relate it to real pixels. Awake caches the transform that
 * Update writes to, and Update does nothing without it. OnEnable and OnDisable keep the shared
 * static list of roots, which the broadcasts walk.
 */
#include "Scripts/UIToolkit/UI/PelkRoot.h"

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkOrthographicCamera.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

BufferList<PelkRoot*>* PelkRoot::allRoots = nullptr;

BufferList<PelkRoot*>* PelkRoot::GetAllRoots()
{
    if (allRoots == nullptr)
        allRoots = BufferList<PelkRoot*>::New();
    return allRoots;
}

PelkRoot::ScalingMode PelkRoot::GetEffectiveScaling()
{
    return scaling == ScalingMode::FixedDesignOnMobile ? ScalingMode::FixedDesign : scaling;
}

PelkRoot::FitRule PelkRoot::GetFitRule()
{
    // Neither flag gives Cover, both give Contain; the defaults, height only, give MatchHeight.
    if (fitToWidth)
        return fitToHeight ? FitRule::Contain : FitRule::MatchWidth;
    return fitToHeight ? FitRule::MatchHeight : FitRule::Cover;
}

int32_t PelkRoot::GetVirtualHeight()
{
    const Vector2 screen = PelkTools::get_screenSize();
    const float aspect = screen.x / screen.y;
    if (GetEffectiveScaling() == ScalingMode::FollowScreen) {
        float h = screen.y;
        float w = screen.x;
        // w is kept in step with h only for the portrait test below. The limits come first, so a
        // 1080 by 1920 screen is cut to 1536 and, with shrinkInPortrait, then divided by 0.5625 to
        // 2731, above maxHeight.
        if (screen.y < static_cast<float>(minHeight)) {
            h = static_cast<float>(minHeight);
            w = h * aspect;
        } else if (screen.y > static_cast<float>(maxHeight)) {
            h = static_cast<float>(maxHeight);
            w = aspect * h;
        }
        if (shrinkInPortrait && h > w)
            h = h / aspect;
        const int32_t v = Mathf::RoundAsInt(h);
        return dpiCorrection ? PelkMathUtil::ScaleForDPI(v) : v;
    }
    const FitRule rule = GetFitRule();
    if (rule == FitRule::MatchHeight)
        return designHeight;
    const float designAspect = static_cast<float>(designWidth) / static_cast<float>(designHeight);
    // The height at which designWidth just spans the screen: 1280 on a 4:3 screen gives 960.
    const int32_t byWidth = Mathf::RoundAsInt(static_cast<float>(designWidth) / aspect);
    if (rule == FitRule::MatchWidth)
        return byWidth;
    // For a 1280 by 720 design on that 4:3 screen, Contain takes 960 so the full width fits, while
    // Cover takes 720 and the sides run off.
    if (rule == FitRule::Contain)
        return designAspect > aspect ? byWidth : designHeight;
    return designAspect < aspect ? byWidth : designHeight;
}

float PelkRoot::GetPixelSizeFactor()
{
    const int32_t h = Mathf::RoundAsInt(PelkTools::get_screenSize().y);
    return h == -1 ? 1.0f : GetPixelSizeFactorFor(h);
}

float PelkRoot::GetPixelSizeFactorFor(int32_t height)
{
    // Heights below 2 count as 2, which keeps the divisions below finite.
    const float h = static_cast<float>(height < 2 ? 2 : height);
    if (scaling == ScalingMode::FixedDesign || scaling == ScalingMode::FixedDesignOnMobile)
        return static_cast<float>(GetVirtualHeight()) / h;
    // Only the limits matter here: height 1080 lies within 320 to 1536 and gives 1, while 2160
    // gives 1536 / 2160, about 0.71.
    if (h < static_cast<float>(minHeight))
        return static_cast<float>(minHeight) / h;
    if (h > static_cast<float>(maxHeight))
        return static_cast<float>(maxHeight) / h;
    return 1.0f;
}

float PelkRoot::PixelSizeFactorOf(GameObject* go)
{
    auto* root = PelkTools::FindUpward<PelkRoot>(go);
    return Object::op_Implicit(root) ? root->GetPixelSizeFactor() : 1.0f;
}

void PelkRoot::BroadcastToRoots(ScriptString* message)
{
    BufferList<PelkRoot*>* roots = GetAllRoots();
    // The size is read again on each pass because a receiver may enable or disable a root, which
    // edits this same list.
    for (int32_t i = 0; i < roots->size; ++i)
        if (Object::op_Implicit((*roots)[i]))
            (*roots)[i]->get_gameObject()->BroadcastMessage(message, SendMessageOptions::DontRequireReceiver);
}

void PelkRoot::BroadcastToRoots(ScriptString* message, ScriptObject* argument)
{
    if (argument == nullptr) {
        Debug::LogErrorMessage(ScriptString::NewUtf8("Pelk root: a broadcast argument is missing, nothing sent"));
        return;
    }
    BufferList<PelkRoot*>* roots = GetAllRoots();
    for (int32_t i = 0; i < roots->size; ++i)
        if (Object::op_Implicit((*roots)[i]))
            (*roots)[i]->get_gameObject()->BroadcastMessage(message, argument,
                                                            SendMessageOptions::DontRequireReceiver);
}

void PelkRoot::Awake()
{
    transformCache = get_transform();
}

void PelkRoot::OnEnable()
{
    GetAllRoots()->Add(this);
}

void PelkRoot::OnDisable()
{
    GetAllRoots()->Remove(this);
}

void PelkRoot::Start()
{
    auto* ortho = static_cast<PelkOrthographicCamera*>(
        get_gameObject()->GetComponentInSubtree(ScriptCasts::TypeOf<PelkOrthographicCamera>()));
    if (!Object::op_Implicit(ortho)) {
        Update();
        return;
    }
    Debug::LogWarningMessage(
        ScriptString::NewUtf8("Pelk root: an orthographic camera component below the root is switched off; the "
                              "root scales the interface itself"),
        ortho);
    ortho->set_enabled(false);
    // The root's scale expects a view 2 units high, which is orthographic size 1.
    auto* camera = ortho->get_gameObject()->GetComponent<Camera>();
    if (Object::op_Implicit(camera))
        camera->set_orthographicSize(1.0f);
}

void PelkRoot::Update()
{
    if (!Object::op_Implicit(transformCache))
        return;
    const int32_t v = GetVirtualHeight();
    // A height of 0 or less would give an infinite or negative scale.
    if (v <= 0)
        return;
    const float s = 2.0f / static_cast<float>(v);
    const Vector3 scale = transformCache->get_localScale();
    // With so small a tolerance practically any difference counts; an unchanged scale is not
    // written again every frame.
    constexpr float kTiniest = std::numeric_limits<float>::denorm_min();
    if (std::fabs(scale.x - s) > kTiniest || std::fabs(scale.y - s) > kTiniest || std::fabs(scale.z - s) > kTiniest)
        transformCache->set_localScale({s, s, s});
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkRoot::ScalingMode);
ORVANE_SCRIPT_ENUM(Pelk::PelkRoot::FitRule);
// transformCache is kept out of the scene data; Awake fills it.
ORVANE_SCRIPT_CLASS(Pelk::PelkRoot, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/UI/Root"), FIELD(scaling), FIELD(designWidth),
                    FIELD(designHeight), FIELD(minHeight), FIELD(maxHeight), FIELD(fitToWidth), FIELD(fitToHeight),
                    FIELD(dpiCorrection), FIELD(shrinkInPortrait),
                    PRIVATE_FIELD(transformCache, System::NonSerializedAttribute), STATIC_FIELD(allRoots),
                    METHOD(Awake), METHOD(OnEnable), METHOD(OnDisable), METHOD(Start), METHOD(Update));
