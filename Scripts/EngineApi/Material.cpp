/*
 * Turns material calls made by scripts into engine calls. Each crossing goes through a
 * function-local static callable, built on its first use from signature text that has to match the
 * C++ argument list beside it. Name overloads resolve the name and then join the id path, so a
 * change to an id overload reaches both. The main colour and texture accessors skip the repeated
 * lookup by using names and ids kept at file scope, which are renewed when their handle no longer
 * yields an object.
 */
#include "Scripts/EngineApi/Material.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ComputeBuffer.h"

namespace OrvaneEngine {

namespace {

// The name made on first use and kept alive by a strong handle; made anew
// only when the runtime that held it is gone.
ScriptString* KeptName(uint32_t& handle, const char* text)
{
    // A handle of 0 means no name has been made yet, so it must yield no target here. A handle
    // whose target is gone takes the same path and is overwritten below.
    if (ScriptObject* kept = ScriptApi::HandleTarget(handle))
        return static_cast<ScriptString*>(kept);
    ScriptString* name = ScriptString::NewUtf8(text);
    // The strong handle is what keeps the string alive between calls, because a raw pointer in a
    // C++ static is not a reference the handle table knows about.
    handle = ScriptApi::NewStrongHandle(name);
    return name;
}

// A property name with its id, looked up once per kept name: ids are stable
// while the runtime that holds the name lives.
struct KeptProperty {
    // The handle doubles as the validity mark for the id: the id may be used only while the handle
    // still yields its name.
    uint32_t handle = 0;
    int32_t id = -1;
};

int32_t KeptPropertyID(KeptProperty& property, const char* text)
{
    // The test has to come before KeptName, which renews the handle and would hide that the id is
    // out of date. On the first call the handle is 0, so the name is made, its id looked up and
    // both are stored; later calls return the stored id without a lookup.
    if (ScriptApi::HandleTarget(property.handle) == nullptr)
        property.id = Shader::PropertyToID(KeptName(property.handle, text));
    return property.id;
}

// Kept apart from s_MainTextureProperty although both hold "_MainTex". With one shared handle,
// MainTextureName could renew the name first, and KeptPropertyID would then find a live target and
// return an id from the earlier runtime.
uint32_t s_MainTextureName = 0;
KeptProperty s_MainColorProperty;
KeptProperty s_MainTextureProperty;

ScriptString* MainTextureName() { return KeptName(s_MainTextureName, "_MainTex"); }
int32_t MainColorID() { return KeptPropertyID(s_MainColorProperty, "_Color"); }
int32_t MainTextureID() { return KeptPropertyID(s_MainTextureProperty, "_MainTex"); }

}  // namespace

Material* Material::New(Shader* shader)
{
    // The script object must exist before the engine call, which receives it as self and sets it
    // up with the shader. Until that call returns, the object should not be handed to other code.
    Material* self = NewScriptObject<Material>();
    Internal_CreateWithShader(self, shader);
    return self;
}

Material* Material::New(Material* source)
{
    // Same two steps as for a shader, with the source material passed along for the engine to copy
    // from.
    Material* self = NewScriptObject<Material>();
    Internal_CreateWithMaterial(self, source);
    return self;
}

void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    static ScriptCallable<void(Material*, Shader*)> call(
        "OrvaneEngine.Material::Internal_CreateWithShader(OrvaneEngine.Material,OrvaneEngine.Shader)");
    call(self, shader);
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    static ScriptCallable<void(Material*, Material*)> call(
        "OrvaneEngine.Material::Internal_CreateWithMaterial(OrvaneEngine.Material,OrvaneEngine.Material)");
    call(self, source);
}

Shader* Material::get_shader()
{
    static ScriptCallable<Shader*(Material*)> call("OrvaneEngine.Material::get_shader()");
    return call(this);
}

void Material::set_shader(Shader* value)
{
    static ScriptCallable<void(Material*, Shader*)> call("OrvaneEngine.Material::set_shader(OrvaneEngine.Shader)");
    call(this, value);
}

// ---- Floats, colours, vectors and matrices ----

void Material::SetFloat(ScriptString* name, float value) { SetFloat(Shader::PropertyToID(name), value); }

void Material::SetFloat(int32_t id, float value)
{
    static ScriptCallable<void(Material*, int32_t, float)> call(
        "OrvaneEngine.Material::SetFloat(System.Int32,System.Single)");
    call(this, id, value);
}

