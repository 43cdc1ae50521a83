#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"

class ScriptClass;

namespace Pelk {

class UIDrawCall;
class UIPanel;

// Which point of the rectangle sits at the transform's origin: three rows
// of three, top row first.
enum class PivotPoint : int32_t {
    TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Center = 4, Right = 5, BottomLeft = 6, Bottom = 7, BottomRight = 8
};

// Free: the aspect follows the size; FromWidth: height derived from width;
// FromHeight: width derived from height.
enum class AspectLock : int32_t { Free = 0, FromWidth = 1, FromHeight = 2 };

// The base of everything the toolkit draws, and of invisible containers and
// hit areas: a rect with a colour (whose alpha is the widget's own), a pivot,
// a whole-pixel size, a draw depth inside exactly one panel and a geometry
// buffer that subclasses fill in local space (FillGeometry). The panel runs
// the move test and the geometry rebuild every frame and batches the
// panel-space geometry into draw calls.
//
// Virtual operations added after PelkRect's (slot order): GetLocalSize,
// GetDrawingRect, get_material, set_material, get_mainTexture,
// set_mainTexture, get_shader, set_shader, MarkChanged, Awake,
// AdoptLegacyScale, SnapToPixels, get_minWidth, get_minHeight, get_border,
// set_border, FillGeometry; reached through the Call* functions. The base
// setters of material, main texture and shader raise
// "System"."NotImplementedException" naming the widget's type.
//
// Panel membership: a widget is in its panel's widget list, with `panel`
// set, only from AttachToPanel (started, enabled, its object active) until
// DetachFromPanel (OnDisable, OnDestroy; subclasses overriding OnDisable call
// this class's). The panel's per-frame passes take that membership for
// "present, enabled and active" and ask the engine none of the three.
//
// Corner and side-point results live in cornerBuffer until the next query
// on the same widget. Main thread only.
class PelkWidget : public PelkRect {
public:
    using Color = OrvaneEngine::Color;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector4 = OrvaneEngine::Vector4;
    using Matrix4x4 = OrvaneEngine::Matrix4x4;
    using Material = OrvaneEngine::Material;
    using Texture = OrvaneEngine::Texture;
    using Shader = OrvaneEngine::Shader;

    // Called when the widget moved relative to its panel.
    class MovedHandler : public DelegateType<MovedHandler> {};
    // Called by subclasses after filling: the widget, the buffer offset and
    // the positions, texture coordinates and colours.
    class PostFillHandler
        : public DelegateType<PostFillHandler, PelkWidget*, int32_t, BufferList<Vector3>*, BufferList<Vector2>*,
                              BufferList<OrvaneEngine::Color32>*> {};

    // Where an editor's component menu lists the class.
    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Widget";
    // Why get_legacySize is obsolete.
    static constexpr const char* kLegacySizeObsolete =
        "There is no relative scale anymore. Widgets now have width and height instead";
    // The layer warning MatchPanelLayer logs.
    static constexpr const char* kLayerWarning = "Pelk widget: moved to its panel's layer";
    // What follows the type name in the base setters' errors.
    static constexpr const char* kNotImplementedText = " does not let its material, texture or shader be set";

    // ---- Fields after PelkRect's, in order ----
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    PivotPoint pivot = PivotPoint::Center;
    int32_t width = 100;
    int32_t height = 100;
    int32_t depth = 0;
    MovedHandler* onMoved = nullptr;
    PostFillHandler* afterFill = nullptr;
    // The draw call's render hook (UIDrawCall::RenderHook).
    System::MulticastDelegate* renderHook = nullptr;
    bool keepColliderSized = false;
    bool hideWhenOutside = false;
    AspectLock aspectLock = AspectLock::Free;
    float aspect = 1.0f;
    // Extra hit test of the event camera: a world position, returns whether hit.
    System::MulticastDelegate* hitTest = nullptr;
    UIPanel* panel = nullptr;
    WidgetGeometry* geometry;
    bool refillGeometry = true;
    bool inPlayMode = true;
    // Drawn fraction of the rectangle: left, bottom, right, top.
    Vector4 drawRegion{0.0f, 0.0f, 1.0f, 1.0f};
    Matrix4x4 widgetToPanel;
    bool visibleByAlpha = true;
    bool visibleByPanel = true;
    bool inFront = true;
    float alphaAtRebuild = 0.0f;
    bool moved = false;
    UIDrawCall* drawCall = nullptr;
    Points* cornerBuffer;
    int32_t alphaFrame = -1;
    int32_t panelMatrixFrame = 0;
    Vector3 lastPanelMin;
    Vector3 lastPanelMax;

