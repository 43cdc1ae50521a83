// The script-callable functions behind the script-side canvas classes: rect
// transforms and their utilities, canvas groups, canvases and canvas renderers.
// Each section lists its rows once, at namespace scope.
#include <algorithm>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/canvas/RectTransformUtility.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/Texture.h"

// ---- Rect transforms and rect transform utilities ----

template <>
struct ScriptBindingClassID<RectTransform> {
    // Ties the C++ type to its class id for the templated wrapper lookups. C++ wants an explicit
    // specialization declared before the first use that would instantiate the template, so this
    // has to stay above SelfRectTransform.
    static constexpr ClassID value = ClassIDs::RectTransform;
};

namespace rect_transform_bindings {

// The result of the checked lookup is dereferenced with no null test, so this relies on the lookup
// to raise, not return null, when the wrapper has no usable object. The reference is borrowed for
// the length of one call; the wrapper does not hand over ownership.
RectTransform& SelfRectTransform(ScriptObject* self) { return *ScriptWrapperToObjectChecked<RectTransform>(self); }

// Rects and vectors cross the script boundary by pointer: a getter fills storage that the caller
// owns. The lookup runs before the store, so if it raises, *value keeps its old contents.
void RectTransform_INTERNAL_get_rect(ScriptObject* self, Rectf* value) { *value = SelfRectTransform(self).GetRect(); }
void RectTransform_INTERNAL_get_anchorMin(ScriptObject* self, Vector2f* value) { *value = SelfRectTransform(self).GetAnchorMin(); }
// The setters read the new value through the caller's pointer and pass it on unaltered. No range
// check happens at this level, so an anchor outside 0 to 1 goes to SetAnchorMin as it is.
void RectTransform_INTERNAL_set_anchorMin(ScriptObject* self, const Vector2f* value) { SelfRectTransform(self).SetAnchorMin(*value); }
void RectTransform_INTERNAL_get_anchorMax(ScriptObject* self, Vector2f* value) { *value = SelfRectTransform(self).GetAnchorMax(); }
void RectTransform_INTERNAL_set_anchorMax(ScriptObject* self, const Vector2f* value) { SelfRectTransform(self).SetAnchorMax(*value); }
void RectTransform_INTERNAL_get_anchoredPosition(ScriptObject* self, Vector2f* value) { *value = SelfRectTransform(self).GetAnchoredPosition(); }
void RectTransform_INTERNAL_set_anchoredPosition(ScriptObject* self, const Vector2f* value) { SelfRectTransform(self).SetAnchoredPosition(*value); }
void RectTransform_INTERNAL_get_sizeDelta(ScriptObject* self, Vector2f* value) { *value = SelfRectTransform(self).GetSizeDelta(); }
void RectTransform_INTERNAL_set_sizeDelta(ScriptObject* self, const Vector2f* value) { SelfRectTransform(self).SetSizeDelta(*value); }
void RectTransform_INTERNAL_get_pivot(ScriptObject* self, Vector2f* value) { *value = SelfRectTransform(self).GetPivot(); }
void RectTransform_INTERNAL_set_pivot(ScriptObject* self, const Vector2f* value) { SelfRectTransform(self).SetPivot(*value); }

// The utilities take null, destroyed or other-class arguments as null (a
// wrapper's cached object comes back unchecked, hence the class test).
Object* ObjectOfClass(ScriptObject* wrapper, ClassID classID)
{
    // The null test has to come first because GetClassID is called through the pointer. As an
    // example, a Camera wrapper passed where a canvas is expected does yield an object, but Camera
    // does not derive from Canvas, so the result is null instead of a pointer that would be cast
    // to the wrong type.
    Object* object = ScriptWrapperToObject(wrapper, classID);
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID) ? object : nullptr;
}
// In each of these helpers the class id and the cast target must name the same class. The
// static_cast checks nothing itself and is valid because ObjectOfClass has already tested the
// object against that id. Subclasses pass the test too.
RectTransform* AsRectTransform(ScriptObject* o) { return static_cast<RectTransform*>(ObjectOfClass(o, ClassIDs::RectTransform)); }
Transform* AsTransform(ScriptObject* o) { return static_cast<Transform*>(ObjectOfClass(o, ClassIDs::Transform)); }
Canvas* AsCanvas(ScriptObject* o) { return static_cast<Canvas*>(ObjectOfClass(o, ClassIDs::Canvas)); }
Camera* AsCamera(ScriptObject* o) { return static_cast<Camera*>(ObjectOfClass(o, ClassIDs::Camera)); }