// The cast to float is exact only up to 16777216 in magnitude; 16777217 is stored as 16777216.
// Larger ids or bit masks therefore do not survive this call unchanged.
void Material::SetInt(ScriptString* name, int32_t value) { SetFloat(name, static_cast<float>(value)); }

float Material::GetFloat(ScriptString* name) { return GetFloat(Shader::PropertyToID(name)); }

float Material::GetFloat(int32_t id)
{
    static ScriptCallable<float(Material*, int32_t)> call("OrvaneEngine.Material::GetFloat(System.Int32)");
    return call(this, id);
}

void Material::SetColor(ScriptString* name, Color color) { SetColor(Shader::PropertyToID(name), color); }

// The engine method takes the colour by reference, so the address of this function's own copy is
// passed. That copy lives only until the call returns.
void Material::SetColor(int32_t id, Color color) { INTERNAL_CALL_SetColor(this, id, &color); }

void Material::INTERNAL_CALL_SetColor(Material* self, int32_t id, Color* color)
{
    static ScriptCallable<void(Material*, int32_t, Color*)> call(
        "OrvaneEngine.Material::INTERNAL_CALL_SetColor(OrvaneEngine.Material,System.Int32,OrvaneEngine.Color&)");
    call(self, id, color);
}

Color Material::GetColor(ScriptString* name) { return GetColor(Shader::PropertyToID(name)); }

Color Material::GetColor(int32_t id)
{
    static ScriptCallable<Color(Material*, int32_t)> call("OrvaneEngine.Material::GetColor(System.Int32)");
    return call(this, id);
}

void Material::SetVector4(ScriptString* name, Vector4 vector)
{
    // Components go over by position, x, y, z, w into the four colour arguments, with no scaling
    // or clamping here. GetColor on the same property reads such a vector back.
    SetColor(name, Color(vector.x, vector.y, vector.z, vector.w));
}

void Material::SetVector4(int32_t id, Vector4 vector) { SetColor(id, Color(vector.x, vector.y, vector.z, vector.w)); }

// Uses the kept id, so reading the main colour every frame costs no name lookup after the first.
Color Material::get_color() { return GetColor(MainColorID()); }

void Material::set_color(Color value) { SetColor(MainColorID(), value); }

void Material::SetMatrix(ScriptString* name, Matrix4x4 matrix)
{
    // There is no id overload for matrices, so the name is resolved here and the address of the
    // local copy goes straight to the engine call.
    INTERNAL_CALL_SetMatrix(this, Shader::PropertyToID(name), &matrix);
}

void Material::INTERNAL_CALL_SetMatrix(Material* self, int32_t id, Matrix4x4* matrix)
{
    static ScriptCallable<void(Material*, int32_t, Matrix4x4*)> call(
        "OrvaneEngine.Material::INTERNAL_CALL_SetMatrix(OrvaneEngine.Material,System.Int32,OrvaneEngine.Matrix4x4&)");
    call(self, id, matrix);
}

// ---- Textures ----

void Material::SetTexture(ScriptString* name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }

void Material::SetTexture(int32_t id, Texture* texture)
{
    static ScriptCallable<void(Material*, int32_t, Texture*)> call(
        "OrvaneEngine.Material::SetTexture(System.Int32,OrvaneEngine.Texture)");
    call(this, id, texture);
}

Texture* Material::GetTexture(ScriptString* name) { return GetTexture(Shader::PropertyToID(name)); }

Texture* Material::GetTexture(int32_t id)
{
    static ScriptCallable<Texture*(Material*, int32_t)> call("OrvaneEngine.Material::GetTexture(System.Int32)");
    return call(this, id);
}

Texture* Material::get_mainTex() { return GetTexture(MainTextureID()); }

void Material::set_mainTex(Texture* value) { SetTexture(MainTextureID(), value); }

Vector2 Material::GetTextureOffset(ScriptString* name)
{
    // Zeroed first because the engine reports the offset through the pointer; if nothing is
    // written, the caller gets (0, 0) and not stray memory.
    Vector2 offset{};
    Internal_GetTextureOffset(this, name, &offset);
    return offset;
}

void Material::SetTextureOffset(ScriptString* name, Vector2 offset)
{
    INTERNAL_CALL_SetTextureOffset(this, name, &offset);
}

