/*
 * Builds the runtime form of a shader from its Tintscript text, from the outside in:
 * BuildCompiledShader parses and checks for errors, BuildFromTree makes the defaults sheet and the
 * sub-shaders, and these make their passes, programs and variants. Two records of user properties
 * travel down with the calls: one UsedPropertySet per pass, and the sub-shader's usedProperties
 * list, which its normal passes share. Other shaders are reached by name through
 * Shader::FindForCompile, which can start another build, so this code can be entered again before
 * the first build ends. A sub-shader that cannot be completed comes back as null and is left out,
 * while the rest of the shader is still built.
 */
#include "Runtime/shading/ShaderBuild.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/SubShader.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

// Property -1 marks a constant. A parsed {0.5, -1} stays {0.5, -1}, while a value bound to
// property 7 becomes {0, 7}: the parsed number is dropped, so exactly one of the two parts carries
// meaning.
StateValue Convert(const ParserValue& value)
{
    return value.property == -1 ? StateValue{value.value, -1} : StateValue{0.0f, value.property};
}

// A colour is bound either as a whole or per component. With a whole-colour property the
// components are reset to the unbound constant 0, so later code has to look at out.property first,
// as RecordColor does.
StateVector Convert(const ParserColorValue& color)
{
    StateVector out;
    if (color.property != -1) {
        for (StateValue& component : out.components)
            component = StateValue{0.0f, -1};
        out.property = color.property;
        return out;
    }
    for (int i = 0; i < 4; ++i)
        out.components[i] = Convert(color.components[i]);
    return out;
}

StencilFace Convert(const ParserStencilGroup& group)
{
    return StencilFace{Convert(group.compare), Convert(group.pass), Convert(group.fail), Convert(group.zFail)};
}

// A colour bound as a whole counts as one 16-byte property. Otherwise each bound component counts
// 4 bytes under its own id, and constant components pass -1, which RecordUsedProperty ignores. Two
// components bound to one property count once, so 4 bytes and not 8.
void RecordColor(LabeledArray<int32_t>& subShaderUsed, UsedPropertySet& used, const StateVector& color)
{
    if (color.property != -1) {
        RecordUsedProperty(subShaderUsed, used, color.property, kUsedColorBytes);
        return;
    }
    for (const StateValue& component : color.components)
        RecordUsedProperty(subShaderUsed, used, component.property, kUsedFloatBytes);
}

// The bindings of a parse into channels; unknown sources (-1) stay unbound.
void CopyChannelBindings(const ParserChannelBindings& bindings, ChannelAssigns& channels)
{
    // A target is bound only when its bit is set in the mask and its source is known. With
    // targetMask 5, only targets 0 and 2 are considered.
    for (int target = 0; target < kChannelTargetCount; ++target) {
        const int source = bindings.sources[target];
        if ((bindings.targetMask & (1u << target)) != 0 && source >= 0)
            channels.Bind(source, target);
    }
    // Runs once after the loop because it summarises the bindings as a whole; a binding added
    // later is not covered by this call.
    channels.RecalculateIsDirectlyWired();
}

// True without a device as well as with the None renderer, so callers need no null check of their
// own.
bool IsNullDevice()
{
    const GfxDevice* device = CurrentGfxDevice();
    return device == nullptr || device->GetRenderer() == GfxRenderer::None;
}

// Registers parameters of one list, adding each new property's packed size.
template <class AddFn>
void RegisterCounted(UsedPropertySet& used, uint32_t size, AddFn add)
{
    // The growth of the set tells whether the call registered a new property. A name that an
    // earlier parameter, variant or fixed-function state already put there adds no bytes.
    const size_t before = used.ids.size();
    add(&used.ids);
    if (used.ids.size() != before)
        used.byteCount += size * static_cast<uint32_t>(used.ids.size() - before);
}

// The sizes are charged per property, whatever param.count says. Passing kNoConstantBuffer as
// constantBuffer registers the parameters outside any buffer; otherwise it is the index
// AddConstantBuffer returned.
void RegisterParameters(GpuProgramParameters& params, const std::vector<ParserProgramParam>& vectors,
                        const std::vector<ParserProgramParam>& matrices, int constantBuffer, UsedPropertySet& used)
{
    for (const ParserProgramParam& param : vectors)
        RegisterCounted(used, 16, [&](PropertyNameSet* ids) {
            params.AddVectorParam(param.name.c_str(), param.index, param.kind, param.count, constantBuffer, ids);
        });
    for (const ParserProgramParam& param : matrices)
        RegisterCounted(used, 68, [&](PropertyNameSet* ids) {
            params.AddMatrixParam(param.name.c_str(), param.index, param.kind, param.count, 4, constantBuffer, ids);
        });
}

