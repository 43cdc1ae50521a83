/*
 * Answers questions about one shader pass and sets it up for a draw. ParseLightMode, IsSupported
 * and ComputeChannels prepare what later calls use: the packed light-mode word, the texture
 * combiners and the completed default channels. Apply leaves most of the work to the pass's state,
 * then adds the combiners and falls back on the default channels where the state brings none; a
 * grab pass works through the global property sheet instead. IsSupported has to run before Apply,
 * because it is where the combiners are made.
 */
#include "Runtime/shading/Pass.h"

#include <bit>
#include <cstring>
#include <memory>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/GrabTextures.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

// A name's index is its PassLightMode value, so the order must match that enum: FORWARDADD sits at
// index 5, which is kLightModeForwardAdd.
constexpr const char* kLightModeNames[kLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",    "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

constexpr uint32_t kValuesHashSeed = 0x9747b28c;
// Hash buffers up to this size live on the stack.
constexpr size_t kStackHashBytes = 2000;

void PrintUnsupported(const CoreString& message)
{
    // The message is passed as an argument of "%s" and not as the format, so a percent sign in a
    // shader or pass name prints as it is.
    ConsolePrint("%s", "WARNING: Shader ");
    ConsolePrint("%s", message.c_str());
}

}  // namespace

Pass::Pass(int32_t passType) : type(passType) {}

Pass::~Pass()
{
    // Only the combiners are freed by hand. The programs go with the state member, whose
    // destructor runs after this body.
    if (textureCombiners.IsValid())
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteTextureCombiners(textureCombiners);
}

void Pass::Release()
{
    // The count starts at 1, so whoever creates the pass holds a reference and must release it
    // too.
    if (--m_RefCount == 0)
        delete this;
}

int32_t Pass::FindTag(int32_t tagName) const
{
    auto it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

int32_t Pass::ParseLightMode()
{
    int32_t kind = state.lighting ? kLightModeVertex : kLightModeAlways;
    const int32_t lightModeValue = FindTag(ShaderTagRegistry::GetID("LIGHTMODE"));
    if (lightModeValue != -1) {
        const CoreString value = ShaderTagRegistry::GetName(lightModeValue);
        // -1 both marks "not found" and keeps the loop running. It also drops the default taken
        // from lighting, so an unknown value ends as 0 even on a lit pass.
        kind = -1;
        for (int i = 0; i < kLightModeCount && kind == -1; ++i)
            if (CompareIgnoreCaseAscii(value.c_str(), kLightModeNames[i]) == 0)
                kind = i;
        if (kind == -1) {
            ErrorString(("Invalid lightMode: " + value).c_str());
            kind = kLightModeAlways;
        }
    }
    uint32_t options = 0;
    const int32_t optionsValue = FindTag(ShaderTagRegistry::GetID("REQUIREOPTIONS"));
    if (optionsValue != -1 &&
        ToUpperAscii(ShaderTagRegistry::GetName(optionsValue).c_str()).find("SOFTVEGETATION") != CoreString::npos)
        options |= kPassOptionSoftVegetation;
    // The kind takes the high 16 bits and the options the low 16: FORWARDADD with soft vegetation
    // gives 5 << 16 | 1 = 0x50001, which GetLightMode reads back as 5 and GetOptions as 1.
    m_LightModeAndOptions = (static_cast<uint32_t>(kind) << 16) | options;
    return kind;
}

bool Pass::IsSupported(const PropertySheet* defaults)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (type == kPassTypeUse)
        return false;
    if (type == kPassTypeGrab)
        return caps.hasRenderToTexture && caps.npotRenderTextures > 0 && caps.hasGrabPass;
    // Without fixed function both programs are needed; a pass with just a vertex or just a
    // fragment program is turned down as well.
    if (!caps.hasFixedFunction &&
        (!state.HasProgram(kProgramVertex) || !state.HasProgram(kProgramFragment))) {
        PrintUnsupported(PrintfToString(
            "Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
            CurrentShaderName().c_str(), name.c_str()));
        return false;
    }
    if (!state.IsSupported()) {
        PrintUnsupported(PrintfToString("Unsupported: '%s' - Pass '%s' shader state not supported\n",
                                        CurrentShaderName().c_str(), name.c_str()));
        return false;
    }
    // Combiners from an earlier call are kept, so repeated calls create nothing new and the
    // defaults of the first successful call stand.
    if (textureCombiners.IsValid())
        return true;
    GfxDevice* device = CurrentGfxDevice();
    if (device != nullptr) {
        constexpr int kAnyTexCoordTarget = 4;
        // ComputeChannels unbinds the any-texture-coordinate target of a declared channel set, so
        // that term counts only while IsSupported runs first.
        const bool vertexColorOrLighting = state.lighting || state.HasProgram(kProgramVertex) ||
                                           defaultChannels.GetSourceForTarget(kAnyTexCoordTarget) != -1 ||
                                           state.colorMaterialMode != 0;
        textureCombiners = device->CreateTextureCombiners(static_cast<int>(textureStages.size()),
                                                          textureStages.data(), defaults, vertexColorOrLighting,
                                                          state.separateSpecular);
    }
    // With no device the handle was not filled in, and the pass counts as unsupported.
    if (textureCombiners.IsValid())
        return true;
    PrintUnsupported(PrintfToString("Unsupported: '%s' - Invalid texture combiner\n", CurrentShaderName().c_str()));
    return false;
}

