#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// The top of a UI hierarchy. It decides how many virtual pixels tall the
// screen is and scales its transform by 2 / that height, so that under an
// orthographic camera of size 1 one unit below the root is one virtual
// pixel. Main thread only.
class PelkRoot : public OrvaneEngine::ScriptBehaviour {
public:
    enum class ScalingMode : int32_t { FollowScreen = 0, FixedDesign = 1, FixedDesignOnMobile = 2 };
    enum class FitRule : int32_t { Contain = 0, Cover = 1, MatchWidth = 2, MatchHeight = 3 };

    // ---- Settings, in scene-data order ----
    ScalingMode scaling = ScalingMode::FollowScreen;
    int32_t designWidth = 1280;
    int32_t designHeight = 720;
    // Virtual height limits of FollowScreen.
    int32_t minHeight = 320;
    int32_t maxHeight = 1536;
    bool fitToWidth = false;
    bool fitToHeight = true;
    // The virtual height as at 96 dots per inch.
    bool dpiCorrection = false;
    // In portrait the height is divided by the aspect.
    bool shrinkInPortrait = false;
    OrvaneEngine::Transform* transformCache = nullptr;

    // Enabled roots.
    static BufferList<PelkRoot*>* allRoots;
    static BufferList<PelkRoot*>* GetAllRoots();

    // FixedDesignOnMobile reads as FixedDesign (this is a mobile build).
    ScalingMode GetEffectiveScaling();
    FitRule GetFitRule();
    int32_t GetVirtualHeight();
    // Virtual pixels per screen pixel at the screen's height.
    float GetPixelSizeFactor();
    float GetPixelSizeFactorFor(int32_t height);
    // That of the nearest root on or above the object; 1 without one.
    static float PixelSizeFactorOf(OrvaneEngine::GameObject* go);
    // The message to every root's tree, no receiver required; with an
    // argument, a missing one is an error and nothing is sent.
    static void BroadcastToRoots(ScriptString* message);
    static void BroadcastToRoots(ScriptString* message, ScriptObject* argument);

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
};

}  // namespace Pelk
