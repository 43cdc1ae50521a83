// The script-callable functions behind the script-side screen GUI: GUIText,
// GUITexture, GUIElement and GUILayer.
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/text/GUIElement.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "Runtime/textures/Texture.h"

// Script calls on the screen GUI components are turned into calls on the native objects. The class
// ID specialisations come first because a template specialisation must be declared before the
// first use that would instantiate it, and the bindings below name these types in
// ScriptWrapperToObjectChecked. Each binding resolves its wrapper, forwards the call, and hands
// results back by return value or through an out pointer.
template <>
struct ScriptBindingClassID<GUIText> {
    static constexpr ClassID value = ClassIDs::GUIText;
};
template <>
struct ScriptBindingClassID<GUITexture> {
    static constexpr ClassID value = ClassIDs::GUITexture;
};
template <>
struct ScriptBindingClassID<GUIElement> {
    static constexpr ClassID value = ClassIDs::GUIElement;
};
template <>
struct ScriptBindingClassID<GUILayer> {
    static constexpr ClassID value = ClassIDs::GUILayer;
};

namespace {

void GUIText_set_text(ScriptObject* self, ScriptString* value)
{
    // The UTF-8 text is a temporary, so the pointer given to SetText is valid only until this
    // statement ends.
    ScriptWrapperToObjectChecked<GUIText>(self)->SetText(ScriptStringToUtf8(value).c_str());
}

void GUITexture_INTERNAL_get_color(ScriptObject* self, ColorRGBA* value)
{
    *value = ScriptWrapperToObjectChecked<GUITexture>(self)->GetColor();
}

void GUITexture_INTERNAL_set_color(ScriptObject* self, const ColorRGBA* value)
{
    ScriptWrapperToObjectChecked<GUITexture>(self)->SetColor(*value);
}

void GUITexture_set_texture(ScriptObject* self, ScriptObject* texture)
{
    GUITexture* element = ScriptWrapperToObjectChecked<GUITexture>(self);
    // The cast relies on the class ID passed to the lookup. A null result is passed on as a null
    // texture.
    element->SetTexture(static_cast<Texture*>(ScriptWrapperToObject(texture, ClassIDs::Texture)));
}

// The camera's pixel rectangle (zero origin), or the whole window without a
// camera.
Rectf CameraOrScreenRect(ScriptObject* cameraWrapper)
{
    // A lookup that yields no camera falls through to the window rectangle.
    if (auto* camera = static_cast<Camera*>(ScriptWrapperToObject(cameraWrapper, ClassIDs::Camera)))
        return camera->ComputePixelRect(true);
    const CameraRegistry* cameras = CurrentCameraRegistry();
    // Without a registry there is no window size to ask for, so the caller gets a default
    // rectangle.
    if (cameras == nullptr)
        return Rectf();
    // Only the size is taken; the window's own origin is dropped. A window at (10, 20) sized 800
    // by 600 gives (0, 0, 800, 600).
    return Rectf(0.0f, 0.0f, cameras->GetWindowRect().width, cameras->GetWindowRect().height);
}

// The z of the position is not used.
int32_t GUIElement_INTERNAL_CALL_HitTest(ScriptObject* self, const Vector3f* position, ScriptObject* camera)
{
    GUIElement* element = ScriptWrapperToObjectChecked<GUIElement>(self);
    return element->HitTest(position->x, position->y, CameraOrScreenRect(camera)) ? 1 : 0;
}

ScriptObject* GUILayer_INTERNAL_CALL_HitTest(ScriptObject* self, const Vector3f* position)
{
    GUIElement* hit = ScriptWrapperToObjectChecked<GUILayer>(self)->HitTest(position->x, position->y);
    // A miss is an ordinary result and reaches the script as null.
    return hit != nullptr ? ObjectToScriptWrapper(hit) : nullptr;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIText::set_text", &GUIText_set_text);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUITexture::INTERNAL_get_color", &GUITexture_INTERNAL_get_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUITexture::INTERNAL_set_color", &GUITexture_INTERNAL_set_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUITexture::set_texture", &GUITexture_set_texture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElement_INTERNAL_CALL_HitTest);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
