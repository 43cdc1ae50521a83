/*
 * Keeps a sub-shader's list of shared passes, drops those the device cannot run and works out from
 * the rest what rendering needs to know: path flags, shadow pass indices and queue. An entry in
 * the list stands for one reference, given back when the pass is removed or the sub-shader is
 * destroyed. RemoveUnsupportedPasses changes both pass indices and the usable count, so Analyse,
 * which stores indices, has to run after it. Light modes and the queue are read as tag ids through
 * ShaderTagRegistry.
 */
#include "Runtime/shading/SubShader.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

// Indexed by light mode value in FindPassByLightMode, so the order here must follow the light mode
// enumeration.
constexpr const char* kLightModeTagNames[kLightModeCount] = {
    "ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",  "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

// Tag ids are looked up at each use: the registry forgets them at clean-up.
int32_t LightModeTag(const Pass& pass) { return pass.FindTag(ShaderTagRegistry::GetID("LIGHTMODE")); }

// Comparing ids is enough to ignore letter case: the registry gives "ShadowCaster" and
// "SHADOWCASTER" the same id.
bool IsShadowPass(const Pass& pass)
{
    const int32_t value = LightModeTag(pass);
    return value != -1 &&
           (value == ShaderTagRegistry::GetID("SHADOWCASTER") || value == ShaderTagRegistry::GetID("SHADOWCOLLECTOR"));
}

}  // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::InsertPassFirst(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++usablePassCount;
}

// source and target must be different objects, since appending to the list being walked would
// invalidate the loop's iterators.
int SubShader::AppendPassesNamed(const SubShader& source, const CoreString& name, SubShader& target)
{
    int appended = 0;
    for (Pass* pass : source.m_Passes) {
        if (pass->name != name)
            continue;
        pass->Retain();
        target.m_Passes.push_back(pass);
        ++appended;
    }
    return appended;
}

int32_t SubShader::FindTag(int32_t tagName) const
{
    auto it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

// The index must be in range. Later passes move down by one, so indices saved earlier no longer
// fit.
void SubShader::RemovePassAt(int index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + index);
    --usablePassCount;
}

bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    bool removedWithWarning = false;
    // No increment in the loop header: after a removal the next pass has slid into position i and
    // must be tested there.
    for (int i = 0; i < GetPassCount();) {
        Pass& pass = *m_Passes[i];
        if (pass.IsSupported(sheet)) {
            ++i;
            continue;
        }
        if (IsShadowPass(pass)) {
            --usablePassCount;
            ++i;
            continue;
        }
        if (fixedFunction) {
            // A pass without the tag rejects the sub-shader too. Passes removed before this return
            // stay removed.
            const int32_t value = LightModeTag(pass);
            if (value == -1 || value != ShaderTagRegistry::GetID("VertexLMRGBM"))
                return false;
            RemovePassAt(i);
            continue;
        }
        // The warning comes before the removal because it reads the pass's name, and releasing the
        // pass may destroy it.
        ConsolePrint("WARNING: Shader Unsupported: '%s' - Pass '%s' removed.\n", CurrentShaderName().c_str(),
                     pass.name.c_str());
        RemovePassAt(i);
        removedWithWarning = true;
    }
    if (!removedWithWarning)
        return true;
    if (m_Passes.empty()) {
        ConsolePrint("WARNING: Shader Unsupported: '%s' - All passes removed\n", CurrentShaderName().c_str());
        return false;
    }
    // With an unsupported forward pass and a shadow caster, only the caster is left and the
    // sub-shader stays. With a supported base pass left beside a removed one, the base pass is
    // found here and the sub-shader is rejected.
    for (const Pass* pass : m_Passes)
        if (!IsShadowPass(*pass)) {
            ConsolePrint("WARNING: Shader Unsupported: '%s' - Has unsupported passes\n",
                         CurrentShaderName().c_str());
            return false;
        }
    onlyShadowPassesLeft = true;
    return true;
}

