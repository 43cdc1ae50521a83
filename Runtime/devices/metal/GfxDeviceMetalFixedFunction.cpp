// Fixed-function state (texture stages, lights, material, fog), the
// generated fixed-function programs and immediate mode of the Metal device.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/metal/FixedFunctionMetal.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/devices/metal/MetalVBO.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

// Keeps the fixed-function state of the device and turns it into generated programs, and collects
// immediate-mode vertices into lists to draw. The setters for lights, fog, material and texture
// stages record state in members and in the shared built-in values. ChooseFixedFunctionPrograms
// then condenses that state into a key, finds or compiles the matching pair of programs and
// uploads the built-in values into a new ring block. State has to be set before that call to reach
// the draw. Programs are cached for the whole process, so a repeated state costs a lookup.
constexpr int kMaxLights = 8;
constexpr int kCubeDimension = 4;
constexpr size_t kFogBufferSize = 0x8000;
constexpr size_t kFogEntrySize = 32;
// The most vertices an immediate list holds before it is drawn at the next
// primitive boundary.
constexpr size_t kImmediateFlushAfter = 2043;

// True when some fixed input (targets 1-12) takes the normal (channel 1):
// the twelve source bytes are tested at once for a byte equal to 1.
bool NormalFeedsFixedInput(const int8_t* sources)
{
    // Reads sources[1] to sources[12] as one 8-byte and one 4-byte word, so the table needs at
    // least 13 entries. memcpy is used because these addresses need not be aligned for such words.
    uint64_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, sources + 1, sizeof first);
    std::memcpy(&last, sources + 9, sizeof last);
    // The exclusive or turns a byte equal to 1 into 0, and the test below looks for zero bytes. A
    // source of 1 becomes 0, and 0 - 1 = 0xFF keeps its top bit; a source of 2 becomes 3, and 3 -
    // 1 = 2 has none.
    first ^= 0x0101010101010101ull;
    last ^= 0x01010101u;
    // Nonzero exactly when a word holds a zero byte.
    const uint64_t zeroFirst = (first - 0x0101010101010101ull) & ~first & 0x8080808080808080ull;
    const uint32_t zeroLast = (last - 0x01010101u) & ~last & 0x80808080u;
    return (zeroFirst | zeroLast) != 0;
}

const BuiltinVectorSlotsGLES& Slots()
{
    // The slots are looked up on the first call and kept for the life of the process.
    static const BuiltinVectorSlotsGLES slots = FindBuiltinVectorSlotsGLES("glstate_lightmodel_ambient");
    return slots;
}

// A pass's combiner stages and the generation mode each stage's texture
// property asks for (4 bits a stage, 15 none).
struct MetalCombiners {
    // May be larger than kMaxUnits; the code that walks the stages clamps it first.
    int count;
    // Borrowed from the caller of CreateTextureCombiners, not copied. The descriptions have to
    // outlive this object, since both setters read them again.
    const TexEnvDescription* stages;
    uint32_t texGenModes;
};

// The process-wide fixed-function programs: vertex and fragment halves
// cached apart, so that one half serves many states, and their layouts.
struct FixedFunctionPrograms {
    // The maps own the programs. The pairs and index slots below hold plain pointers, which stay
    // valid when a map grows because the program objects themselves do not move.
    std::map<FixedFunctionState, std::unique_ptr<GpuProgramMetal>, FixedFunctionVertexLess> vertex;
    std::map<FixedFunctionState, std::unique_ptr<GpuProgramMetal>, FixedFunctionFragmentLess> fragment;
    // Each whole state's pair, found through an open-addressed index on the
    // hash of the state's order words. A slot holds the order words and the
    // programs themselves: a hit reads one slot, and the stored state only
    // when the state has combiner stages.
    struct Pair {
        FixedFunctionProgramKey key;
        GpuProgramMetal* vertex;
        GpuProgramMetal* fragment;
    };
    struct IndexSlot {
        FixedFunctionHead head;
        // A position in pairs rather than a pointer, because pairs may move its elements when it
        // grows.
        int32_t pair;  // -1 empty
        GpuProgramMetal* vertex;
        GpuProgramMetal* fragment;
    };
    std::vector<Pair> pairs;
    // The size has to stay a power of two, since Slot wraps with size - 1 as a mask; Add keeps
    // this by doubling.
    std::vector<IndexSlot> index = std::vector<IndexSlot>(64, IndexSlot{{0, 0}, -1, nullptr, nullptr});  // a power of two