// A utility call is static on the script side, so there is no self and nothing here uses the
// raising lookup. A missing rect or camera arrives in RectangleContainsScreenPoint as null, which
// that function has to handle. The point, by contrast, is dereferenced straight away and must be a
// valid address.
bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptObject* rect, const Vector2f* screenPoint,
                                                                      ScriptObject* camera)
{
    return RectTransformUtility::RectangleContainsScreenPoint(AsRectTransform(rect), *screenPoint, AsCamera(camera));
}

// The adjusted point goes out through the last parameter, so the order of the arguments is part of
// the contract with the script declaration. The point is passed by value into the utility before
// *result is written, so the two pointers may refer to the same storage.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptObject* element,
                                                         ScriptObject* canvas, Vector2f* result)
{
    *result = RectTransformUtility::PixelAdjustPoint(*point, AsTransform(element), AsCanvas(canvas));
}

// Unlike the INTERNAL_CALL functions above, this one returns its struct by value. The script
// declaration has to have the same shape, so switching to an output pointer means changing both
// sides together.
Rectf RectTransformUtility_PixelAdjustRect(ScriptObject* rect, ScriptObject* canvas)
{
    return RectTransformUtility::PixelAdjustRect(AsRectTransform(rect), AsCanvas(canvas));
}

}  // namespace rect_transform_bindings

// Each row pairs a script method, written as Namespace.Class::Method, with the native function
// behind it. The compiler cannot compare the text with the function, so a misspelt name or a
// getter's name beside a setter still builds. Renaming a script method means editing its string
// here as well.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_rect", &rect_transform_bindings::RectTransform_INTERNAL_get_rect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_anchorMin",
                       &rect_transform_bindings::RectTransform_INTERNAL_get_anchorMin);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_set_anchorMin",
                       &rect_transform_bindings::RectTransform_INTERNAL_set_anchorMin);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_anchorMax",
                       &rect_transform_bindings::RectTransform_INTERNAL_get_anchorMax);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_set_anchorMax",
                       &rect_transform_bindings::RectTransform_INTERNAL_set_anchorMax);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_anchoredPosition",
                       &rect_transform_bindings::RectTransform_INTERNAL_get_anchoredPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_set_anchoredPosition",
                       &rect_transform_bindings::RectTransform_INTERNAL_set_anchoredPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_sizeDelta",
                       &rect_transform_bindings::RectTransform_INTERNAL_get_sizeDelta);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_set_sizeDelta",
                       &rect_transform_bindings::RectTransform_INTERNAL_set_sizeDelta);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_get_pivot",
                       &rect_transform_bindings::RectTransform_INTERNAL_get_pivot);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransform::INTERNAL_set_pivot",
                       &rect_transform_bindings::RectTransform_INTERNAL_set_pivot);
// The utility rows name a different script class from the rows above, although their functions
// share the same C++ namespace. The class part of the string decides where a function belongs, not
// the C++ scope.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                       &rect_transform_bindings::RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                       &rect_transform_bindings::RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectTransformUtility::PixelAdjustRect",
                       &rect_transform_bindings::RectTransformUtility_PixelAdjustRect);

// ---- Canvas groups, canvases and canvas renderers ----

