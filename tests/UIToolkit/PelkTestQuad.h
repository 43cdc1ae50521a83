#pragma once

// A widget that fills one quad over its drawing rectangle: texture
// coordinates (0, 0) to (1, 1), its colour with its effective alpha. Its
// material and shader are plain fields, so tests choose whether and how it
// is drawn. Shared by the toolkit's tests; one test program includes it
// once. Its overrides register their typed bodies, as the toolkit's own
// widgets do.

#include <string>

#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace PelkTests {

class PelkTestQuad : public Pelk::PelkWidget {
public:
    Material* quadMaterial = nullptr;
    Shader* quadShader = nullptr;

    Material* get_material() { return quadMaterial; }
    Shader* get_shader()
    {
        if (quadShader != nullptr)
            return quadShader;
        return OrvaneEngine::Object::op_Implicit(quadMaterial) ? quadMaterial->get_shader() : nullptr;
    }
    void FillGeometry(Pelk::BufferList<Vector3>* positions, Pelk::BufferList<Vector2>* texCoords,
                      Pelk::BufferList<OrvaneEngine::Color32>* colors)
    {
        const Vector4 r = CallGetDrawingRect(this);
        positions->Add(Vector3(r.x, r.y, 0.0f));
        positions->Add(Vector3(r.x, r.w, 0.0f));
        positions->Add(Vector3(r.z, r.w, 0.0f));
        positions->Add(Vector3(r.z, r.y, 0.0f));
        texCoords->Add(Vector2(0.0f, 0.0f));
        texCoords->Add(Vector2(0.0f, 1.0f));
        texCoords->Add(Vector2(1.0f, 1.0f));
        texCoords->Add(Vector2(1.0f, 0.0f));
        Color tint = color;
        tint.a = effectiveAlpha;
        const OrvaneEngine::Color32 c = OrvaneEngine::Color32::op_Implicit(tint);
        for (int i = 0; i < 4; ++i)
            colors->Add(c);
    }
};

// A new child of parent, named, holding a child widget of that size
// centred on it: a cell of a grid or a table.
inline OrvaneEngine::Transform* AddQuadCell(OrvaneEngine::GameObject* parent, const std::string& name,
                                            int32_t width, int32_t height)
{
    OrvaneEngine::GameObject* go = RaceTests::NewObject(name, parent);
    PelkTestQuad* quad = RaceTests::Add<PelkTestQuad>(RaceTests::NewObject("Widget", go));
    quad->set_width(width);
    quad->set_height(height);
    return go->get_transform();
}

}  // namespace PelkTests

ORVANE_SCRIPT_CLASS(PelkTests::PelkTestQuad, Pelk::PelkWidget, FIELD(quadMaterial), FIELD(quadShader),
                    VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(get_shader), VIRTUAL_METHOD(FillGeometry));
PELK_NATIVE_BODY(PelkTests::PelkTestQuad, get_material);
PELK_NATIVE_BODY(PelkTests::PelkTestQuad, get_shader);
PELK_NATIVE_BODY(PelkTests::PelkTestQuad, FillGeometry);
