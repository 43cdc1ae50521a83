/*
 * Turns engine calls into lines of text that the tests can compare. InstallLensRecorders ties each
 * engine entry point, given by its name, to a small function that formats the arguments of a call,
 * and LensPropertyName puts a readable name in place of a shader property id. The tests find lines
 * by prefix and take some of them apart again, so the words, spaces and number formats here have
 * to change together with the tests.
 */
#pragma once

// The recorders the depth-of-field, edge, fisheye, fog, overlay, sun-shaft
// and tilt-shift tests add to those of EffectCallSupport.h: meshes drawn,
// compute buffers and the indirect draw, render targets, clears, matrices,
// filter modes and immediate-mode texture coordinates, with the property
// names of these effects spelled out.

#include "Effects/EffectCallSupport.h"
#include "Scripts/EngineApi/ComputeBuffer.h"
#include "Scripts/EngineApi/Mesh.h"

namespace EffectCalls {

// Ids can't be turned back into names directly, so each known name is converted to its id and
// compared until one fits. A property that isn't listed falls through to the general lookup at the
// end.
inline std::string LensPropertyName(int32_t id)
{
    namespace P = Effects::EffectProperties;
    for (const char* name :
         {P::kFocusCurve, P::kForegroundSpread, P::kInverseSize, P::kThreshold, P::kBackgroundDefocus,
          P::kForegroundDefocus, P::kMediumImage, P::kLowImage, P::kForegroundSource, P::kSource, P::kSpriteScale,
          P::kOffsets, P::kNearOverlap, P::kLowResolution, P::kBlurredColor, P::kSpawnHeuristic, P::kBokehParams,
          P::kNearMask, P::kScreen, P::kSensitivity, P::kBackgroundFade, P::kSampleDistance, P::kBackgroundColor,
          P::kExponent, P::kLuminanceThreshold, P::kCameraPosition, P::kStartParams, P::kHeightParams,
          P::kGlobalDensity, P::kFogColor, P::kOverlayTransform, P::kOverlay, P::kShaftBlurRadius, P::kSunPosition,
          P::kSkyboxWeight, P::kSkybox, P::kShaftColor, P::kShaftBuffer, P::kBlurSize, P::kBlurArea,
          P::kBlurredImage, P::kCornerRays, P::kBlurOffsets, P::kIntensity, P::kMainTex})
        if (P::Id(name) == id)
            return name;
    return PropertyName(id);
}

// These names are template arguments of Wrap, which can't be string literals. They are therefore
// arrays, and inline makes each one the same object in every source file that includes this
// header.
inline constexpr char kDrawMeshNow[] = "OrvaneEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2";
inline constexpr char kDrawIndirect[] = "OrvaneEngine.Graphics::DrawProceduralIndirect";
inline constexpr char kRandomWrite[] = "OrvaneEngine.Graphics::Internal_SetRandomWriteTargetBuffer";
inline constexpr char kClearRandomWrite[] = "OrvaneEngine.Graphics::ClearRandomWriteTargets";
inline constexpr char kSetRT[] = "OrvaneEngine.Graphics::Internal_SetRT";
inline constexpr char kCopyCount[] = "OrvaneEngine.ComputeBuffer::CopyCount";
inline constexpr char kInitBuffer[] = "OrvaneEngine.ComputeBuffer::InitBuffer";
inline constexpr char kDestroyBuffer[] = "OrvaneEngine.ComputeBuffer::DestroyBuffer";
inline constexpr char kClear[] = "OrvaneEngine.GL::INTERNAL_CALL_Internal_Clear";
inline constexpr char kClearWithSkybox[] = "OrvaneEngine.GL::ClearWithSkybox";
inline constexpr char kMultiTexCoord2[] = "OrvaneEngine.GL::MultiTexCoord2";
inline constexpr char kLoadIdentity[] = "OrvaneEngine.GL::LoadIdentity";
inline constexpr char kSetMatrix[] = "OrvaneEngine.Material::INTERNAL_CALL_SetMatrix";
inline constexpr char kSetBuffer[] = "OrvaneEngine.Material::SetBuffer";
inline constexpr char kFilterMode[] = "OrvaneEngine.Texture::set_filterMode";
inline constexpr char kMarkRestore[] = "OrvaneEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected";

// Each Install gives the signature of the engine call and a function with the same parameters that
// returns the log line. Parameters without a name are left out of the line, such as the material
// and the buffers.
inline void InstallLensRecorders()
{
    using Texture = OE::Texture;
    using RT = OE::RenderTexture;
    using Mat = OE::Material;
    using Buffer = OE::ComputeBuffer;
    // Eight significant digits, where plain %g keeps six: 0.013888889 would become 0.0138889.
    Wrap<kSetFloat, void(Mat*, int32_t, float)>::Install(
        [](Mat*, int32_t id, float value) { return Format("SetFloat %s %.8g", LensPropertyName(id).c_str(), value); });
    // Vector properties are read from these lines too, for example _Offsets. The tests skip
    // "SetColor ", the name and one space to reach the bracket.
    Wrap<kSetColor, void(Mat*, int32_t, OE::Color*)>::Install([](Mat*, int32_t id, OE::Color* c) {
        return Format("SetColor %s (%.8g, %.8g, %.8g, %.8g)", LensPropertyName(id).c_str(), c->r, c->g, c->b, c->a);
    });
    Wrap<kSetTexture, void(Mat*, int32_t, Texture*)>::Install(
        [](Mat*, int32_t id, Texture* t) { return "SetTexture " + LensPropertyName(id) + " " + NameOf(t); });
    // One bracketed group for each row, from row 0 to row 3, which is the layout the fog test
    // scans.
    Wrap<kSetMatrix, void(Mat*, int32_t, OE::Matrix4x4*)>::Install([](Mat*, int32_t id, OE::Matrix4x4* m) {
        std::string line = "SetMatrix " + LensPropertyName(id);
        for (int32_t row = 0; row < 4; ++row)
        {
            const OE::Vector4 v = m->GetRowVector(row);
            line += Format(" (%.8g, %.8g, %.8g, %.8g)", v.x, v.y, v.z, v.w);
        }
        return line;
    });
    // Logs quads and not vertices: a mesh of 43332 vertices reads as 10833.
    Wrap<kDrawMeshNow, void(OE::Mesh*, OE::Matrix4x4*, int32_t)>::Install(
        [](OE::Mesh* mesh, OE::Matrix4x4*, int32_t) { return Format("DrawMeshNow %d", mesh->get_vertexCount() / 4); });
    Wrap<kDrawIndirect, void(int32_t, Buffer*, int32_t)>::Install([](int32_t topology, Buffer*, int32_t offset) {
        return Format("DrawProceduralIndirect %d %d", topology, offset);
    });
    Wrap<kRandomWrite, void(int32_t, Buffer*)>::Install(
        [](int32_t index, Buffer*) { return Format("SetRandomWriteTarget %d", index); });
    Wrap<kClearRandomWrite, void()>::Install([] { return std::string("ClearRandomWriteTargets"); });
    Wrap<kSetRT, int32_t(RT*, int32_t, int32_t)>::Install(
        [](RT* t, int32_t, int32_t) { return "BindRenderTarget " + NameOf(t); });
    Wrap<kCopyCount, void(Buffer*, Buffer*, int32_t)>::Install(
        [](Buffer*, Buffer*, int32_t offset) { return Format("CopyCount %d", offset); });
    // The order is count, stride, type, so 90000 elements of 28 bytes with type 2 read
    // "ComputeBuffer 90000 28 2".
    Wrap<kInitBuffer, void(Buffer*, int32_t, int32_t, int32_t)>::Install(
        [](Buffer*, int32_t count, int32_t stride, int32_t type) {
            return Format("ComputeBuffer %d %d %d", count, stride, type);
        });
    // Begins with "Release", as the lines of returned temporaries do, so a count by that shorter
    // prefix includes it.
    Wrap<kDestroyBuffer, void(Buffer*)>::Install([](Buffer*) { return std::string("ReleaseBuffer"); });
    // The first two numbers are the depth and colour flags: "Clear 0 1" clears colour and leaves
    // depth. The prefix "Clear" also finds ClearRandomWriteTargets and ClearWithSkybox lines.
    Wrap<kClear, void(int32_t, int32_t, OE::Color*, float)>::Install(
        [](int32_t depth, int32_t colour, OE::Color* c, float) {
            return Format("Clear %d %d (%g, %g, %g, %g)", depth, colour, c->r, c->g, c->b, c->a);
        });
    Wrap<kClearWithSkybox, void(int32_t, OE::Camera*)>::Install(
        [](int32_t depth, OE::Camera*) { return Format("ClearWithSkybox %d", depth); });
    Wrap<kMultiTexCoord2, void(int32_t, float, float)>::Install(
        [](int32_t unit, float u, float v) { return Format("MultiTexCoord2 %d %g %g", unit, u, v); });
    Wrap<kLoadIdentity, void()>::Install([] { return std::string("LoadIdentity"); });
    // This call is given the property's name as a string and not an id, so no lookup is needed.
    Wrap<kSetBuffer, void(Mat*, ScriptString*, Buffer*)>::Install(
        [](Mat*, ScriptString* name, Buffer*) { return "SetBuffer " + ScriptString::ToUtf8(name); });
    Wrap<kFilterMode, void(Texture*, int32_t)>::Install(
        [](Texture* t, int32_t mode) { return Format("filterMode %s %d", NameOf(t).c_str(), mode); });
    Wrap<kMarkRestore, void(RT*)>::Install([](RT* t) { return "MarkRestoreExpected " + NameOf(t); });
}

}  // namespace EffectCalls
