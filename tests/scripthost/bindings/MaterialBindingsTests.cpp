// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/ComputeBufferBindings.h"
#include "Runtime/scripthost/bindings/MaterialBindings.h"
#include "Runtime/shading/ComputeBuffer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/EngineApi/ComputeBuffer.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptComputeBuffer = OrvaneEngine::ComputeBuffer;
using DeviceCallList = std::vector<std::string>;

// Looks a binding up by name and casts it to the signature the test gives. Nothing compares that
// signature with the registered function, so it must match the binding's parameters and return
// type exactly. An unknown name fails the test here but still returns null to the caller.
template <class Signature>
Signature* BoundFunction(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// Fills a script float array with 1, 2, 3 and so on up to length. Its size in bytes is length * 4,
// which the upload checks below rely on.
ScriptArray* CountingFloats(int length)
{
    ScriptArray* array = ScriptApi::NewArray(ScriptClassOf<float>(), sizeof(float), length);
    for (int i = 0; i < length; ++i)
        *static_cast<float*>(ScriptApi::ArrayElementAddress(array, i, sizeof(float))) = static_cast<float>(i + 1);
    return array;
}

class MaterialBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capabilities are process-wide, so they go back to their defaults before start-up and
        // no values set by an earlier test carry over.
        GetGraphicsCaps() = GraphicsCaps();
        StartScriptBindings();
        Tintscript::InitShaderGlobals();
    }

    // A material named "M" over a compiled one-pass shader.
    static Material* OnePassMaterial()
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(R"(Shader "One" { Properties { _Glow ("g", Float) = 0 } SubShader { Pass { } } })");
        Material* material = Material::NewFromShader(shader, 0);
        material->SetName("M");
        return material;
    }
    // The bindings take the script-side wrapper as their first argument, not the native object.
    static ScriptObject* Wrap(Object* object) { return ObjectToScriptWrapper(object); }

    // GoogleTest builds a new fixture for each test, so each test has its own call list, and the
    // device exists before SetUp runs.
    RecordingGfxDevice device;
};

}  // namespace

TEST_F(MaterialBindings, SetPassChecksTheRangeAndRecordsWhatItApplied)
{
    Material* material = OnePassMaterial();
    auto* setPass = BoundFunction<int32_t(ScriptObject*, int32_t)>("OrvaneEngine.Material::SetPass");
    {
        ConsoleCapture log;
        // The shader has one pass, so 0 is the valid index and 1 is the first one refused. The
        // binding answers 0 for refused and 1 for applied.
        EXPECT_EQ(setPass(Wrap(material), 1), 0);
        EXPECT_EQ(ConsoleCapture::Count(
                      "Trying to access pass 1, but material 'M' subshader (0) has only 1 valid passes."),
                  1u);
    }
    // The refused call must not be recorded as the last pass set, so this is checked before the
    // valid call below changes it.
    EXPECT_EQ(LastSetPassShader(), 0);
    EXPECT_EQ(setPass(Wrap(material), 0), 1);
    // The record holds the shader's instance ID, not a pointer to it.
    EXPECT_EQ(LastSetPassShader(), material->GetShader()->GetInstanceID());
    EXPECT_NE(LastSetPassChannels(), nullptr);
}

