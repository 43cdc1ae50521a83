#pragma once

#include <cstdint>
#include <string>

// What the graphics hardware and API can do: the one process-wide record,
// built with the defaults below at start-up, filled by the chosen device just
// before it is built, completed by supportsDeferredLighting after creation,
// and only read afterwards. Written on the main thread during start-up only.
struct GraphicsCaps {
    static constexpr int kTextureFormatCount = 60;
    static constexpr int kRenderTextureFormatCount = 21;
    static constexpr int kRenderTextureFormatDepth = 1;
    static constexpr int kRenderTextureFormatDefault = 7;
    static constexpr int kRenderTextureFormatDefaultHDR = 9;

    GraphicsCaps();

    // Set by the host before the device is made: the device's set-up then
    // also prints the driver's extension list on the console.
    bool printExtensions = false;

    std::string rendererName;
    std::string vendorName;
    std::string versionString;
    std::string deviceVersion;
    std::string driverVersion;
    int32_t vendorID = 0;
    int32_t deviceID = 0;
    int32_t shaderLevel = 20;
    float videoMemoryMB = 0.0f;
    int32_t maxLights = 8;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexImageUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTexUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasFixedFunction = true;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasBlendSquare = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasAutoMipMapGeneration = false;
    bool hasRenderTextureMips = false;
    // Indexed by texture format code: the device takes it without conversion.
    bool supportsTextureFormat[kTextureFormatCount];
    // Indexed by render-texture format code.
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool has3DTextures = false;
    int32_t npotSupport = 0;         // 0 none, 1 restricted, 2 full
    int32_t npotRenderTextures = 0;  // the same scale
    bool hasSRGBReadWrite = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasNonFullscreenClear = true;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3DTexture = false;
    bool hasStencil = false;
    bool hasRenderTargetStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool hasShadowCollectorPass = true;
    bool clearAtFrameStart = false;
    bool glFramebufferFlag = false;
    bool hasTwoSidedStencil = false;
    bool hasHalfFloatVertexFormat = false;
    bool hasGrabPass = true;
    bool supportsDeferredLighting = false;
    bool shadowsUnavailable = false;
    // Spot lights sample plain depth maps (no depth-compare sampling).
    bool noNativeSpotShadowMaps = false;
    // Soft (filtered) shadows are too costly: shadows are drawn hard.
    bool noSoftShadows = false;
    // Dynamic fonts write glyphs into their texture's main-memory copy and
    // upload it whole, instead of one sub-rectangle upload per glyph.
    bool glyphTexturesInMainMemory = false;
    int32_t maxVertexAttribs = 0;
    int32_t maxVaryingVectors = 0;
    int32_t maxSamples = 0;
    int32_t maxVertexTextureUnits = 0;
    uint32_t maxSamplesQuery = 0;
    uint32_t halfFloatType = 0;
    // The renderer name names a PowerVR, Mali, Adreno, Tegra, Intel, Vivante GPU.
    bool gpuFamilyFlags[6] = {};

    // What mesh vertex data may use on this device: half and byte channel
    // formats, and the vertex-colour byte order (0: R, G, B, A).
    bool compressedVertexFormats = true;
    uint8_t vertexColorOrder = 0;

    // The OpenGL ES devices' own flags and limits.
    bool hasProgramBinaryCache = false;
    bool builtinsInUniformBlocks = false;
    bool hasDebugMarkers = false;
    bool highPrecisionFragment = false;
    bool hasQcomAlphaTest = false;
    bool hasKhrDebug = false;
    bool hasDepth24 = false;
    bool hasNonLinearDepth16 = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasNVDrawBuffers = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasAppleFramebufferMultisample = false;
    bool hasMultisampledRenderToTexture = false;
    bool partialColorMaskQuirk = false;
    bool skipNearZeroAlphaTest = false;
    bool clientArraysForDynamicVertices = false;
    bool clientArraysForDynamicIndices = false;
    bool finishBeforeTextureReupload = false;
    bool emulateZeroColorMask = false;
    bool useMappedDynamicRings = false;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    bool useMappedBufferWrites = false;
    bool isMaliEmulator = false;
    bool allowMappedBufferWrites = false;
    bool hasTransformFeedbackSkinning = false;
    bool useUniformBuffers = false;
    bool disableMappedDynamicChunks = false;
};

// The process-wide record. Tests set its fields directly and put the defaults
// back with `GetGraphicsCaps() = GraphicsCaps()`.
GraphicsCaps& GetGraphicsCaps();

// Sets supportsDeferredLighting: shader level 30 or more, render textures with
// a depth format, render-target stencil, two-sided stencil, and at least 450
// MB of physical memory (or none reported).
void UpdateDeferredLightingSupport(GraphicsCaps& caps, int physicalMemoryMB);

// Why the hardware cannot run the player; empty when it can. Every device
// this engine makes can, so the text is always empty.
std::string CheckGraphicsCapsSupported(const GraphicsCaps& caps);
