#include "Runtime/shading/SubShader.h"

#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderTagRegistry.h"

namespace Tintscript {

namespace {

uint32_t PathFlagsOfLightMode(int32_t lightMode)
{
    switch (lightMode) {
        case kLightModeVertex:
            return kRenderPathVertexLit;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            return kRenderPathVertexLitLightmapped;
        case kLightModeForwardBase:
            return kRenderPathForward;
        case kLightModePrePassBase:
        case kLightModePrePassFinal:
            return kRenderPathDeferredLighting;
        default:
            return 0;
    }
}

bool PassTakesShadows(const Pass& pass)
{
    if (pass.FindTag(ShaderTagRegistry::GetID("SHADOWSUPPORT")) != -1)
        return true;
    for (int type = 0; type < kPassProgramSlots; ++type)
        if (Program* program = pass.state.GetProgram(type)) {
            program->DetectShadowVariants();
            if (program->HasShadowVariants())
                return true;
        }
    return false;
}

}  // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::InsertPassAtFront(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
}

int32_t SubShader::FindTag(int32_t tagName) const
{
    auto it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

void SubShader::Setup()
{
    pathFlags = 0;
    hasForwardAdd = false;
    forwardAddTakesShadows = false;
    shadowCasterPass = -1;
    shadowCollectorPass = -1;
    bool onlyAlways = !m_Passes.empty();
    for (int i = 0; i < GetPassCount(); ++i) {
        Pass& pass = *m_Passes[i];
        const int32_t lightMode = pass.ParseLightMode();
        onlyAlways = onlyAlways && lightMode == kLightModeAlways;
        pathFlags |= PathFlagsOfLightMode(lightMode);
        if (lightMode == kLightModeForwardAdd) {
            hasForwardAdd = true;
            forwardAddTakesShadows = forwardAddTakesShadows || PassTakesShadows(pass);
        } else if (lightMode == kLightModeShadowCaster && shadowCasterPass == -1) {
            shadowCasterPass = i;
        } else if (lightMode == kLightModeShadowCollector && shadowCollectorPass == -1) {
            shadowCollectorPass = i;
        }
    }
    if (onlyAlways)
        pathFlags = kRenderPathVertexLit | kRenderPathForward;
    const int32_t noShadows = FindTag(ShaderTagRegistry::GetID("ForceNoShadowCasting"));
    castsShadows = noShadows == -1 || noShadows != ShaderTagRegistry::GetID("true");
    queue = -1;
    const int32_t queueValue = FindTag(ShaderTagRegistry::GetID("QUEUE"));
    int32_t parsed = 0;
    if (queueValue != -1 && ParseRenderQueue(ShaderTagRegistry::GetName(queueValue).c_str(), &parsed))
        queue = parsed;
}

bool SubShader::IsSupported(const PropertySheet* defaults)
{
    for (Pass* pass : m_Passes)
        if (!pass->IsSupported(defaults))
            return false;
    return true;
}

SubShader* SubShader::Clone() const
{
    SubShader* copy = new SubShader();
    copy->tags = tags;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    for (Pass* pass : m_Passes) {
        pass->Retain();
        copy->m_Passes.push_back(pass);
    }
    return copy;
}

}  // namespace Tintscript
