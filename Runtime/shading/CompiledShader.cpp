/*
 * Turns a list of sub-shaders into the choices used at run time: one overall, one per rendering
 * path, a render queue and a projector flag. Passes, tags and device states belong to the
 * sub-shaders, so the methods here mostly loop over them. PostLoadPrepare can remove sub-shaders
 * and AppendFallback adds some, so the indices that SelectSubShaders stores fit the list only
 * until either of them runs again.
 */
#include "Runtime/shading/CompiledShader.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/ParserShader.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

struct QueueName {
    const char* name;
    int32_t queue;
};

// Names are in upper case because ParseRenderQueue converts its text to upper case before
// comparing.
constexpr QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

constexpr int32_t kDefaultQueue = 2000;

}  // namespace

// Matches a table name as a prefix, then reads what follows as an offset: "Transparent-10" matches
// 3000 and gives 2990. No name in the table is a prefix of another, so the order of the rows does
// not matter.
bool ParseRenderQueue(const char* text, int32_t* queue)
{
    if (text == nullptr)
        return false;
    const CoreString upper = ToUpperAscii(text);
    for (const QueueName& row : kQueueNames) {
        const size_t length = std::strlen(row.name);
        if (upper.compare(0, length, row.name) != 0)
            continue;
        if (upper.size() == length) {
            *queue = row.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtol reports overflow through errno but never clears it, so an old error would make a
        // good offset look out of range.
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        const long long sum = static_cast<long long>(row.queue) + offset;
        // With no digits after the name, as in "Geometry+", end stays at rest and the text is
        // refused. The sum is checked before narrowing, so "Overlay+2147483647" is refused too
        // instead of wrapping.
        if (end != rest && errno == 0 && sum >= INT32_MIN && sum <= INT32_MAX) {
            *queue = static_cast<int32_t>(sum);
            return true;
        }
    }
    return false;
}

CompiledShader::CompiledShader() = default;

CompiledShader::~CompiledShader()
{
    ThreadSharedObject::Release(m_Defaults);
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void CompiledShader::SetDefaults(PropertySheet* sheet)
{
    ThreadSharedObject::Release(m_Defaults);
    m_Defaults = sheet;
}

// Expects selectedSubShader to be -1 on entry and leaves it -1 if no sub-shader is within the
// limit. Bit n of renderPathFlags marks a sub-shader as serving path n.
void CompiledShader::SelectPaths(int32_t limit)
{
    for (int path = 0; path < kRenderPathCount; ++path) {
        pathSubShader[path] = -1;
        for (int i = 0; i < GetSubShaderCount(); ++i) {
            const SubShader& subShader = *m_SubShaders[i];
            if (subShader.lod > limit)
                continue;
            // Tested before the path flags, so a sub-shader that serves no path can still be the
            // overall choice.
            if (selectedSubShader == -1)
                selectedSubShader = i;
            if ((subShader.renderPathFlags & (1u << path)) != 0) {
                pathSubShader[path] = i;
                break;
            }
        }
    }
    // A path is only used when no earlier path found an earlier sub-shader;
    // the lightmapped vertex-lit path keeps its own.
    for (int path : {0, 2, 3}) {
        if (pathSubShader[path] == -1)
            continue;
        // If path 0 found sub-shader 0 and path 3 found sub-shader 1, path 3 is reset to -1. Path
        // 1 is never reset here, but it still counts as an earlier path for 2 and 3.
        for (int earlier = 0; earlier < path; ++earlier)
            if (pathSubShader[earlier] != -1 && pathSubShader[earlier] < pathSubShader[path]) {
                pathSubShader[path] = -1;
                break;
            }
    }
}

void CompiledShader::SelectSubShaders()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->Analyse();
    const int32_t limit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    selectedSubShader = -1;
    SelectPaths(limit);
    // With a limit of 100 and sub-shaders at 200 and 300, index 0 is chosen overall while every
    // path stays at -1. An empty list also ends up with 0, so emptiness must be checked before the
    // index is used.
    if (selectedSubShader == -1)
        selectedSubShader = 0;

    // Reset before the early return, so that selecting again does not keep values from the
    // previous choice.
    renderQueue = kDefaultQueue;
    ignoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const SubShader& selected = *m_SubShaders[selectedSubShader];
    // The analysis reported a queue name it could not read.
    if (selected.renderQueue != -1)
        renderQueue = selected.renderQueue;
    // Tag values are compared as registry ids; the test for -1 keeps an absent tag from ever
    // matching.
    const int32_t ignoreValue = selected.FindTag(ShaderTagRegistry::GetID("IGNOREPROJECTOR"));
    ignoreProjector = ignoreValue != -1 && ignoreValue == ShaderTagRegistry::GetID("true");
}

void CompiledShader::AppendFallback(std::vector<InstanceID>& dependencies, bool useDependencyList)
{
    if (fallbackName.empty())
        return;
    Shader* shader = Shader::FindForCompile(fallbackName.c_str(), dependencies, useDependencyList);
    if (shader == nullptr) {
        ConsolePrint("Shader '%s': fallback shader '%s' not found\n", CurrentShaderName().c_str(),
                     fallbackName.c_str());
        return;
    }
    if (shader->GetCompiledShader() != nullptr)
        AppendFallback(*shader->GetCompiledShader());
}

void CompiledShader::AppendFallback(const CompiledShader& fallback)
{
    m_SubShaders.reserve(m_SubShaders.size() + fallback.m_SubShaders.size());
    // Clones are needed because each CompiledShader deletes the sub-shaders in its own list. They
    // go at the end, so searches that take the first match prefer this shader's own sub-shaders.
    for (const SubShader* subShader : fallback.m_SubShaders)
        m_SubShaders.push_back(subShader->Clone());
}

void CompiledShader::ResolveDependencies(std::vector<InstanceID>& found, bool useDependencyList)
{
    for (const auto& [dependency, shaderName] : dependencies)
        if (Shader::FindForCompile(shaderName.c_str(), found, useDependencyList) == nullptr)
            ConsolePrint("Shader '%s': dependency '%s' shader '%s' not found\n", CurrentShaderName().c_str(),
                         dependency.c_str(), shaderName.c_str());
}

void CompiledShader::PostLoadPrepare(std::vector<InstanceID>& found, bool useDependencyList)
{
    ResolveDependencies(found, useDependencyList);
    // Going backwards, an erase shifts only entries that were already checked. The list holds
    // plain pointers, so each sub-shader is deleted before its entry is erased.
    for (int i = GetSubShaderCount() - 1; i >= 0; --i) {
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_Defaults)) {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
    }
    // Runs after the removal, so dropped sub-shaders add nothing to statePropertyIDs.
    for (SubShader* subShader : m_SubShaders) {
        subShader->ComputeChannelMask(m_Defaults);
        for (int p = 0; p < subShader->GetPassCount(); ++p)
            subShader->GetPass(p)->state.CollectUsedProperties(m_Defaults, statePropertyIDs);
    }
}

