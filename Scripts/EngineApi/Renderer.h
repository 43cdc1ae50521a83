#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Material.h"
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
    void set_materials(Array<Material*>* value);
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