// The last binding with the name wins, and -1 means that the buffer has none.
int32_t BindPointOf(const ParserSubProgram& parsed, const CoreString& name)
{
    int32_t point = -1;
    for (const ParserConstantBufferBinding& binding : parsed.constantBufferBindings)
        if (binding.name == name)
            point = binding.bindPoint;
    return point;
}

// Splits "shader/pass" at its last slash; false without a usable one.
bool SplitUsePass(const CoreString& text, CoreString& shaderName, CoreString& passName)
{
    // Shader names may contain slashes themselves, so the split is at the last one: "A/B/SHADOW"
    // gives shader "A/B" and pass "SHADOW". A text with no slash, or with its only slash in front,
    // is refused; a trailing slash is accepted and gives an empty pass name.
    const size_t slash = text.rfind('/');
    if (slash == CoreString::npos || slash == 0)
        return false;
    shaderName = text.substr(0, slash);
    passName = text.substr(slash + 1);
    return true;
}

// Appends the passes a UsePass names; the number appended.
int ResolveUsePass(const ParserUsePass& use, SubShader& target, std::vector<InstanceID>& dependencies,
                   bool useDependencyList, ShaderErrors& errors)
{
    CoreString shaderName, passName;
    if (!SplitUsePass(use.name, shaderName, passName)) {
        errors.Add(("UsePass: unable to separate shader/passname part in '" + use.name + "'").c_str(), -1, false);
        return 0;
    }
    // This may build the named shader first. A shader whose build is under way comes back as null,
    // so a UsePass loop ends here with 0 appended instead of recursing.
    Shader* found = Shader::FindForCompile(shaderName.c_str(), dependencies, useDependencyList);
    const CompiledShader* compiled = found != nullptr ? found->GetCompiledShader() : nullptr;
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return 0;
    // Passes are taken from the first sub-shader only. A name that matches nothing there gives 0,
    // which makes BuildRuntimeSubShader give up its sub-shader.
    return SubShader::AppendPassesNamed(compiled->GetSubShader(0), passName, target);
}

// The new sheet passes to the caller, which hands it on to CompiledShader::SetDefaults. Property
// names become ids here, so the sheet is keyed by id and not by declaration order.
PropertySheet* BuildDefaultProperties(const ParserShader& tree)
{
    auto* sheet = new PropertySheet();
    for (const ParserProperty& property : tree.properties) {
        const int32_t id = ShaderPropertyID::FromName(property.name.c_str());
        const Vector4f value(property.value[0], property.value[1], property.value[2], property.value[3]);
        switch (property.type) {
            case kPropertyColor:
                sheet->AddColorProperty(id);
                sheet->SetVector(id, value);
                break;
            case kPropertyVector:
                sheet->SetVector(id, value);
                break;
            // Range and Float share one form at run time: only value[0] is used, and the limits of
            // a range are not kept in the sheet.
            case kPropertyFloat:
            case kPropertyRange:
                sheet->AddFloatProperty(id);
                sheet->SetFloat(id, property.value[0]);
                break;
            case kPropertyTexture: {
                PropertySheet::TextureEntry& entry = sheet->GetOrCreateTextureEntry(id);
                *entry.texEnv = TextureEnvironment(property.texture);
                // Set after the assignment above, which replaces the whole texture environment and
                // would overwrite an owner set earlier. The record is synced last, once the entry
                // is complete.
                entry.texEnv->ownerSheet = sheet;
                sheet->SyncTextureRecord(id);
                break;
            }
            default:
                break;
        }
    }
    return sheet;
}