void CompiledShader::UpdatePropertyStates(int32_t stateHash, const PropertySheet* sheet)
{
    for (SubShader* subShader : m_SubShaders)
        for (int p = 0; p < subShader->GetPassCount(); ++p)
            subShader->GetPass(p)->state.PrepareDeviceStates(stateHash, sheet);
}

void CompiledShader::ReleaseGpuResources()
{
    for (SubShader* subShader : m_SubShaders)
        for (int p = 0; p < subShader->GetPassCount(); ++p)
            subShader->GetPass(p)->state.ReleasePrograms();
}

int32_t CompiledShader::FindTag(int32_t name, bool selectedOnly) const
{
    if (m_SubShaders.empty())
        return -1;
    // The stored index is not range-checked here, so the list must not have shrunk since the last
    // selection.
    if (selectedOnly)
        return m_SubShaders[selectedSubShader]->FindTag(name);
    for (const SubShader* subShader : m_SubShaders)
        if (const int32_t value = subShader->FindTag(name); value != -1)
            return value;
    return -1;
}

const char* CompiledShader::FindDependency(const char* name) const
{
    // A null name is looked up as an empty one.
    for (const auto& [dependency, shaderName] : dependencies)
        if (dependency == (name != nullptr ? name : ""))
            return shaderName.c_str();
    return nullptr;
}

int32_t CompiledShader::GetSubShaderQueue(int index) const
{
    if (index < 0 || index >= GetSubShaderCount())
        return renderQueue;
    const int32_t own = m_SubShaders[index]->renderQueue;
    return own != -1 ? own : renderQueue;
}

PropertySheet* CompiledShader::MakeProperties() const
{
    return m_Defaults != nullptr ? new PropertySheet(*m_Defaults) : new PropertySheet();
}

}  // namespace Tintscript
