#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class Component;
class ScriptObject;
class Transform;

// The playback record of one clip inside a legacy Animation component: time
// and wrapped time, speed, weight and fades, wrap mode, layer, blend mode, the
// transforms it may animate and a cursor over its clip's events. The component
// creates, owns and advances its states; the blending samples the enabled
// ones by weight. Main thread only.
//
// The first 32 bits hold the strong handle of the state's one script object
// (GetOrCreateTrackedReferenceWrapper relies on it): the class has no virtual
// functions and the handle stays its first member.
class AnimationState {
public:
    enum WrapMode : int32_t {
        kDefault = 0,
        kPlayOnce = 1,
        kRepeat = 2,
        kPingPong = 4,
        kHoldEnd = 8,
    };

    enum BlendMode : int32_t {
        kBlend = 0,
        kAdditive = 1,
    };

    enum Flags : uint16_t {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFadeDone = 0x4,
        kAutoDestroy = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeStarted = 0x20,
        kPendingDestroy = 0x40,
        kClipHasEvents = 0x80,
        kIsClone = 0x100,
        kEventCursorMask = 0x600,
    };

    // The event cursor's states (bits of kEventCursorMask).
    enum EventCursor : uint16_t {
        kCursorValid = 0,
        kCursorReseek = 0x200,
        kCursorReseekNoneFound = 0x400,
        kCursorPausedOnEvent = 0x600,
    };

    enum DirtyBits : uint32_t {
        kDirtyRebind = 1,
        kDirtySort = 2,
    };

    // One entry of `clipLink`'s list: the link the clip sees and the state it
    // belongs to.
    struct ClipLink : ClipStateLink {
        AnimationState* owner = nullptr;
    };

    // A transform this state may animate; recursive entries take its
    // descendants too.
    using MixingTransforms = std::map<int32_t, std::pair<PPtr<Transform>, bool>>;

    // Every field as a fresh state has it; `lastGlobalTime` is the current
    // global time. Init makes it playable.
    AnimationState();
    // Release must have run.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Sets up a fresh state over clip (may be null).
    void Init(const CoreString& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);
    // Teardown before the state is freed: clip, mixing transforms, names and
    // owned curves dropped, clip link unlinked, script object detached.
    void Release();

    // Stores the mode; recomputes `wrappedTime` and `stopTime`.
    void SetWrapMode(int32_t mode);
    int32_t GetWrapMode() const { return m_WrapMode; }
    // Where unwrapped time t samples the curves under the current wrap mode.
    float WrapTime(double t) const;

    // `time` = t, `wrappedTime` = Wrap(t), event cursor to reseek.
    void SetTime(double t);
    float GetTime() const { return static_cast<float>(m_Time); }
    double GetTimeDouble() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    // The component's layer synchronisation changes only the effective speed.
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    float GetLength() const { return m_Range.second; }
    std::pair<float, float> GetRange() const { return m_Range; }
    float GetStopTime() const { return m_StopTime; }

    // Switching a disabled state on restarts its global-time reference at the
    // current time of the time manager.
    void SetEnabled(bool on);
    // As SetEnabled with the current global time given.
    void SetEnabled(bool on, double globalTime);
    bool IsEnabled() const { return HasFlag(kEnabled); }
    void Stop();

    void StartFade(float target, float length, bool stopWhenDone);
    void SetWeightImmediate(float weight, bool stopWhenDone);
    bool IsFading() const { return HasFlag(kFading); }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetWeight() const { return m_Weight; }
    // Stores the weight only; a running fade goes on from it.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetAutoFadeLength() const { return m_AutoFadeLength; }
    void SetAutoFadeLength(float length) { m_AutoFadeLength = length; }

    // Advances to globalTime, walks the clip's events on behalf of the
    // component `animation` and runs the fade; true when the state stopped.
    bool UpdateAnimationState(double globalTime, Component& animation);

    bool ShouldMixTransform(Transform& transform) const;
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    // `curves`: one entry per bound curve of the component, each null or the
    // clip curve (AnimationCurve, AnimationCurveVec3 or AnimationCurveQuat,
    // by the bound curve's kind) that drives it.
    void AllocateCurves(int32_t count);
    void ReleaseCurves();
    void ShareCurves(const AnimationState& source);
    void** GetCurves() const { return m_Curves; }

    // Bracket the one last sample of a state that stopped.
    void BeginFinalSample();
    void EndFinalSample();
    float GetSavedStopTime() const { return m_SavedStopTime; }

    // The clip was reloaded (clip) or is being destroyed (null).
    void OnClipChanged(AnimationClip* clip);
    // The clip-changed callback the legacy module installs: OnClipChanged for
    // every state in the clip's list (the clip unlinks them when it dies).
    static void OnClipChangedForStates(AnimationClip* clip, ClipStateLink& legacyStates);

    // The live script object, or a new one kept by the strong handle; null
    // without a script class.
    ScriptObject* GetScriptObject();
    uint32_t GetScriptHandle() const { return m_ScriptHandle; }

    AnimationClip* GetClip() const { return m_Clip; }
    const CoreString& GetName() const { return m_Name; }
    void SetName(const CoreString& name) { m_Name = name; }
    const CoreString& GetParentName() const { return m_ParentName; }
    void SetParentName(const CoreString& name) { m_ParentName = name; }
    int32_t GetLayer() const { return m_Layer; }
    void SetLayer(int32_t layer) { m_Layer = layer; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    uint32_t GetDirty() const { return m_Dirty; }
    void SetDirty(uint32_t dirty) { m_Dirty = dirty; }
    void ClearDirty(uint32_t bits) { m_Dirty &= ~bits; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }
    int32_t GetNextEvent() const { return m_NextEvent; }
    uint16_t GetEventCursor() const { return m_Flags & kEventCursorMask; }

    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on);
    uint16_t GetFlags() const { return m_Flags; }
    bool IsClone() const { return HasFlag(kIsClone); }
    bool IsAutoDestroy() const { return HasFlag(kAutoDestroy); }
    bool IsPendingDestroy() const { return HasFlag(kPendingDestroy); }

private:
    struct EventPass;
    // One pass of the event walk; false when it stopped the walk.
    bool WalkEvents(const EventPass& pass, Component& animation);
    void ReseekCursor(bool forward);
    void SetCursor(uint16_t cursor);
    // Computes the new wrapped time of a step and walks the events.
    float AdvanceWrapped(double oldTime, float oldWrapped, float step, Component& animation);
    float AdvancePingPong(double oldTime, Component& animation);
    // Fade step of an update; true when it stopped the state.
    bool UpdateFades(float delta);
    bool AdvanceFade(float dt, bool force);
    void RecomputeStopTime();

    uint32_t m_ScriptHandle = 0;
    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_AutoFadeLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_NextEvent = -1;
    uint32_t m_Dirty = kDirtyRebind | kDirtySort;
    int32_t m_WrapMode = kDefault;
    int32_t m_BlendMode = kBlend;
    float m_FadeSpeed = 0.0f;
    float m_SavedStopTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ClipLink m_ClipLink;
    CoreString m_Name;
    CoreString m_ParentName;
    MixingTransforms m_MixingTransforms;
};
