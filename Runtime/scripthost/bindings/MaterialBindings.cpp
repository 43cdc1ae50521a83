// The script-callable functions behind the script-side Material: its shader,
// property values by property id (texture tiling by property name), compute
// buffers, passes and their application, the render queue, creation from a
// shader or another material, property copies and keywords.
#include "Runtime/scripthost/bindings/MaterialBindings.h"

#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/bindings/ComputeBufferBindings.h"
#include "Runtime/shading/ComputeBuffer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture.h"
#include "ScriptRuntime/ScriptObject.h"

// Connects script materials to native Material objects: wrappers are resolved to native objects,
// the call is forwarded, and results are wrapped again for script. Most functions take a property
// id, while the tiling and buffer functions take a name and turn it into an id first. SetPass also
// leaves a record of the shader and channels it applied, which the two accessors near the end hand
// to other native code. Objects that must exist go through the checked lookup; arguments that may
// be null go through the unchecked one.
template <>
struct ScriptBindingClassID<Texture> {
    static constexpr ClassID value = ClassIDs::Texture;
};

namespace {

// Written only by Material_SetPass, together with the channels below, once the pass has got past
// both early exits. A refused pass therefore leaves the values of the previous call in place.
InstanceID s_LastPassShader = 0;
// Borrowed from what ApplyPass returned; nothing here frees it.
const ChannelAssigns* s_LastPassChannels = nullptr;

// Used for the material a call is made on, which must exist; arguments that may be null are
// resolved with the unchecked lookup instead.
Material& SelfMaterial(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Material>(self); }

// Gives script an exact 0 or 1 in 32 bits, matching the int32_t return type of the functions that
// use it.
int32_t Bool(bool value) { return value ? 1 : 0; }

// The converted UTF-8 string is a temporary that lives until FromName returns, so its character
// pointer must not be kept beyond this expression.
int32_t PropertyID(ScriptString* name) { return ShaderPropertyID::FromName(ScriptStringToUtf8(name).c_str()); }

// ---- Shader ----

ScriptObject* Material_get_shader(ScriptObject* self)
{
    // Reads through ShaderOrDefault, the same choice SetPass makes, so script sees the shader a
    // pass would be applied with.
    return ObjectToScriptWrapper(SelfMaterial(self).ShaderOrDefault());
}

void Material_set_shader(ScriptObject* self, ScriptObject* shader)
{
    // The unchecked lookup lets a null shader through to SetShader as a null pointer.
    SelfMaterial(self).SetShader(ScriptWrapperToObject<Shader>(shader));
}

// ---- Properties ----

void Material_INTERNAL_CALL_SetColor(ScriptObject* self, int32_t id, const ColorRGBA* color)
{
    SelfMaterial(self).SetColorProperty(id, *color);
}

ColorRGBA Material_GetColor(ScriptObject* self, int32_t id) { return SelfMaterial(self).GetColorProperty(id); }

void Material_SetFloat(ScriptObject* self, int32_t id, float value) { SelfMaterial(self).SetFloatProperty(id, value); }

float Material_GetFloat(ScriptObject* self, int32_t id) { return SelfMaterial(self).GetFloatProperty(id); }

void Material_INTERNAL_CALL_SetMatrix(ScriptObject* self, int32_t id, const Matrix4x4f* matrix)
{
    // Passes a pointer to the caller's own matrix elements, which is only good for the duration of
    // the call.
    SelfMaterial(self).SetMatrixProperty(id, matrix->GetPtr());
}

void Material_SetTexture(ScriptObject* self, int32_t id, ScriptObject* texture)
{
    // A null texture is forwarded as a null pointer, so the property is still set rather than the
    // call being refused.
    SelfMaterial(self).SetTextureProperty(id, ScriptWrapperToObject<Texture>(texture));
}

ScriptObject* Material_GetTexture(ScriptObject* self, int32_t id)
{
    return ObjectToScriptWrapper(SelfMaterial(self).GetTextureProperty(id));
}

void Material_Internal_GetTextureOffset(ScriptObject* self, ScriptString* name, Vector2f* offset)
{
    *offset = SelfMaterial(self).GetTextureOffset(PropertyID(name));
}

void Material_INTERNAL_CALL_SetTextureOffset(ScriptObject* self, ScriptString* name, const Vector2f* offset)
{
    // The name is converted and looked up on every call, unlike the setters above, which receive
    // an id that is already resolved.
    SelfMaterial(self).SetTextureOffset(PropertyID(name), offset->x, offset->y);
}

void Material_INTERNAL_CALL_SetTextureScale(ScriptObject* self, ScriptString* name, const Vector2f* scale)
{
    SelfMaterial(self).SetTextureScale(PropertyID(name), scale->x, scale->y);
}

void Material_SetBuffer(ScriptObject* self, ScriptString* name, ScriptObject* buffer)
{
    // Resolved before the buffer, so a bad material wrapper is dealt with first.
    Material& material = SelfMaterial(self);
    const ComputeBuffer* record = ComputeBufferOfScriptObject(buffer);
    // A script buffer without a native record is passed on as handle 0 instead of being
    // dereferenced.
    material.SetBuffer(PropertyID(name), record != nullptr ? record->GetHandle() : 0);
}

int32_t Material_HasProperty(ScriptObject* self, int32_t id) { return Bool(SelfMaterial(self).HasProperty(id)); }

// ---- Passes and queue ----

int32_t Material_get_passCount(ScriptObject* self) { return SelfMaterial(self).PassCount(); }

// Applies one pass and returns 1 only when ApplyPass gave back channels. A pass beyond the count
// is logged and returns 0; one not usable at the current quality returns 0 without a log.
int32_t Material_SetPass(ScriptObject* self, int32_t pass)
{
    Material& material = SelfMaterial(self);
    const int count = material.PassCount();
    // Passes count from zero: with a count of 2, pass 1 is the last one accepted and pass 2 ends
    // up in the error below.
    if (pass >= count) {
        const CoreString message =
            PrintfToString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                           material.GetName(), count);
        ErrorString(message.c_str());
        return 0;
    }
    if (!Material::PassUsableAtQuality(pass, material))
        return 0;
    Shader* shader = material.ShaderOrDefault();
    // Recorded before the pass is applied, so the shader id is updated even when the application
    // then fails. A material that yields no shader records 0.
    s_LastPassShader = shader != nullptr ? shader->GetInstanceID() : 0;
    // The pass index is relative to the active subshader; 0 stands in when there is no shader to
    // ask.
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    // Stored even when null, so that a failed application does not leave the channels of an
    // earlier pass behind for immediate-mode drawing.
    s_LastPassChannels = material.ApplyPass(pass, subShader);
    return Bool(s_LastPassChannels != nullptr);
}