    static size_t Hash(const FixedFunctionHead& head)
    {
        const uint64_t h = (head.high * 0x9E3779B97F4A7C15ull) ^ (head.low * 0xC2B2AE3D27D4EB4Full);
        // The mask in Slot keeps only low bits, so the high bits of the products are folded down
        // to take part in choosing the slot.
        return static_cast<size_t>(h ^ (h >> 29));
    }
    bool Same(const FixedFunctionHead& head, const FixedFunctionState& state, const IndexSlot& slot) const
    {
        if (head.high != slot.head.high || head.low != slot.head.low)
            return false;
        // Equal heads mean equal stage counts.
        if (state.stageCount == 0)
            return true;
        // The head does not cover the per-stage modes and combiners, so two states with equal
        // heads can still differ here. Leaving out this comparison would hand back another state's
        // programs.
        const FixedFunctionState& stored = pairs[static_cast<size_t>(slot.pair)].key.state;
        for (int i = 0; i < state.stageCount && i < 8; ++i)
            if (state.texGen[i] != stored.texGen[i] || state.colorCombiners[i] != stored.colorCombiners[i] ||
                state.alphaCombiners[i] != stored.alphaCombiners[i])
                return false;
        return true;
    }
    // The slot holding the state, or the empty slot where it would go.
    size_t Slot(const FixedFunctionHead& head, const FixedFunctionState& state) const
    {
        const size_t mask = index.size() - 1;
        // Linear probing: a slot taken by another state passes the search to the next one, and
        // with 64 slots position 63 goes on to 0. The loop ends because Add keeps at least half of
        // the slots empty.
        for (size_t slot = Hash(head) & mask;; slot = (slot + 1) & mask)
            if (index[slot].pair < 0 || Same(head, state, index[slot]))
                return slot;
    }
    void Place(size_t pair)
    {
        const Pair& p = pairs[pair];
        index[Slot(p.key.head, p.key.state)] = {p.key.head, static_cast<int32_t>(pair), p.vertex, p.fragment};
    }
    // Meant for a state that Slot has not found. Adding one twice would append a second pair and
    // point the existing slot at it.
    void Add(const FixedFunctionState& state, GpuProgramMetal* vertex, GpuProgramMetal* fragment)
    {
        pairs.push_back({FixedFunctionProgramKey(state), vertex, fragment});
        // Growth happens before the table is more than half full: the 33rd pair takes it from 64
        // to 128 slots. A new mask changes the positions, so the older pairs are placed again, and
        // the newest one follows below in either case.
        if (2 * pairs.size() > index.size()) {
            index.assign(2 * index.size(), IndexSlot{{0, 0}, -1, nullptr, nullptr});
            for (size_t i = 0; i + 1 < pairs.size(); ++i)
                Place(i);
        }
        Place(pairs.size() - 1);
    }
    // One layout for each half serves all fixed-function states. m_EffectiveParams points at these
    // two objects, which live as long as the process-wide instance.
    GpuProgramParameters vertexParams;
    GpuProgramParameters fragmentParams;

    FixedFunctionPrograms() { SetupMetalFixedFunctionParameters(vertexParams, fragmentParams); }
};

// Inlined into its callers: a hit pays the guard's test only.
[[gnu::always_inline]] inline FixedFunctionPrograms& Programs()
{
    static FixedFunctionPrograms programs;
    return programs;
}

bool NonAffine(const float m[16])
{
    // These are the fourth components of the four columns. An affine matrix has 0, 0, 0, 1 there;
    // other values change w, so the coordinates need a division.
    return m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
}

void SetBit(uint32_t& mask, int bit, bool on)
{
    mask = on ? mask | 1u << bit : mask & ~(1u << bit);
}