template <>
struct ScriptBindingClassID<Canvas> {
    // These three specializations do for the canvas classes what the one for RectTransform does
    // above, and they too must precede the Self helpers that use them.
    static constexpr ClassID value = ClassIDs::Canvas;
};
template <>
struct ScriptBindingClassID<CanvasGroup> {
    static constexpr ClassID value = ClassIDs::CanvasGroup;
};
template <>
struct ScriptBindingClassID<CanvasRenderer> {
    static constexpr ClassID value = ClassIDs::CanvasRenderer;
};

namespace canvas_component_bindings {

// One raising lookup per component class. The functions below call these first, so a bad self is
// reported before other arguments are looked at or the component is changed.
Canvas& SelfCanvas(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Canvas>(self); }
CanvasRenderer& SelfCanvasRenderer(ScriptObject* self) { return *ScriptWrapperToObjectChecked<CanvasRenderer>(self); }
CanvasGroup& SelfCanvasGroup(ScriptObject* self) { return *ScriptWrapperToObjectChecked<CanvasGroup>(self); }

// The mode crosses as a plain int32_t, so the script-side type must give the same numbers the same
// meaning.
int32_t Canvas_get_renderMode(ScriptObject* self) { return SelfCanvas(self).GetRenderMode(); }
// A canvas counts as root when it has no parent canvas. If canvas B is nested under canvas A, A
// answers true and B answers false.
bool Canvas_get_isRootCanvas(ScriptObject* self) { return SelfCanvas(self).GetParentCanvas() == nullptr; }
ScriptObject* Canvas_get_worldCamera(ScriptObject* self)
{
    // The camera is read from the root canvas, not from this one: for B nested under A, the script
    // gets A's camera even if B holds one of its own. GetRootCanvas is dereferenced directly, so
    // it must return a canvas for a root as well as for a nested one.
    return ObjectToScriptWrapper(SelfCanvas(self).GetRootCanvas()->GetCamera());
}
float Canvas_get_scaleFactor(ScriptObject* self) { return SelfCanvas(self).GetScaleFactor(); }
// The factor is forwarded as given, zero and negative values included; any limit on it is up to
// SetScaleFactor.
void Canvas_set_scaleFactor(ScriptObject* self, float value) { SelfCanvas(self).SetScaleFactor(value); }
float Canvas_get_referencePixelsPerUnit(ScriptObject* self) { return SelfCanvas(self).GetReferencePixelsPerUnit(); }
void Canvas_set_referencePixelsPerUnit(ScriptObject* self, float value)
{
    SelfCanvas(self).SetReferencePixelsPerUnit(value);
}
bool Canvas_get_pixelPerfect(ScriptObject* self) { return SelfCanvas(self).GetPixelPerfect(); }
int32_t Canvas_get_renderOrder(ScriptObject* self)
{
    // The canvas is resolved before the registry is consulted, so a bad self raises even when
    // there is no registry. With no registry the order is reported as 0 and not as an error.
    Canvas& canvas = SelfCanvas(self);
    const UI::CanvasRegistry* registry = UI::GetCanvasRegistry();
    return registry != nullptr ? registry->IndexOf(&canvas) : 0;
}
int32_t Canvas_get_sortingOrder(ScriptObject* self) { return SelfCanvas(self).GetSortingOrder(); }
int32_t Canvas_get_cachedSortingLayerValue(ScriptObject* self) { return SelfCanvas(self).GetCachedSortingLayerValue(); }
// The two default materials belong to the class, not to an instance, so these functions take no
// self. Adding a parameter would put them out of step with the static script methods.
ScriptObject* Canvas_GetDefaultCanvasMaterial() { return ObjectToScriptWrapper(Canvas::GetDefaultCanvasMaterial()); }
ScriptObject* Canvas_GetDefaultCanvasTextMaterial()
{
    return ObjectToScriptWrapper(Canvas::GetDefaultCanvasTextMaterial());
}

// The group getters report the flags stored on this one group. Nothing here combines them with the
// groups above it, so a true answer does not say what a parent group allows.
bool CanvasGroup_get_interactable(ScriptObject* self) { return SelfCanvasGroup(self).GetInteractable(); }
bool CanvasGroup_get_blocksRaycasts(ScriptObject* self) { return SelfCanvasGroup(self).GetBlocksRaycasts(); }
bool CanvasGroup_get_ignoreParentGroups(ScriptObject* self) { return SelfCanvasGroup(self).GetIgnoreParentGroups(); }

// The colour comes in by pointer but GetColor returns it by value; the two script declarations
// differ in the same way.
void CanvasRenderer_INTERNAL_CALL_SetColor(ScriptObject* self, const ColorRGBA* color)
{
    SelfCanvasRenderer(self).SetColor(*color);
}
ColorRGBA CanvasRenderer_GetColor(ScriptObject* self) { return SelfCanvasRenderer(self).GetColor(); }
// The flag arrives as a 32-bit integer and any nonzero value means true, so 2 turns the mask on
// just as 1 does.
void CanvasRenderer_set_isMask(ScriptObject* self, int32_t isMask) { SelfCanvasRenderer(self).SetIsMask(isMask != 0); }
void CanvasRenderer_SetMaterial(ScriptObject* self, ScriptObject* material, ScriptObject* texture)
{
    CanvasRenderer& renderer = SelfCanvasRenderer(self);
    // Self has to resolve, but the material and texture go through the lookup without the check,
    // so leaving one of them out is not refused here. The texture lookup is by class id and needs
    // the cast to its own type.
    renderer.SetMaterial(ScriptWrapperToObject<Material>(material), static_cast<Texture*>(ScriptWrapperToObject(texture, ClassIDs::Texture)));
}

// The list's backing array and count, as far as the array reaches.
void CanvasRenderer_SetVerticesInternal(ScriptObject* self, ScriptObject* list)
{
    CanvasRenderer& renderer = SelfCanvasRenderer(self);
    // A null list is a valid request for no vertices. It must be handled before ObjectClass, which
    // needs a real object to inspect.
    if (list == nullptr) {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    ScriptClass* klass = ScriptApi::ObjectClass(list);
    // The array and the count are private fields of the script list, so they are found by name on
    // the object's own class. Renaming either field in the script library would make this function
    // raise for ordinary lists.
    ScriptField* itemsField = ScriptApi::ClassFieldByName(klass, "_items");
    ScriptField* sizeField = ScriptApi::ClassFieldByName(klass, "_size");
    // The raise must not return, because the code below uses both fields without testing them
    // again.
    if (itemsField == nullptr || sizeField == nullptr)
        ScriptApi::RaiseArgumentException("The vertex list is not a list");
    // Field offsets are in bytes from the start of the object, hence the char pointer for the
    // arithmetic.
    char* base = reinterpret_cast<char*>(list);
    ScriptArray* items = *reinterpret_cast<ScriptArray**>(base + ScriptApi::FieldOffset(itemsField));
    const int32_t size = *reinterpret_cast<int32_t*>(base + ScriptApi::FieldOffset(sizeField));
    // A list's backing array is usually longer than its count, and the count is what matters. With
    // size 3 and length 8, three vertices are sent; with size 5 and length 4 the result is 4, and
    // size -1 gives 0.
    const int count = std::clamp(size, 0, ScriptApi::ArrayLength(items));
    // With nothing to send, the pointer stays null, so the address of element 0 is not requested
    // from an empty array. Otherwise the elements are read in place as UIVertex, so the script
    // struct must match that type in size and field order.
    const auto* vertices = count > 0 ? static_cast<const UIVertex*>(
                                           ScriptApi::ArrayElementAddress(items, 0, static_cast<int>(sizeof(UIVertex))))
                                     : nullptr;
    // The pointer leads into the script array's own storage; no copy is made at this level.
    renderer.SetVertices(vertices, count);
}

// A negative count is taken as 0.
void CanvasRenderer_SetVerticesInternalArray(ScriptObject* self, ScriptArray* array, int32_t size)
{
    CanvasRenderer& renderer = SelfCanvasRenderer(self);
    // Here the caller supplies the count, and the array length caps it: asking for 10 from an
    // array of 6 sends 6. The rest follows the list version, including the null pointer for a
    // count of 0.
    const int count = std::clamp(size, 0, ScriptApi::ArrayLength(array));
    const auto* vertices = count > 0 ? static_cast<const UIVertex*>(
                                           ScriptApi::ArrayElementAddress(array, 0, static_cast<int>(sizeof(UIVertex))))
                                     : nullptr;
    renderer.SetVertices(vertices, count);
}

void CanvasRenderer_Clear(ScriptObject* self) { SelfCanvasRenderer(self).Clear(); }
int32_t CanvasRenderer_get_absoluteDepth(ScriptObject* self) { return SelfCanvasRenderer(self).GetAbsoluteDepth(); }

}  // namespace canvas_component_bindings

// A new canvas function needs a row here as well as its definition above.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_renderMode", &canvas_component_bindings::Canvas_get_renderMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_isRootCanvas", &canvas_component_bindings::Canvas_get_isRootCanvas);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_worldCamera", &canvas_component_bindings::Canvas_get_worldCamera);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_scaleFactor", &canvas_component_bindings::Canvas_get_scaleFactor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::set_scaleFactor", &canvas_component_bindings::Canvas_set_scaleFactor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_referencePixelsPerUnit",
                       &canvas_component_bindings::Canvas_get_referencePixelsPerUnit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::set_referencePixelsPerUnit",
                       &canvas_component_bindings::Canvas_set_referencePixelsPerUnit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_pixelPerfect", &canvas_component_bindings::Canvas_get_pixelPerfect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_renderOrder", &canvas_component_bindings::Canvas_get_renderOrder);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_sortingOrder", &canvas_component_bindings::Canvas_get_sortingOrder);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::get_cachedSortingLayerValue",
                       &canvas_component_bindings::Canvas_get_cachedSortingLayerValue);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::GetDefaultCanvasMaterial",
                       &canvas_component_bindings::Canvas_GetDefaultCanvasMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Canvas::GetDefaultCanvasTextMaterial",
                       &canvas_component_bindings::Canvas_GetDefaultCanvasTextMaterial);