    PelkWidget();

    // ---- Size, colour, pivot ----
    int32_t get_width() { return width; }
    void set_width(int32_t value);
    int32_t get_height() { return height; }
    void set_height(int32_t value);
    void SetSize(int32_t w, int32_t h);
    Color get_color() { return color; }
    void set_color(Color value);
    PivotPoint get_pivot() { return pivot; }
    void SetPivotRaw(PivotPoint value);
    // Keeps world corner 0 in place (whole local pixels).
    void set_pivot(PivotPoint value);
    Vector2 GetPivotOffset();
    Vector4 get_drawRegion() { return drawRegion; }
    void set_drawRegion(Vector4 value);
    System::MulticastDelegate* get_renderHook() { return renderHook; }
    void set_renderHook(System::MulticastDelegate* value);
    // Obsolete (kLegacySizeObsolete): always (1, 1).
    Vector2 get_legacySize() { return Vector2(1.0f, 1.0f); }

    // ---- Depth and ordering ----
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    // depth + 1000 × panel depth (wrapping), or depth without a panel.
    int32_t GetHitDepth();
    static int32_t CompareInPanel(PelkWidget* left, PelkWidget* right);
    static int32_t CompareGlobal(PelkWidget* left, PelkWidget* right);

    // ---- Geometry queries ----
    Vector3 GetLocalCenter();
    Vector3 GetWorldCenter();
    OrvaneEngine::Bounds GetLocalBounds();
    OrvaneEngine::Bounds BoundsRelativeTo(Transform* relativeTo);
    bool IsDrawn();
    // IsDrawn for a widget in p's list (see the class comment): the engine is
    // not asked whether it is enabled and active.
    bool IsDrawnIn(UIPanel* p)
    {
        return panel == p && p != nullptr && visibleByAlpha && visibleByPanel && inFront && effectiveAlpha > 0.001f;
    }
    bool HasGeometry() { return geometry->HasPositions(); }
    bool HasBoxCollider();

    // ---- Panel membership ----
    UIPanel* AttachToPanel();
    void DetachFromPanel();
    void FlagDrawCall();
    void MatchPanelLayer();
    void FitCollider();
    void AppendGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                        BufferList<OrvaneEngine::Color32>* colors, BufferList<Vector3>* normals,
                        BufferList<Vector4>* tangents)
    {
        geometry->AppendTo(positions, texCoords, colors, normals, tangents);
    }

    // ---- Per-frame work (driven by the panel) ----
    float ComputeInheritedAlpha(int32_t frame);
    void UpdateEffectiveAlpha(int32_t frame);
    // Whether either flag changed (then `changed` is set).
    bool SetVisibility(bool byAlpha, bool byPanel);
    // Moved or changed.
    bool CheckTransform(int32_t frame);
    // The same for a widget that the caller has just found present, in a
    // panel found present this pass (the panel's own pass over its widgets):
    // neither the panel nor the widget's cached transform is tested again (a
    // transform is destroyed only with its game object, so a present
    // component's transform is present).
    bool CheckTransformInPanel(int32_t frame);
    // Whether the panel must rewrite the widget's geometry.
    bool RebuildGeometry(int32_t frame);
    // The same within the panel's own pass (as CheckTransformInPanel): when
    // the parent rect is the panel, it is not tested for presence again.
    bool RebuildGeometryInPanel(int32_t frame);

    // The local rectangle (x0, y0, x1, y1) whose corners GetWorldCorners
    // puts through the transform, for a caller that transforms them itself:
    // false (rect unchanged) when the widget's class replaces GetWorldCorners.
    bool GetPlainLocalRectangle(Vector4& rect);

    // ---- Engine messages ----
    void OnApplicationPause(bool paused);
    void OnDestroy();

