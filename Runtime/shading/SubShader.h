#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/shading/Pass.h"

namespace Tintscript {

class PropertySheet;

// Rendering paths a sub-shader can serve, as bits of its path flags:
// vertex-lit, lightmapped vertex-lit, forward, deferred lighting.
enum RenderPathFlag : uint32_t {
    kRenderPathVertexLit = 1u << 0,
    kRenderPathVertexLitLightmapped = 1u << 1,
    kRenderPathForward = 1u << 2,
    kRenderPathDeferredLighting = 1u << 3,
};
constexpr int kRenderPathCount = 4;

// One sub-shader: its passes in draw order (each holding a reference; passes
// are shared with fallbacks and UsePass), its tags and level of detail, and
// what the analysis of its passes found. Main thread.
class SubShader {
public:
    // No passes, LOD 0, casts shadows, no shadow passes, queue -1.
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    // Releases the passes.
    ~SubShader();

    // Takes over one reference of the pass (the caller counts it as usable).
    void AddPass(Pass* pass) { m_Passes.push_back(pass); }
    // Puts a shared pass first, taking a reference of its own, and counts it
    // as usable.
    void InsertPassFirst(Pass* pass);
    // Appends every pass of source whose name equals name byte for byte,
    // each with a reference of its own; the number appended (the usable
    // count is the caller's to raise).
    static int AppendPassesNamed(const SubShader& source, const CoreString& name, SubShader& target);
    int GetPassCount() const { return static_cast<int>(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[index]; }

    // Drops the passes the device cannot run: an unsupported shadow pass
    // stays (not counted as usable); on a fixed-function device a
    // "VertexLMRGBM" pass goes silently and any other rejects the sub-shader;
    // elsewhere each goes with a warning, and the sub-shader stays only when
    // shadow passes alone are left. False: destroy the sub-shader.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);
    // Reads the passes' light modes into the path flags, the forward-add and
    // shadow facts, the shadow pass indices and the queue of the "QUEUE" tag
    // (an unknown name reports "Undefined Queue: '<value>'" and leaves -1).
    void Analyse();
    // The first usable pass whose "LIGHTMODE" tag names the light mode; -1.
    int32_t FindPassByLightMode(int32_t lightMode) const;
    // The union of the channels the passes use.
    void ComputeChannelMask(const PropertySheet* sheet);
    // A sub-shader sharing the passes (their counts raised), with the tags,
    // LOD, channels, shadow facts; analysis results cleared.
    SubShader* Clone() const;
    // The tag value id of a tag name id, -1 when absent.
    int32_t FindTag(int32_t name) const;

    int32_t usablePassCount = 0;
    PassTagMap tags;
    uint32_t channelMask = 0;
    LabeledArray<int32_t> usedProperties{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};
    int32_t lod = 0;
    uint32_t renderPathFlags = 0;
    bool hasForwardAddPass = false;
    bool forwardAddShadows = false;
    bool onlyShadowPassesLeft = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t shadowCollectorPass = -1;
    int32_t renderQueue = -1;

private:
    void RemovePassAt(int index);

    std::vector<Pass*> m_Passes;
};

}  // namespace Tintscript
