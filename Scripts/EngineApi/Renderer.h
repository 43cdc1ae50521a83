#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Base of the components that draw something with materials.
class Renderer : public Component {
public:
    bool get_enabled();
    void set_enabled(bool value);
    void set_castShadows(bool value);
    // The renderer's own copy of its first material, made from the shared
    // one on first use; null without one. Setting stores a shared material.
    Material* get_material();
    void set_material(Material* value);
    // The renderer's own copies of all its materials, in a new array.
    Array<Material*>* get_materials();
    // Stores the materials as the renderer's shared ones, one slot each (a
    // null array leaves none).
    // A null array raises "material array is null".
    void set_materials(Array<Material*>* value);
    // The first slot's material itself (null without slots); setting is as
    // set_material.
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* value);
    // The slots' materials themselves, in a new array; setting stores them
    // one slot each (a null array leaves none).
    Array<Material*>* get_sharedMaterials();
    void set_sharedMaterials(Array<Material*>* value);
    bool get_isVisible();
    bool get_useLightProbes();
    void set_useLightProbes(bool value);
    Transform* get_lightProbeAnchor();
    void set_lightProbeAnchor(Transform* value);
    int32_t get_sortingLayerID();
    // Kept in 16 bits: 40000 reads back as -25536.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    // The renderer's world bounds.
    Bounds get_bounds();
    void INTERNAL_get_bounds(Bounds* value);
};

// A polyline of points drawn as a strip from a start width to an end width.
class LineRenderer : public Renderer {
public:
    void SetWidth(float start, float end);
    // An index outside the points logs an error and changes nothing.
    void SetPosition(int32_t index, Vector3 position);
    // The points are world positions, or local to the game object.
    void set_useWorldSpace(bool value);

    static void INTERNAL_CALL_SetWidth(LineRenderer* self, float start, float end);
    static void INTERNAL_CALL_SetPosition(LineRenderer* self, int32_t index, Vector3* position);
};

}  // namespace OrvaneEngine
