#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Shader.h"

namespace OrvaneEngine {

// A shader with property values. Properties named by text go through their
// property id (Shader::PropertyToID).
class Material : public Object {
public:
    // A new material using the shader (none for null).
    static Material* New(Shader* shader);
    static void Internal_CreateWithShader(Material* self, Shader* shader);

    void SetFloat(ScriptString* name, float value);
    void SetFloat(int32_t id, float value);
    float GetFloat(ScriptString* name);
    float GetFloat(int32_t id);
    void SetColor(ScriptString* name, Color color);
    void SetColor(int32_t id, Color color);
    Color GetColor(ScriptString* name);
    Color GetColor(int32_t id);
    // The main colour, property "_Color".
    Color get_color();
    void set_color(Color value);

    static void INTERNAL_CALL_SetColor(Material* self, int32_t id, Color* color);
};

}  // namespace OrvaneEngine