void Material::SetTextureScale(ScriptString* name, Vector2 scale) { INTERNAL_CALL_SetTextureScale(this, name, &scale); }

// The offset and scale calls take a name and not an id, so the main texture versions need the kept
// string. Reusing it avoids making a new script string on each call.
Vector2 Material::get_mainTexOffset() { return GetTextureOffset(MainTextureName()); }

void Material::set_mainTexOffset(Vector2 value) { SetTextureOffset(MainTextureName(), value); }

void Material::set_mainTexScale(Vector2 value) { SetTextureScale(MainTextureName(), value); }

void Material::Internal_GetTextureOffset(Material* self, ScriptString* name, Vector2* offset)
{
    static ScriptCallable<void(Material*, ScriptString*, Vector2*)> call(
        "OrvaneEngine.Material::Internal_GetTextureOffset(OrvaneEngine.Material,System.String,OrvaneEngine.Vector2&)");
    call(self, name, offset);
}

void Material::INTERNAL_CALL_SetTextureOffset(Material* self, ScriptString* name, Vector2* offset)
{
    static ScriptCallable<void(Material*, ScriptString*, Vector2*)> call(
        "OrvaneEngine.Material::INTERNAL_CALL_SetTextureOffset(OrvaneEngine.Material,System.String,"
        "OrvaneEngine.Vector2&)");
    call(self, name, offset);
}

void Material::INTERNAL_CALL_SetTextureScale(Material* self, ScriptString* name, Vector2* scale)
{
    static ScriptCallable<void(Material*, ScriptString*, Vector2*)> call(
        "OrvaneEngine.Material::INTERNAL_CALL_SetTextureScale(OrvaneEngine.Material,System.String,"
        "OrvaneEngine.Vector2&)");
    call(self, name, scale);
}

// ---- Buffers, passes, queue, copies and keywords ----

void Material::SetBuffer(ScriptString* name, ComputeBuffer* buffer)
{
    static ScriptCallable<void(Material*, ScriptString*, ComputeBuffer*)> call(
        "OrvaneEngine.Material::SetBuffer(System.String,OrvaneEngine.ComputeBuffer)");
    call(this, name, buffer);
}

bool Material::HasProperty(ScriptString* name) { return HasProperty(Shader::PropertyToID(name)); }

bool Material::HasProperty(int32_t id)
{
    static ScriptCallable<int32_t(Material*, int32_t)> call("OrvaneEngine.Material::HasProperty(System.Int32)");
    // The engine's answer arrives as a 32-bit integer, and comparing with 0 turns any non-zero
    // value into true.
    return call(this, id) != 0;
}

int32_t Material::get_passCount()
{
    static ScriptCallable<int32_t(Material*)> call("OrvaneEngine.Material::get_passCount()");
    return call(this);
}

bool Material::SetPass(int32_t pass)
{
    static ScriptCallable<int32_t(Material*, int32_t)> call("OrvaneEngine.Material::SetPass(System.Int32)");
    // Same integer-to-bool step as in HasProperty. Callers that draw right after this should test
    // the result first.
    return call(this, pass) != 0;
}

int32_t Material::get_renderQueue()
{
    static ScriptCallable<int32_t(Material*)> call("OrvaneEngine.Material::get_renderQueue()");
    return call(this);
}

void Material::set_renderQueue(int32_t value)
{
    static ScriptCallable<void(Material*, int32_t)> call("OrvaneEngine.Material::set_renderQueue(System.Int32)");
    call(this, value);
}

void Material::CopyPropertiesFromMaterial(Material* source)
{
    static ScriptCallable<void(Material*, Material*)> call(
        "OrvaneEngine.Material::CopyPropertiesFromMaterial(OrvaneEngine.Material)");
    call(this, source);
}

void Material::EnableKeyword(ScriptString* keyword)
{
    static ScriptCallable<void(Material*, ScriptString*)> call("OrvaneEngine.Material::EnableKeyword(System.String)");
    call(this, keyword);
}

Array<ScriptString*>* Material::get_shaderKeywords()
{
    static ScriptCallable<Array<ScriptString*>*(Material*)> call("OrvaneEngine.Material::get_shaderKeywords()");
    return call(this);
}

}  // namespace OrvaneEngine

// Only the base class is named: Material adds no data fields of its own, and its methods are not
// listed for reflection.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Material, OrvaneEngine::Object);