uint8_t ColorByte(float value)
{
    // Clamping first keeps the cast in range, and adding 0.5 rounds to the nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// ---- Lights and material ----

void GfxDeviceMetal::SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode)
{
    m_Lighting = lightingOn;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterialMode;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    StoreMaterial(m_Material, ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceMetal::SetColor(const float color[4])
{
    // Stored in the shared built-in values, which ChooseFixedFunctionPrograms uploads; a color set
    // after that call waits for the next upload.
    GetBuiltinParamValues().GetWritableVector(Slots().constantColor) = ToVector4(color);
}

void GfxDeviceMetal::SetAmbient(const float ambient[4])
{
    GetBuiltinParamValues().GetWritableVector(Slots().lightModelAmbient) = ToVector4(ambient);
}

// Keeps the lights below startLight and blanks the rest: 3 leaves lights 0 to 2 and turns 3 to 7
// black, so a program that reads them adds nothing. The packed types stay as they are, because
// BuildMetalFixedFunctionState masks them by m_LightCount.
void GfxDeviceMetal::DisableLights(int startLight)
{
    m_LightCount = std::clamp(startLight, 0, kMaxLights);
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    for (int light = m_LightCount; light < kMaxLights; ++light) {
        builtins.GetWritableVector(kShaderVecLightColor0 + light) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        builtins.GetWritableVector(kShaderVecLightPosition0 + light) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxLights)
        return;
    const uint32_t shift = 4 * static_cast<uint32_t>(light);
    // Each light has its own four bits, so its old type is cleared before the new one goes in.
    // Light 2 with type 1 clears bits 8 to 11 and sets bit 8. m_LightCount is not changed here.
    m_LightTypesPacked = (m_LightTypesPacked & ~(15u << shift)) | (uint32_t(data.type) & 15) << shift;
    SetupVertexLight(GetBuiltinParamValues(), light, data);
}

// ---- Fog ----

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_Fog = fog;
    m_FogMode = fog.mode;
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableVector(Slots().fogColor) = ToVector4(fog.color);
    const float range = fog.end - fog.start;
    // A range close to zero gives 0 instead of a huge or infinite quotient.
    const float a = fog.mode == 1 && std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    const bool linear = fog.mode == 1;
    // The third and fourth values are slope and offset of the linear ramp. With start 10 and end
    // 110, a is 0.01 and they are -0.01 and 1.1: distance 10 gives 1, 60 gives 0.5 and 110 gives
    // 0. In other modes both are zero.
    const float values[8] = {fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -a : 0.0f,
                             linear ? a * fog.end : 0.0f, fog.color[0], fog.color[1], fog.color[2], fog.color[3]};
    builtins.GetWritableVector(Slots().fogParams) = ToVector4(values);
    // Unchanged values keep using the current entry. The built-in vectors are written before this
    // return, so they are up to date either way.
    if (std::memcmp(values, m_FogWritten, sizeof values) == 0)
        return;
    std::memcpy(m_FogWritten, values, sizeof values);
    // Changed values go into the next 32-byte entry instead of over the current one, which draws
    // already encoded may still refer to. The buffer holds 0x8000 / 32 = 1024 entries before the
    // offset returns to 0.
    m_FogOffset += kFogEntrySize;
    if (m_FogOffset >= kFogBufferSize)
        m_FogOffset = 0;
    uint8_t* entry = static_cast<uint8_t*>(m_FogConstants->contents()) + m_FogOffset;
    std::memcpy(entry, values, 4 * sizeof(float));
    // The color follows the four fog values, which fill the first 16 bytes of the entry.
    GpuProgramMetal::WriteValue(entry + 16, values + 4, 4, 3);
}

void GfxDeviceMetal::DisableFog()
{
    // Only the mode and density are reset. m_FogWritten still describes the current entry, so
    // enabling the same fog again writes nothing new.
    m_Fog.mode = 0;
    m_Fog.density = 0.0f;
    m_FogMode = 0;
}

// ---- Texture stages ----

TextureCombinersHandle GfxDeviceMetal::CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                              const Tintscript::PropertySheet* props,
                                                              bool /*hasVertexColorOrLighting*/,
                                                              bool /*usesAddSpecular*/)
{
    // A count of zero is valid even without descriptions and gives an object with no stages; a
    // negative count or missing descriptions give an empty handle.
    if (count < 0 || (count > 0 && texEnvs == nullptr))
        return TextureCombinersHandle();
    uint32_t modes = 0xFFFFFFFFu;
    for (int stage = 0; stage < std::min(count, kMaxUnits); ++stage) {
        const int32_t texGen = GetStageTextureInfo(texEnvs[stage], props).texGenMode;
        // Starting from all ones, only stages with a mode replace their four bits: mode 4 on stage
        // 1 alone gives 0xFFFFFF4F. Eight stages fill the 32 bits, hence the limit in the loop.
        if (texGen >= 0)
            modes = (modes & ~(15u << (4 * stage))) | (uint32_t(texGen) & 15) << (4 * stage);
    }
    // The handle owns this object until DeleteTextureCombiners frees it.
    return TextureCombinersHandle{new MetalCombiners{count, texEnvs, modes}};
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    delete static_cast<MetalCombiners*>(handle.object);
    // Clearing the handle makes a second delete through it do nothing, as deleting a null pointer
    // has no effect.
    handle.object = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    const auto* combiners = static_cast<const MetalCombiners*>(handle.object);
    if (combiners == nullptr)
        return;
    // Resolves the property-dependent stages into plain records on the stack and passes them on,
    // so the threadable half needs no property sheet. The clamp keeps the writes inside those
    // arrays.
    const int count = std::min(combiners->count, kMaxUnits);
    TexEnvData records[kMaxUnits] = {};
    float colors[kMaxUnits][4] = {};
    for (int stage = 0; stage < count; ++stage)
        ResolveTextureStage(combiners->stages[stage], props, static_cast<int>(combiners->texGenModes >> (4 * stage) & 15),
                            records[stage], colors[stage]);
    SetTextureCombinersThreadable(handle, records, colors);
}