CompiledShader* BuildFromTree(const ParserShader& tree, std::vector<InstanceID>& dependencies,
                              bool useDependencyList, ShaderErrors& errors, Shader* shader)
{
    // Without a dependency list to resolve through, the list is an output. It has to be emptied
    // before the sub-shaders are built, since their UsePass lookups already add to it; with
    // useDependencyList it is the input and must stay intact.
    if (!useDependencyList)
        dependencies.clear();
    auto* compiled = new CompiledShader();
    if (!tree.fallback.empty()) {
        // A shader naming itself gets an error and an empty fallbackName, so the build goes on
        // without a fallback.
        if (tree.fallback == tree.name)
            errors.Add(("can't fallback to the same shader name '" + tree.name + "'").c_str(), 0, true);
        else
            compiled->fallbackName = tree.fallback;
    }
    compiled->customEditorName = tree.customEditor;
    compiled->dependencies = tree.dependencies;
    compiled->SetDefaults(BuildDefaultProperties(tree));
    // A null sub-shader is skipped, so the indices in the compiled form can differ from those in
    // the source: if the first of three fails, the second becomes index 0.
    for (const ParserSubShader* parsed : tree.subShaders)
        if (SubShader* subShader = BuildRuntimeSubShader(*parsed, dependencies, useDependencyList, errors, shader))
            compiled->AddSubShader(subShader);
    // The fallback comes after the shader's own sub-shaders, which keeps those ahead of it in the
    // order. PostLoadPrepare runs last so that it sees the appended ones too.
    compiled->AppendFallback(dependencies, useDependencyList);
    compiled->PostLoadPrepare(dependencies, useDependencyList);
    return compiled;
}

}  // namespace

void RecordUsedProperty(LabeledArray<int32_t>& subShaderUsed, UsedPropertySet& used, int32_t property,
                        uint32_t size)
{
    // Constants arrive here as -1, so callers can pass any property field without testing it.
    // Built-in properties are left out of both records.
    if (property == -1 || !ShaderPropertyID::IsUser(property))
        return;
    // The bytes belong to the pass and the list to the whole sub-shader. If two passes read the
    // same float, each pass counts 4 bytes, but the list holds the id once.
    if (used.ids.insert(property).second)
        used.byteCount = static_cast<uint32_t>(static_cast<float>(used.byteCount) + static_cast<float>(size));
    if (std::find(subShaderUsed.begin(), subShaderUsed.end(), property) == subShaderUsed.end())
        subShaderUsed.push_back(property);
}

void CopyParserStateToPass(PassState& state, const ParserState& parsed, LabeledArray<int32_t>& subShaderUsed,
                           UsedPropertySet& used)
{
    state.shininess = Convert(parsed.shininess);
    state.lighting = parsed.lighting;
    state.color = Convert(parsed.color);
    state.diffuse = Convert(parsed.diffuse);
    state.ambient = Convert(parsed.ambient);
    state.specular = Convert(parsed.specular);
    state.emission = Convert(parsed.emission);
    state.separateSpecular = parsed.separateSpecular;
    state.fogStart = Convert(parsed.fogStart);
    state.fogEnd = Convert(parsed.fogEnd);
    state.fogDensity = Convert(parsed.fogDensity);
    state.fogColor = Convert(parsed.fogColor);
    state.fogMode = parsed.fogMode;
    state.colorMaterialMode = parsed.colorMaterialMode;
    state.alphaTestRef = Convert(parsed.alphaTestRef);
    state.cull = Convert(parsed.cull);
    state.offsetUnits = Convert(parsed.offsetUnits);
    state.offsetFactor = Convert(parsed.offsetFactor);
    state.srcBlend = Convert(parsed.blendSrc);
    state.dstBlend = Convert(parsed.blendDst);
    state.srcBlendAlpha = Convert(parsed.blendSrcAlpha);
    state.dstBlendAlpha = Convert(parsed.blendDstAlpha);
    state.blendOp = Convert(parsed.blendOp);
    state.blendOpAlpha = Convert(parsed.blendOpAlpha);
    state.colorMask = Convert(parsed.colorMask);
    state.alphaTestFunc = Convert(parsed.alphaTestFunc);
    state.alphaToMask = Convert(parsed.alphaToMask);
    state.zTest = Convert(parsed.zTest);
    state.zWrite = Convert(parsed.zWrite);
    state.stencilRef = Convert(parsed.stencilRef);
    state.stencilReadMask = Convert(parsed.stencilReadMask);
    state.stencilWriteMask = Convert(parsed.stencilWriteMask);
    state.stencil = Convert(parsed.stencil);
    state.stencilFront = Convert(parsed.stencilFront);
    state.stencilBack = Convert(parsed.stencilBack);

    // Recording reads the converted state, so it has to follow the copies above. Only the
    // properties passed below are recorded; those bound to blending, culling, depth or the stencil
    // masks do not enter the set here.
    RecordUsedProperty(subShaderUsed, used, state.shininess.property, kUsedFloatBytes);
    for (const StateVector* color : {&state.color, &state.diffuse, &state.ambient, &state.specular, &state.emission})
        RecordColor(subShaderUsed, used, *color);
    for (const StateValue* fog : {&state.fogStart, &state.fogEnd, &state.fogDensity})
        RecordUsedProperty(subShaderUsed, used, fog->property, kUsedFloatBytes);
    RecordColor(subShaderUsed, used, state.fogColor);
    RecordUsedProperty(subShaderUsed, used, state.alphaTestRef.property, kUsedFloatBytes);
    RecordUsedProperty(subShaderUsed, used, state.stencilRef.property, kUsedFloatBytes);
    // Comes last because the device states are made from the values copied above; a field set
    // after this call would not be reflected in them.
    state.PrepareDeviceStates(0, &GlobalShaderPropertySheet());
}

