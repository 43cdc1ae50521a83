#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/gles/FixedFunctionState.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles/RenderStateGLES.h"
#include "Runtime/devices/gles/TextureNamesGLES.h"
#include "Runtime/devices/gles/TextureUploadHostGLES.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"

class FixedFunctionProgramGLES;
struct GraphicsCaps;

// What tells the two OpenGL ES devices apart where their shared code runs.
struct GLESDeviceTraits {
    GfxRenderer renderer;
    // The built-in vector the ambient light of the light model is stored in.
    const char* lightModelAmbientName;
    // Warned once when a blend operation has no GL form on this version.
    const char* unsupportedBlendOpWarning;
    // The GLSL version of the generated fixed-function programs.
    int fixedFunctionGLSLVersion;
    // The program texts this device compiles, and the length of their prefix.
    GpuProgramTextKind programTextKind;
    size_t programTextPrefixLength;
    // The capability that bounds the texture stages of a combiner.
    int GraphicsCaps::*textureStageLimit;
};

// What the OpenGL ES 2.0 and 3.0 devices share: one record of what GL was
// last told (blend, depth, stencil, raster, winding, viewport, scissor,
// texture units, program), so that a request that changes nothing issues no
// GL call; the state objects, one per distinct descriptor; transforms,
// lighting, material, fog and texture stages, gathered lazily and sent once
// per draw with either the pass's GLSL program or a fixed-function program
// generated, linked and cached per distinct state; the context's frame,
// thread and loss handling. The devices add their render targets, vertex
// buffers, textures and immediate mode, and finish the per-draw commit
// (BeforeDrawCall) with the pieces below. The context must be current on the
// calling thread; no GL error is checked.
class GfxDeviceGLES : public GfxThreadableDevice, public TextureUploadHostGLES {
public:
    using GfxDevice::SetRenderTargets;

    explicit GfxDeviceGLES(const GLESDeviceTraits& traits);
    ~GfxDeviceGLES() override;

    // ---- Render state ----
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    // The state must not be null.
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetUserBackfaceMode(bool inverted) override;
    void SetNormalizationBackface(int normalizationMode, bool mirrored) override;
    void GetViewport(int out[4]) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int out[4]) override;

    // ---- Transforms and fixed-function state ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    // Also makes the world matrix the identity.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_Projection; }
    void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) override;
    // Shininess is clamped to 0..1 and scaled to 0..128.
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetAmbient(const float ambient[4]) override;
    // Lights 0-3; others are ignored.
    void SetLight(int light, const GfxVertexLight& data) override;
    void DisableLights(int startLight) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int unit) override;
    bool IsNormalRequiredForTexGen(int unit) override;
    bool IsPositionRequiredForAnyTexGen() override;
    bool IsNormalRequiredForAnyTexGen() override;

    // ---- Texture stages and programs ----
    // Null when count + 3 attributes would reach maxVertexAttribs.
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    // Resolves the stages against props, with their constant colours, and
    // makes them current (SetTextureCombinersThreadable).
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override;
    // At most as many stages as the device's texture-stage capability.
    void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                       const float texColors[][4]) override;
    bool IsCombineModeSupported(uint32_t) override { return true; }
    void SetTextureName(TextureID, const char*) override {}
    // SetTexture on unit 0 with the unit's mip bias kept, so the unit cache
    // stays right; unit 0 is left active, so the texture calls that follow
    // reach this texture even when the bind itself was skipped.
    void BindTextureForUpload(TextureID tex, int32_t dimension) override;
    // The GL texture name of the id, 0 when it has none.
    intptr_t GetNativeTexturePointer(TextureID tex) override;
    void SetExternalTextureNative(TextureID tex, intptr_t nativeTex) override;
    // The host's target texture becomes the native texture of textureID; the
    // back buffer, its viewport the screen's, is cleared to transparent black
    // for the blit the player draws over it.
    void BlitLowerResolutionGLES(TextureID textureID, uint32_t glTextureName, int renderedWidth, int renderedHeight,
                                 int screenWidth, int screenHeight) override;
    // The device's own program texts ("!!GLES" on 2.0, "!!GLES3" on 3.0)
    // become GLSL programs; other texts go to the base device.
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out) override;
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                              const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6]) override;
    void CompileProgramForFog(Tintscript::SubProgram& program, int fogMode) override;
    bool IsShaderActive(int32_t) override { return m_Program != nullptr; }
    void DestroySubProgram(Tintscript::SubProgram* subProgram) override;
    void SetRenderThreadActive(bool) override {}
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    // ---- Frames, context and reload ----
    bool IsFrameStartAllowed() override { return true; }
    // False when the context is gone; when it was replaced, every GL object
    // is made again (ReloadResources); then every cached state is forgotten.
    bool HandleInvalidState() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void EndPluginRendering() override { InvalidateState(); }

    // ---- For the device's own helpers and tests ----
    // glActiveTexture unless the unit is the active one.
    void ActivateTextureUnit(int unit);
    DeviceStateGLES& GetState() { return m_State; }
    const DeviceStateGLES& GetState() const { return m_State; }
    // Whether the draw's colours come from an 8-bit vertex channel.
    void SetVertexColor8Bit(bool on) { m_State.vertexColorPresent = on; }
    // The number of fixed-function programs, vertex and fragment shaders cached.
    size_t FixedFunctionProgramCount() const { return m_FFPrograms.size(); }
    size_t FixedFunctionVertexShaderCount() const { return m_FFVertexShaders.size(); }
    size_t FixedFunctionFragmentShaderCount() const { return m_FFFragmentShaders.size(); }
    // Adds one draw call with its primitives and vertices to the frame statistics.
    void CountDrawInStats(int primitives, int vertices, int64_t drawNanoseconds);