void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                   const float (*texColors)[4])
{
    const auto* combiners = static_cast<const MetalCombiners*>(handle.object);
    if (combiners == nullptr)
        return;
    // Stages past the eighth are ignored.
    m_ActiveUnits = std::clamp(combiners->count, 0, kMaxUnits);
    for (int unit = 0; unit < m_ActiveUnits; ++unit) {
        // The arrays need an entry for each active unit. Combiner modes come from the
        // descriptions, while dimension and color come from the resolved records.
        ApplyTextureBinding(unit, unit, texEnvData[unit]);
        MetalTextureUnit& u = m_Units[unit];
        std::copy(texColors[unit], texColors[unit] + 4, u.constantColor);
        u.colorCombiner = static_cast<uint32_t>(combiners->stages[unit].colorCombiner);
        u.alphaCombiner = static_cast<uint32_t>(combiners->stages[unit].alphaCombiner);
        u.dimension = static_cast<uint8_t>(texEnvData[unit].flags & 15);
    }
    // The queries about any unit test the masks alone, without looking at m_ActiveUnits. A bit
    // left by a unit that is now off would make them ask for vertex data no unit needs.
    for (int unit = m_ActiveUnits; unit < kMaxUnits; ++unit) {
        SetBit(m_TexGenPositionMask, unit, false);
        SetBit(m_TexGenNormalMask, unit, false);
    }
}

void GfxDeviceMetal::SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    MetalTextureUnit& u = m_Units[unit];
    // A negative mode wraps in the byte, so -1 is stored as 255; the tests below use the full
    // parameter.
    u.texGen = static_cast<uint8_t>(texGenMode);
    u.needsPosition = texGenMode == 2 || texGenMode == 3;
    u.needsNormal = texGenMode == 1 || texGenMode == 4 || texGenMode == 5;
    // A missing matrix counts as identity, so the copy below never reads a null pointer.
    u.identity = identity || matrix == nullptr;
    if (u.identity)
        u.matrix.MakeIdentity();
    else
        std::memcpy(u.matrix.GetPtr(), matrix, 16 * sizeof(float));
    // Only 2D textures with a matrix that changes w are marked; BuildMetalFixedFunctionState turns
    // this into the unit's second matrix bit.
    u.projective = dimension == 2 && !u.identity && NonAffine(u.matrix.GetPtr());
    SetBit(m_TexGenPositionMask, unit, u.needsPosition);
    SetBit(m_TexGenNormalMask, unit, u.needsNormal);
}

bool GfxDeviceMetal::IsPositionRequiredForTexGen(int unit)
{
    // The unit's generation mode counts only in fixed-function drawing; with a caller's vertex
    // program the answer is false whatever the unit holds.
    return unit >= 0 && unit < m_ActiveUnits && m_CallerPrograms[1] == nullptr && m_Units[unit].needsPosition;
}

