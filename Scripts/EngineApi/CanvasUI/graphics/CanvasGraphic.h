#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/RecyclePool.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ColorTween.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/CanvasUI/graphics/TweenCoroutineRunner.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class RectTransform;
class Texture;
class Texture2D;
class Transform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The base of every element that draws on a canvas. A graphic never draws
// directly: a change marks its vertices, material or layout dirty and queues
// it in the canvas rebuild registry; at the registry's BeforeRender stage it
// fills a vertex list and hands it, with its material, to the canvas
// renderer on its game object. While enabled it is listed under its canvas
// in the graphic registry, which the graphic raycaster walks.
//
// Script classes carry no C++ virtual table: a subclass hands its base the
// table of its own operations (a null entry keeps the base's body), and the
// public members below dispatch through it.
class CanvasGraphic : public CanvasBehaviour, public ICanvasRebuildable {
public:
    using VertexList = System::Collections::Generic::List<UIVertex>;

    // The overridable operations in slot order.
    struct Operations {
        void (*markAllDirty)(CanvasGraphic* self) = nullptr;
        void (*markLayoutDirty)(CanvasGraphic* self) = nullptr;
        void (*markVerticesDirty)(CanvasGraphic* self) = nullptr;
        void (*markMaterialDirty)(CanvasGraphic* self) = nullptr;
        Material* (*defaultMaterial)(CanvasGraphic* self) = nullptr;
        Material* (*material)(CanvasGraphic* self) = nullptr;
        Material* (*renderMaterial)(CanvasGraphic* self) = nullptr;
        Texture* (*mainTexture)(CanvasGraphic* self) = nullptr;
        void (*rebuildVertices)(CanvasGraphic* self) = nullptr;
        void (*applyMaterial)(CanvasGraphic* self) = nullptr;
        void (*fillVertices)(CanvasGraphic* self, VertexList* vertices) = nullptr;
        bool (*hitTest)(CanvasGraphic* self, Vector2 screenPoint, Camera* eventCamera) = nullptr;
        void (*setMaterial)(CanvasGraphic* self, Material* value) = nullptr;
        void (*rebuild)(CanvasGraphic* self, CanvasRebuildStage stage) = nullptr;
        void (*sizeToContent)(CanvasGraphic* self) = nullptr;
    };

    CanvasGraphic() : CanvasGraphic(kBaseOperations) {}

    // Setting the same four channels again changes nothing; otherwise the
    // vertices are marked dirty.
    Color get_color() const { return color; }
    void set_color(Color value);
    // The renderer's absolute depth; -1 until the canvas has drawn it.
    int32_t get_depth();
    RectTransform* get_rectTransform();
    CanvasRenderer* get_canvasRenderer();
    // The canvas above; looked for again when the cached one is gone.
    Canvas* get_canvas();

    Material* get_defaultMaterial();
    // The assigned material when set, else the default one.
    Material* get_material();
    void set_material(Material* value);
    // The material passed through every IRenderMaterialModifier of the game
    // object, in component order.
    Material* get_renderMaterial();
    Texture* get_mainTexture();

    void MarkAllDirty();
    // Each does nothing unless the graphic is enabled in its hierarchy.
    void MarkLayoutDirty();
    void MarkVerticesDirty();
    void MarkMaterialDirty();
    void RegisterLayoutDirtyHandler(EventAction<>* handler);
    void UnregisterLayoutDirtyHandler(EventAction<>* handler);
    void RegisterVerticesDirtyHandler(EventAction<>* handler);
    void UnregisterVerticesDirtyHandler(EventAction<>* handler);
    void RegisterMaterialDirtyHandler(EventAction<>* handler);
    void UnregisterMaterialDirtyHandler(EventAction<>* handler);

    // The rebuildable's face: only the BeforeRender stage rebuilds, vertices
    // first and then the material, each clearing its own flag.
    void Rebuild(CanvasRebuildStage stage);
    Transform* GetTransform();
    bool IsDestroyed();

    // Fills a pooled vertex list (empty for a negative rect), lets every
    // IVertexListModifier edit it in component order and sends it to the
    // renderer.
    void RebuildVertices();
    void ApplyMaterial();
    // Appends this graphic's vertices: the base draws one quad over the rect.
    void FillVertices(VertexList* vertices);
    void SizeToContent();

    Rect GetPixelSnappedRect();
    Vector2 SnapPointToPixel(Vector2 point);

    // Every IRaycastLocationFilter of this object and its ancestors must
    // accept the point; canvas groups above the first one that ignores its
    // parent groups are not asked.
    bool HitTest(Vector2 screenPoint, Camera* eventCamera);

    // Fades the canvas renderer's colour (not `color`) to the target.
    void FadeColorTo(Color target, float duration, bool useUnscaledTime, bool useAlpha);
    void FadeColorTo(Color target, float duration, bool useUnscaledTime, bool useAlpha, bool useRGB);
    void FadeAlphaTo(float alpha, float duration, bool useUnscaledTime);

    // Notifications.
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnBeforeTransformParentChanged();
    void OnTransformParentChanged();
    void OnDidApplyAnimationProperties();
    void OnCanvasHierarchyChanged();

    // The shared pool of vertex lists: raised to 300 on take, cleared on return.
    static RecyclePool<VertexList>* VertexListPool();

    // Persisted.
    Material* assignedMaterial = nullptr;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    explicit CanvasGraphic(const Operations& operations);

    // The base bodies, for a subclass's table to call.
    static void BaseFillVertices(CanvasGraphic* self, VertexList* vertices);
    static bool BaseHitTest(CanvasGraphic* self, Vector2 screenPoint, Camera* eventCamera);
    static void BaseRebuildVertices(CanvasGraphic* self);
    static Material* BaseMaterial(CanvasGraphic* self);
    static void BaseMarkMaterialDirty(CanvasGraphic* self);

    void FindCanvas();
    void NotifySiblingsOfToggle();

    RectTransform* cachedRectTransform = nullptr;
    CanvasRenderer* cachedCanvasRenderer = nullptr;
    Canvas* cachedCanvas = nullptr;
    bool verticesDirty = false;
    bool materialDirty = false;
    EventAction<>* onLayoutDirty = nullptr;
    EventAction<>* onVerticesDirty = nullptr;
    EventAction<>* onMaterialDirty = nullptr;
    // Runs this graphic's colour fades, with the graphic as host.
    TweenCoroutineRunner<ColorTweenParams> colorTweenRunner;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kBaseOperations;
    static const ICanvasRebuildable::Operations kRebuildOperations;
    const Operations* m_Operations;

    // Shared by all graphics: fetched on first use and again once gone.
    static Material* s_DefaultGraphicMaterial;
    static Texture2D* s_WhiteTexture;
    static RecyclePool<VertexList>* s_VertexListPool;
};

}  // namespace OrvaneEngine::CanvasUI