SubProgram* BuildProgramVariant(const ParserSubProgram& parsed, ShaderErrors& /*errors*/, UsedPropertySet& used)
{
    auto* variant = new SubProgram(parsed.text);
    ChannelAssigns& channels = variant->GetChannels();
    // Channels that the sub-program brought with it take precedence. The parsed bindings only fill
    // an empty set, and if that leaves it empty too, source 0 is bound to target 1 so that the
    // variant has at least one binding.
    if (channels.IsEmpty())
        CopyChannelBindings(parsed.channelBindings, channels);
    if (channels.IsEmpty())
        channels.Bind(0, 1);

    GpuProgramParameters& params = variant->GetParameters(0);
    RegisterParameters(params, parsed.vectorParams, parsed.matrixParams, GpuProgramParameters::kNoConstantBuffer,
                       used);
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers) {
        // Rounds up to a multiple of 16, with negative sizes taken as 0: 20 becomes 35 / 16 * 16 =
        // 32, 32 stays 32 and 0 stays 0. The parameters and the device must be given this same
        // size.
        const int32_t size = (std::max(buffer.size, 0) + 15) / 16 * 16;
        const int index = params.AddConstantBuffer(buffer.name.c_str(), size);
        params.SetConstantBufferBindPoint(index, BindPointOf(parsed, buffer.name));
        // The variant can be built without a current device; the buffer size is then simply not
        // announced.
        if (GfxDevice* device = CurrentGfxDevice())
            device->SetConstantBufferInfo(ShaderPropertyID::FromName(buffer.name.c_str()), size);
        RegisterParameters(params, buffer.vectorParams, buffer.matrixParams, index, used);
    }
    // Vector, matrix and constant buffer parameters are all registered by this point; textures and
    // plain buffers are added after it.
    params.MakeReady();
    for (const ParserTextureParam& texture : parsed.textureParams)
        RegisterCounted(used, kUsedTextureBytes, [&](PropertyNameSet* ids) {
            params.AddTextureParam(texture.name.c_str(), texture.unit, texture.sampler, texture.dimension, ids);
        });
    GpuProgram* gpuProgram = variant->GetGpuProgram();
    // A program with more texture parameters than the device has units is marked here, before
    // BuildProgramWithVariants sorts the variants by support. Exactly as many as there are units
    // is still allowed, and a negative limit counts as 0.
    if (gpuProgram != nullptr &&
        params.GetTextureParams().size() > static_cast<size_t>(std::max(GetGraphicsCaps().maxTexImageUnits, 0)))
        gpuProgram->notSupported = true;
    for (const ParserBufferParam& buffer : parsed.buffers)
        RegisterCounted(used, 8, [&](PropertyNameSet* ids) {
            params.AddBufferParam(buffer.name.c_str(), buffer.index, ids);
        });
    return variant;
}

