/*
 * Makes the graphic on the mask's own object act as a stencil mask and tells the stencil clients
 * below when that may have changed. Enabling, disabling and a toggle of the sibling graphic all
 * lead to TellMaskedChildren, which flags the canvas renderer, marks the graphic's material dirty
 * and calls the clients. ModifyMaterial supplies the material the graphic is drawn with, a private
 * copy that the mask owns and must destroy. At most one such copy is held at a time.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/Mask.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/DestroyHelper.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StencilMaterialCache.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

namespace OrvaneEngine::CanvasUI {

namespace {

constexpr int32_t kAllChannels = 15;
constexpr int32_t kNoChannels = 0;

bool IsStencilClient(Component* component)
{
    // Asks the script class at run time, since the components arrive as plain Component pointers;
    // TellMaskedChildren relies on this answer before it casts.
    return component != nullptr && component->GetClass()->IsSubclassOf(ScriptClassOf<IStencilClient*>());
}

}  // namespace

CanvasGraphic* Mask::get_shapeGraphic()
{
    // The test goes through op_Implicit rather than a null check, so a destroyed graphic is also
    // replaced by a fresh lookup.
    if (!Object::op_Implicit(m_ShapeGraphic))
        m_ShapeGraphic = GetComponent<CanvasGraphic>();
    return m_ShapeGraphic;
}

RectTransform* Mask::get_ownRect()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = GetComponent<RectTransform>();
    return m_OwnRect;
}

void Mask::set_drawMaskShape(bool value)
{
    if (!PropertyUpdate::SetValue(m_DrawMaskShape, value))
        return;
    // The shape's visibility lives in the colour mask that ModifyMaterial writes, so a new value
    // shows only once the material is rebuilt.
    if (CanvasGraphic* graphic = get_shapeGraphic(); Object::op_Implicit(graphic))
        graphic->MarkMaterialDirty();
}

bool Mask::IsMasking() { return IsEnabledInHierarchy() && Object::op_Implicit(get_shapeGraphic()); }

void Mask::OnSiblingGraphicToggled() { TellMaskedChildren(); }

bool Mask::AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera)
{
    return RectTransformUtility::RectangleContainsScreenPoint(get_ownRect(), screenPoint, eventCamera);
}

Material* Mask::ModifyMaterial(Material* baseMaterial)
{
    // The former copy goes first, before the early return, so a disabled mask or a missing base
    // material leaves no copy behind.
    DestroyMaskDrawMaterial();
    // A graphic without any material has nothing to copy.
    if (!IsEnabledInHierarchy() || !Object::op_Implicit(baseMaterial))
        return baseMaterial;
    const std::string baseName = ScriptString::ToUtf8(baseMaterial->get_name());
    // The colour mask is changed on a copy, because writing it to the base would alter whatever
    // else draws with that material.
    m_MaskDrawMaterial = Material::New(baseMaterial);
    m_MaskDrawMaterial->set_name(ScriptString::NewUtf8(("Mask Material:" + baseName + " (mask shape)").c_str()));
    m_MaskDrawMaterial->set_hideFlags(StencilMaterialCache::kCopyHideFlags);
    ScriptString* colorMask = ScriptString::NewUtf8("_ColorMask");
    // Without the property the copy is still returned, but m_DrawMaskShape then has no effect on
    // it, hence the warning.
    if (!m_MaskDrawMaterial->HasProperty(colorMask))
    {
        const std::string warning =
            "Material " + baseName + " has no _ColorMask property: the mask's graphic is drawn with its colours.";
        Debug::LogWarningMessage(ScriptString::NewUtf8(warning.c_str()), baseMaterial);
        return m_MaskDrawMaterial;
    }
    m_MaskDrawMaterial->SetInt(colorMask, m_DrawMaskShape ? kAllChannels : kNoChannels);
    return m_MaskDrawMaterial;
}

void Mask::OnEnable()
{
    CanvasBehaviour::OnEnable();
    TellMaskedChildren();
}

void Mask::OnDisable()
{
    CanvasBehaviour::OnDisable();
    // ModifyMaterial destroys a copy only when it is called again, so the copy is released here
    // rather than left to a later call.
    DestroyMaskDrawMaterial();
    TellMaskedChildren();
}

void Mask::DestroyMaskDrawMaterial()
{
    if (m_MaskDrawMaterial != nullptr)
        DestroyHelper::DestroyImmediate(m_MaskDrawMaterial);
    // Cleared because both ModifyMaterial and OnDisable come through here, and a stale pointer
    // would be destroyed a second time.
    m_MaskDrawMaterial = nullptr;
}

void Mask::TellMaskedChildren()
{
    // A mask without a graphic skips this block but still tells the clients below.
    if (CanvasGraphic* graphic = get_shapeGraphic(); Object::op_Implicit(graphic))
    {
        graphic->get_canvasRenderer()->set_isMask(IsEnabledInHierarchy());
        graphic->MarkMaterialDirty();
    }
    auto* components = PooledLists<Component*>::Take();
    GetComponentsInSubtree<Component>(false, components);
    GameObject* own = get_gameObject();
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = (*components)[i];
        // The mask's own object is left out, as its graphic was dealt with above. Destroyed
        // entries are dropped before get_gameObject is called on them, and the class check must
        // precede the cast.
        if (Object::op_Implicit(component) && Object::op_Inequality(component->get_gameObject(), own) && IsStencilClient(component))
            reinterpret_cast<IStencilClient*>(component)->OnMaskAboveChanged();
    }
    // The list belongs to the pool, so it has to be given back after the loop and not used
    // afterwards.
    PooledLists<Component*>::Return(components);
}

}  // namespace OrvaneEngine::CanvasUI

// The attribute lets data saved under the name m_ShowGraphic still load into m_DrawMaskShape.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Mask, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Mask"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IStencilMask),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IRaycastLocationFilter),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IRenderMaterialModifier),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISiblingGraphicListener),
                    FIELD(m_DrawMaskShape, ATTRIBUTE(FormerlySerializedAsAttribute, "m_ShowGraphic")),
                    PRIVATE_FIELD(m_MaskDrawMaterial), PRIVATE_FIELD(m_ShapeGraphic), PRIVATE_FIELD(m_OwnRect),
                    METHOD(get_drawMaskShape), METHOD(set_drawMaskShape), METHOD(IsMasking),
                    METHOD(OnSiblingGraphicToggled), METHOD(AcceptsScreenPoint), METHOD(ModifyMaterial),
                    METHOD(OnEnable), METHOD(OnDisable));
