/*
 * Checks the device logic that needs no graphics context: shared state objects, matrices, built-in
 * shader values, vertex lights and state resolved from material properties. The null device serves
 * where a result can be read back through getters, and the recording device where the calls that
 * reach a device matter, since it logs them as text. The recording device makes itself current
 * when constructed, so the free functions that set state from properties reach it without being
 * handed a device. Expected log strings therefore fix both the order of calls and the form of
 * their arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Runtime/devices/GfxDeviceNull.h"
#include "ConsoleCapture.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "tests/devices/RecordingGfxDevice.h"

namespace {

// Fills the elements with 1 to 16, so no two are equal and none is zero; a swapped, lost or
// negated element shows up in a comparison.
Matrix4x4f Numbered()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);
    return m;
}

}  // namespace

// State objects are looked up by the contents of their descriptor, so callers may compare pointers
// in place of descriptors. The pointers have to stay valid as entries are added, because callers
// hold on to them.
TEST(GfxDeviceNullTest, EqualDescriptorsShareOneStateObject)
{
    GfxDeviceNull device;
    BlendSetup blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* first = device.CreateBlendState(blend);
    EXPECT_EQ(device.CreateBlendState(blend), first);
    EXPECT_EQ(first->sourceState, blend);
    BlendSetup toMask = blend;
    toMask.alphaToMask = 1;
    EXPECT_NE(device.CreateBlendState(toMask), first);
    EXPECT_EQ(device.CreateBlendState(blend), first) << "a new entry leaves the old pointer valid";

    DepthSetup depth;
    // Two separate descriptors with the same default contents give one object, so identity follows
    // the values and not the address of the descriptor.
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(DepthSetup{}));
    depth.depthWrite = 0;
    EXPECT_NE(device.CreateDepthState(depth), device.CreateDepthState(DepthSetup{}));
    StencilSetup stencil;
    stencil.readMask = 7;
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(stencil));
    EXPECT_NE(device.CreateStencilState(stencil), device.CreateStencilState(StencilSetup{}));
    RasterSetup raster;
    raster.slopeScaledDepthBias = 1.5f;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(raster));
    EXPECT_NE(device.CreateRasterState(raster), device.CreateRasterState(RasterSetup{}));
}

TEST(GfxDeviceNullTest, DescriptorDefaults)
{
    const BlendSetup blend;
    EXPECT_EQ(blend.srcBlend, kBlendOne);
    EXPECT_EQ(blend.dstBlend, kBlendZero);
    EXPECT_EQ(blend.renderTargetWriteMask, 15);
    EXPECT_EQ(blend.alphaTest, kFuncDisabled);
    EXPECT_EQ(DepthSetup().depthFunc, kFuncLess);
    EXPECT_EQ(StencilSetup().stencilFuncBack, kFuncAlways);
    EXPECT_EQ(StencilSetup().writeMask, 255);
    EXPECT_EQ(RasterSetup().cullMode, kCullBack);
}

TEST(GfxDeviceNullTest, WorldMatrixTypeSetsNormalizationAndWinding)
{
    struct Case {
        int type;
        int mode;
        bool mirrored;
    };
    // The cases fit a type whose low two bits give the normalization mode and whose bit of value 4
    // gives the mirrored winding. Type 6 is 4 + 2, hence mode 2 and mirrored; type 3 is mode 3
    // without mirroring; type 4 is mirrored with mode 0.
    for (const Case c : {Case{6, 2, true}, Case{3, 3, false}, Case{4, 0, true}, Case{0, 0, false}}) {
        // A new device for each case keeps the mode and winding of the previous type from passing
        // for a result.
        GfxDeviceNull device;
        const Matrix4x4f world = Numbered();
        device.SetWorldMatrixAndType(world, static_cast<TransformType>(c.type));
        EXPECT_EQ(device.GetNormalizationMode(), c.mode) << c.type;
        EXPECT_EQ(device.IsWindingMirrored(), c.mirrored) << c.type;
        EXPECT_EQ(device.GetWorldMatrix()[5], world[5]);
    }
}

TEST(GfxDeviceNullTest, MatricesAreKept)
{
    GfxDeviceNull device;
    Matrix4x4f view;
    view.MakeIdentity();
    // Row 0, column 3 holds the x translation, so this view moves points by +5 in x.
    view.Get(0, 3) = 5.0f;
    const Matrix4x4f world = Numbered();
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    Matrix4x4f worldView;
    device.GetWorldViewMatrix(worldView);
    // The product is view times world. Row 0 of the view is (1, 0, 0, 5), so row 0 of the result
    // is the world's row 0 plus five times its row 3, while row 1 passes through as it was.
    EXPECT_FLOAT_EQ(worldView.Get(0, 0), world.Get(0, 0) + 5.0f * world.Get(3, 0));
    EXPECT_FLOAT_EQ(worldView.Get(1, 2), world.Get(1, 2));
    device.SetProjectionMatrix(world);
    EXPECT_EQ(device.GetProjectionMatrix()[7], world[7]);
    EXPECT_EQ(device.GetDeviceProjectionMatrix()[6], world[6]) << "OpenGL ES devices hand the matrix on unchanged";
}

TEST(GfxDeviceTest, DeviceProjectionFlipsRowOneAndHalvesDepth)
{
    const Matrix4x4f source = Numbered();
    Matrix4x4f unchanged = source;
    // With the second argument true the matrix is left untouched, even though a flip is asked for
    // in the third.
    CalculateDeviceProjectionMatrix(unchanged, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(unchanged[i], source[i]);

    for (bool flipped : {false, true}) {
        Matrix4x4f m = source;
        CalculateDeviceProjectionMatrix(m, false, flipped);
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(m.Get(0, column), source.Get(0, column));
            EXPECT_EQ(m.Get(1, column), flipped ? -source.Get(1, column) : source.Get(1, column));
            // Averaging rows 2 and 3 turns a clip depth between -w and w into one between 0 and w:
            // z = -w gives 0 and z = w gives w. Row 2 has to be worked out from the source's row
            // 3, which itself stays unchanged.
            EXPECT_FLOAT_EQ(m.Get(2, column), 0.5f * source.Get(2, column) + 0.5f * source.Get(3, column));
            EXPECT_EQ(m.Get(3, column), source.Get(3, column));
        }
    }
}

TEST(GfxDeviceTest, RenderTargetSizesAreBoundedByTheCaps)
{
    GfxDeviceNull device;
    // The limit is read from the shared capabilities, not from the device. The value written
    // equals their default, so tests that read the defaults are not disturbed.
    GetGraphicsCaps().maxRenderTextureSize = 128;
    // The limit itself is allowed, and width and height are tested separately: 129 on either side
    // is enough to refuse the size.
    EXPECT_TRUE(device.IsValidRenderTargetSize(128, 1));
    EXPECT_FALSE(device.IsValidRenderTargetSize(129, 1));
    EXPECT_FALSE(device.IsValidRenderTargetSize(1, 129));
    device.SetDeviceSetting(7);
    EXPECT_EQ(device.GetDeviceSetting(), 7);
    EXPECT_GT(device.CreateTextureID(), 10);
}

TEST(RecordingGfxDeviceTest, LogsStateCallsWithTheirArguments)
{
    RecordingGfxDevice device;
    // Construction alone has made the device current; the calls below depend on that.
    EXPECT_EQ(CurrentGfxDevice(), &device);
    const float black[4] = {0, 0, 0, 1};
    CurrentGfxDevice()->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    CurrentGfxDevice()->SetWorldMatrixAndType(Numbered(), static_cast<TransformType>(6));
    CurrentGfxDevice()->BeginPluginRendering();
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0], "Clear 3 (0, 0, 0, 1) 1 0");
    // The matrix call is logged by its effect on the state and not under its own name: type 6
    // comes out as normalization mode 2 with the winding mirrored, written as 1.
    EXPECT_EQ(device.calls[1], "SetNormalizationBackface 2 1");
    EXPECT_EQ(device.calls[2], "InvalidateState");
}

TEST(GfxDeviceTest, InvertingTheProjectionTwiceNegatesItsYOnce)
{
    GfxDeviceNull device;
    // A reference into the device's built-in values, so the sign changes made by the calls below
    // can be read straight from it.
    Matrix4x4f& projection = device.GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj);
    projection = Numbered();
    device.SetInvertProjectionMatrix(true);
    // Repeating the same setting must not negate again, or the projection would return to its
    // unflipped sign while the device still reports a flipped target.
    device.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device.TargetFlippedY());
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x, -1.0f);
    // Of row 1, the elements in columns 1 and 3 change sign and the one in column 2 does not. The
    // x of the projection parameters carries the same sign, -1 when inverted and 1 otherwise.
    EXPECT_EQ(projection.Get(1, 1), -Numbered().Get(1, 1));
    EXPECT_EQ(projection.Get(1, 3), -Numbered().Get(1, 3));
    EXPECT_EQ(projection.Get(1, 2), Numbered().Get(1, 2));
    EXPECT_EQ(projection.Get(0, 0), Numbered().Get(0, 0));
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x, 1.0f);
    EXPECT_EQ(projection.Get(1, 1), Numbered().Get(1, 1));
    device.SetInverseScale(0.25f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetInverseScale().w, 0.25f);
}

TEST(GfxDeviceTest, BuiltinValuesStartZeroWithLightPositionsAtXOne)
{
    const BuiltinShaderParamValues params;
    // Light values sit in consecutive slots, so a light's vector is its first slot plus the
    // light's index. A position starts as x = 1 with w = 0, a direction and not a point, whereas
    // the other values checked start at zero.
    EXPECT_EQ(params.GetVector(kShaderVecLightPosition0 + 7).x, 1.0f);
    EXPECT_EQ(params.GetVector(kShaderVecLightPosition0 + 7).w, 0.0f);
    EXPECT_EQ(params.GetVector(kShaderVecLightColor0).x, 0.0f);
    EXPECT_EQ(params.GetMatrix(kShaderMatProj)[5], 0.0f);
}

TEST(GfxDeviceTest, VertexLightsGoIntoEyeSpace)
{
    BuiltinShaderParamValues params;
    Matrix4x4f& view = params.GetWritableMatrix(kShaderMatView);
    view.MakeIdentity();
    view.Get(0, 3) = 10.0f;  // moves points by +10 in x

    GfxVertexLight point;
    point.position = Vector3f(1.0f, 2.0f, 3.0f);
    point.color = Vector4f(0.5f, 0.25f, 1.0f, 1.0f);
    point.range = 3.0f;
    point.quadAtten = 0.75f;
    // The view matrix has to be in place before this call, because the light is transformed with
    // it as it is set up.
    SetupVertexLight(params, 2, point);
    EXPECT_EQ(params.GetVector(kShaderVecLightColor0 + 2).y, 0.25f);
    const Vector4f& position = params.GetVector(kShaderVecLightPosition0 + 2);
    // A positioned light gets w = 1, so the view's translation applies: 1 + 10 = 11.
    EXPECT_FLOAT_EQ(position.x, 11.0f);
    EXPECT_FLOAT_EQ(position.w, 1.0f);
    const Vector4f& spot = params.GetVector(kShaderVecSpotDirection0 + 2);
    EXPECT_EQ(spot.z, 1.0f);
    EXPECT_EQ(spot.x, 0.0f);
    EXPECT_EQ(spot.w, 0.0f);
    const Vector4f& atten = params.GetVector(kShaderVecLightAtten0 + 2);
    // Without a spot cone the first two attenuation values are -1 and 1. No cosine lies below -1,
    // so a cone test against that threshold excludes no direction. The third is the quadratic
    // factor, and the fourth is the range squared, 3 * 3 = 9.
    EXPECT_EQ(atten.x, -1.0f);
    EXPECT_EQ(atten.y, 1.0f);
    EXPECT_EQ(atten.z, 0.75f);
    EXPECT_EQ(atten.w, 9.0f);

    GfxVertexLight directional;
    directional.type = kLightTypeDirectional;
    directional.position = Vector3f(0.0f, 1.0f, 0.0f);
    SetupVertexLight(params, 0, directional);
    const Vector4f& direction = params.GetVector(kShaderVecLightPosition0);
    // The direction is stored negated, pointing back towards the light, and its w of 0 marks it as
    // a direction, which a translation does not move.
    EXPECT_FLOAT_EQ(direction.y, -1.0f);
    EXPECT_EQ(direction.w, 0.0f);

    GfxVertexLight spotLight;
    spotLight.spotAngle = 90.0f;
    spotLight.spotDirection = Vector3f(0.0f, 0.0f, 1.0f);
    SetupVertexLight(params, 1, spotLight);
    // The spot angle is the full cone in degrees. For 90, half is 45 degrees or 0.25 pi, and a
    // quarter is 22.5 degrees or 0.125 pi. The cosines are about 0.7071 and 0.9239, so the stored
    // scale is 1 / 0.2168, about 4.61.
    const float cosHalf = std::cos(0.25f * std::numbers::pi_v<float>);
    const float cosQuarter = std::cos(0.125f * std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(params.GetVector(kShaderVecSpotDirection0 + 1).z, -1.0f);
    EXPECT_FLOAT_EQ(params.GetVector(kShaderVecLightAtten0 + 1).x, cosHalf);
    EXPECT_FLOAT_EQ(params.GetVector(kShaderVecLightAtten0 + 1).y, 1.0f / (cosQuarter - cosHalf));
}

TEST(GfxDeviceTest, RecordingSlotsOfTheBaseLogAnError)
{
    RecordingGfxDevice device;
    device.SetRecording(true);
    // Made outside the log: creating a state object adds no entry to the calls, so the list can
    // still be expected empty at the end.
    const DeviceBlendState* blend = device.CreateBlendState(BlendSetup{});
    ColorPropertyRef color;
    ConsoleCapture console;
    SetBlendStateFromProperties(blend, FloatPropertyRef{0.5f, -1}, nullptr);
    SetMaterialFromProperties(color, color, color, color, FloatPropertyRef{}, nullptr);
    SetColorFromProperties(color, nullptr);
    EnableFogFromProperties(1, FloatPropertyRef{}, FloatPropertyRef{}, FloatPropertyRef{}, color, nullptr);
    // One error for each of the four calls, and none of them falls through to the immediate
    // setter, which would have left an entry in the log.
    EXPECT_EQ(ConsoleCapture::Count("GfxDevice does not support recording"), 4u);
    EXPECT_TRUE(device.calls.empty());
}

TEST(GfxDeviceTest, StateFromPropertiesResolvesReferencesOutsideRecording)
{
    RecordingGfxDevice device;
    Tintscript::PropertySheet sheet;
    const int32_t cutoff = ShaderPropertyID::FromName("_Cutoff");
    const int32_t tint = ShaderPropertyID::FromName("_Tint");
    const int32_t globalDensity = ShaderPropertyID::FromName("_GlobalFogDensity");
    sheet.SetFloat(cutoff, 0.25f);
    sheet.SetVector(tint, Vector4f(1.0f, 0.5f, 0.25f, 1.0f));
    // Set in the global sheet and not in the local one, so the fog density below shows that a
    // lookup falls back to the global sheet.
    Tintscript::GlobalShaderPropertySheet().SetFloat(globalDensity, 0.125f);
    const DeviceBlendState* blend = device.CreateBlendState(BlendSetup{});

    // A reference pairs a literal with a property index. An index found in the sheet wins over the
    // literal, giving 0.25; an index of -1 in the next call keeps the literal 0.9.
    SetBlendStateFromProperties(blend, FloatPropertyRef{0.9f, cutoff}, &sheet);
    SetBlendStateFromProperties(blend, FloatPropertyRef{0.9f, -1}, &sheet);
    ColorPropertyRef wholeTint;
    // A colour with an index of its own takes the whole vector from the sheet; without one, its
    // four components are resolved separately, and literals and properties can be mixed.
    wholeTint.index = tint;
    SetColorFromProperties(wholeTint, &sheet);
    ColorPropertyRef parts;
    parts.components[0] = {0.1f, -1};
    parts.components[1] = {0.0f, cutoff};
    // No sheet sets this name, and the component comes out as 0.
    parts.components[2] = {0.0f, ShaderPropertyID::FromName("_Missing")};
    parts.components[3] = {1.0f, -1};
    SetColorFromProperties(parts, &sheet);
    EnableFogFromProperties(2, FloatPropertyRef{1.0f, -1}, FloatPropertyRef{5.0f, -1},
                            FloatPropertyRef{0.0f, globalDensity}, wholeTint, &sheet);

    // The log writes the state object as a pointer, so the expected text is formatted with %p too,
    // to match the platform's way of printing addresses.
    const std::string blendAddress = PrintfToString("%p", static_cast<const void*>(blend)).c_str();
    ASSERT_EQ(device.calls.size(), 5u);
    EXPECT_EQ(device.calls[0], "SetBlendState " + blendAddress + " 0.25");
    EXPECT_EQ(device.calls[1], "SetBlendState " + blendAddress + " 0.9");
    EXPECT_EQ(device.calls[2], "SetColor (1, 0.5, 0.25, 1)");
    EXPECT_EQ(device.calls[3], "SetColor (0.1, 0.25, 0, 1)");
    // The log puts the colour ahead of the three floats, although the call passes it after them.
    EXPECT_EQ(device.calls[4], "EnableFog 2 (1, 0.5, 0.25, 1) 1 5 0.125");
}

TEST(GfxDeviceTest, BuiltinReferencesReadTheDevicesVectors)
{
    RecordingGfxDevice device;
    device.GetBuiltinParamValues().GetWritableVector(kShaderVecProjectionParams) = Vector4f(-1, 2, 3, 4);
    Tintscript::PropertySheet::ValueSource source;
    // A built-in vector is addressed by a number above a reserved base, offset by one more than
    // the vector's index. No sheet is needed, as the value comes from the current device.
    const Vector4f* value = Tintscript::PropertySheet::GetVectorRef(
        nullptr, Tintscript::PropertySheet::kBuiltinReferenceBase + 1 + kShaderVecProjectionParams, source);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(source, Tintscript::PropertySheet::kSourceBuiltin);
    EXPECT_EQ(value->y, 2.0f);
    // A null result means that the caller should use its own literal. An index that matches
    // nothing gives a zero vector instead, so the source has to be read to tell a default from a
    // stored zero.
    EXPECT_EQ(Tintscript::PropertySheet::GetVectorRef(nullptr, -1, source), nullptr);
    EXPECT_EQ(source, Tintscript::PropertySheet::kSourceLiteral);
    EXPECT_EQ(Tintscript::PropertySheet::GetVectorRef(nullptr, 12345, source)->x, 0.0f);
    EXPECT_EQ(source, Tintscript::PropertySheet::kSourceDefault);
}