const ChannelAssigns* Pass::Apply(int32_t stateHash, const PropertySheet* sheet, const Shader* shader)
{
    if (type == kPassTypeGrab)
        ApplyGrabPass();
    if (type != kPassTypeNormal)
        return nullptr;
    const ChannelAssigns* channels = state.Apply(stateHash, sheet, shader);
    GfxDevice* device = CurrentGfxDevice();
    // This test must follow state.Apply, which sets the programs: the combiners are needed only
    // where no fragment program took over the stages.
    if (device != nullptr && !device->IsShaderActive(kProgramFragment))
        device->SetTextureCombiners(textureCombiners, sheet);
    return channels != nullptr ? channels : &defaultChannels;
}

uint32_t Pass::ComputeValuesHash(KeywordSet keywords, const PropertySheet* sheet, const Shader* shader) const
{
    SubProgram* variants[kPassProgramSlots];
    state.ResolvePrograms(shader, variants);
    size_t size = 0;
    for (const SubProgram* variant : variants)
        if (variant != nullptr)
            size += static_cast<size_t>(variant->GetParameters(0).GetValuesSize());
    // Layout: the pass address in bytes 0 to 7, the keyword set from byte 8, the packed values
    // from byte 16.
    const size_t bytes = 16 + size;
    uint8_t stackBuffer[kStackHashBytes];
    std::unique_ptr<uint8_t[]> heapBuffer;
    uint8_t* buffer = stackBuffer;
    // True when the 16 + size bytes exceed the stack buffer: size 1984 fills its 2000 bytes
    // exactly, while 1985 goes to the heap.
    if (15 + size > kStackHashBytes - 1) {
        heapBuffer = std::make_unique<uint8_t[]>(bytes);
        buffer = heapBuffer.get();
    }
    // Widened to 64 bits so that all 8 bytes are written whatever the pointer size. As an address
    // it makes the hash meaningful only within this run and while the pass lives.
    const uint64_t identity = reinterpret_cast<uintptr_t>(this);
    std::memcpy(buffer, &identity, sizeof(identity));
    std::memcpy(buffer + 8, &keywords, sizeof(keywords));
    uint8_t* at = buffer + 16;
    for (const SubProgram* variant : variants)
        if (variant != nullptr)
            at = variant->GetParameters(0).PrepareValues(sheet, at, buffer, nullptr, nullptr);
    // Hashes up to where the last variant stopped writing, not up to the size reserved.
    return ComputeHash32(buffer, static_cast<size_t>(at - buffer), kValuesHashSeed);
}