void SubShader::Analyse()
{
    renderPathFlags = 0;
    forwardAddShadows = false;
    bool hasAlwaysPass = false;
    for (Pass* pass : m_Passes) {
        switch (pass->ParseLightMode()) {
            case kLightModeVertex:
                renderPathFlags |= kRenderPathVertexLit;
                break;
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM:
                renderPathFlags |= kRenderPathVertexLitLightmapped;
                break;
            case kLightModeForwardBase:
                renderPathFlags |= kRenderPathForward;
                break;
            case kLightModePrePassBase:
            case kLightModePrePassFinal:
                renderPathFlags |= kRenderPathDeferredLighting;
                break;
            // Only remembered here, because it counts just when no other pass sets a path flag. An
            // "ALWAYS" pass alone gives vertex-lit and forward (1 | 4 = 5), but beside a
            // "FORWARDBASE" pass the result is forward only (4). A "FORWARDADD" pass sets no path
            // flag, so it does not prevent the fallback.
            case kLightModeAlways:
                hasAlwaysPass = true;
                break;
            case kLightModeForwardAdd:
                hasForwardAddPass = true;
                if (pass->state.HasShadowVariants() || pass->FindTag(ShaderTagRegistry::GetID("SHADOWSUPPORT")) != -1)
                    forwardAddShadows = true;
                break;
            default:
                break;
        }
    }
    if (renderPathFlags == 0 && hasAlwaysPass)
        renderPathFlags = kRenderPathVertexLit | kRenderPathForward;
    shadowCasterPass = FindPassByLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassByLightMode(kLightModeShadowCollector);
    const int32_t noShadows = FindTag(ShaderTagRegistry::GetID("ForceNoShadowCasting"));
    if (noShadows != -1 && noShadows == ShaderTagRegistry::GetID("true"))
        castsShadows = false;
    // Reset before the early return, so that a repeated analysis without a queue tag does not keep
    // an old queue.
    renderQueue = -1;
    const int32_t queueValue = FindTag(ShaderTagRegistry::GetID("QUEUE"));
    if (queueValue == -1)
        return;
    const CoreString text = ShaderTagRegistry::GetName(queueValue);
    int32_t parsed = 0;
    if (ParseRenderQueue(text.c_str(), &parsed))
        renderQueue = parsed;
    else
        ErrorString(("Undefined Queue: '" + text + "'").c_str());
}

int32_t SubShader::FindPassByLightMode(int32_t lightMode) const
{
    if (lightMode < 0 || lightMode >= kLightModeCount)
        return -1;
    // The smaller count bounds the scan: passes at or beyond usablePassCount are not seen, and a
    // count above the list's size cannot index past its end.
    const int count = std::min(usablePassCount, GetPassCount());
    for (int i = 0; i < count; ++i) {
        const int32_t value = LightModeTag(*m_Passes[i]);
        if (value != -1 &&
            CompareIgnoreCaseAscii(ShaderTagRegistry::GetName(value).c_str(), kLightModeTagNames[lightMode]) == 0)
            return i;
    }
    return -1;
}

void SubShader::ComputeChannelMask(const PropertySheet* sheet)
{
    channelMask = 0;
    for (Pass* pass : m_Passes)
        channelMask |= pass->ComputeChannels(sheet);
}

// The caller owns the result. The shadow pass indices stay valid in it because the passes are
// copied in the same order; path flags, forward-add facts and queue keep their defaults until
// Analyse runs on the copy.
SubShader* SubShader::Clone() const
{
    SubShader* copy = new SubShader();
    copy->tags = tags;
    copy->channelMask = channelMask;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    copy->shadowCasterPass = shadowCasterPass;
    copy->shadowCollectorPass = shadowCollectorPass;
    for (Pass* pass : m_Passes) {
        pass->Retain();
        copy->m_Passes.push_back(pass);
    }
    copy->usablePassCount = GetPassCount();
    return copy;
}

}  // namespace Tintscript