bool GfxDeviceMetal::IsNormalRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_ActiveUnits && m_CallerPrograms[1] == nullptr && m_Units[unit].needsNormal;
}

bool GfxDeviceMetal::IsPositionRequiredForAnyTexGen()
{
    return m_TexGenPositionMask != 0 && m_CallerPrograms[1] == nullptr;
}

bool GfxDeviceMetal::IsNormalRequiredForAnyTexGen()
{
    return m_TexGenNormalMask != 0 && m_CallerPrograms[1] == nullptr;
}

void GfxDeviceMetal::ResetTextureUnits()
{
    for (MetalTextureUnit& u : m_Units) {
        u.matrix.MakeIdentity();
        // The values -1 and 0xFFFFFFFF mark a unit with nothing set, rather than a black color or
        // a combiner numbered 0.
        std::fill(std::begin(u.constantColor), std::end(u.constantColor), -1.0f);
        u.colorCombiner = u.alphaCombiner = 0xFFFFFFFFu;
        u.dimension = 0;
        u.texGen = 255;
        u.identity = 1;
        u.projective = u.needsPosition = u.needsNormal = 0;
    }
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
    m_ActiveUnits = 0;
}

// ---- Fixed-function programs ----

void GfxDeviceMetal::BuildMetalFixedFunctionState(const ChannelAssigns& channels, FixedFunctionState& out)
{
    // Zeroed field by field: three small stores each, where zeroing the whole
    // record becomes a slow string store.
    std::fill(std::begin(out.colorCombiners), std::end(out.colorCombiners), 0u);
    std::fill(std::begin(out.alphaCombiners), std::end(out.alphaCombiners), 0u);
    std::fill(std::begin(out.texGen), std::end(out.texGen), 0);
    out.lightTypes = out.textureMatrices = 0;
    out.cubeStages = out.lightCount = 0;
    uint16_t flags = 0;
    // With lighting off the light fields stay zero, so states that differ only in unused light
    // settings share a program.
    if (m_Lighting) {
        flags |= FixedFunctionState::kLighting;
        if (m_SeparateSpecular)
            flags |= FixedFunctionState::kSeparateSpecular;
        // Four bits a light, kept packed by SetLight.
        const uint32_t mask = m_LightCount >= 8 ? 0xFFFFFFFFu : (1u << (4 * m_LightCount)) - 1;
        out.lightTypes = m_LightTypesPacked & mask;
        // Type 1 in each active light's four bits means all are directional, 0x11 for two lights.
        // With no lights both sides are 0 and the flag is set as well.
        if (out.lightTypes == (0x11111111u & mask))
            flags |= FixedFunctionState::kAllLightsDirectional;
        if (m_ColorMaterial == 1)
            flags |= FixedFunctionState::kColorMaterialEmission;
        else if (m_ColorMaterial == 2)
            flags |= FixedFunctionState::kColorMaterialAmbientDiffuse;
        else if (m_ColorMaterial != 0)
            ErrorString("Unsupported color material mode");
        out.lightCount = static_cast<uint8_t>(m_LightCount);
    }
    const int8_t* sources = channels.GetSourceTable();
    // The color input counts as present only when target 2 is fed by channel 2.
    if (sources[2] != 2)
        flags |= FixedFunctionState::kNoVertexColor;
    if (NormalFeedsFixedInput(sources))
        flags |= FixedFunctionState::kHasNormals;
    out.flags = flags;
    const int stages = std::min(m_ActiveUnits, kMaxUnits);
    out.stageCount = static_cast<uint8_t>(stages);
    uint32_t cubeStages = 0, textureMatrices = 0;
    for (int unit = 0; unit < stages; ++unit) {
        const MetalTextureUnit& u = m_Units[unit];
        out.colorCombiners[unit] = u.colorCombiner;
        out.alphaCombiners[unit] = u.alphaCombiner;
        out.texGen[unit] = u.texGen;
        if (u.dimension == kCubeDimension)
            cubeStages |= 1u << unit;
        // Two bits per unit: the low one says the matrix is needed, the high one that it is
        // projective. A projective unit 1 sets both, 3 << 2 = 12. A generated coordinate needs the
        // matrix even when it is identity.
        if (u.texGen != 0 || !u.identity)
            textureMatrices |= 1u << (2 * unit);
        if (u.projective)
            textureMatrices |= 2u << (2 * unit);
    }
    out.cubeStages = static_cast<uint8_t>(cubeStages);
    out.textureMatrices = textureMatrices;
    out.fogMode = static_cast<uint8_t>(m_Fog.mode > 0 ? m_Fog.mode : 0);
    // Without a blend state the default one's alpha test (none) holds.
    const int alphaTest = m_Blend != nullptr ? m_Blend->sourceState.alphaTest : 0;
    // Only 1 to 7 pass through. The rest become 0, so they share one program instead of making a
    // copy each.
    out.alphaTest = static_cast<uint8_t>(alphaTest == -1 || alphaTest == 8 || alphaTest < 0 || alphaTest > 8 ? 0
                                                                                                           : alphaTest);
}

