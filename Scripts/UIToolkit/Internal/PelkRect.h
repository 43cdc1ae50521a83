#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

class PelkRoot;

// Whether the engine object is set and not destroyed: the toolkit's presence
// test for every cached or referenced engine object.
inline bool IsAlive(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

// The base of every toolkit rectangle (widgets and panels). It caches its
// transform and game object, finds the nearest rect above it (its parent
// rect) and the UI root above the top of that chain, and lets each of its
// four edges follow a point between two opposite sides of another object
// (a toolkit rect, a camera's view or a plain transform) plus whole pixels.
// Anchors are re-evaluated at most once per frame, targets first, then the
// subclass's per-frame hook runs.
//
// Virtual operations (slot order): IsAnchoredX, IsAnchoredY, CanAnchor,
// get_alpha, set_alpha, ComputeEffectiveAlpha, GetLocalCorners,
// GetWorldCorners, Invalidate, GetSidePoints, OnEnable, Initialize,
// OnDisable, ApplyAnchors, PlaceRect, OnParentChanged, AfterStart, PerFrame.
// They are the class's registered virtual methods, which subclasses
// override by registering methods of the same names; code reaches the
// implementation of the rect's class through the Call* functions, never
// through the plain members (which are this class's bodies).
//
// Corner arrays: bottom-left, top-left, top-right, bottom-right. Side-point
// arrays: left, top, right, bottom, each the middle of its edge. Results
// live in arrays owned by the rect or the class, valid until the next query.
// Main thread only. A missing target leaves a side unanchored, a destroyed
// parent rect is skipped; a side anchored to a destroyed object or to the
// rect itself is unanchored with one error naming the object.
class PelkRect : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using GameObject = OrvaneEngine::GameObject;
    using Camera = OrvaneEngine::Camera;
    using Vector3 = OrvaneEngine::Vector3;
    using Points = Array<Vector3>;

    // One anchored edge.
    class SideAnchor : public ScriptObject {
    public:
        // The object the edge follows; none: the edge is not anchored.
        Transform* target = nullptr;
        // Where between the target's two opposite sides: 0 left or bottom,
        // 1 right or top.
        float factor = 0.0f;
        // Whole pixels added to that point.
        int32_t offset = 0;
        // Resolved: the toolkit rect on the target.
        PelkRect* targetRect = nullptr;
        // Resolved: the camera of the target's layer, when it has no rect.
        Camera* targetCamera = nullptr;

        static SideAnchor* New(float factor = 0.0f);

        // The factor and the offset rounded to the nearest pixel (halves to
        // even: 2.5 stores 2).
        void Set(float newFactor, float x);
        void Set(Transform* newTarget, float newFactor, float x);
        // The candidate (factor 0, 0.5 or 1) with the smallest |offset|; a tie
        // for the smallest falls through to the later candidates.
        void PickClosest(float x0, float x1, float x2);
        void PickClosest(float f0, float f1, float f2, float x0, float x1, float x2);
        // The offset that puts the edge on the local coordinate, keeping the
        // factor.
        void FitOffsetX(Transform* parent, float localX);
        void FitOffsetY(Transform* parent, float localY);
        // The target's side points in relativeTo's space: the target rect's,
        // or a camera target's view sides; none otherwise.
        Points* GetTargetSides(Transform* relativeTo);

    private:
        // The interpolated side-point coordinate, or the target's position.
        float TargetPoint(Transform* parent, bool vertical);
    };

    enum class AnchorRefresh : int32_t { WhenEnabled = 0, EveryFrame = 1, AtStart = 2 };

    // Logged once, followed by the object's name, when resolving finds sides
    // anchored to a destroyed object or to the rect itself; those sides are
    // left unanchored.
    static constexpr const char* kUnusableAnchorText = "Pelk rect: anchor target destroyed or the rect itself, side unanchored on ";

    // ---- Serialized and shared state, in order ----
    SideAnchor* leftSide;
    SideAnchor* rightSide;
    SideAnchor* bottomSide;
    SideAnchor* topSide;
    AnchorRefresh anchorRefresh = AnchorRefresh::EveryFrame;
    GameObject* cachedGameObject = nullptr;
    Transform* cachedTransform = nullptr;
    BufferList<PelkRect*>* childRects;
    // The drawn state must be recomputed (read by subclasses).
    bool changed = true;
    bool started = false;
    bool parentCached = false;
    bool anchorsPending = true;
    int32_t anchorFrame = -1;
    bool anchorsResolved = false;
    // The root when rootCached is set.
    PelkRoot* rootCache = nullptr;
    PelkRect* parentRect = nullptr;
    bool rootCached = false;
    Camera* anchorCamera = nullptr;
    float effectiveAlpha = 1.0f;

    // Shared by every side-point query that uses it.
    static Points* sideScratch;

    PelkRect();

    // ---- Cached lookups ----
    Transform* GetTransformCached();
    GameObject* GetGameObjectCached();
    // Resolves the anchors first when needed; may be none.
    Camera* GetAnchorCamera();
    PelkRect* GetParentRect();
    // The root above the top rect of the chain, cached on that top rect.
    PelkRoot* GetRoot();

    bool HasAllAnchors();
    bool IsAnchored();

    // ---- Anchoring ----
    void AnchorTo(Transform* target);
    void AnchorTo(GameObject* target);
    void AnchorTo(GameObject* target, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void ResolveAnchors();
    void ResolveAndRefreshAnchors();
    // Applies the anchors now unless the rect anchors only at start.
    void RefreshAnchors();
    // Clears the target camera of a side without target or with a rect,
    // else finds the camera of the target's layer.
    static void FindTargetCamera(SideAnchor* side);
    float GetCameraRayDistance();
    // The anchor's target seen through its camera and this rect's camera,
    // in relativeTo's space (x and y whole pixels); else the local position.
    Vector3 AnchorLocalPoint(SideAnchor* side, Transform* relativeTo);

    // ---- Engine messages ----
    void Start();
    void Update();

    // ---- Virtual methods (this class's bodies) ----
    bool IsAnchoredX();
    bool IsAnchoredY();
    bool CanAnchor() { return true; }
    void Invalidate(bool includeChildren);
    Points* GetSidePoints(Transform* relativeTo);
    void OnEnable();
    void Initialize();
    void OnDisable();
    void OnParentChanged();
    void PerFrame() {}

    // ---- Dispatch to the rect's class ----
    static bool CallIsAnchoredX(PelkRect* rect);
    static bool CallIsAnchoredY(PelkRect* rect);
    static bool CallCanAnchor(PelkRect* rect);
    static float CallGetAlpha(PelkRect* rect);
    static void CallSetAlpha(PelkRect* rect, float value);
    static float CallComputeEffectiveAlpha(PelkRect* rect, int32_t frame);
    static Points* CallGetLocalCorners(PelkRect* rect);
    static Points* CallGetWorldCorners(PelkRect* rect);
    static void CallInvalidate(PelkRect* rect, bool includeChildren);
    static Points* CallGetSidePoints(PelkRect* rect, Transform* relativeTo);
    static void CallOnEnable(PelkRect* rect);
    static void CallInitialize(PelkRect* rect);
    static void CallOnDisable(PelkRect* rect);
    static void CallApplyAnchors(PelkRect* rect);
    static void CallPlaceRect(PelkRect* rect, float x, float y, float width, float height);
    static void CallOnParentChanged(PelkRect* rect);
    static void CallAfterStart(PelkRect* rect);
    static void CallPerFrame(PelkRect* rect);

private:
    void DropUnusableAnchors();
    // The nearest rect above the transform's parent (active objects only).
    PelkRect* FindParentRect();
    PelkRect* TopRect();
};

}  // namespace Pelk
