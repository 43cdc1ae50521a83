/*
 * Lets native code call script interfaces on whatever component implements them. Each method keeps
 * a static operation built from a method name and an argument count, packs its arguments into an
 * array of pointers and calls the operation with the interface's class and the component itself.
 * The declarations at the end describe the same methods to the script runtime, so a name or
 * parameter list must change in both places.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/InterfaceOperation.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine::CanvasUI {

// The material is a script object, so its pointer goes into the array as it is, and the result
// comes back as a plain object pointer needing only a cast.
Material* IRenderMaterialModifier::ModifyMaterial(Material* material)
{
    static InterfaceOperation operation("ModifyMaterial", 1);
    void* arguments[] = {material};
    return static_cast<Material*>(operation.Call(ScriptClassOf<IRenderMaterialModifier*>(), this, arguments));
}

// The implementer changes the caller's list itself, so there is no result to read.
void IVertexListModifier::ModifyVertices(System::Collections::Generic::List<UIVertex>* vertices)
{
    static InterfaceOperation operation("ModifyVertices", 1);
    void* arguments[] = {vertices};
    operation.Call(ScriptClassOf<IVertexListModifier*>(), this, arguments);
}

// The point is a value, so its address is passed, while the camera is passed as its own pointer.
// The answer comes back boxed and is unboxed to a bool; no result at all counts as a refusal.
bool IRaycastLocationFilter::AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera)
{
    static InterfaceOperation operation("AcceptsScreenPoint", 2);
    void* arguments[] = {&screenPoint, eventCamera};
    ScriptObject* accepted = operation.Call(ScriptClassOf<IRaycastLocationFilter*>(), this, arguments);
    return accepted != nullptr && *static_cast<bool*>(ScriptRuntime::Unbox(accepted));
}

void ISiblingGraphicListener::OnSiblingGraphicToggled()
{
    static InterfaceOperation operation("OnSiblingGraphicToggled", 0);
    operation.Call(ScriptClassOf<ISiblingGraphicListener*>(), this, nullptr);
}

// As with the hit test filter, the boxed answer is unboxed, and a null result reads as not
// masking.
bool IStencilMask::IsMasking()
{
    static InterfaceOperation operation("IsMasking", 0);
    ScriptObject* masking = operation.Call(ScriptClassOf<IStencilMask*>(), this, nullptr);
    return masking != nullptr && *static_cast<bool*>(ScriptRuntime::Unbox(masking));
}

void IStencilClient::OnMaskAboveChanged()
{
    static InterfaceOperation operation("OnMaskAboveChanged", 0);
    operation.Call(ScriptClassOf<IStencilClient*>(), this, nullptr);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IRenderMaterialModifier,
                        ABSTRACT_METHOD(ModifyMaterial, OrvaneEngine::Material*(OrvaneEngine::Material*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IVertexListModifier,
                        ABSTRACT_METHOD(ModifyVertices,
                                        void(System::Collections::Generic::List<OrvaneEngine::UIVertex>*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IRaycastLocationFilter,
                        ABSTRACT_METHOD(AcceptsScreenPoint, bool(OrvaneEngine::Vector2, OrvaneEngine::Camera*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISiblingGraphicListener,
                        ABSTRACT_METHOD(OnSiblingGraphicToggled, void()));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IStencilMask, ABSTRACT_METHOD(IsMasking, bool()));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IStencilClient, ABSTRACT_METHOD(OnMaskAboveChanged, void()));