Program* BuildProgramWithVariants(const ParserProgram& parsed, int programType, int32_t gpuProgramID,
                                  ShaderErrors& errors, UsedPropertySet& used)
{
    const KeywordSet nativeShadows = KeywordBit(GetShaderKeywordIndex("SHADOWS_NATIVE"));
    // Variants with the SHADOWS_NATIVE keyword are skipped on a real device without native shadow
    // maps. On the null device nothing is skipped.
    const bool considerAll = IsNullDevice() || GetGraphicsCaps().hasNativeShadowMap;
    std::vector<KeywordSet> keywordSets;
    // Per keyword-set index: the supported and the unsupported variants.
    std::vector<std::pair<std::vector<SubProgram*>, std::vector<SubProgram*>>> built;
    for (const ParserSubProgram* subProgram : parsed.subPrograms) {
        // keywordSets and built grow together, so one index serves both. Sets keep the order in
        // which they first appear in the parse.
        auto known = std::find(keywordSets.begin(), keywordSets.end(), subProgram->keywords);
        const size_t index = static_cast<size_t>(known - keywordSets.begin());
        if (known == keywordSets.end()) {
            keywordSets.push_back(subProgram->keywords);
            built.emplace_back();
        }
        // The set is already entered at this point, so a skipped variant may leave an empty group,
        // which adds no pairs below.
        if (!considerAll && (subProgram->keywords & nativeShadows) != 0)
            continue;
        // The properties of every variant built go into `used`, including those of variants
        // deleted further down.
        SubProgram* variant = BuildProgramVariant(*subProgram, errors, used);
        const GpuProgram* gpuProgram = variant->GetGpuProgram();
        if (gpuProgram != nullptr && gpuProgram->IsSupported())
            built[index].first.push_back(variant);
        else
            built[index].second.push_back(variant);
    }
    std::vector<std::pair<SubProgram*, KeywordSet>> pairs;
    for (size_t index = 0; index < built.size(); ++index) {
        auto& [supported, unsupported] = built[index];
        // Unsupported variants are kept only when their keyword set has no supported one. With A
        // supported and B not, only A is added and B is deleted; with B and C both unsupported,
        // both are added and neither is deleted, so the set is still represented in the program.
        for (SubProgram* variant : unsupported.empty() || !supported.empty() ? supported : unsupported)
            pairs.emplace_back(variant, keywordSets[index]);
        if (!supported.empty())
            for (SubProgram* variant : unsupported)
                delete variant;
    }
    // The pairs are collected first because the program is created with its final variant count.
    // From AddVariant on, the variants are reached through the program.
    auto* program = new Program(static_cast<int>(pairs.size()), programType);
    program->SetGpuProgramID(gpuProgramID);
    for (const auto& [variant, keywords] : pairs)
        program->AddVariant(variant, keywords);
    return program;
}

// The order matters: state first, then the programs that SetProgram attaches to that state, then
// the texture stages, and the used-property record last. Program parameters reach only the pass's
// own set, while fixed-function and texture-stage properties also join the sub-shader's list.
Pass* BuildRuntimePass(const ParserPass& parsed, ShaderErrors& errors, LabeledArray<int32_t>& subShaderUsed,
                       Shader* /*shader*/)
{
    auto* pass = new Pass(kPassTypeNormal);
    UsedPropertySet used;
    CopyParserStateToPass(pass->state, parsed.state, subShaderUsed, used);
    CopyChannelBindings(parsed.state.channelBindings, pass->defaultChannels);
    pass->tags.insert(parsed.state.tags.begin(), parsed.state.tags.end());
    pass->name = parsed.state.name;
    for (int type = 0; type < kProgramTypeCount; ++type) {
        if (parsed.programs[type] == nullptr)
            continue;
        Program* program =
            BuildProgramWithVariants(*parsed.programs[type], type, parsed.state.gpuProgramID, errors, used);
        // The channel needs of all program slots are merged into one mask for the pass.
        pass->programChannelNeeds |= pass->state.SetProgram(type, program);
        // Gives up the reference BuildProgramWithVariants returned. This must follow SetProgram,
        // since the state's own reference is what keeps the program alive afterwards.
        program->Release();
    }
    pass->textureStages.resize(parsed.textureStages.size());
    for (size_t i = 0; i < parsed.textureStages.size(); ++i) {
        const ParserTextureStage& stage = parsed.textureStages[i];
        TexEnvDescription& out = pass->textureStages[i];
        out.textureProperty = stage.texture;
        // Stages without a texture or matrix property need no test here, because
        // RecordUsedProperty ignores -1.
        RecordUsedProperty(subShaderUsed, used, stage.texture, kUsedTextureBytes);
        out.matrixProperty = stage.matrix;
        RecordUsedProperty(subShaderUsed, used, stage.matrix, kUsedTextureMatrixBytes);
        out.colorCombiner = stage.colorCombiner;
        out.alphaCombiner = stage.alphaCombiner;
        if (stage.hasConstantColor) {
            out.constantColor = Convert(stage.constantColor);
            out.hasConstantColor = true;
            RecordColor(subShaderUsed, used, out.constantColor);
        }
    }
    // Taken only after every step that records properties. The ids come out of the set unique and
    // in ascending order.
    pass->usedPropertyIDs.assign(used.ids.begin(), used.ids.end());
    pass->usedPropertyBytes = used.byteCount;
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    auto* pass = new Pass(kPassTypeGrab);
    pass->name = parsed.name;
    pass->tags.insert(parsed.tags.begin(), parsed.tags.end());
    // An unnamed grab leaves grabTextureName at the value the Pass constructor gave it, so the two
    // kinds of grab pass stay distinguishable.
    if (!parsed.textureName.empty())
        pass->grabTextureName = ShaderPropertyID::FromName(parsed.textureName.c_str());
    return pass;
}

