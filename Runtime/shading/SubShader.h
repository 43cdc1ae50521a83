#pragma once

#include <cstdint>
#include <vector>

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

// One sub-shader: its passes (each holding a reference) and tags, its level
// of detail, and what the set-up derives from its passes. Main thread.
class SubShader {
public:
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    // Releases the passes.
    ~SubShader();

    // Takes over one reference of the pass.
    void AddPass(Pass* pass) { m_Passes.push_back(pass); }
    // Puts a shared pass first, taking a reference of its own.
    void InsertPassAtFront(Pass* pass);
    int GetPassCount() const { return static_cast<int>(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[index]; }

    // Reads the passes' light modes into the path flags, the forward-add and
    // shadow flags and the shadow pass indices, and its own queue from its
    // "QUEUE" tag (-1 when it has none or it does not parse).
    void Setup();
    // Every pass is supported on the device.
    bool IsSupported(const PropertySheet* defaults);
    // A sub-shader sharing the passes (their counts raised), with the tags and
    // LOD, no flags and queue -1.
    SubShader* Clone() const;
    // The tag value id of a tag name id, -1 when absent.
    int32_t FindTag(int32_t name) const;

    PassTagMap tags;
    int32_t lod = 0;
    uint32_t pathFlags = 0;
    int32_t queue = -1;
    bool hasForwardAdd = false;
    bool forwardAddTakesShadows = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t shadowCollectorPass = -1;
    uint32_t channelMask = 0;

private:
    std::vector<Pass*> m_Passes;
};

}  // namespace Tintscript
