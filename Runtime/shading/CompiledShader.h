#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/shading/SubShader.h"

namespace Tintscript {

class PropertySheet;

// The run-time form of a shader built from its Tintscript text: its
// sub-shaders (owned), the choice among them under the level-of-detail limit,
// overall and per rendering path, the render queue and projector flag from
// the chosen one's tags, and the defaults sheet. Main thread.
class CompiledShader {
public:
    CompiledShader();
    CompiledShader(const CompiledShader&) = delete;
    CompiledShader& operator=(const CompiledShader&) = delete;
    // Releases the defaults sheet and deletes the sub-shaders.
    ~CompiledShader();

    // Takes ownership.
    void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
    int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }

    // Sets up every sub-shader, then selects: the first sub-shader within the
    // LOD limit (the shader's own, or the global one when that is -1; the
    // first of all when none is within it), the first within the limit serving
    // each rendering path (a path whose sub-shader comes after an earlier
    // path's is dropped, except the lightmapped vertex-lit path), the render
    // queue from the selected sub-shader's "QUEUE" tag (an unknown value logs
    // "Undefined Queue: '<value>'" and keeps 2000) and the projector flag.
    void SelectSubShaders();
    // Finds the fallback named by fallbackName (Shader::FindForCompile with
    // the list and flag) and appends its sub-shaders; one not found prints
    // "Shader '<current>': fallback shader '<name>' not found". Nothing
    // without a fallback name.
    void AppendFallback(std::vector<InstanceID>& dependencies, bool useDependencyList);
    // Appends copies (sharing the passes) of the fallback's sub-shaders.
    void AppendFallback(const CompiledShader& fallback);
    // Finds the shader of every dependency (Shader::FindForCompile with the
    // list and flag; one not found prints "Shader '<current>': dependency
    // '<dependency>' shader '<name>' not found" and loading goes on), drops,
    // from the last to the first, the sub-shaders the device cannot run, then
    // computes each remaining one's channel mask and collects the property
    // ids the passes' states read.
    void PostLoadPrepare(std::vector<InstanceID>& dependencies, bool useDependencyList);
    void UpdatePropertyStates(int32_t stateHash, const PropertySheet* sheet);
    void ReleaseGpuResources();

    // The tag value id of the selected sub-shader (or, with selectedOnly
    // false, of the first sub-shader that has the tag); -1 when absent.
    int32_t FindTag(int32_t name, bool selectedOnly) const;
    // The shader name of the first dependency of that name, or null.
    const char* FindDependency(const char* name) const;
    // The sub-shader's own queue, or the shader's when it has none.
    int32_t GetSubShaderQueue(int index) const;
    // A new sheet copied from the defaults (empty without defaults).
    PropertySheet* MakeProperties() const;

    // Takes over the reference the caller holds on the sheet.
    void SetDefaults(PropertySheet* sheet);
    PropertySheet* GetDefaults() const { return m_Defaults; }

    int32_t pathSubShader[kRenderPathCount] = {-1, -1, -1, -1};
    int32_t selectedSubShader = 0;
    int32_t renderQueue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    LabeledArray<int32_t> statePropertyIDs{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};
    CoreString fallbackName;
    CoreString customEditorName;
    std::vector<std::pair<CoreString, CoreString>> dependencies;

private:
    void SelectPaths(int32_t limit);
    void ResolveDependencies(std::vector<InstanceID>& found, bool useDependencyList);

    std::vector<SubShader*> m_SubShaders;
    PropertySheet* m_Defaults = nullptr;
};

// A render queue text: "Background" 1000, "Geometry" 2000, "AlphaTest" 2450,
// "Transparent" 3000, "Overlay" 4000 (any case), each optionally followed by a
// signed decimal offset ("Geometry+1" 2001). False, leaving *queue, for any
// other text.
bool ParseRenderQueue(const char* text, int32_t* queue);

}  // namespace Tintscript
