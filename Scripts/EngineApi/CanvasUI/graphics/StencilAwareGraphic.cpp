/*
 * Chooses between a graphic's own material and a shared stencil copy according to the masks on its
 * ancestors. Events only set m_MaskStateStale; the next material read goes through
 * StencilMaterial, which refreshes the state by walking up the hierarchy and then borrows a copy
 * from StencilMaterialCache. Marking the material dirty gives that copy back, so the following
 * read asks for one that fits the current base material and depth.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"

#include <algorithm>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StencilMaterialCache.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using ComponentList = System::Collections::Generic::List<Component*>;

// Callers reinterpret_cast the component to IStencilMask, which checks nothing, so this test must
// come first.
bool IsStencilMask(Component* component)
{
    return component != nullptr && component->GetClass()->IsSubclassOf(ScriptClassOf<IStencilMask*>());
}

// Walks from the graphic's parent up to the root; `visit` returns false to
// stop. Each level's components are in `components` while it is visited.
template <class Visit>
void ForEachLevelAbove(Transform* self, Visit visit)
{
    // The list is pooled, so a visitor must not keep it. Stopping early uses break rather than
    // return, so the list still goes back to the pool.
    ComponentList* components = PooledLists<Component*>::Take();
    for (Transform* t = self->get_parent(); Object::op_Implicit(t); t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        if (!visit(components))
            break;
    }
    PooledLists<Component*>::Return(components);
}

}  // namespace

const CanvasGraphic::Operations StencilAwareGraphic::kBaseOperations = WithStencil({});

StencilAwareGraphic::StencilAwareGraphic(const Operations& operations) : CanvasGraphic(operations)
{
    // The in-class initialisers are false; this body makes a new graphic accept masks and work out
    // its mask state on the first material read.
    m_AcceptsMasks = true;
    m_MaskStateStale = true;
}

// Fills only the empty entries. It uses just its argument and function addresses, so other files
// can call it while their own static tables are being initialised.
CanvasGraphic::Operations StencilAwareGraphic::WithStencil(Operations operations)
{
    if (operations.material == nullptr)
        operations.material = &StencilMaterial;
    if (operations.markMaterialDirty == nullptr)
        operations.markMaterialDirty = &StencilMarkMaterialDirty;
    return operations;
}

void StencilAwareGraphic::set_acceptsMasks(bool value)
{
    if (!PropertyUpdate::SetValue(m_AcceptsMasks, value))
        return;
    // Whether the graphic is under a mask depends on the flag.
    m_MaskStateStale = true;
    MarkMaterialDirty();
}

void StencilAwareGraphic::OnMaskAboveChanged()
{
    m_MaskStateStale = true;
    MarkMaterialDirty();
}

void StencilAwareGraphic::ReleaseStencilMaterial()
{
    // Clearing the pointer after Remove keeps a second release from counting the same holder down
    // twice; Remove ignores null.
    StencilMaterialCache::Remove(m_StencilMaterial);
    m_StencilMaterial = nullptr;
}

Material* StencilAwareGraphic::StencilMaterial(CanvasGraphic* graphic)
{
    auto* self = static_cast<StencilAwareGraphic*>(graphic);
    self->RefreshMaskState();
    Material* base = BaseMaterial(self);
    if (!self->m_UnderMask)
        return base;
    // Two enabled levels give (1 << 2) - 1 = 3. When all masks above are disabled the id is 0, Add
    // returns null and the base material is used. A copy already held is returned as it is, so a
    // new depth shows only after a release.
    if (self->m_StencilMaterial == nullptr)
        self->m_StencilMaterial = StencilMaterialCache::Add(base, (1 << self->m_MaskDepth) - 1);
    return self->m_StencilMaterial != nullptr ? self->m_StencilMaterial : base;
}

void StencilAwareGraphic::StencilMarkMaterialDirty(CanvasGraphic* graphic)
{
    BaseMarkMaterialDirty(graphic);
    static_cast<StencilAwareGraphic*>(graphic)->ReleaseStencilMaterial();
}

void StencilAwareGraphic::RefreshMaskState()
{
    if (!m_MaskStateStale)
        return;
    m_MaskDepth = CountEnabledMasksAbove();
    m_UnderMask = m_AcceptsMasks && HasMaskAbove();
    m_MaskStateStale = false;
}

int32_t StencilAwareGraphic::CountEnabledMasksAbove()
{
    int32_t depth = 0;
    ForEachLevelAbove(get_transform(), [&](ComponentList* components) {
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = (*components)[i];
            // One enabled mask is enough for a level: several on the same object still add one to
            // the depth.
            if (IsStencilMask(component) && reinterpret_cast<IStencilMask*>(component)->IsMasking())
            {
                ++depth;
                break;
            }
        }
        return true;
    });
    // The limit of 8 keeps the largest id at 255, which fits an 8-bit stencil value.
    return std::clamp(depth, 0, kMaxMaskDepth);
}

bool StencilAwareGraphic::HasMaskAbove()
{
    bool found = false;
    ForEachLevelAbove(get_transform(), [&](ComponentList* components) {
        for (int32_t i = 0; !found && i < components->get_Count(); ++i)
            found = IsStencilMask((*components)[i]);
        return !found;
    });
    return found;
}

void StencilAwareGraphic::OnEnable()
{
    CanvasGraphic::OnEnable();
    m_MaskStateStale = true;
}

void StencilAwareGraphic::OnDisable()
{
    CanvasGraphic::OnDisable();
    ReleaseStencilMaterial();
}

void StencilAwareGraphic::OnTransformParentChanged()
{
    CanvasGraphic::OnTransformParentChanged();
    m_MaskStateStale = true;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::StencilAwareGraphic, OrvaneEngine::CanvasUI::CanvasGraphic,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IStencilClient), FIELD(m_AcceptsMasks),
                    PRIVATE_FIELD(m_StencilMaterial), PRIVATE_FIELD(m_UnderMask), PRIVATE_FIELD(m_MaskDepth),
                    PRIVATE_FIELD(m_MaskStateStale), METHOD(get_acceptsMasks), METHOD(set_acceptsMasks),
                    METHOD(OnMaskAboveChanged), METHOD(OnEnable), METHOD(OnDisable),
                    METHOD(OnTransformParentChanged));