namespace {

// Makes (or finds the halves of) a state's programs and indexes the pair.
[[gnu::noinline]] void MakeFixedFunctionPrograms(FixedFunctionPrograms& programs, const FixedFunctionState& state,
                                                 GpuProgramMetal*& outVertex, GpuProgramMetal*& outFragment)
{
    // The halves are looked up separately because many states differ in one only. If both are
    // known already, nothing is compiled and just the new pairing is recorded.
    auto vertex = programs.vertex.find(state);
    auto fragment = programs.fragment.find(state);
    if (vertex == programs.vertex.end() && fragment == programs.fragment.end()) {
        // One compile makes both halves.
        const mtl::LibraryRef library = MetalCompileLibrary(GenerateMetalFixedFunctionSource(state));
        vertex = programs.vertex
                     .emplace(state, GpuProgramMetal::CreateFromLibrary(GpuProgramMetal::kVertex, library,
                                                                        "ffpMtlVProgMain"))
                     .first;
        fragment = programs.fragment
                       .emplace(state, GpuProgramMetal::CreateFromLibrary(GpuProgramMetal::kFragment, library,
                                                                          "ffpMtlFShaderMain"))
                       .first;
    } else if (vertex == programs.vertex.end()) {
        // Only the missing half is generated and compiled here; the other comes from its map.
        vertex = programs.vertex
                     .emplace(state, GpuProgramMetal::CreateFromSource(GpuProgramMetal::kVertex,
                                                                       GenerateMetalFixedFunctionVertexSource(state),
                                                                       "ffpMtlVProgMain"))
                     .first;
    } else if (fragment == programs.fragment.end()) {
        fragment =
            programs.fragment
                .emplace(state, GpuProgramMetal::CreateFromSource(GpuProgramMetal::kFragment,
                                                                  GenerateMetalFixedFunctionFragmentSource(state),
                                                                  "ffpMtlFShaderMain"))
                .first;
    }
    outVertex = vertex->second.get();
    outFragment = fragment->second.get();
    // Whatever was created is recorded, a null program included, so the same state is not compiled
    // again on the next draw.
    programs.Add(state, outVertex, outFragment);
}

}  // namespace

void FindMetalFixedFunctionPrograms(const FixedFunctionState& state, GpuProgramMetal*& outVertex,
                                    GpuProgramMetal*& outFragment)
{
    FixedFunctionPrograms& programs = Programs();
    // The state is looked up in place (copying a record just written field
    // by field into a key would stall on its stores).
    const FixedFunctionHead head = FixedFunctionHead::Program(state);
    // This reference points into the index and is good only until something is added.
    // MakeFixedFunctionPrograms may reallocate the index, so the slot is not used after that call.
    const FixedFunctionPrograms::IndexSlot& found = programs.index[programs.Slot(head, state)];
    if (found.pair >= 0) {
        outVertex = found.vertex;
        outFragment = found.fragment;
        return;
    }
    MakeFixedFunctionPrograms(programs, state, outVertex, outFragment);
}