// The script class here has getters and no setters, so through these rows a group's flags can be
// read but not changed.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasGroup::get_interactable",
                       &canvas_component_bindings::CanvasGroup_get_interactable);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasGroup::get_blocksRaycasts",
                       &canvas_component_bindings::CanvasGroup_get_blocksRaycasts);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasGroup::get_ignoreParentGroups",
                       &canvas_component_bindings::CanvasGroup_get_ignoreParentGroups);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::INTERNAL_CALL_SetColor",
                       &canvas_component_bindings::CanvasRenderer_INTERNAL_CALL_SetColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::GetColor", &canvas_component_bindings::CanvasRenderer_GetColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::set_isMask", &canvas_component_bindings::CanvasRenderer_set_isMask);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::SetMaterial",
                       &canvas_component_bindings::CanvasRenderer_SetMaterial);
// The list and array forms have separate names because their arguments differ: the list carries
// its own count, while the array needs one passed beside it.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::SetVerticesInternal",
                       &canvas_component_bindings::CanvasRenderer_SetVerticesInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::SetVerticesInternalArray",
                       &canvas_component_bindings::CanvasRenderer_SetVerticesInternalArray);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::Clear", &canvas_component_bindings::CanvasRenderer_Clear);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.CanvasRenderer::get_absoluteDepth",
                       &canvas_component_bindings::CanvasRenderer_get_absoluteDepth);
