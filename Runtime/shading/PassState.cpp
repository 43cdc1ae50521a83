/*
 * Turns a pass's render state, whose slots hold either a literal or a property id, into device
 * settings. Blend, depth, raster and stencil settings are baked into device objects and cached in
 * deviceStates under a key, while fog, material, colour, programs and reference values are set at
 * each Apply. CollectUsedProperties decides how the key is found: if a baked slot names a user
 * property that the shader does not declare, Apply hashes the current values into a key of its
 * own, otherwise it uses the caller's. The scene fog mode and the stencil switch are shared by all
 * passes.
 */
#include "Runtime/shading/PassState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/tintscript/ParserShader.h"

namespace Tintscript {

// AsRef copies the state values bit for bit into the device's references.
static_assert(sizeof(StateValue) == sizeof(FloatPropertyRef) &&
              offsetof(StateValue, value) == offsetof(FloatPropertyRef, value) &&
              offsetof(StateValue, property) == offsetof(FloatPropertyRef, index));
static_assert(sizeof(StateVector) == sizeof(ColorPropertyRef) &&
              offsetof(StateVector, components) == offsetof(ColorPropertyRef, components) &&
              offsetof(StateVector, property) == offsetof(ColorPropertyRef, index));

namespace {

// Highest code accepted for each kind of state. Slots can be driven by properties holding any
// float, so ResolveCode clamps to these before the device sees a code: a cull value of 7 becomes
// 2.
constexpr int32_t kMaxCompare = 8;
constexpr int32_t kMaxBlendFactor = 10;
constexpr int32_t kMaxBlendOp = 20;
constexpr int32_t kMaxColorMask = 15;
constexpr int32_t kMaxCull = 2;
constexpr int32_t kMaxStencilOp = 7;

// Used by passes whose own fogMode is -1; 0 means no fog.
int32_t s_SceneFogMode = 0;
// While false, Apply leaves the device's stencil state as it was instead of turning stencil off.
bool s_PassStencilEnabled = true;

// A property of -1 marks a literal, which needs no lookup and works with a null sheet.
float Resolve(const StateValue& slot, const PropertySheet* sheet)
{
    if (slot.property == -1)
        return slot.value;
    PropertyValueSource source;
    return *LookupShaderFloat(sheet, slot.property, &source);
}

int32_t ResolveCode(const StateValue& slot, const PropertySheet* sheet, int32_t maximum)
{
    return StateCode(Resolve(slot, sheet), maximum);
}

uint8_t ResolveMask(const StateValue& slot, const PropertySheet* sheet)
{
    // Keeps the low 8 bits instead of clamping, so 255 stays 255, 256 becomes 0 and -1 becomes
    // 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(TruncateStateValue(Resolve(slot, sheet))) & 0xFF);
}

// Writes a face that is not at its default; false for one that is.
bool BuildFace(const StencilFace& face, const PropertySheet* sheet, int32_t& compare, int32_t& pass, int32_t& fail,
               int32_t& zFail)
{
    // A default face leaves the outputs untouched, so the setup keeps the values it was
    // constructed with.
    if (StencilFaceIsDefault(face))
        return false;
    compare = ResolveCode(face.compare, sheet, kMaxCompare);
    pass = ResolveCode(face.pass, sheet, kMaxStencilOp);
    fail = ResolveCode(face.fail, sheet, kMaxStencilOp);
    zFail = ResolveCode(face.zFail, sheet, kMaxStencilOp);
    return true;
}

// A slot that names a property is not a match even if the property holds this value now, because
// that value can change later.
bool IsLiteral(const StateValue& slot, float value) { return slot.property == -1 && slot.value == value; }

void LiteralValues(const StateVector& vector, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = vector.components[i].value;
}

// Literal values go to the device as they are (no property lookups); values
// naming properties, and every value while the device records, go through
// the resolving calls.
void SetFog(GfxDevice& device, const PassState& state, int32_t mode, const PropertySheet* sheet)
{
    // -1 has all bits set, so the AND is -1 only if all three ids are: -1 & -1 & 5 gives 5, which
    // is not literal.
    const bool literal = (state.fogStart.property & state.fogEnd.property & state.fogDensity.property) == -1 &&
                         state.fogColor.IsLiteral();
    if (!literal || device.IsRecording()) {
        EnableFogFromProperties(mode, state.fogStart.AsRef(), state.fogEnd.AsRef(), state.fogDensity.AsRef(),
                                state.fogColor.AsRef(), sheet);
        return;
    }
    GfxFogParams fog;
    fog.mode = mode;
    LiteralValues(state.fogColor, fog.color);
    fog.start = state.fogStart.value;
    fog.end = state.fogEnd.value;
    fog.density = state.fogDensity.value;
    device.EnableFog(fog);
}

void SetMaterial(GfxDevice& device, const PassState& state, const PropertySheet* sheet)
{
    const bool literal = state.shininess.property == -1 && state.ambient.IsLiteral() && state.diffuse.IsLiteral() &&
                         state.specular.IsLiteral() && state.emission.IsLiteral();
    // One value naming a property is enough to send all five through the resolving call.
    if (!literal || device.IsRecording()) {
        SetMaterialFromProperties(state.ambient.AsRef(), state.diffuse.AsRef(), state.specular.AsRef(),
                                  state.emission.AsRef(), state.shininess.AsRef(), sheet);
        return;
    }
    float colors[4][4];
    LiteralValues(state.ambient, colors[0]);
    LiteralValues(state.diffuse, colors[1]);
    LiteralValues(state.specular, colors[2]);
    LiteralValues(state.emission, colors[3]);
    device.SetMaterial(colors[0], colors[1], colors[2], colors[3], state.shininess.value);
}

void SetColor(GfxDevice& device, const StateVector& color, const PropertySheet* sheet)
{
    if (!color.IsLiteral() || device.IsRecording()) {
        SetColorFromProperties(color.AsRef(), sheet);
        return;
    }
    float value[4];
    LiteralValues(color, value);
    device.SetColor(value);
}

bool BlendSupported(const BlendSetup& blend, const GraphicsCaps& caps)
{
    // Looks at the colour factors alone; the alpha factors do not enter this test.
    const bool colorFactors = blend.srcBlend == 3 || blend.srcBlend == 6 || blend.dstBlend == 2 || blend.dstBlend == 4;
    if (colorFactors && !caps.hasBlendSquare)
        return false;
    // Without separate alpha blending the device has one setting for both, so factors and
    // operation must agree between colour and alpha.
    if (!caps.hasSeparateAlphaBlend && (blend.srcBlendAlpha != blend.srcBlend ||
                                        blend.dstBlendAlpha != blend.dstBlend || blend.blendOpAlpha != blend.blendOp))
        return false;
    // True if the colour or the alpha operation lies in the range. With blendOp 0 and blendOpAlpha
    // 2, either(1, 2) holds and hasBlendSub is required.
    auto either = [&](int32_t low, int32_t high) {
        return (blend.blendOp >= low && blend.blendOp <= high) ||
               (blend.blendOpAlpha >= low && blend.blendOpAlpha <= high);
    };
    if (either(1, 2) && !caps.hasBlendSub)
        return false;
    if (either(3, 4) && !caps.hasBlendMinMax)
        return false;
    // Unlike the two tests above, this one considers the colour operation only.
    if (blend.blendOp >= 5 && blend.blendOp <= kMaxBlendOp && !caps.hasBlendLogicOps)
        return false;
    return true;
}

void SetNoShaders(GfxThreadableDevice& device)
{
    // Null in every slot tells the device that the pass has no programs, channels or values.
    GpuProgram* programs[kPassProgramSlots] = {};
    const GpuProgramParameters* params[kPassProgramSlots] = {};
    const uint8_t* buffers[kPassProgramSlots] = {};
    device.SetShadersThreadable(nullptr, programs, params, buffers);
}

// Devices that can run behind a render thread take the programs with their
// parameter values already packed; the others resolve them themselves.
void SetShadersOnDevice(GfxDevice& device, SubProgram* variants[kPassProgramSlots], const PropertySheet* sheet)
{
    if (!device.IsThreadable()) {
        device.SetShadersMainThread(variants, sheet);
        return;
    }
    GpuProgram* programs[kPassProgramSlots] = {};
    const GpuProgramParameters* params[kPassProgramSlots] = {};
    const uint8_t* buffers[kPassProgramSlots] = {};
    const ChannelAssigns* channels = nullptr;
    size_t size = 0;
    // Sums the space for all slots first, so the values share one block. A negative size counts as
    // 0; cast to size_t it would become a huge number.
    for (int slot = 0; slot < kPassProgramSlots; ++slot)
        if (variants[slot] != nullptr)
            size += static_cast<size_t>(std::max(variants[slot]->GetParameters(0).GetValuesSize(), 0));
    constexpr size_t kStackBytes = 1024;
    alignas(16) uint8_t stackBuffer[kStackBytes];
    std::vector<uint8_t> heapBuffer;
    uint8_t* at = stackBuffer;
    // Exactly 1024 bytes still fit on the stack; 1025 go to the heap.
    if (size > kStackBytes) {
        heapBuffer.resize(size);
        at = heapBuffer.data();
    }
    for (int slot = 0; slot < kPassProgramSlots; ++slot) {
        SubProgram* variant = variants[slot];
        if (variant == nullptr)
            continue;
        GpuProgramParameters& values = variant->GetParameters(0);
        programs[slot] = variant->GetGpuProgram();
        params[slot] = &values;
        buffers[slot] = at;
        // Values are packed back to back, since each call returns where the next slot starts. If
        // slot 0 writes 64 bytes and slot 1 writes 32, their buffers begin at offsets 0 and 64.
        at = values.PrepareValues(sheet, at, buffers[slot], nullptr, nullptr);
        // Channels come from the vertex variant alone and stay null without one.
        if (slot == kProgramVertex)
            channels = &variant->GetChannels();
    }
    // The buffers and arrays are locals, so the device must have used or copied them by the time
    // this call returns.
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(channels, programs, params, buffers);
}

// The first pass of the error shader's selected sub-shader; null before the
// error shader is loaded.
const Pass* ErrorShaderFirstPass()
{
    const CompiledShader* errorShader = Shader::GetDefaultCompiledShader();
    if (errorShader == nullptr || errorShader->GetSubShaderCount() == 0)
        return nullptr;
    // The count is at least 1 here, which std::clamp needs for a valid range. A selection of -1
    // falls on sub-shader 0.
    const int selected = std::clamp(errorShader->selectedSubShader, 0, errorShader->GetSubShaderCount() - 1);
    const SubShader& subShader = errorShader->GetSubShader(selected);
    return subShader.GetPassCount() > 0 ? subShader.GetPass(0) : nullptr;
}

}  // namespace

int32_t TruncateStateValue(float value)
{
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so those cases
    // are settled before the cast. In-range values drop their fraction towards zero: 4.9 gives 4
    // and -1.7 gives -1.
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value that no longer fits. The
    // next lower float, 2147483520, converts normally.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// With maximum 8, an input of 12 gives 8, while -3 and NaN both give 0.
int32_t StateCode(float value, int32_t maximum) { return std::clamp(TruncateStateValue(value), 0, maximum); }

bool StencilFaceIsDefault(const StencilFace& face)
{
    // Default means compare code 8 and all three operations 0, each as a literal.
    return IsLiteral(face.compare, 8.0f) && IsLiteral(face.pass, 0.0f) && IsLiteral(face.fail, 0.0f) &&
           IsLiteral(face.zFail, 0.0f);
}

PassState::PassState() = default;

PassState::~PassState() { ReleasePrograms(); }

uint32_t PassState::SetProgram(int type, Program* program)
{
    if (type < 0 || type >= kPassProgramSlots || program == nullptr)
        return 0;
    // An invalid program leaves the slot as it was but marks the whole state, which makes
    // IsSupported fail. Setting a valid program afterwards does not clear the mark.
    if (!program->IsValid()) {
        invalid = true;
        return 0;
    }
    // Retain comes before the release so that setting the program already in the slot cannot drop
    // its last reference in between.
    program->Retain();
    ThreadSharedObject::Release(programs[type]);
    programs[type] = program;
    return program->GetChannelNeeds();
}

bool PassState::HasAnyProgram() const
{
    // The expression below names six slots by hand; this stops the build if the slot count changes
    // without it.
    static_assert(kPassProgramSlots == 6);
    const auto bits = [](const Program* program) { return reinterpret_cast<uintptr_t>(program); };
    return (bits(programs[0]) | bits(programs[1]) | bits(programs[2]) | bits(programs[3]) | bits(programs[4]) |
            bits(programs[5])) != 0;
}

void PassState::ReleasePrograms()
{
    for (Program*& program : programs)
        ThreadSharedObject::Release(program);
}

void PassState::CollectUsedProperties(const PropertySheet* shaderDefaults, LabeledArray<int32_t>& shaderUsedList)
{
    // This state's results start afresh on each call, while shaderUsedList only grows, gathering
    // ids across the calls that share it.
    usedProperties.clear();
    dependsOnUndeclared = false;
    // These are the slots baked into the device objects by the Build functions. Fog, material,
    // colour, alpha reference and stencil reference are absent because Apply sets them each time.
    // A slot newly read by a Build function has to be added here, or cached objects would go stale
    // when its property changes.
    const StateValue* slots[] = {
        &alphaTestFunc, &srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &colorMask, &alphaToMask, &blendOp,
        &blendOpAlpha, &zWrite, &zTest, &cull, &offsetUnits, &offsetFactor, &stencilReadMask, &stencilWriteMask,
        &stencil.compare, &stencil.pass, &stencil.fail, &stencil.zFail, &stencilFront.compare, &stencilFront.pass,
        &stencilFront.fail, &stencilFront.zFail, &stencilBack.compare, &stencilBack.pass, &stencilBack.fail,
        &stencilBack.zFail,
    };
    for (const StateValue* slot : slots) {
        const int32_t id = slot->property;
        // Literals and ids that are not user properties take no part in the key.
        if (id == -1 || !ShaderPropertyID::IsUser(id))
            continue;
        // An id shared by several slots is stored once, in order of first use. That order feeds
        // the hash in Apply.
        if (std::find(usedProperties.begin(), usedProperties.end(), id) == usedProperties.end())
            usedProperties.push_back(id);
        if (std::find(shaderUsedList.begin(), shaderUsedList.end(), id) == shaderUsedList.end())
            shaderUsedList.push_back(id);
        // Having no defaults sheet makes each property found here count as undeclared.
        if (shaderDefaults == nullptr || shaderDefaults->FindValue(id) == nullptr)
            dependsOnUndeclared = true;
    }
}

void PassState::BuildBlendSetup(const PropertySheet* sheet, BlendSetup& out) const
{
    out.srcBlend = ResolveCode(srcBlend, sheet, kMaxBlendFactor);
    out.dstBlend = ResolveCode(dstBlend, sheet, kMaxBlendFactor);
    out.srcBlendAlpha = ResolveCode(srcBlendAlpha, sheet, kMaxBlendFactor);
    out.dstBlendAlpha = ResolveCode(dstBlendAlpha, sheet, kMaxBlendFactor);
    out.blendOp = ResolveCode(blendOp, sheet, kMaxBlendOp);
    out.blendOpAlpha = ResolveCode(blendOpAlpha, sheet, kMaxBlendOp);
    out.renderTargetWriteMask = ResolveCode(colorMask, sheet, kMaxColorMask);
    out.alphaTest = ResolveCode(alphaTestFunc, sheet, kMaxCompare);
    // Switches are on for any nonzero value, so 0.5 counts as on; they are not truncated like the
    // codes.
    out.alphaToMask = Resolve(alphaToMask, sheet) != 0.0f ? 1 : 0;
}

void PassState::BuildDepthSetup(const PropertySheet* sheet, DepthSetup& out) const
{
    out.depthWrite = Resolve(zWrite, sheet) != 0.0f ? 1 : 0;
    out.depthFunc = ResolveCode(zTest, sheet, kMaxCompare);
}

void PassState::BuildRasterSetup(const PropertySheet* sheet, RasterSetup& out) const
{
    out.cullMode = ResolveCode(cull, sheet, kMaxCull);
    // The constant bias is a whole number, so 1.9 becomes 1, while the slope factor keeps its
    // fraction.
    out.depthBias = TruncateStateValue(Resolve(offsetUnits, sheet));
    out.slopeScaledDepthBias = Resolve(offsetFactor, sheet);
}

void PassState::BuildStencilSetup(const PropertySheet* sheet, int32_t cullMode, StencilSetup& out) const
{
    out.readMask = ResolveMask(stencilReadMask, sheet);
    out.writeMask = ResolveMask(stencilWriteMask, sheet);
    const StencilFace* front = &stencilFront;
    const StencilFace* back = &stencilBack;
    // A combined stencil block replaces the faces that can be drawn: both with culling off, the
    // back with front culling, otherwise the front. The face it does not replace keeps its own
    // settings. With culling off and a literal compare of 3, both faces get 3.
    if (!StencilFaceIsDefault(stencil)) {
        if (cullMode == kCullOff) {
            front = back = &stencil;
        } else if (cullMode == kCullFront) {
            back = &stencil;
        } else {
            front = &stencil;
        }
    }
    // Both faces are built before the test below; calling BuildFace inside the || would skip the
    // back face whenever the front is set.
    const bool frontSet = BuildFace(*front, sheet, out.stencilFuncFront, out.stencilPassOpFront,
                                    out.stencilFailOpFront, out.stencilZFailOpFront);
    const bool backSet = BuildFace(*back, sheet, out.stencilFuncBack, out.stencilPassOpBack, out.stencilFailOpBack,
                                   out.stencilZFailOpBack);
    if (frontSet || backSet)
        out.stencilEnable = 1;
}

// The result points into deviceStates, so it must not be kept across a PrepareDeviceStates call,
// which may move the entries.
const PassDeviceStates* PassState::FindDeviceStates(int32_t key) const
{
    for (const PassDeviceStates& entry : deviceStates)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void PassState::PrepareDeviceStates(int32_t key, const PropertySheet* sheet)
{
    // The first build for a key wins: a later call with the same key changes nothing, even if its
    // sheet holds other values.
    if (FindDeviceStates(key) != nullptr)
        return;
    // Doubles the capacity, starting from 1, so states with a single entry take little room.
    if (deviceStates.size() == deviceStates.capacity())
        deviceStates.reserve(std::max<size_t>(1, deviceStates.capacity() * 2));
    PassDeviceStates& entry = deviceStates.emplace_back();
    entry.key = key;
    BlendSetup blend;
    DepthSetup depth;
    RasterSetup raster;
    StencilSetup stencilSetup;
    BuildBlendSetup(sheet, blend);
    BuildDepthSetup(sheet, depth);
    BuildRasterSetup(sheet, raster);
    // Has to follow the raster setup, whose resolved and clamped cull mode decides where the
    // combined stencil block goes.
    BuildStencilSetup(sheet, raster.cullMode, stencilSetup);
    // With no device the entry is still added under its key, without objects, and is not filled in
    // later.
    if (GfxDevice* device = CurrentGfxDevice()) {
        entry.blend = device->CreateBlendState(blend);
        entry.depth = device->CreateDepthState(depth);
        entry.raster = device->CreateRasterState(raster);
        entry.stencil = device->CreateStencilState(stencilSetup);
    }
}

bool PassState::IsSupported()
{
    if (invalid)
        return false;
    // Makes the entry for key 0 from the global sheet, so entry 0 exists for the lines below. An
    // Apply that finds no entry for its key uses that one too.
    if (deviceStates.empty())
        PrepareDeviceStates(0, &GlobalShaderPropertySheet());
    const DeviceBlendState* blend = deviceStates[0].blend;
    // Without a device object to ask, the setup is resolved again and judged directly.
    if (blend == nullptr) {
        BlendSetup setup;
        BuildBlendSetup(&GlobalShaderPropertySheet(), setup);
        return BlendSupported(setup, GetGraphicsCaps());
    }
    return BlendSupported(blend->sourceState, GetGraphicsCaps());
}

bool PassState::HasShadowVariants() const
{
    for (Program* program : programs)
        if (program != nullptr) {
            // Detection has to run before the question below is asked. The search stops at the
            // first program that has shadow variants.
            program->DetectShadowVariants();
            if (program->HasShadowVariants())
                return true;
        }
    return false;
}

void PassState::ResolvePrograms(const Shader* shader, SubProgram* variants[kPassProgramSlots]) const
{
    const KeywordSet keywords = CurrentKeywordSet();
    for (int type = 0; type < kPassProgramSlots; ++type)
        variants[type] = programs[type] != nullptr ? programs[type]->GetVariant(shader, keywords) : nullptr;
    const SubProgram* fragment = variants[kProgramFragment];
    // Leaves the variants alone unless there is a fragment variant of the GLES kind with no vertex
    // variant beside it.
    if (variants[kProgramVertex] != nullptr || fragment == nullptr || fragment->GetGpuProgram() == nullptr ||
        fragment->GetGpuProgram()->implType != GlslGpuProgramGLES::kGLESProgramKind)
        return;
    // An OpenGL ES fragment program cannot draw without its vertex program:
    // the error shader's first pass draws in its place, and the shader is
    // switched to the default at the next upkeep.
    if (const Pass* errorPass = ErrorShaderFirstPass())
        for (int type = 0; type < kPassProgramSlots; ++type) {
            // All slots are replaced, not just the missing one, so no program of the failed pass
            // is mixed in. The first variant is taken regardless of the current keywords, and
            // slots that the error pass does not use become null.
            Program* program = errorPass->state.programs[type];
            variants[type] = program != nullptr && program->GetVariantCount() > 0 ? program->GetVariantAt(0) : nullptr;
        }
    // Runs even when there was no error pass to borrow from; the variants then stay as resolved.
    Shader::MarkVariantFailed(shader);
}

const ChannelAssigns* PassState::Apply(int32_t key, const PropertySheet* sheet, const Shader* shader)
{
    GfxDevice* device = CurrentGfxDevice();
    SubProgram* variants[kPassProgramSlots] = {};
    const bool anyProgram = HasAnyProgram();
    if (anyProgram)
        ResolvePrograms(shader, variants);
    if (device != nullptr) {
        // -1 defers to the scene's mode, while a pass mode of 0 turns fog off whatever the scene
        // says.
        const int32_t mode = fogMode == -1 ? GetSceneFogMode() : fogMode;
        if (mode != 0)
            SetFog(*device, *this, mode, sheet);
        else
            device->DisableFog();
        // A device that is not threadable gets the call even without programs, with all variants
        // null; a threadable one then takes the cheaper path with no packing.
        if (anyProgram || !device->IsThreadable())
            SetShadersOnDevice(*device, variants, sheet);
        else
            SetNoShaders(static_cast<GfxThreadableDevice&>(*device));
        device->SetFFLighting(lighting, separateSpecular, static_cast<uint8_t>(colorMaterialMode));
        // Tests the program slot, not the resolved variant, so the material is set even if no
        // vertex variant was found for the current keywords.
        if (lighting || programs[kProgramVertex] != nullptr)
            SetMaterial(*device, *this, sheet);
        SetColor(*device, color, sheet);
    }
    // The caller's key cannot reflect properties the shader does not declare, so it is replaced by
    // a hash of the current values. Draws with equal values get the same key and reuse the entry;
    // a new value builds another.
    if (dependsOnUndeclared) {
        key = static_cast<int32_t>(
            ComputeStatePropertiesHash(usedProperties.data(), static_cast<int>(usedProperties.size()), sheet));
        PrepareDeviceStates(key, sheet);
    } else if (deviceStates.empty()) {
        PrepareDeviceStates(0, &GlobalShaderPropertySheet());
    }
    const PassDeviceStates* entry = FindDeviceStates(key);
    // The caller's key may have no entry prepared. Both branches above leave at least one entry,
    // so the first is there to fall back on.
    if (entry == nullptr)
        entry = &deviceStates[0];
    // The blend object stands for all four: an entry made without a device has none, and then no
    // state object is set.
    if (device != nullptr && entry->blend != nullptr) {
        // The reference value is passed beside the blend object, so it can change from draw to
        // draw without a new cache entry.
        if (alphaTestRef.property == -1 && !device->IsRecording())
            device->SetBlendState(entry->blend, alphaTestRef.value);
        else
            SetBlendStateFromProperties(entry->blend, alphaTestRef.AsRef(), sheet);
        device->SetDepthState(entry->depth);
        device->SetRasterState(entry->raster);
        if (PassStencilEnabled()) {
            PropertyValueSource source;
            const float ref =
                stencilRef.property == -1 ? stencilRef.value : *LookupShaderFloat(sheet, stencilRef.property, &source);
            // The stencil reference likewise stays out of the cached object. It is truncated to an
            // integer but not limited to 8 bits here, unlike the masks.
            device->SetStencilState(entry->stencil, TruncateStateValue(ref));
        }
    }
    const SubProgram* vertex = variants[kProgramVertex];
    // Null tells Pass::Apply to draw with its default channels; a vertex variant with an empty
    // channel set counts as having none.
    return vertex != nullptr && !vertex->GetChannels().IsEmpty() ? &vertex->GetChannels() : nullptr;
}

int32_t GetSceneFogMode() { return s_SceneFogMode; }

// Takes effect at a pass's next Apply; fog already set on the device is not touched.
void SetSceneFogMode(int32_t mode) { s_SceneFogMode = mode; }

bool PassStencilEnabled() { return s_PassStencilEnabled; }

void SetPassStencilEnabled(bool enabled) { s_PassStencilEnabled = enabled; }

}  // namespace Tintscript