// Supplies the programs for a draw the caller gave none for, and has to run before BeforeDrawCall,
// which writes the per-draw matrices into the areas reserved here. Returns false when either half
// is missing.
bool GfxDeviceMetal::ChooseFixedFunctionPrograms(const ChannelAssigns& channels)
{
    FixedFunctionState state;
    BuildMetalFixedFunctionState(channels, state);
    FindMetalFixedFunctionPrograms(state, m_Effective[1], m_Effective[2]);
    FixedFunctionPrograms& programs = Programs();
    m_EffectiveParams[1] = &programs.vertexParams;
    m_EffectiveParams[2] = &programs.fragmentParams;
    // BeforeDrawCall tests m_Effective before the parameters, so clearing the program is enough to
    // switch a later stage off.
    for (int stage = 3; stage < kStages; ++stage)
        m_Effective[stage] = nullptr;

    const int completed = MetalCompletedFrameIndex();
    // Takes a new block, so constants written for an earlier draw are not overwritten.
    m_Ring->NewBlock();
    m_HasArea[1] = m_Ring->Reserve(1, programs.vertexParams.GetConstantBuffers()[0].size);
    m_HasArea[2] = m_Ring->Reserve(2, programs.fragmentParams.GetConstantBuffers()[0].size);
    m_Ring->FinishLayout(completed);

    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinVectorSlotsGLES& slots = Slots();
    // Unit colors and material have to be in the built-in values before the upload below, which
    // reads from those tables.
    for (int unit = 0; unit < m_ActiveUnits; ++unit)
        builtins.GetWritableVector(slots.textureEnvColor0 + unit) = ToVector4(m_Units[unit].constantColor);
    if (m_Lighting)
        WriteMaterialBuiltins(builtins, slots, m_Material);
    const float* vectors = &builtins.GetVector(0).x;
    const float* matrices = builtins.GetMatrix(0).GetPtr();
    for (int stage = 1; stage <= 2; ++stage)
        GpuProgramMetal::UploadBuiltinValues(*m_EffectiveParams[stage], vectors, matrices, MetalConstantData(stage));
    return m_Effective[1] != nullptr && m_Effective[2] != nullptr;
}

// ---- Immediate mode ----

void GfxDeviceMetal::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateType = type;
    // Only the list is emptied. The current normal, color and texture coordinates stay in
    // m_ImmediateCurrent and apply to the next vertices until they are set again.
    m_ImmediateVertices.clear();
    m_ImmediateColorSet = false;
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    const float rgba[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
        m_ImmediateCurrent.color[c] = ColorByte(rgba[c]);
    m_ImmediateColorSet = true;
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // An invalid unit is logged and ignored; without the return the write would go outside
    // texCoords.
    if (unit < 0 || unit > 3) {
        char message[96];
        std::snprintf(message, sizeof message, "Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit, 3);
        ErrorString(message);
        return;
    }
    float* t = m_ImmediateCurrent.texCoords[unit];
    t[0] = x;
    t[1] = y;
    t[2] = z;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    const size_t held = m_ImmediateVertices.size();
    const size_t primitive = m_ImmediateType == GfxPrimitiveType::Triangles ? 3 : 4;
    // Vertices are grouped by 3 for Triangles and by 4 for the other types, and the list is cut
    // only between groups. Triangles flush at 2046 held vertices, the first multiple of 3 above
    // 2043, and quads at 2044. The test comes before the append, so the new vertex opens the next
    // list.
    if (held > kImmediateFlushAfter && held % primitive == 0) {
        // ImmediateBegin clears the flag, so it is saved and put back; otherwise a split list
        // would forget that a color was given.
        const bool colorSet = m_ImmediateColorSet;
        ImmediateEnd();
        ImmediateBegin(m_ImmediateType);
        m_ImmediateColorSet = colorSet;
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    // Stores a copy of the whole current vertex, so attributes have to be set before the position
    // that uses them.
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceMetal::ImmediateEnd()
{
    // An empty list draws nothing, which also covers a second call without new vertices.
    if (m_ImmediateVertices.empty())
        return;
    ChannelAssigns positionOnly;
    // Without a caller's vertex program the draw passes the active texture units and an assignment
    // that binds only channel 0 to target 1. With one it uses the pass's own channels and no
    // fixed-function units.
    const bool fixedFunction = m_CallerPrograms[1] == nullptr;
    if (fixedFunction)
        positionOnly.Bind(0, 1);
    static_cast<DynamicMetalVBO&>(GetDynamicVBO())
        .DrawImmediate(m_ImmediateType, fixedFunction ? m_ActiveUnits : 0, fixedFunction ? positionOnly : m_Channels,
                       static_cast<uint32_t>(m_ImmediateVertices.size()), m_ImmediateVertices.data());
    // Emptied only after the draw, which reads straight from this storage.
    m_ImmediateVertices.clear();
}