TEST_F(MaterialBindings, NullArgumentsKeepTheMaterialAsItWas)
{
    Material* material = OnePassMaterial();
    // The pointer is kept to compare identity: taking the shader away must leave the same sheet in
    // place, not build a new one.
    const Tintscript::PropertySheet* sheet = material->GetPropertySheet();
    ASSERT_NE(sheet, nullptr);
    BoundFunction<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.Material::set_shader")(Wrap(material), nullptr);
    EXPECT_EQ(material->GetPropertySheet(), sheet);
    EXPECT_EQ(material->GetShader(), nullptr);

    auto* getTexture = BoundFunction<ScriptObject*(ScriptObject*, int32_t)>("OrvaneEngine.Material::GetTexture");
    // An id the material has no texture for gives null.
    EXPECT_EQ(getTexture(Wrap(material), ShaderPropertyID::FromName("_NeverSeen")), nullptr);

    ConsoleCapture log;
    auto* copy = BoundFunction<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.Material::CopyPropertiesFromMaterial");
    // A null source is reported on the console, once, and the binding returns normally.
    copy(Wrap(material), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Trying to copy properties from null material."), 1u);
}

TEST_F(MaterialBindings, FloatsGoThroughThePropertySheet)
{
    Material* material = OnePassMaterial();
    const int32_t glow = ShaderPropertyID::FromName("_Glow");
    // The shader declares _Glow with the default 0, so reading 0.5 back proves that the write
    // arrived. 0.5 is exact in a float, which lets the checks compare with plain equality.
    BoundFunction<void(ScriptObject*, int32_t, float)>("OrvaneEngine.Material::SetFloat")(Wrap(material), glow, 0.5f);
    auto* getFloat = BoundFunction<float(ScriptObject*, int32_t)>("OrvaneEngine.Material::GetFloat");
    EXPECT_EQ(getFloat(Wrap(material), glow), 0.5f);
    // The value must also reach the saved properties, not just the sheet that the getter reads.
    EXPECT_EQ(*material->GetSavedProperties().FindFloat(glow), 0.5f);
}

TEST_F(MaterialBindings, ComputeBuffersRefuseBadSizesAndUploadWhatTheArrayHolds)
{
    using InitFn = void(ScriptObject*, int32_t, int32_t, int32_t);
    auto* init = BoundFunction<InitFn>("OrvaneEngine.ComputeBuffer::InitBuffer");
    struct Case {
        int32_t count;
        int32_t stride;
        const char* raised;
    };
    // Zero and negative sizes are refused with both numbers in the message. In the last case each
    // number is valid alone, but 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {0, 4, "System.ArgumentException:A compute buffer needs a positive count and stride (count 0, stride 4)."},
        {4, -1, "System.ArgumentException:A compute buffer needs a positive count and stride (count 4, stride -1)."},
        {65536, 65536, "System.ArgumentException:A compute buffer of 65536 elements of 65536 bytes is too large."},
    };
    for (const Case& c : cases) {
        auto* holder = NewScriptObject<ScriptComputeBuffer>();
        EXPECT_EQ(RaisedBy([&] { init(holder, c.count, c.stride, 0); }), c.raised);
        // After a refusal the script object has no native buffer attached.
        EXPECT_EQ(ComputeBufferOfScriptObject(holder), nullptr);
    }
    // The sizes are checked before the device is asked for anything, so three refusals leave no
    // calls.
    EXPECT_TRUE(device.calls.empty());

    // Four elements of four bytes make a buffer of 16 bytes, and the device gives it handle 1.
    ScriptComputeBuffer* buffer = ScriptComputeBuffer::New(4, 4);
    EXPECT_EQ(device.calls, DeviceCallList{"CreateComputeBuffer 1 4 4 0"});
    // The byte count is the array's own, whatever element size is passed.
    device.calls.clear();
    using SetDataFn = void(ScriptObject*, ScriptArray*, int32_t);
    auto* setData = BoundFunction<SetDataFn>("OrvaneEngine.ComputeBuffer::InternalSetData");
    // Three floats are 12 bytes, and the element size of 1000 has no effect on that.
    setData(buffer, CountingFloats(3), 1000);
    // One hundred floats are 400 bytes, but the upload is cut to the buffer's 16.
    buffer->SetData(CountingFloats(100));
    EXPECT_EQ(device.calls, (DeviceCallList{"SetComputeBufferData 1 12", "SetComputeBufferData 1 16"}));

    // A material takes the buffer's device handle; 0 once released.
    Material* material = OnePassMaterial();
    using SetBufferFn = void(ScriptObject*, ScriptString*, ScriptObject*);
    auto* setBuffer = BoundFunction<SetBufferFn>("OrvaneEngine.Material::SetBuffer");
    const int32_t id = ShaderPropertyID::FromName("_Points");
    setBuffer(Wrap(material), ScriptApi::NewStringUtf8("_Points"), buffer);
    EXPECT_EQ(*material->GetPropertySheet()->FindBuffer(id), 1);
    device.calls.clear();
    buffer->Release();
    // The second release must do nothing: the device sees one destroy and one free of the handle.
    buffer->Release();
    EXPECT_EQ(device.calls, (DeviceCallList{"DestroyComputeBuffer 1", "FreeComputeBufferID 1"}));
    // The script object outlives its native buffer and may still be passed. The property entry
    // stays and its handle changes from 1 to 0.
    setBuffer(Wrap(material), ScriptApi::NewStringUtf8("_Points"), buffer);
    EXPECT_EQ(*material->GetPropertySheet()->FindBuffer(id), 0);
    // Uploading needs the native buffer, so after a release it raises, where SetBuffer above
    // accepts the same object.
    EXPECT_EQ(RaisedBy([&] { buffer->SetData(CountingFloats(1)); }), "System.NullReferenceException:GetRef");
}
