#include "Scripts/EngineApi/Material.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

int32_t MainColorID()
{
    static const int32_t id = Shader::PropertyToID(ScriptString::NewUtf8("_Color"));
    return id;
}

}  // namespace

Material* Material::New(Shader* shader)
{
    Material* self = NewScriptObject<Material>();
    Internal_CreateWithShader(self, shader);
    return self;
}

void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    static ScriptCallable<void(Material*, Shader*)> call(
        "OrvaneEngine.Material::Internal_CreateWithShader(OrvaneEngine.Material,OrvaneEngine.Shader)");
    call(self, shader);
}

void Material::SetFloat(ScriptString* name, float value) { SetFloat(Shader::PropertyToID(name), value); }

void Material::SetFloat(int32_t id, float value)
{
    static ScriptCallable<void(Material*, int32_t, float)> call(
        "OrvaneEngine.Material::SetFloat(System.Int32,System.Single)");
    call(this, id, value);
}

float Material::GetFloat(ScriptString* name) { return GetFloat(Shader::PropertyToID(name)); }

float Material::GetFloat(int32_t id)
{
    static ScriptCallable<float(Material*, int32_t)> call("OrvaneEngine.Material::GetFloat(System.Int32)");
    return call(this, id);
}

void Material::SetColor(ScriptString* name, Color color) { SetColor(Shader::PropertyToID(name), color); }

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

Color Material::get_color() { return GetColor(MainColorID()); }

void Material::set_color(Color value) { SetColor(MainColorID(), value); }

}  // namespace OrvaneEngine

using SetFloatByName = void(ScriptString*, float);
using SetFloatById = void(int32_t, float);
using GetFloatByName = float(ScriptString*);
using GetFloatById = float(int32_t);
using SetColorByName = void(ScriptString*, OrvaneEngine::Color);
using SetColorById = void(int32_t, OrvaneEngine::Color);
using GetColorByName = OrvaneEngine::Color(ScriptString*);
using GetColorById = OrvaneEngine::Color(int32_t);

ORVANE_SCRIPT_CLASS(OrvaneEngine::Material, OrvaneEngine::Object, METHOD(New), METHOD(Internal_CreateWithShader),
                    METHOD_SIG(SetFloat, SetFloatByName), METHOD_SIG(SetFloat, SetFloatById),
                    METHOD_SIG(GetFloat, GetFloatByName), METHOD_SIG(GetFloat, GetFloatById),
                    METHOD_SIG(SetColor, SetColorByName), METHOD_SIG(SetColor, SetColorById),
                    METHOD_SIG(GetColor, GetColorByName), METHOD_SIG(GetColor, GetColorById), METHOD(get_color),
                    METHOD(set_color), METHOD(INTERNAL_CALL_SetColor));