protected:
    // ---- Render state ----
    // Records the blend state and alpha reference; false (nothing to send)
    // when both are the current ones or the state is null.
    bool TakeBlendState(const DeviceBlendState* state, float alphaRef);
    void ApplyColorMask(int mask);
    // Blend factors, equation and enable; without blendMinMax an equation of
    // min or max keeps the previous one.
    void ApplyBlending(const BlendSetup& desc, bool blendMinMax);
    // The alpha test of the Qualcomm extension, where the device has it.
    void ApplyAlphaTest(int alphaTest, float alphaRef);
    void ApplyDepthStateDirectly(const DeviceDepthState* state, bool write);
    // Clears the flagged buffers of the bound target; colour is dropped when
    // the target has none to write.
    void ClearBoundTarget(uint32_t clearFlags, const float color[4], float depth, int stencil, bool targetHasColor);
    void ApplyWinding();
    void StoreViewport(int x, int y, int width, int height);
    // Enables the scissor test and stores the rectangle.
    void StoreScissor(int x, int y, int width, int height);
    // Every cached value back to "unknown", without a GL call.
    void ForgetRenderState();
    // After the device's own reset: the depth state sent and the built-in
    // vectors of the fixed-function programs reset.
    void ResetDepthAndBuiltins();

    // ---- Textures ----
    // Records name as bound to unit (as a stage) and what its generation needs.
    void RecordBoundTexture(int unit, GLuint name, int32_t dimension);
    // Puts every texture-stage unit that holds name back to unknown.
    void ForgetTextureInUnits(GLuint name);
    // For DeleteTexture: an id that refers to an outside texture
    // (SetExternalTextureNative) loses the reference, and true; false for
    // the device's own textures.
    bool ForgetExternalTexture(TextureID tex);
    // The texture-stage capability, within 0..kMaxTextureUnitsGLES.
    int TextureStageLimit() const;

    // ---- The per-draw commit ----
    // World-view, material, fog colour and alpha reference into the
    // built-in values (the fog parameters are the device's).
    void WriteDrawBuiltins(BuiltinShaderParamValues& builtins);
    // Applies the pass's GLSL program, else the fixed-function program of the
    // current state, and sends it the built-in matrices (through its uniform
    // blocks where it has them), the inverse scale and the draw's property
    // block. False when there is no linked program to draw with.
    bool CommitDrawProgram();
    // Deletes the fixed-function shaders and forgets the programs.
    void ClearFixedFunctionCaches();
    // Forgets them without GL calls (the context that had them is gone).
    void ForgetFixedFunctionCaches();
    // Makes every vertex buffer's GL objects again.
    void RecreateVBOs();

    const GLESDeviceTraits m_Traits;
    const BuiltinVectorSlotsGLES m_Slots;

    // Render-state objects, one per distinct descriptor, with their GL values.
    std::map<BlendSetup, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<DepthSetup, std::unique_ptr<DepthStateGLES>> m_DepthStates;
    std::map<StencilSetup, std::unique_ptr<StencilStateGLES>> m_StencilStates;
    std::map<RasterSetup, std::unique_ptr<DeviceRasterState>> m_RasterStates;

    DeviceStateGLES m_State;
    float m_AlphaRef = -1.0f;

    // Transforms; dirty bit 0 world, 1 view, 2 projection.
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    int m_MatrixDirty = 7;

    // Programs.
    GlslGpuProgramGLES* m_Program = nullptr;
    GpuProgramParameters* m_ProgramParams = nullptr;
    std::vector<uint8_t> m_ProgramValues;
    UniformBufferSetGLES m_UniformBuffers;

    // Fixed-function values and the shader and program caches.
    int m_NormalizationMode = -1;
    FixedFunctionMaterialGLES m_Material;
    float m_Ambient[4] = {};
    float m_ConstantColor[4] = {};
    FogStateGLES m_Fog;
    std::map<FixedFunctionState, GLuint, FixedFunctionVertexLess> m_FFVertexShaders;
    std::map<FixedFunctionState, GLuint, FixedFunctionFragmentLess> m_FFFragmentShaders;
    std::map<FixedFunctionProgramKey, std::unique_ptr<FixedFunctionProgramGLES>> m_FFPrograms;

    // Render-state cache; -1 is unknown.
    int m_BlendEnabled = -1;
    int m_BlendFactors[4] = {-1, -1, -1, -1};
    int m_BlendOps[2] = {-1, -1};
    int m_ColorMask = -1;
    int m_CullMode = -1;
    float m_OffsetFactor = -1000.0f;
    float m_OffsetUnits = -1000.0f;
    bool m_Mirrored = false;
    bool m_UserBackface = false;
    int m_ScissorEnabled = -1;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    int m_ActiveTextureUnit = -1;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    int m_StencilRef = -1;
    bool m_WarnedBlendOp = false;
    // Ids that refer to outside textures (SetExternalTextureNative).
    std::vector<TextureID> m_ExternalTextures;

private:
    // The pieces of CommitDrawProgram.
    GpuProgramParameters* ApplyDrawProgram(UniformValueCacheGLES*& cache);
    void UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices,
                               const std::vector<ConstantBufferParams>& blocks);
    void UploadMatrix(const BuiltinShaderParamIndices::MatrixParamData& entry,
                      const std::vector<ConstantBufferParams>& blocks, const float* values, int size);
    void ApplyInverseScale(const BuiltinShaderParamIndices& indices, UniformValueCacheGLES& cache);
    // The draw's property block onto the program's uniforms and textures
    // (only a GLSL program's cache takes values); then the block is dropped.
    void ApplyPropertyBlock(UniformValueCacheGLES* cache);
};