    // ---- Virtual methods (this class's bodies) ----
    float get_alpha() { return color.a; }
    void set_alpha(float value);
    float ComputeEffectiveAlpha(int32_t frame);
    Points* GetLocalCorners();
    Points* GetWorldCorners();
    void Invalidate(bool includeChildren);
    Points* GetSidePoints(Transform* relativeTo);
    void OnDisable();
    void Initialize();
    void ApplyAnchors();
    void PlaceRect(float x, float y, float w, float h);
    void OnParentChanged();
    void AfterStart() { AttachToPanel(); }
    void PerFrame();
    Vector3 GetLocalSize();
    // (x0, y0, x1, y1) narrowed by drawRegion.
    Vector4 GetDrawingRect();
    Material* get_material() { return nullptr; }
    void set_material(Material* value);
    Texture* get_mainTexture();
    void set_mainTexture(Texture* value);
    Shader* get_shader();
    void set_shader(Shader* value);
    void MarkChanged();
    void Awake();
    void AdoptLegacyScale();
    void SnapToPixels();
    int32_t get_minWidth() { return 2; }
    int32_t get_minHeight() { return 2; }
    Vector4 get_border() { return Vector4(); }
    void set_border(Vector4) {}
    void FillGeometry(BufferList<Vector3>*, BufferList<Vector2>*, BufferList<OrvaneEngine::Color32>*) {}

    // ---- Dispatch to the widget's class ----
    static Vector3 CallGetLocalSize(PelkWidget* w);
    static Vector4 CallGetDrawingRect(PelkWidget* w);
    static Material* CallGetMaterial(PelkWidget* w);
    static void CallSetMaterial(PelkWidget* w, Material* value);
    static Texture* CallGetMainTexture(PelkWidget* w);
    static void CallSetMainTexture(PelkWidget* w, Texture* value);
    static Shader* CallGetShader(PelkWidget* w);
    // Whether the widget's class takes its main texture (its shader) from its
    // material as this class does, not overriding the getter: then two such
    // widgets of one material have the same texture (shader).
    static bool TakesTextureFromMaterial(PelkWidget* w) { return w->Traits().textureFromMaterial; }
    static bool TakesShaderFromMaterial(PelkWidget* w) { return w->Traits().shaderFromMaterial; }
    static void CallSetShader(PelkWidget* w, Shader* value);
    static void CallMarkChanged(PelkWidget* w);
    static void CallAwake(PelkWidget* w);
    static void CallAdoptLegacyScale(PelkWidget* w);
    static void CallSnapToPixels(PelkWidget* w);
    static int32_t CallGetMinWidth(PelkWidget* w);
    static int32_t CallGetMinHeight(PelkWidget* w);
    static Vector4 CallGetBorder(PelkWidget* w);
    static void CallSetBorder(PelkWidget* w, Vector4 value);
    static void CallFillGeometry(PelkWidget* w, BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                                 BufferList<OrvaneEngine::Color32>* colors);

private:
    // What the widget's class uses for the operations the panel asks every
    // frame, found on the first ask (a widget's class never changes).
    struct ClassTraits {
        ScriptClass* klass = nullptr;
        bool textureFromMaterial = true;
        bool shaderFromMaterial = true;
        // ComputeEffectiveAlpha is this class's body.
        bool ownAlphaBody = false;
        // So is GetWorldCorners.
        bool ownWorldCorners = false;
        // The typed bodies of get_material and get_shader the class
        // registered, called without a slot look-up; null when it registered
        // none.
        Material* (*materialBody)(ScriptObject*) = nullptr;
        Shader* (*shaderBody)(ScriptObject*) = nullptr;
    };
    // Which body the parent rect's class uses for ComputeEffectiveAlpha.
    enum class AlphaBody : uint8_t { Unknown, Widget, Panel, Other };

    ClassTraits traits;
    ScriptClass* parentAlphaClass = nullptr;
    AlphaBody parentAlphaBody = AlphaBody::Unknown;

    const ClassTraits& Traits() { return traits.klass == GetClass() ? traits : ResolveTraits(); }
    const ClassTraits& ResolveTraits();
    // The bodies of ComputeInheritedAlpha, ComputeEffectiveAlpha and
    // RebuildGeometry; a parent rect equal to `present` is known present.
    float InheritedAlpha(int32_t frame, PelkRect* present);
    float EffectiveAlphaOnce(int32_t frame, PelkRect* present);
    bool RebuildGeometryWith(int32_t frame, PelkRect* present);
    float EffectiveAlphaOf(PelkRect* parent, int32_t frame);
    // The rectangle's corners (x0, y0, x1, y1) in local space.
    Vector4 LocalRectangle();
    void RefreshPanelMatrix(int32_t frame);
    void TransformGeometry(int32_t frame);
    // The move test on the widget's transform t, within its present panel.
    bool TestMove(Transform* t, int32_t frame);
    [[noreturn]] void RaiseNotImplemented();
};

}  // namespace Pelk
