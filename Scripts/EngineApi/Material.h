#pragma once

#include <cstddef>
#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

class ComputeBuffer;

// A shader with property values. Properties named by text go through their
// property id (Shader::PropertyToID) on every access; texture tiling and
// buffers pass the name itself.
class Material : public Object {
public:
    // A new material using the shader (none for null).
    static Material* New(Shader* shader);
    // A new material copied from the source.
    static Material* New(Material* source);
    // A literal null is a null shader.
    static Material* New(std::nullptr_t) { return New(static_cast<Shader*>(nullptr)); }
    static void Internal_CreateWithShader(Material* self, Shader* shader);
    static void Internal_CreateWithMaterial(Material* self, Material* source);

    Shader* get_shader();
    void set_shader(Shader* value);

    void SetFloat(ScriptString* name, float value);
    void SetFloat(int32_t id, float value);
    // Integers are stored as floats.
    void SetInt(ScriptString* name, int32_t value);
    float GetFloat(ScriptString* name);
    float GetFloat(int32_t id);
    void SetColor(ScriptString* name, Color color);
    void SetColor(int32_t id, Color color);
    Color GetColor(ScriptString* name);
    Color GetColor(int32_t id);
    // Vectors are stored as colours.
    void SetVector4(ScriptString* name, Vector4 vector);
    void SetVector4(int32_t id, Vector4 vector);
    // The main colour, property "_Color".
    Color get_color();
    void set_color(Color value);
    void SetMatrix(ScriptString* name, Matrix4x4 matrix);

    void SetTexture(ScriptString* name, Texture* texture);
    void SetTexture(int32_t id, Texture* texture);
    Texture* GetTexture(ScriptString* name);
    Texture* GetTexture(int32_t id);
    // The main texture, property "_MainTex".
    Texture* get_mainTex();
    void set_mainTex(Texture* value);
    Vector2 GetTextureOffset(ScriptString* name);
    void SetTextureOffset(ScriptString* name, Vector2 offset);
    void SetTextureScale(ScriptString* name, Vector2 scale);
    Vector2 get_mainTexOffset();
    void set_mainTexOffset(Vector2 value);
    void set_mainTexScale(Vector2 value);

    void SetBuffer(ScriptString* name, ComputeBuffer* buffer);
    bool HasProperty(ScriptString* name);
    bool HasProperty(int32_t id);

    int32_t get_passCount();
    // True when the pass was activated for immediate drawing.
    bool SetPass(int32_t pass);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);

    void CopyPropertiesFromMaterial(Material* source);
    void EnableKeyword(ScriptString* keyword);
    // A new array of the enabled keyword names.
    Array<ScriptString*>* get_shaderKeywords();

    static void INTERNAL_CALL_SetColor(Material* self, int32_t id, Color* color);
    static void INTERNAL_CALL_SetMatrix(Material* self, int32_t id, Matrix4x4* matrix);
    static void Internal_GetTextureOffset(Material* self, ScriptString* name, Vector2* offset);
    static void INTERNAL_CALL_SetTextureOffset(Material* self, ScriptString* name, Vector2* offset);
    static void INTERNAL_CALL_SetTextureScale(Material* self, ScriptString* name, Vector2* scale);
};

}  // namespace OrvaneEngine
