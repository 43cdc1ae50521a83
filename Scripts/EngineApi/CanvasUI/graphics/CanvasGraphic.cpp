/*
 * Turns changes to a canvas element into queued rebuilds and carries those rebuilds out. The
 * marking methods raise a flag and register the graphic; Rebuild later reads the flags, fills a
 * pooled vertex list and passes vertices, material and texture to the canvas renderer. The enable,
 * disable and parent notifications keep the graphic listed under its current canvas. Many public
 * methods first look in the subclass's operation table and run the base body only when the entry
 * is null. Hit tests and colour fades work apart from the dirty flags.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasGroup.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphicRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

namespace OrvaneEngine::CanvasUI {

namespace {

using ComponentList = System::Collections::Generic::List<Component*>;

// Counts vertices, not quads: at four vertices a quad, 300 leaves room for 75 quads before the
// list has to grow.
constexpr int32_t kPooledVertexCapacity = 300;

// Gives the list room for kPooledVertexCapacity vertices, keeping its content.
void RaiseVertexCapacity(CanvasGraphic::VertexList* vertices)
{
    // A null array means a list that has never held anything; its count is 0, so the copy below
    // does nothing.
    if (vertices->_items != nullptr && vertices->_items->Count() >= kPooledVertexCapacity)
        return;
    // Only the array is replaced, the count stays. A list with 4 vertices in 8 slots ends with 300
    // slots and the same 4 vertices; the copy always fits, as a larger array has already returned
    // above.
    auto* room = Array<UIVertex>::New(kPooledVertexCapacity);
    for (int32_t i = 0; i < vertices->get_Count(); ++i)
        (*room)[static_cast<uintptr_t>(i)] = (*vertices)[i];
    vertices->_items = room;
}

// Exact comparison without tolerance, so even the smallest change counts. A NaN channel never
// equals itself and makes the colours differ.
bool SameChannels(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void ClearVertices(CanvasGraphic::VertexList* vertices) { vertices->Clear(); }

// Whether the component's script class implements the interface I.
template <class I>
bool Implements(Component* component)
{
    // A null entry answers false, which lets callers pass list entries unchecked.
    return component != nullptr && component->GetClass()->IsSubclassOf(ScriptClassOf<I*>());
}

// Every component of the object that implements I, in component order.
template <class I, class Visit>
void ForEachImplementing(Component* owner, Visit visit)
{
    // The list is borrowed for the whole walk and returned after the last visit, so a visitor that
    // takes a list from the pool meanwhile is not handed this one.
    ComponentList* components = PooledLists<Component*>::Take();
    owner->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Implements<I>((*components)[i]))
            visit(reinterpret_cast<I*>((*components)[i]));
    PooledLists<Component*>::Return(components);
}

void InvokeWhenSet(EventAction<>* handlers)
{
    // A null field means that no handler is registered.
    if (handlers != nullptr)
        handlers->Invoke();
}

EventAction<>* Combined(EventAction<>* handlers, EventAction<>* handler)
{
    // The caller must store the result back in its handler field, as the Register methods do;
    // otherwise the new handler is dropped.
    return static_cast<EventAction<>*>(ScriptDelegate::Combine(handlers, handler));
}

EventAction<>* Removed(EventAction<>* handlers, EventAction<>* handler)
{
    return static_cast<EventAction<>*>(ScriptDelegate::Remove(handlers, handler));
}

// The filter's answer; a canvas group answers with its blocks-raycasts flag.
bool FilterAccepts(Component* filter, Vector2 screenPoint, Camera* eventCamera)
{
    // Groups are tried first and called through their own method. Anything else must implement
    // IRaycastLocationFilter, because the cast below is unchecked; BaseHitTest skips other
    // components before it calls here.
    if (auto* group = ScriptCasts::TestCast<CanvasGroup>(filter))
        return group->IsRaycastTarget(screenPoint, eventCamera);
    return reinterpret_cast<IRaycastLocationFilter*>(filter)->AcceptsScreenPoint(screenPoint, eventCamera);
}

}  // namespace

// Every entry is null, so a graphic built with this table runs the base bodies throughout.
const CanvasGraphic::Operations CanvasGraphic::kBaseOperations = {};
Material* CanvasGraphic::s_DefaultGraphicMaterial = nullptr;
Texture2D* CanvasGraphic::s_WhiteTexture = nullptr;
RecyclePool<CanvasGraphic::VertexList>* CanvasGraphic::s_VertexListPool = nullptr;

// The rebuildable is the second base of CanvasGraphic, so static_cast is needed to get from it
// back to the start of the graphic. Rebuild then dispatches through the operation table, which
// means a subclass's override is reached from here too.
const ICanvasRebuildable::Operations CanvasGraphic::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<CanvasGraphic*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<CanvasGraphic*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<CanvasGraphic*>(self)->IsDestroyed(); }};

// Only the address of the table is kept, so the table must outlive the graphic; a static constant
// such as kBaseOperations does.
CanvasGraphic::CanvasGraphic(const Operations& operations)
    : ICanvasRebuildable(kRebuildOperations, this), m_Operations(&operations)
{
    color = Color::get_opaqueWhite();
    colorTweenRunner.Init(this);
}

RecyclePool<CanvasGraphic::VertexList>* CanvasGraphic::VertexListPool()
{
    // The two actions are attached once, at creation. Each user therefore takes an empty list with
    // room in it and must return it to have it cleared.
    if (s_VertexListPool == nullptr)
        s_VertexListPool = RecyclePool<VertexList>::New(RecyclePool<VertexList>::Action::New(&RaiseVertexCapacity),
                                                        RecyclePool<VertexList>::Action::New(&ClearVertices));
    return s_VertexListPool;
}

// ---- Properties ----

void CanvasGraphic::set_color(Color value)
{
    // Leaving early saves a vertex rebuild when a caller sets the same colour repeatedly.
    if (SameChannels(color, value))
        return;
    color = value;
    MarkVerticesDirty();
}

// Uses the renderer unchecked and so relies on the RequireComponent entry in the class
// registration.
int32_t CanvasGraphic::get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }

RectTransform* CanvasGraphic::get_rectTransform()
{
    // A plain pointer test: once found, the rect transform is kept. The renderer and canvas
    // getters below use the engine's object test instead and search again when the cached object
    // is gone.
    if (cachedRectTransform == nullptr)
        cachedRectTransform = GetComponent<RectTransform>();
    return cachedRectTransform;
}

CanvasRenderer* CanvasGraphic::get_canvasRenderer()
{
    if (!Object::op_Implicit(cachedCanvasRenderer))
        cachedCanvasRenderer = GetComponent<CanvasRenderer>();
    return cachedCanvasRenderer;
}

Canvas* CanvasGraphic::get_canvas()
{
    // The result can still be null when there is no canvas above, which is why the geometry
    // methods test it before use.
    if (!Object::op_Implicit(cachedCanvas))
        FindCanvas();
    return cachedCanvas;
}

Material* CanvasGraphic::get_defaultMaterial()
{
    if (m_Operations->defaultMaterial != nullptr)
        return m_Operations->defaultMaterial(this);
    if (!Object::op_Implicit(s_DefaultGraphicMaterial))
        s_DefaultGraphicMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultGraphicMaterial;
}

Material* CanvasGraphic::BaseMaterial(CanvasGraphic* self)
{
    // Engine equality treats a destroyed material as null, so the graphic falls back to the
    // default. That fallback goes through get_defaultMaterial, so a subclass's own default is
    // respected even from this base body.
    return Object::op_Inequality(self->assignedMaterial, nullptr) ? self->assignedMaterial
                                                                  : self->get_defaultMaterial();
}

Material* CanvasGraphic::get_material()
{
    return m_Operations->material != nullptr ? m_Operations->material(this) : BaseMaterial(this);
}

void CanvasGraphic::set_material(Material* value)
{
    if (m_Operations->setMaterial != nullptr)
        return m_Operations->setMaterial(this, value);
    // Assigning the material already in place queues no rebuild.
    if (Object::op_Equality(assignedMaterial, value))
        return;
    assignedMaterial = value;
    MarkMaterialDirty();
}

Material* CanvasGraphic::get_renderMaterial()
{
    if (m_Operations->renderMaterial != nullptr)
        return m_Operations->renderMaterial(this);
    // Each modifier receives the previous one's result: with modifiers A and then B, the renderer
    // gets B(A(material)). Without modifiers it is the plain material.
    Material* result = get_material();
    ForEachImplementing<IRenderMaterialModifier>(
        this, [&](IRenderMaterialModifier* modifier) { result = modifier->ModifyMaterial(result); });
    return result;
}

Texture* CanvasGraphic::get_mainTexture()
{
    if (m_Operations->mainTexture != nullptr)
        return m_Operations->mainTexture(this);
    // Fetched in OnEnable and not here, so it is null until a first graphic has been enabled.
    return s_WhiteTexture;
}

// ---- Dirty marking ----

void CanvasGraphic::MarkAllDirty()
{
    if (m_Operations->markAllDirty != nullptr)
        return m_Operations->markAllDirty(this);
    // Each call dispatches on its own, so a subclass that overrides just one kind of marking is
    // still respected here.
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void CanvasGraphic::MarkLayoutDirty()
{
    if (m_Operations->markLayoutDirty != nullptr)
        return m_Operations->markLayoutDirty(this);
    // A mark on a disabled graphic is dropped, not remembered; OnEnable makes up for it by marking
    // everything dirty.
    if (!IsEnabledInHierarchy())
        return;
    LayoutRebuildRequest::RequestLayout(get_rectTransform());
    InvokeWhenSet(onLayoutDirty);
}

void CanvasGraphic::MarkVerticesDirty()
{
    if (m_Operations->markVerticesDirty != nullptr)
        return m_Operations->markVerticesDirty(this);
    if (!IsEnabledInHierarchy())
        return;
    // Registering alone rebuilds nothing: Rebuild looks at this flag to decide what to do.
    // Handlers run last, when the graphic is already flagged and queued.
    verticesDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
    InvokeWhenSet(onVerticesDirty);
}

void CanvasGraphic::MarkMaterialDirty()
{
    if (m_Operations->markMaterialDirty != nullptr)
        return m_Operations->markMaterialDirty(this);
    BaseMarkMaterialDirty(this);
}

// Kept apart from the dispatching method so that a subclass's table entry can call it; calling
// MarkMaterialDirty from that entry would lead straight back to the entry.
void CanvasGraphic::BaseMarkMaterialDirty(CanvasGraphic* self)
{
    if (!self->IsEnabledInHierarchy())
        return;
    self->materialDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(self);
    InvokeWhenSet(self->onMaterialDirty);
}

void CanvasGraphic::RegisterLayoutDirtyHandler(EventAction<>* handler) { onLayoutDirty = Combined(onLayoutDirty, handler); }
void CanvasGraphic::UnregisterLayoutDirtyHandler(EventAction<>* handler) { onLayoutDirty = Removed(onLayoutDirty, handler); }
void CanvasGraphic::RegisterVerticesDirtyHandler(EventAction<>* handler)
{
    onVerticesDirty = Combined(onVerticesDirty, handler);
}
void CanvasGraphic::UnregisterVerticesDirtyHandler(EventAction<>* handler)
{
    onVerticesDirty = Removed(onVerticesDirty, handler);
}
void CanvasGraphic::RegisterMaterialDirtyHandler(EventAction<>* handler)
{
    onMaterialDirty = Combined(onMaterialDirty, handler);
}
void CanvasGraphic::UnregisterMaterialDirtyHandler(EventAction<>* handler)
{
    onMaterialDirty = Removed(onMaterialDirty, handler);
}

// ---- Rebuilding ----

void CanvasGraphic::Rebuild(CanvasRebuildStage stage)
{
    if (m_Operations->rebuild != nullptr)
        return m_Operations->rebuild(this, stage);
    // The flags stay raised through the other stages and are used up only in this one.
    if (stage != CanvasRebuildStage::BeforeRender)
        return;
    // The flag is lowered after the work, so a mark raised while RebuildVertices runs is cleared
    // together with the one that led here.
    if (verticesDirty)
    {
        RebuildVertices();
        verticesDirty = false;
    }
    if (materialDirty)
    {
        ApplyMaterial();
        materialDirty = false;
    }
}

Transform* CanvasGraphic::GetTransform() { return get_transform(); }

// The qualifier is needed: without it the method would call itself.
bool CanvasGraphic::IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

void CanvasGraphic::RebuildVertices()
{
    if (m_Operations->rebuildVertices != nullptr)
        return m_Operations->rebuildVertices(this);
    BaseRebuildVertices(this);
}

void CanvasGraphic::BaseRebuildVertices(CanvasGraphic* self)
{
    RecyclePool<VertexList>* pool = VertexListPool();
    VertexList* vertices = pool->Take();
    RectTransform* rect = self->get_rectTransform();
    if (Object::op_Implicit(rect))
    {
        // A negative size, such as a width of -10, skips filling, while a size of zero still
        // fills. When it is skipped the modifiers and SetVertices run all the same, so the
        // renderer gets a new list in place of its former vertices.
        const Rect area = rect->get_rect();
        if (area.width >= 0.0f && area.height >= 0.0f)
            self->FillVertices(vertices);
    }
    ForEachImplementing<IVertexListModifier>(self,
                                             [&](IVertexListModifier* modifier) { modifier->ModifyVertices(vertices); });
    // Must come before the return to the pool, since returning clears the list.
    self->get_canvasRenderer()->SetVertices(vertices);
    pool->Return(vertices);
}

void CanvasGraphic::ApplyMaterial()
{
    if (m_Operations->applyMaterial != nullptr)
        return m_Operations->applyMaterial(this);
    // Rebuild lowers materialDirty even when this leaves early; the next OnEnable raises it again.
    if (!IsEnabledInHierarchy())
        return;
    get_canvasRenderer()->SetMaterial(get_renderMaterial(), get_mainTexture());
}

void CanvasGraphic::FillVertices(VertexList* vertices)
{
    if (m_Operations->fillVertices != nullptr)
        return m_Operations->fillVertices(this, vertices);
    BaseFillVertices(this, vertices);
}

void CanvasGraphic::BaseFillVertices(CanvasGraphic* self, VertexList* vertices)
{
    const Rect r = self->GetPixelSnappedRect();
    const float xMin = r.x;
    const float yMin = r.y;
    const float xMax = r.x + r.width;
    const float yMax = r.y + r.height;
    // Starts from a copy of the default vertex, so whatever is not set below keeps its default.
    // The colour is converted once and shared by all four corners.
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = Color32::op_Implicit(self->color);
    // Clockwise from the lower left, with the texture stretched once over the rect. A rect at
    // (-50, -20) sized 100 by 40 gives (-50, -20), (-50, 20), (50, 20) and (50, -20).
    const struct {
        float x, y, u, v;
    } corners[] = {{xMin, yMin, 0, 0}, {xMin, yMax, 0, 1}, {xMax, yMax, 1, 1}, {xMax, yMin, 1, 0}};
    for (const auto& corner : corners)
    {
        vertex.position = Vector3(corner.x, corner.y, 0.0f);
        vertex.uv0 = Vector2(corner.u, corner.v);
        vertices->Add(vertex);
    }
}

void CanvasGraphic::SizeToContent()
{
    // There is no base body: without a table entry the call does nothing.
    if (m_Operations->sizeToContent != nullptr)
        m_Operations->sizeToContent(this);
}

// ---- Geometry ----

Rect CanvasGraphic::GetPixelSnappedRect()
{
    Canvas* drawnOn = get_canvas();
    // Snapping applies only under a live canvas with pixel-perfect drawing on; otherwise the rect
    // is returned unrounded.
    if (Object::op_Implicit(drawnOn) && drawnOn->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform(), drawnOn);
    return get_rectTransform()->get_rect();
}

Vector2 CanvasGraphic::SnapPointToPixel(Vector2 point)
{
    Canvas* drawnOn = get_canvas();
    if (Object::op_Implicit(drawnOn) && drawnOn->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), drawnOn);
    return point;
}

// ---- Hit test ----

bool CanvasGraphic::HitTest(Vector2 screenPoint, Camera* eventCamera)
{
    if (m_Operations->hitTest != nullptr)
        return m_Operations->hitTest(this, screenPoint, eventCamera);
    return BaseHitTest(this, screenPoint, eventCamera);
}

// Walks from this object up to the root and stops at the first refusal. With no filter on the way
// the point is accepted.
bool CanvasGraphic::BaseHitTest(CanvasGraphic* self, Vector2 screenPoint, Camera* eventCamera)
{
    ComponentList* components = PooledLists<Component*>::Take();
    bool ignoreParentGroups = false;
    bool accepted = true;
    for (Transform* t = self->get_transform(); accepted && Object::op_Implicit(t); t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; accepted && i < components->get_Count(); ++i)
        {
            Component* component = (*components)[i];
            auto* group = ScriptCasts::TestCast<CanvasGroup>(component);
            if (group == nullptr && !Implements<IRaycastLocationFilter>(component))
                continue;
            if (group != nullptr)
            {
                // Once a group has set the flag, later groups are skipped before they could reset
                // it, but filters that are not groups are still asked. The group that sets it is
                // itself asked below: with it set on a panel's group, a group on the panel's
                // parent has no say, while another filter there can still refuse.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            accepted = FilterAccepts(component, screenPoint, eventCamera);
        }
    }
    // Both loops end through their conditions and not by returning, so the list gets back to the
    // pool after a refusal too.
    PooledLists<Component*>::Return(components);
    return accepted;
}

// ---- Colour fades ----

void CanvasGraphic::FadeColorTo(Color target, float duration, bool useUnscaledTime, bool useAlpha)
{
    FadeColorTo(target, duration, useUnscaledTime, useAlpha, true);
}

void CanvasGraphic::FadeColorTo(Color target, float duration, bool useUnscaledTime, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    // With neither RGB nor alpha chosen there is nothing to fade; this also lets the channel
    // choice below treat its last case as RGB only.
    if (!Object::op_Implicit(renderer) || (!useRGB && !useAlpha))
        return;
    // Compares all four channels, even for a fade of alpha alone.
    if (SameChannels(renderer->GetColor(), target))
        return;
    ColorTweenParams tween{};
    tween.duration = duration;
    // Starts from the colour the renderer has now, so a fade begun in the middle of another
    // continues from the current shade without a jump.
    tween.startColor = renderer->GetColor();
    tween.endColor = target;
    // Looked up once and shared by all graphics; the handler created below binds it to this
    // graphic's renderer.
    static ScriptMethod* setColor = ScriptClassOf<CanvasRenderer*>()->FindMethod("SetColor", 1, 0);
    tween.AddChangeHandler(EventAction<Color>::New(renderer, setColor));
    tween.useUnscaledTime = useUnscaledTime;
    // Both flags give All, alpha alone gives AlphaOnly, and what remains is RGB alone.
    tween.channels = useRGB && useAlpha ? ColorTweenChannels::All
                     : useAlpha         ? ColorTweenChannels::AlphaOnly
                                        : ColorTweenChannels::ColorOnly;
    colorTweenRunner.PlayTween(tween);
}

void CanvasGraphic::FadeAlphaTo(float alpha, float duration, bool useUnscaledTime)
{
    // The black is only a filler, because useRGB is false and the tween is limited to alpha.
    Color target = Color::get_opaqueBlack();
    target.a = alpha;
    FadeColorTo(target, duration, useUnscaledTime, true, false);
}

// ---- Notifications ----

void CanvasGraphic::OnEnable()
{
    CanvasBehaviour::OnEnable();
    // The canvas must be known before the graphic is listed under it, and the white texture
    // fetched before the marks below queue a rebuild that may use it.
    FindCanvas();
    CanvasGraphicRegistry::AddGraphicToCanvas(get_canvas(), this);
    if (!Object::op_Implicit(s_WhiteTexture))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    MarkAllDirty();
    NotifySiblingsOfToggle();
}

void CanvasGraphic::OnDisable()
{
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(get_canvas(), this);
    CanvasRebuildRegistry::UnregisterForRebuild(this);
    // The renderer is tested because it may already be gone; clearing it removes what the graphic
    // last drew.
    CanvasRenderer* renderer = get_canvasRenderer();
    if (Object::op_Implicit(renderer))
        renderer->Clear();
    // Asks for the layout directly, because MarkLayoutDirty does nothing for a graphic that is not
    // enabled. The layout handlers are therefore not called here.
    LayoutRebuildRequest::RequestLayout(get_rectTransform());
    NotifySiblingsOfToggle();
    CanvasBehaviour::OnDisable();
}

void CanvasGraphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkVerticesDirty();
    // A size set by the layout pass itself needs new vertices but no further layout request; a
    // size changed at any other time needs both.
    if (!CanvasRebuildRegistry::InLayoutRebuild())
        MarkLayoutDirty();
}

void CanvasGraphic::OnBeforeTransformParentChanged()
{
    // The cached canvas is still the old one at this point, so the graphic is taken off the list
    // it is actually on.
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(get_canvas(), this);
    LayoutRebuildRequest::RequestLayout(get_rectTransform());
}

void CanvasGraphic::OnTransformParentChanged()
{
    // A disabled graphic is not listed under the new canvas here; OnEnable looks the canvas up and
    // lists it.
    if (!IsEnabledInHierarchy())
        return;
    FindCanvas();
    CanvasGraphicRegistry::AddGraphicToCanvas(get_canvas(), this);
    MarkAllDirty();
}

// The notification does not say which property was animated, so everything is marked.
void CanvasGraphic::OnDidApplyAnimationProperties() { MarkAllDirty(); }

void CanvasGraphic::OnCanvasHierarchyChanged()
{
    if (!IsEnabledInHierarchy())
        return;
    // Kept because FindCanvas overwrites the cached pointer, and the old canvas is needed to
    // remove the graphic from its list. If the canvas is the same, the registry is left alone.
    Canvas* former = cachedCanvas;
    FindCanvas();
    if (Object::op_Inequality(former, cachedCanvas))
    {
        CanvasGraphicRegistry::RemoveGraphicFromCanvas(former, this);
        CanvasGraphicRegistry::AddGraphicToCanvas(get_canvas(), this);
    }
}

void CanvasGraphic::FindCanvas()
{
    // The search can list several nested canvases; only the first is kept.
    auto* canvases = PooledLists<Canvas*>::Take();
    GetComponentsInAncestors<Canvas>(canvases);
    if (canvases->get_Count() > 0)
        cachedCanvas = (*canvases)[0];
    PooledLists<Canvas*>::Return(canvases);
}

void CanvasGraphic::NotifySiblingsOfToggle()
{
    // The walk covers this object's own components, so the graphic is notified as well if it
    // implements the listener.
    ForEachImplementing<ISiblingGraphicListener>(
        this, [](ISiblingGraphicListener* listener) { listener->OnSiblingGraphicToggled(); });
}

}  // namespace OrvaneEngine::CanvasUI

// The two RequireComponent entries keep a rect transform and a canvas renderer beside the graphic,
// which the methods above count on. The "m_Mat" entry lets data saved under that name load into
// assignedMaterial.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::CanvasGraphic, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::CanvasRenderer*>()),
                    FIELD(assignedMaterial, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Mat")),
                    FIELD(color), PRIVATE_FIELD(cachedRectTransform), PRIVATE_FIELD(cachedCanvasRenderer),
                    PRIVATE_FIELD(cachedCanvas), PRIVATE_FIELD(verticesDirty), PRIVATE_FIELD(materialDirty),
                    PRIVATE_FIELD(onLayoutDirty), PRIVATE_FIELD(onVerticesDirty), PRIVATE_FIELD(onMaterialDirty),
                    STATIC_FIELD(s_DefaultGraphicMaterial),
                    STATIC_FIELD(s_WhiteTexture), STATIC_FIELD(s_VertexListPool), METHOD(get_color), METHOD(set_color), METHOD(get_depth),
                    METHOD(get_rectTransform), METHOD(get_canvasRenderer), METHOD(get_canvas),
                    METHOD(get_material), METHOD(set_material), METHOD(MarkAllDirty),
                    METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnRectTransformDimensionsChange),
                    METHOD(OnBeforeTransformParentChanged), METHOD(OnTransformParentChanged),
                    METHOD(OnDidApplyAnimationProperties), METHOD(OnCanvasHierarchyChanged));