void Pass::ApplyGrabPass()
{
    Texture* texture = GrabForPass(grabTextureName);
    if (texture == nullptr)
        return;
    GrabPassHost& host = *GetGrabPassHost();
    host.SetBilinearFilter(texture);
    const int32_t id = grabTextureName != -1 ? grabTextureName : ShaderPropertyID::FromName("_GrabTexture");
    PropertySheet& global = GlobalShaderPropertySheet();
    // Must come before the lookup below, which relies on the property having a texture environment
    // to edit.
    global.SetTextureWithScaleOffset(id, texture, 1.0f, 1.0f, 0.0f, 0.0f);
    TextureEnvironment& env = *global.FindTexEnv(id);

    // Clip space to texture space: y follows the target's orientation.
    const GfxDevice* device = CurrentGfxDevice();
    const bool flipped = device != nullptr && device->TargetFlippedY();
    const bool openGLCoords = device == nullptr || device->GetRenderer() != GfxRenderer::Metal;
    // Negative only on Metal with a target that is not flipped; having no device counts as OpenGL
    // coordinates.
    const float s = flipped || openGLCoords ? 0.5f : -0.5f;
    Matrix4x4f clipToTexture;
    // Scales by a half and shifts by a half, taking -1..1 to 0..1: x = -1 gives 0 and x = 1 gives
    // 1. With s = -0.5, y = 1 gives 0 instead of 1.
    const float columns[16] = {0.5f, 0, 0, 0, 0, s, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    std::memcpy(clipToTexture.m_Data, columns, sizeof(columns));
    clipToTexture *= host.GetCameraProjection();
    env.SetMatrix(clipToTexture.m_Data);
    env.identityMatrix = false;
    env.SetTexGenMode(3);
    // Comes last because the matrix and mode above were written straight into the environment.
    global.SyncTextureRecord(id);
}

uint32_t Pass::ComputeChannels(const PropertySheet* sheet)
{
    constexpr int kPositionSource = 0, kNormalSource = 1, kColorSource = 2;
    constexpr int kPositionTarget = 1, kColorTarget = 2, kNormalTarget = 3, kAnyTexCoordTarget = 4;
    const bool vertexProgram = state.HasProgram(kProgramVertex);
    // The method edits defaultChannels in place. Once the other branch has bound position, a
    // further call comes through here.
    if (defaultChannels.GetTargetMap() != 0) {
        // A BindChannels block: texture coordinates bound to every unit are
        // spread over the stages that take coordinates.
        if (!vertexProgram) {
            const int source = defaultChannels.GetSourceForTarget(kAnyTexCoordTarget);
            if (source != -1) {
                for (size_t i = 0; i < textureStages.size(); ++i) {
                    const TextureEnvironment* env =
                        sheet != nullptr ? sheet->FindTexEnv(textureStages[i].textureProperty) : nullptr;
                    // Stage i has target 5 + i, so stage 2 is bound to target 7. Stages without an
                    // environment, or with generated coordinates, are passed over.
                    if (env != nullptr && env->texGenMode == 0)
                        defaultChannels.Bind(source, kAnyTexCoordTarget + 1 + static_cast<int>(i));
                }
            }
            defaultChannels.Bind(kPositionSource, kPositionTarget);
        }
        // The catch-all target has served its purpose once its source was read above, and it goes
        // even when a vertex program skipped the spreading.
        defaultChannels.Unbind(kAnyTexCoordTarget);
    } else {
        defaultChannels.Bind(kPositionSource, kPositionTarget);
        if (state.lighting)
            defaultChannels.Bind(kNormalSource, kNormalTarget);
        if (state.colorMaterialMode != 0)
            defaultChannels.Bind(kColorSource, kColorTarget);
        for (size_t i = 0; i < textureStages.size(); ++i)
            BindTextureCoordinates(defaultChannels, static_cast<int>(i),
                                   GetStageTextureInfo(textureStages[i], sheet).texGenMode);
        // A fragment program without a vertex program still takes its coordinates from the default
        // channels, so it adds the ones it samples with.
        if (Program* fragment = state.GetProgram(kProgramFragment); fragment != nullptr && !vertexProgram)
            fragment->BindTextureChannels(defaultChannels, sheet);
    }
    return defaultChannels.GetSourceMap() | programChannelNeeds;
}

uint32_t ComputeStatePropertiesHash(const int32_t* ids, int count, const PropertySheet* sheet)
{
    if (count <= 0)
        return 0;
    // Without the caller's sheet a lookup reads the global sheet and the
    // built-ins: the values beyond the sheet.
    const auto beyondSheet = [](int32_t id) { return GetFloatPropertyValue(nullptr, id); };
    // The sheet hashes its own values and calls back for ids it lacks, with the same seed as the
    // loop below.
    if (sheet != nullptr)
        return sheet->HashFloats(ids, count, kValuesHashSeed, beyondSheet);
    Hash32Builder hash(kValuesHashSeed);
    // Hashes bit patterns, not numeric values, so 0.0 and -0.0 give different hashes.
    for (int i = 0; i < count; ++i)
        hash.Add(std::bit_cast<uint32_t>(*beyondSheet(ids[i])));
    return hash.Finish();
}

}  // namespace Tintscript