int32_t Material_get_renderQueue(ScriptObject* self) { return SelfMaterial(self).RenderQueue(); }

void Material_set_renderQueue(ScriptObject* self, int32_t queue)
{
    Material& material = SelfMaterial(self);
    // Compares with the custom queue rather than with RenderQueue(), which the getter returns.
    // Setting a queue equal to the effective one still stores it as custom if the custom value
    // differs; only a repeated custom value skips the setter.
    if (material.GetCustomRenderQueue() != queue)
        material.SetCustomRenderQueue(queue);
}

// ---- Creation and copies ----

// A null shader makes a material without shader (the game's wheels draw
// their force lines with one).
void Material_Internal_CreateWithShader(ScriptObject* self, ScriptObject* shader)
{
    ConnectScriptObject(self, Material::NewFromShader(ScriptWrapperToObject<Shader>(shader), 0));
}

void Material_Internal_CreateWithMaterial(ScriptObject* self, ScriptObject* source)
{
    // The source is taken by reference, so it goes through the checked lookup; the shader variant
    // above accepts null instead.
    ConnectScriptObject(self, Material::NewFromMaterial(*ScriptWrapperToObjectChecked<Material>(source), 0));
}

void Material_CopyPropertiesFromMaterial(ScriptObject* self, ScriptObject* source)
{
    Material& material = SelfMaterial(self);
    // Unchecked on purpose of the test below: a null source gets its own message and leaves the
    // target's properties as they were.
    Material* from = ScriptWrapperToObject<Material>(source);
    if (from == nullptr) {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFrom(*from);
}

// ---- Keywords ----

void Material_EnableKeyword(ScriptObject* self, ScriptString* keyword)
{
    SelfMaterial(self).EnableKeyword(ScriptStringToUtf8(keyword).c_str());
}

ScriptArray* Material_get_shaderKeywords(ScriptObject* self)
{
    // A reference to the material's own list, not a copy, so the loop below must not change the
    // material's keywords.
    const std::vector<CoreString>& keywords = SelfMaterial(self).GetShaderKeywords();
    ScriptClass* stringClass = ScriptingManagerInstance().GetCommonClasses().systemString;
    // Sized up front to the exact count, with one string reference per element. A material without
    // keywords gives an empty array, not null.
    ScriptArray* array =
        ScriptApi::NewArray(stringClass, sizeof(ScriptString*), static_cast<intptr_t>(keywords.size()));
    for (size_t i = 0; i < keywords.size(); ++i)
        ScriptApi::SetArrayElementObject(array, static_cast<int>(i), ScriptApi::NewStringUtf8(keywords[i].c_str()));
    return array;
}

}  // namespace

// The id outlives the call that recorded it, so the shader it names has to be looked up again by
// whoever uses it.
InstanceID LastSetPassShader() { return s_LastPassShader; }
const ChannelAssigns* LastSetPassChannels() { return s_LastPassChannels; }

// The string is the class and method name the function is reached by, so renaming the C++ function
// alone changes nothing for script, while editing the string does.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::get_shader", &Material_get_shader);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::set_shader", &Material_set_shader);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::INTERNAL_CALL_SetColor", &Material_INTERNAL_CALL_SetColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::GetColor", &Material_GetColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::SetFloat", &Material_SetFloat);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::GetFloat", &Material_GetFloat);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::INTERNAL_CALL_SetMatrix", &Material_INTERNAL_CALL_SetMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::SetTexture", &Material_SetTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::GetTexture", &Material_GetTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::Internal_GetTextureOffset", &Material_Internal_GetTextureOffset);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::INTERNAL_CALL_SetTextureOffset",
                       &Material_INTERNAL_CALL_SetTextureOffset);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::INTERNAL_CALL_SetTextureScale", &Material_INTERNAL_CALL_SetTextureScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::SetBuffer", &Material_SetBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::HasProperty", &Material_HasProperty);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::get_passCount", &Material_get_passCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::SetPass", &Material_SetPass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::get_renderQueue", &Material_get_renderQueue);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::set_renderQueue", &Material_set_renderQueue);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::Internal_CreateWithShader", &Material_Internal_CreateWithShader);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::CopyPropertiesFromMaterial", &Material_CopyPropertiesFromMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::EnableKeyword", &Material_EnableKeyword);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Material::get_shaderKeywords", &Material_get_shaderKeywords);