// usablePassCount follows the passes actually added, not the parsed entries: one normal pass and a
// UsePass that appends two give 3.
SubShader* BuildRuntimeSubShader(const ParserSubShader& parsed, std::vector<InstanceID>& dependencies,
                                 bool useDependencyList, ShaderErrors& errors, Shader* shader)
{
    auto* subShader = new SubShader();
    for (const ParserBasePass* base : parsed.passes) {
        switch (base->kind) {
            case kPassNormal:
                subShader->AddPass(BuildRuntimePass(static_cast<const ParserPass&>(*base), errors,
                                                    subShader->usedProperties, shader));
                ++subShader->usablePassCount;
                break;
            case kPassUse: {
                const int appended = ResolveUsePass(static_cast<const ParserUsePass&>(*base), *subShader,
                                                    dependencies, useDependencyList, errors);
                // One UsePass without a result discards the whole sub-shader, with the passes
                // already added to it. BuildFromTree then carries on with the next one.
                if (appended == 0) {
                    delete subShader;
                    return nullptr;
                }
                subShader->usablePassCount += appended;
                break;
            }
            case kPassGrab:
                subShader->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*base)));
                ++subShader->usablePassCount;
                break;
            default:
                break;
        }
    }
    subShader->tags.insert(parsed.tags.begin(), parsed.tags.end());
    subShader->lod = parsed.lod;
    return subShader;
}

CompiledShader* BuildCompiledShader(const char* text, size_t length, std::vector<InstanceID>& dependencies,
                                    bool useDependencyList, ParserShader** treeOut, ShaderErrors& errors,
                                    int platform, Shader* shader)
{
    // Cleared before parsing, because the HasErrors test below decides whether the tree is built
    // at all.
    errors.ClearTransient();
    ParserShader* tree = ParseTintscriptSource(text, length, platform, &errors);
    // Handed out before any early return, so the caller gets the tree even when the build fails,
    // or null when there is none.
    if (treeOut != nullptr)
        *treeOut = tree;
    if (tree == nullptr)
        return nullptr;
    CompiledShader* compiled = nullptr;
    // Tested once, between parsing and building. Errors that BuildFromTree adds, such as a
    // malformed UsePass name, do not discard the result by themselves; it is dropped only when no
    // sub-shader remains.
    if (!errors.HasErrors()) {
        compiled = BuildFromTree(*tree, dependencies, useDependencyList, errors, shader);
        if (compiled->GetSubShaderCount() == 0) {
            // Fallback Off makes having nothing to run an accepted outcome: the result is still
            // null, but no error is added.
            if (!tree->fallbackOff)
                errors.Add("No subshaders can run on this graphics card", -1, true);
            delete compiled;
            compiled = nullptr;
        }
    }
    // The tree is destroyed only when the caller did not ask for it, and only after BuildFromTree
    // has finished reading it.
    if (treeOut == nullptr)
        DestroyParserShader(tree);
    return compiled;
}

}  // namespace Tintscript
