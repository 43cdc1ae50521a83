#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Component.h"

class GameObject;
class Material;
struct AABB;

// Base of the components that draw something (ClassID 25, abstract): each
// draws with the materials of its material list, one per slot.
class Renderer : public Component {
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    int GetMaterialCount() const { return static_cast<int>(m_Materials.size()); }
    // The material reference in the slot; 0 for an empty or missing slot.
    InstanceID GetMaterialAt(int index) const;
    // Stores the material reference in the slot; the list grows (with empty
    // slots) to reach it. A negative slot is ignored.
    void SetMaterialAt(InstanceID material, int index);
    // Shortens (or lengthens with empty slots) the material list; a negative
    // count is taken as 0.
    void SetMaterialCount(int count);
    // Whether the slot holds the renderer's own copy of its material (made
    // by the script API's per-renderer material getters); storing a material
    // with SetMaterialAt clears it.
    bool IsOwnMaterialAt(int index) const;
    void SetOwnMaterialAt(InstanceID material, int index);

    // Run-time switches, not saved.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool value) { m_Enabled = value; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }

    // The bounds of what the renderer draws, in its game object's space; false
    // when it has none (nothing here: geometry comes with the renderer classes).
    virtual bool GetLocalBounds(AABB& bounds) const;

private:
    LabeledArray<PPtr<Material>> m_Materials;
    // One flag per material slot: 1 for the renderer's own copy.
    LabeledArray<uint8_t> m_OwnMaterials;
    bool m_Enabled = true;
    bool m_CastShadows = true;
};

// The local bounds (centre, extent) of the game object's renderer; false when
// it has no renderer or the renderer has no bounds.
bool GetRendererLocalBounds(GameObject& gameObject, AABB& bounds);

// Register callback: ("Renderer", 25, base Component, abstract).
void DeclareRendererClass();
