/*
 * Turns the engine's render state into Metal state objects and applies it to the open command
 * encoder before a draw. The setters record pointers and values, most of them raising a dirty
 * flag, and MetalPrepareDraw reads these at the next draw. The vertex descriptor is fetched first
 * and passed to MetalPrepareDraw, which builds a pipeline key, looks up pipeline and depth-stencil
 * objects in caches and sends what has changed. Several cache keys hold the addresses of state
 * objects, so such an object must keep its contents for as long as it serves as a key.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalClasses.h"

namespace {

// The last pipeline key against a new one, member by member: the new key was
// written member by member an instant ago, and wide loads of it (a memcmp)
// would wait for those stores to land.
bool SamePipelineKey(const MetalPipelineKey& a, const MetalPipelineKey& b)
{
    return a.vertexProgram == b.vertexProgram && a.fragmentProgram == b.fragmentProgram &&
           a.vertexDescriptor == b.vertexDescriptor && a.blendState == b.blendState &&
           a.colorFormats[0] == b.colorFormats[0] && a.colorFormats[1] == b.colorFormats[1] &&
           a.colorFormats[2] == b.colorFormats[2] && a.colorFormats[3] == b.colorFormats[3] &&
           a.depthFormat == b.depthFormat && a.stencilFormat == b.stencilFormat && a.fogMode == b.fogMode &&
           a.sampleCount == b.sampleCount && a.depthWrite == b.depthWrite && a.hasStencil == b.hasStencil;
}

// The mode indexes the table directly, so the order of the entries is the mapping: mode 5 gives
// SourceAlpha and mode 10 gives OneMinusSourceAlpha. A mode outside 0 to 10 falls back to One
// instead of reading past the table.
mtl::BlendFactor BlendFactorFor(int32_t mode)
{
    using F = mtl::BlendFactor;
    static constexpr F kFactors[] = {F::Zero,
                                     F::One,
                                     F::DestinationColor,
                                     F::SourceColor,
                                     F::OneMinusDestinationColor,
                                     F::SourceAlpha,
                                     F::OneMinusSourceColor,
                                     F::DestinationAlpha,
                                     F::OneMinusDestinationAlpha,
                                     F::SourceAlphaSaturated,
                                     F::OneMinusSourceAlpha};
    return mode >= 0 && mode <= 10 ? kFactors[mode] : F::One;
}

// The cast works because the engine's operations 0 to 4 are taken to be numbered as Metal numbers
// its own. Anything outside that range becomes Add.
mtl::BlendOperation BlendOperationFor(int32_t op)
{
    return op >= 0 && op <= 4 ? static_cast<mtl::BlendOperation>(op) : mtl::BlendOperation::Add;
}

// Both ends of the table, 0 and 8, mean Always, and so does a value out of range. Function 4, for
// instance, gives LessEqual. The depth test and both stencil faces share this mapping.
mtl::CompareFunction CompareFor(int32_t func)
{
    using C = mtl::CompareFunction;
    static constexpr C kFunctions[] = {C::Always, C::Never,   C::Less,         C::Equal, C::LessEqual,
                                       C::Greater, C::NotEqual, C::GreaterEqual, C::Always};
    return func >= 0 && func <= 8 ? kFunctions[func] : C::Always;
}

// The range check keeps the cast within Metal's eight stencil operations; other values leave the
// stencil buffer as it is, through Keep.
mtl::StencilOperation StencilOpFor(int32_t op)
{
    return op >= 0 && op <= 7 ? static_cast<mtl::StencilOperation>(op) : mtl::StencilOperation::Keep;
}

// Builds one face of the stencil test. The function and operations differ per face, while both
// faces take the same read and write masks from the setup.
mtl::StencilDescriptor StencilFace(int32_t func, int32_t pass, int32_t fail, int32_t zfail, const StencilSetup& s)
{
    mtl::StencilDescriptor d;
    d.stencilCompareFunction = CompareFor(func);
    d.depthStencilPassOperation = StencilOpFor(pass);
    d.stencilFailureOperation = StencilOpFor(fail);
    d.depthFailureOperation = StencilOpFor(zfail);
    // Stencil values are eight bits wide, so the higher bits of the engine's integer masks are
    // dropped: a mask of -1 becomes 0xFF.
    d.readMask = static_cast<uint32_t>(s.readMask) & 0xFF;
    d.writeMask = static_cast<uint32_t>(s.writeMask) & 0xFF;
    return d;
}

// Picks the Metal format for an engine format number and a component count. It relies on Metal
// numbering the formats of one family consecutively: format 0 with dimension 3 is Float + 2, which
// is Float3. A combination without an entry here gives Invalid.
mtl::VertexFormat VertexFormatFor(int format, int dimension)
{
    using V = mtl::VertexFormat;
    switch (format) {
    case 0:
        return dimension >= 1 && dimension <= 4 ? static_cast<V>(static_cast<int>(V::Float) + dimension - 1)
                                                : V::Invalid;
    // The half-float family starts at two components here, so the offset is taken from Half2 and a
    // dimension of 1 is refused.
    case 1:
        return dimension >= 2 && dimension <= 4 ? static_cast<V>(static_cast<int>(V::Half2) + dimension - 2)
                                                : V::Invalid;
    // Colours are four bytes whatever dimension was passed, so the dimension is not looked at.
    case 2: return V::UChar4Normalized;
    case 3:
        // Bytes read as b / 255 x 2 - 1: the buffers hold them as signed
        // normalised bytes.
        return dimension >= 2 && dimension <= 4
                   ? static_cast<V>(static_cast<int>(V::Char2Normalized) + dimension - 2)
                   : V::Invalid;
    default: return V::Invalid;
    }
}

// Gives 0 for a null texture, the number of Metal's Invalid pixel format, so a missing attachment
// and an empty key field look the same.
uint64_t FormatOf(const mtl::TextureRef& texture)
{
    return texture != nullptr ? static_cast<uint64_t>(texture->pixelFormat()) : 0;
}

}  // namespace

// ---- State setters ----

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // No dirty flag is needed: the blend pointer goes into the pipeline key that MetalPrepareDraw
    // builds for each draw it takes that far, so a new state leads to another pipeline by itself.
    m_Blend = state;
    for (float& value : m_AlphaRef)
        value = alphaRef;
    // The parameter index is looked up on the first call and kept for the life of the process. It
    // stays negative when the name is not found, and the shader parameter is then left alone.
    static const int alphaReference = [] {
        int index = -1;
        FindBuiltinVectorParam("_glesAlphaTestReference", &index);
        return index;
    }();
    if (alphaReference >= 0)
        GetBuiltinParamValues().GetWritableVector(alphaReference) = Vector4f(alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // States are compared by address, not by content, so a different object with equal values
    // still counts as a change. The flag is consumed in MetalPrepareDraw.
    if (state != m_Raster) {
        m_Raster = state;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_Depth) {
        m_Depth = state;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value is no part of the depth-stencil object, but it is sent to the encoder
    // together with it, so a change of the reference alone must raise the same flag.
    if (state != m_Stencil || stencilRef != m_StencilRef) {
        m_Stencil = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetUserBackfaceMode(bool inverted)
{
    // This flag, the mirrored flag and the flipped target together decide the front-face winding
    // in MetalPrepareDraw, so a change has to resend the raster state.
    if (inverted != m_UserBackface) {
        m_UserBackface = inverted;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetWireframe(bool enable)
{
    if (enable != m_Wireframe) {
        m_Wireframe = enable;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetNormalizationBackface(int normalizationMode, bool oddNegativeScale)
{
    GfxDeviceNull::SetNormalizationBackface(normalizationMode, oddNegativeScale);
    m_NormalizationMode = normalizationMode;
    // Only a change of handedness touches the raster state. The normalisation mode is stored on
    // each call without raising a flag.
    if (oddNegativeScale != m_Mirrored) {
        m_Mirrored = oddNegativeScale;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool flipped)
{
    // Compared before the base class is told, while TargetFlippedY still reports the previous
    // orientation.
    if (flipped == TargetFlippedY())
        return;
    GfxDevice::SetInvertProjectionMatrix(flipped);
    m_MatrixDirty |= 4;
    // Both flags are needed: the winding depends on the flip, and the flip is part of the
    // depth-stencil key. Without them the next draw would keep culling and stencil faces meant for
    // the other orientation.
    m_RasterDirty = m_DepthStencilDirty = true;
}

// ---- Programs ----

GpuProgram* GfxDeviceMetal::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    const std::string text(source.c_str(), source.size());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Text with neither prefix goes to the base class.
    if (text.rfind("metal_vs", 0) == 0 || text.rfind("metal_fs", 0) == 0)
        return GpuProgramMetal::CreateFromText(text);
    return GfxDeviceNull::CreateGpuProgram(source, out);
}

// ---- Draw preparation ----

void GfxDeviceMetal::MetalSetVertexStream(const mtl::BufferRef& buffer, size_t offset, int stream)
{
    // Four streams are supported; they take vertex buffer slots 1 to 4. Slot 5 holds the default
    // attributes and slot 6 the fog constants.
    if (stream < 0 || stream >= 4)
        return;
    BoundStream& bound = m_Streams[stream];
    // The buffer is remembered by address, so binding the same buffer at the same offset costs no
    // encoder call.
    if (bound.buffer == buffer.get() && bound.offset == offset)
        return;
    MetalRenderContext& context = GetMetalRenderContext();
    // Leaving before the record below is updated matters: if the stream were noted as bound with
    // no open encoder, the next call with the same buffer would be skipped and the slot would stay
    // unset.
    if (context.encoderState != MetalRenderContext::kEncoderOpen)
        return;
    bound.buffer = buffer.get();
    bound.offset = offset;
    context.encoder->setVertexBuffer(buffer, offset, stream + 1);
}

void GfxDeviceMetal::MetalBindDefaultAttributes()
{
    // Slot 5 is the one that descriptors with usesDefault read from. With no open encoder the call
    // does nothing, so it has to come once the encoder is there.
    MetalRenderContext& context = GetMetalRenderContext();
    if (context.encoderState == MetalRenderContext::kEncoderOpen)
        context.encoder->setVertexBuffer(m_DefaultAttributes, 0, 5);
}

// Finds or builds the descriptor for one wiring of channels to shader inputs. Each word of
// channelLayout packs stream, byte offset, format and dimension from the lowest byte up, and
// strides holds one byte per stream. The returned pointer refers to the entry inside the map and
// is also kept in m_LastLayoutEntry, so entries must not move or vanish while in use. Null means
// the descriptor class was not found.
const MetalVertexDescriptorEntry* GfxDeviceMetal::MetalGetVertexDescriptor(const ChannelAssigns& channels,
                                                                          const uint32_t channelLayout[6],
                                                                          uint32_t strides)
{
    // Draws of one mesh after another ask for the same layout: the last key
    // is checked against the inputs themselves, before a new key is built.
    const MetalVertexLayoutKey& previous = m_LastLayoutKey;
    // The texture-generation masks belong to the comparison because they redirect texture inputs
    // to position or normal, which changes the descriptor even when channels and strides are
    // equal.
    if (m_LastLayoutEntry != nullptr && previous.strides == strides && previous.targetMap == channels.GetTargetMap() &&
        previous.sourceMap == channels.GetSourceMap() && previous.directlyWired == (channels.IsDirectlyWired() ? 1 : 0) &&
        previous.positionTexGenMask == static_cast<int32_t>(m_TexGenPositionMask) &&
        previous.normalTexGenMask == static_cast<int32_t>(m_TexGenNormalMask) &&
        std::memcmp(previous.sources, channels.GetSourceTable(), sizeof previous.sources) == 0 &&
        std::memcmp(previous.layout, channelLayout, sizeof previous.layout) == 0)
        return m_LastLayoutEntry;
    MetalVertexLayoutKey key;
    // Clears the whole key, padding bytes included, before the fields are filled.
    std::memset(&key, 0, sizeof key);
    key.strides = strides;
    key.targetMap = channels.GetTargetMap();
    key.sourceMap = channels.GetSourceMap();
    static_assert(sizeof key.sources == ChannelAssigns::kTargetSlotCount);
    std::memcpy(key.sources, channels.GetSourceTable(), sizeof key.sources);
    key.directlyWired = channels.IsDirectlyWired() ? 1 : 0;
    std::memcpy(key.layout, channelLayout, sizeof key.layout);
    key.positionTexGenMask = static_cast<int32_t>(m_TexGenPositionMask);
    key.normalTexGenMask = static_cast<int32_t>(m_TexGenNormalMask);
    // The key is stored before the entry is known, so each way out below also sets
    // m_LastLayoutEntry. Otherwise the quick check could pair the new key with the previous entry.
    m_LastLayoutKey = key;
    auto found = m_VertexDescriptors.find(key);
    if (found != m_VertexDescriptors.end())
        return m_LastLayoutEntry = &found->second;

    // Decides between two input ranges. If one of the slots 1 to 12 has a real source channel, the
    // fixed-function slots are described; otherwise slots 13 to 28 are.
    bool fixedInputs = false;
    for (int t = 1; t <= 12; ++t)
        fixedInputs |= key.sources[t] >= 0 && key.sources[t] <= 5;
    const int first = fixedInputs ? 1 : 13, last = fixedInputs ? 12 : 28;

    if (!HaveMetalClass(GetMetalClasses().vertexDescriptor, "MTLVertexDescriptor"))
        return m_LastLayoutEntry = nullptr;
    mtl::CountObjectCreated();
    auto descriptor = std::make_shared<mtl::VertexDescriptor>();
    bool usesDefault = false;
    bool streamUsed[4] = {};
    int attribute = 0;
    for (int t = first; t <= last; ++t) {
        int source = key.sources[t];
        bool generated = false;
        // Generated texture coordinates read the position (channel 0) or the normal (channel 1) in
        // place of their own channel. They are described even when the target map lacks the slot,
        // since the program still expects the input. Position wins if both masks name the unit.
        if (fixedInputs && t >= 5 && IsPositionRequiredForTexGen(t - 5))
            source = 0, generated = true;
        else if (fixedInputs && t >= 5 && IsNormalRequiredForTexGen(t - 5))
            source = 1, generated = true;
        if (!generated && (key.targetMap >> t & 1) == 0)
            continue;
        // Fixed-function inputs are numbered without gaps, so slots 1 and 5 alone become
        // attributes 0 and 1. The other range keeps its positions: slot 15 is attribute 2 whether
        // or not 13 and 14 are present.
        const int index = fixedInputs ? attribute++ : t - 13;
        if (index < 0 || index >= mtl::kMaxVertexAttributes)
            continue;
        mtl::VertexAttribute& a = descriptor->attributes[index];
        // A word of 0x03000C00 reads as dimension 3, format 0, offset 12, stream 0, and so becomes
        // Float3 at byte 12 of buffer slot 1. A source outside the six channels gives 0 and takes
        // the default path below.
        const uint32_t word = source >= 0 && source < 6 ? channelLayout[source] : 0;
        const int dimension = static_cast<int>(word >> 24 & 0xFF);
        // An input that the mesh does not supply still needs a valid attribute, so it reads a
        // Float4 from the default buffer in slot 5.
        if (source < 0 || dimension == 0) {
            a = {mtl::VertexFormat::Float4, 0, 5};
            usesDefault = true;
            continue;
        }
        const int stream = static_cast<int>(word & 0xFF) & 3;
        a = {VertexFormatFor(static_cast<int>(word >> 16 & 0xFF), dimension), static_cast<int>(word >> 8 & 0xFF),
             stream + 1};
        streamUsed[stream] = true;
    }
    for (int j = 0; j < 4; ++j) {
        // With strides 0x0C18, stream 0 has 24 bytes per vertex and stream 1 has 12. A stream that
        // no attribute reads gets no layout.
        const int stride = static_cast<int>(strides >> (8 * j) & 0xFF);
        if (stride != 0 && streamUsed[j])
            descriptor->layouts[j + 1] = {stride, mtl::VertexStepFunction::PerVertex, 1};
    }
    // A constant step with rate 0 makes all vertices read the same 16 bytes, the size of one
    // Float4.
    if (usesDefault)
        descriptor->layouts[5] = {16, mtl::VertexStepFunction::Constant, 0};
    return m_LastLayoutEntry =
               &m_VertexDescriptors.emplace(key, MetalVertexDescriptorEntry{descriptor, usesDefault}).first->second;
}

// Describes a single interleaved stream from a bit mask of channels, for vertices stored in the
// default formats, and hands the result to MetalGetVertexDescriptor and its cache.
const MetalVertexDescriptorEntry* GfxDeviceMetal::MetalGetVertexDescriptorForMask(const ChannelAssigns& channels,
                                                                                 uint32_t channelMask)
{
    // Default format and dimension of each source channel: position,
    // normal, colour, two texture coordinates, tangent.
    static constexpr int kFormat[6] = {0, 0, 2, 0, 0, 0};
    static constexpr int kDimension[6] = {3, 3, 4, 2, 2, 4};
    static constexpr int kSize[6] = {12, 12, 4, 8, 8, 16};
    uint32_t layout[6] = {};
    int offset = 0;
    // Present channels are packed in channel order. Mask 0x0B (position, normal, first texture
    // coordinate) gives offsets 0, 12 and 24 and a stride of 32. All six channels come to 60
    // bytes, which fits the single byte reserved for the stride.
    for (int c = 0; c < 6; ++c) {
        if ((channelMask >> c & 1) == 0)
            continue;
        layout[c] = uint32_t(offset) << 8 | uint32_t(kFormat[c]) << 16 | uint32_t(kDimension[c]) << 24;
        offset += kSize[c];
    }
    return MetalGetVertexDescriptor(channels, layout, static_cast<uint32_t>(offset) & 0xFF);
}

// Describes MetalImmediateVertex for immediate-mode drawing: position at 0, normal at 12, colour
// at 24, then texture coordinates of 12 bytes from 28 on. Attributes are numbered in the order
// they are added, so the order of the blocks below has to match the inputs of the vertex program.
const MetalVertexDescriptorEntry* GfxDeviceMetal::MetalGetImmediateVertexDescriptor(int texCoordCount,
                                                                                   uint32_t sourceMap)
{
    MetalImmediateLayoutKey key = {texCoordCount, sourceMap, m_TexGenPositionMask, m_TexGenNormalMask};
    auto found = m_ImmediateDescriptors.find(key);
    if (found != m_ImmediateDescriptors.end())
        return &found->second;
    if (!HaveMetalClass(GetMetalClasses().vertexDescriptor, "MTLVertexDescriptor"))
        return nullptr;
    mtl::CountObjectCreated();
    auto descriptor = std::make_shared<mtl::VertexDescriptor>();
    int attribute = 0;
    auto add = [&](mtl::VertexFormat format, int offset, int buffer) {
        if (attribute < mtl::kMaxVertexAttributes)
            descriptor->attributes[attribute++] = {format, offset, buffer};
    };
    if ((sourceMap & 1) != 0)
        add(mtl::VertexFormat::Float3, 0, 1);
    if ((sourceMap & 2) != 0)
        add(mtl::VertexFormat::Float3, 12, 1);
    if ((sourceMap & 4) != 0)
        add(mtl::VertexFormat::UChar4Normalized, 24, 1);
    const uint32_t texGenUnits = m_TexGenPositionMask | m_TexGenNormalMask;
    // With a texCoordCount of 1 or more the first units up to that count are taken. With none, the
    // source map and the texture-generation masks decide for units 0 and 1: source map 0x11 wants
    // position and unit 1.
    for (int unit = 0; unit < std::max(texCoordCount, 2); ++unit) {
        const bool wanted = texCoordCount < 1 ? ((sourceMap >> (3 + unit) & 1) != 0 || (texGenUnits >> unit & 1) != 0)
                                              : unit < texCoordCount;
        if (!wanted)
            continue;
        // A generated unit reads the position or normal of the same vertex. Otherwise unit 1, for
        // example, reads at 28 + 12 = 40.
        const int offset = (m_TexGenPositionMask >> unit & 1) != 0 ? 0
                           : (m_TexGenNormalMask >> unit & 1) != 0 ? 12
                                                                   : 28 + 12 * unit;
        add(mtl::VertexFormat::Float3, offset, 1);
    }
    descriptor->layouts[1] = {static_cast<int>(sizeof(MetalImmediateVertex)), mtl::VertexStepFunction::PerVertex, 1};
    const bool usesDefault = (sourceMap & 32) != 0;
    if (usesDefault) {
        add(mtl::VertexFormat::Float4, 0, 5);
        descriptor->layouts[5] = {16, mtl::VertexStepFunction::Constant, 0};
    }
    return &m_ImmediateDescriptors.emplace(key, MetalVertexDescriptorEntry{descriptor, usesDefault}).first->second;
}

// Finds or builds the pipeline for a key. The key supplies formats and programs, but the blend
// factors and the number of attachments are read from m_Blend and the current targets, so the key
// must describe the state that is set at the time of the call. The result is a reference into the
// cache and may hold null.
const mtl::RenderPipelineStateRef& GfxDeviceMetal::MetalGetPipelineState(const MetalPipelineKey& key)
{
    // Consecutive draws mostly share their pipeline.
    if (m_LastPipelineEntry != nullptr && SamePipelineKey(key, m_LastPipelineKey))
        return *m_LastPipelineEntry;
    m_LastPipelineKey = key;
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return *(m_LastPipelineEntry = &found->second);
    // The null is cached here, so this key is not tried again while its entry exists, unlike the
    // depth-stencil and sampler lookups.
    if (!HaveMetalClass(GetMetalClasses().renderPipelineDescriptor, "MTLRenderPipelineDescriptor"))
        return *(m_LastPipelineEntry = &m_Pipelines.emplace(key, nullptr).first->second);
    const MetalRenderContext& context = GetMetalRenderContext();
    mtl::RenderPipelineDescriptor desc;
    desc.depthAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.depthFormat);
    desc.stencilAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.stencilFormat);
    desc.sampleCount = key.sampleCount;
    for (int i = 0; i < context.targets.count; ++i) {
        mtl::ColorAttachmentDescriptor& a = desc.colorAttachments[i];
        a.pixelFormat = static_cast<mtl::PixelFormat>(key.colorFormats[i]);
        if (m_Blend == nullptr || key.colorFormats[i] == 0)
            continue;
        const BlendSetup& b = m_Blend->sourceState;
        // Source times one plus destination times zero, with all four channels written, equals no
        // blending, so the descriptor's defaults stay. A partial write mask fails the test, and
        // blending is then switched on with the same factors, which leaves the colour result
        // unchanged.
        const bool opaque = b.srcBlend == 1 && b.srcBlendAlpha == 1 && b.dstBlend == 0 && b.dstBlendAlpha == 0 &&
                            b.blendOp == 0 && b.blendOpAlpha == 0 && b.renderTargetWriteMask == 15;
        if (opaque)
            continue;
        a.blendingEnabled = true;
        a.rgbBlendOperation = BlendOperationFor(b.blendOp);
        a.alphaBlendOperation = BlendOperationFor(b.blendOpAlpha);
        a.sourceRGBBlendFactor = BlendFactorFor(b.srcBlend);
        a.destinationRGBBlendFactor = BlendFactorFor(b.dstBlend);
        a.sourceAlphaBlendFactor = BlendFactorFor(b.srcBlendAlpha);
        a.destinationAlphaBlendFactor = BlendFactorFor(b.dstBlendAlpha);
        a.writeMask = static_cast<uint32_t>(b.renderTargetWriteMask) & 15;
    }
    auto* vertex = static_cast<GpuProgramMetal*>(const_cast<void*>(key.vertexProgram));
    auto* fragment = static_cast<GpuProgramMetal*>(const_cast<void*>(key.fragmentProgram));
    // The fog mode selects the function within a program, which is why it is part of the key.
    desc.vertexFunction = vertex != nullptr ? vertex->GetFunction(static_cast<int>(key.fogMode)) : nullptr;
    desc.fragmentFunction = fragment != nullptr ? fragment->GetFunction(static_cast<int>(key.fogMode)) : nullptr;
    // The key holds just the descriptor's address, while the pipeline description needs the shared
    // reference. Either cache may own it, so both are searched.
    for (const auto& [layoutKey, entry] : m_VertexDescriptors)
        if (entry.descriptor.get() == key.vertexDescriptor)
            desc.vertexDescriptor = entry.descriptor;
    for (const auto& [layoutKey, entry] : m_ImmediateDescriptors)
        if (entry.descriptor.get() == key.vertexDescriptor)
            desc.vertexDescriptor = entry.descriptor;
    mtl::Error error;
    mtl::RenderPipelineStateRef state = m_Device->newRenderPipelineState(desc, &error);
    // A failed creation is reported with the device's error and then stored as null, so later
    // draws with this key are skipped without building or printing again.
    if (state == nullptr)
        ConsolePrint("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                     error.localizedFailureReason.c_str());
    return *(m_LastPipelineEntry = &m_Pipelines.emplace(key, std::move(state)).first->second);
}

// The depth state must not be null, as its setup is read directly; the stencil state may be. The
// flip is part of the key because it can exchange the two stencil faces.
mtl::DepthStencilStateRef GfxDeviceMetal::MetalGetDepthStencilState(const DeviceDepthState* depth,
                                                                    const DeviceStencilState* stencil, bool flipped)
{
    MetalDepthStencilKey key;
    std::memset(&key, 0, sizeof key);
    key.depthState = depth;
    key.stencilState = stencil;
    key.flipped = flipped ? 1 : 0;
    auto found = m_DepthStencils.find(key);
    if (found != m_DepthStencils.end())
        return found->second;
    // Not cached: a later resolve that finds the classes makes the state.
    if (!HaveMetalClass(GetMetalClasses().depthStencilDescriptor, "MTLDepthStencilDescriptor"))
        return nullptr;
    mtl::DepthStencilDescriptor desc;
    desc.depthCompareFunction = CompareFor(depth->sourceState.depthFunc);
    desc.depthWriteEnabled = depth->sourceState.depthWrite != 0;
    bool hasFront = false, hasBack = false;
    mtl::StencilDescriptor front, back;
    if (stencil != nullptr) {
        const StencilSetup& s = stencil->sourceState;
        // A compare function of 0 means that the face has no stencil test, so its descriptor is
        // left at the defaults and its flag stays false.
        if ((hasFront = s.stencilFuncFront != 0))
            front = StencilFace(s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront, s);
        if ((hasBack = s.stencilFuncBack != 0))
            back = StencilFace(s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack, s);
    }
    // Before 8.1 the system takes the faces the other way round on a
    // flipped target.
    if (!GetSystemVersionFlags().systemAtLeast81 && flipped) {
        // Descriptors and flags must change places together. A state with a front face alone ends
        // up with a back face alone.
        std::swap(front, back);
        std::swap(hasFront, hasBack);
    }
    // Without stencil descriptors the state keeps its depth test alone.
    if ((hasFront || hasBack) && !HaveMetalClass(GetMetalClasses().stencilDescriptor, "MTLStencilDescriptor"))
        hasFront = hasBack = false;
    desc.hasFrontFaceStencil = hasFront;
    desc.frontFaceStencil = front;
    desc.hasBackFaceStencil = hasBack;
    desc.backFaceStencil = back;
    char label[32];
    std::snprintf(label, sizeof label, "DepthState_#%i", static_cast<int>(m_DepthStencils.size()));
    desc.label = label;
    mtl::DepthStencilStateRef state = m_Device->newDepthStencilState(desc);
    m_DepthStencils.emplace(key, state);
    return state;
}

// Brings the encoder to the state the next draw needs and returns false if the draw must be
// skipped. Everything that can fail is resolved before the encoder receives anything, and dirty
// flags are cleared only when their state is sent, so a skipped draw loses no pending change.
bool GfxDeviceMetal::MetalPrepareDraw(const MetalVertexDescriptorEntry* entry, const ChannelAssigns& channels)
{
    if (entry == nullptr || DrawBlockedByEndedEncoder())
        return false;
    // A pass without both programs draws with the fixed-function ones of
    // the current state.
    if (m_CallerPrograms[1] == nullptr || m_CallerPrograms[2] == nullptr) {
        MetalEnsureEncoder();
        if (!ChooseFixedFunctionPrograms(channels))
            return false;
    }
    GpuProgramMetal* vertex = m_Effective[1];
    GpuProgramMetal* fragment = m_Effective[2];

    MetalRenderContext& context = GetMetalRenderContext();
    const MetalTargetSet& targets = context.targets;
    // A target set without a depth state or depth surface uses the defaults.
    const DeviceDepthState* depthState = m_Depth != nullptr ? m_Depth : m_DefaultDepth;
    MetalPipelineKey key;
    std::memset(&key, 0, sizeof key);
    key.vertexProgram = vertex;
    key.fragmentProgram = fragment;
    key.vertexDescriptor = entry->descriptor.get();
    key.blendState = m_Blend;
    for (int i = 0; i < targets.count; ++i) {
        const RenderSurfaceMetal* color = targets.colors[i];
        // A dummy surface has no storage, so it counts as no attachment and leaves format 0 in the
        // key.
        key.colorFormats[i] = color != nullptr && !color->IsDummy() ? FormatOf(color->texture) : 0;
    }
    const RenderSurfaceMetal* depthSurface = targets.depth;
    if (depthSurface != nullptr && !depthSurface->IsDummy()) {
        key.depthFormat = FormatOf(depthSurface->texture);
        key.stencilFormat = FormatOf(depthSurface->auxTexture);
        key.hasStencil = depthSurface->auxTexture != nullptr ? 1 : 0;
    }
    key.fogMode = m_FogMode != -1 ? m_FogMode : 0;
    // The first colour target sets the sample count for the whole pipeline. Without one the count
    // is 1.
    key.sampleCount = targets.colors[0] != nullptr ? std::max(targets.colors[0]->samples, 1) : 1;
    key.depthWrite = depthState->sourceState.depthWrite != 0 ? 1 : 0;
    const mtl::RenderPipelineStateRef& pipeline = MetalGetPipelineState(key);
    if (pipeline == nullptr)
        return false;
    // A depth-stencil state that cannot be described skips the draw (the
    // state is asked for again at the next one).
    mtl::DepthStencilStateRef depthStencil;
    if (m_DepthStencilDirty) {
        depthStencil =
            MetalGetDepthStencilState(depthState, m_Stencil != nullptr ? m_Stencil : m_DefaultStencil, TargetFlippedY());
        if (depthStencil == nullptr)
            return false;
    }

    BeforeDrawCall(false);
    // BeforeDrawCall runs first, so the encoder is tested after it and not at the top of the
    // method. The encoder reference below is valid only past this point.
    if (context.encoderState != MetalRenderContext::kEncoderOpen)
        return false;
    mtl::RenderCommandEncoder& encoder = *context.encoder;
    // m_LastPipeline tracks what the encoder was given, while m_LastPipelineEntry is just the
    // shortcut of the cache lookup; they can differ after a skipped draw.
    if (pipeline.get() != m_LastPipeline) {
        encoder.setRenderPipelineState(pipeline);
        m_LastPipeline = pipeline.get();
    }
    if (m_DepthStencilDirty) {
        m_DepthStencilDirty = false;
        encoder.setDepthStencilState(depthStencil);
        encoder.setStencilReferenceValue(static_cast<uint32_t>(std::max(m_StencilRef, 0)));
    }
    // With no raster state set, the flag stays raised until one arrives.
    if (m_RasterDirty && m_Raster != nullptr) {
        m_RasterDirty = false;
        const RasterSetup& r = m_Raster->sourceState;
        const int cull = r.cullMode >= 0 && r.cullMode <= 2 ? r.cullMode : 0;
        encoder.setCullMode(static_cast<mtl::CullMode>(cull));
        // Each of the three flags turns the winding round. With none set the result is clockwise;
        // a mirrored object or a flipped target alone gives counter-clockwise, and both together
        // give clockwise again. Without culling the winding stays clockwise.
        const bool counterClockwise = cull != 0 && ((m_Mirrored == m_UserBackface) == TargetFlippedY());
        encoder.setFrontFacingWinding(counterClockwise ? mtl::Winding::CounterClockwise : mtl::Winding::Clockwise);
        encoder.setDepthBias(static_cast<float>(r.depthBias), r.slopeScaledDepthBias, 0.0f);
        encoder.setTriangleFillMode(m_Wireframe ? mtl::FillMode::Lines : mtl::FillMode::Fill);
    }
    // Fog constants are bound for each fogged draw with no check against the last binding. The
    // fragment stage reads the same buffer 16 bytes further on.
    if (key.fogMode > 0) {
        encoder.setVertexBuffer(m_FogConstants, m_FogOffset, 6);
        encoder.setFragmentBuffer(m_FogConstants, m_FogOffset + 16, 1);
    }
    return true;
}
