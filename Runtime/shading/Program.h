#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ThreadSharedObject.h"

class GpuProgram;
class GpuProgramParameters;
class Shader;

namespace Tintscript {

class PropertySheet;

// The fixed-function rule for the coordinates of texture unit `unit` whose
// coordinate generation mode is `texGenMode`: modes 1, 4 and 5 need normals
// (normal channel into the normal input), mode 2 needs nothing, any other
// mode takes the first UV set into texture coordinate `unit`.
void BindTextureCoordinates(ChannelAssigns& channels, int unit, int texGenMode);

// Number of parameter sets of a variant: one per fog mode of the device's
// fog patching.
constexpr int kFogParameterSets = 4;

// One compiled variant of a GPU program: the device's program object, its
// parameter sets and the vertex channels it reads.
class SubProgram {
public:
    // Has the current device create the GPU program from the text (none
    // without a device) and takes over the parameters and channel binding it
    // reports. An OpenGL ES program gets one parameter set per fog mode (the
    // others empty, for shader building to fill); any other one set shared by
    // all four slots.
    explicit SubProgram(const CoreString& source);
    // Takes a GPU program made elsewhere (or null), with one empty set.
    explicit SubProgram(GpuProgram* program);
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    // Deletes the GPU program through the current device and frees the sets.
    ~SubProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The GPU program exists and compiled on the device.
    bool IsCompiled() const;
    // The parameters for a fog mode slot (0-3).
    GpuProgramParameters& GetParameters(int fogSlot) const { return *m_ParameterSets[fogSlot]; }
    bool HasSeparateFogSets() const { return m_ParameterSets[1] != m_ParameterSets[0]; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }

private:
    void MakeParameterSets(bool perFogMode);

    GpuProgramParameters* m_ParameterSets[kFogParameterSets] = {};
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

// The program of one pass slot: its compiled variants, each labelled with the
// keyword set it was compiled for, and the choice of variant per requested
// keyword set, made once per set and then cached. Shared by passes through
// the reference count.
class Program : public ThreadSharedObject {
public:
    // Room for `capacity` variants; GPU program id -1, no variants.
    Program(int capacity, int programType);

    // Keeps the variant when its GPU program compiled, or on the null device
    // (renderer 4); otherwise marks the program failed and destroys the
    // variant. Null does nothing.
    void AddVariant(SubProgram* variant, KeywordSet keywords);
    // The variant for the requested set (null when none fits): found once by
    // FindBestVariant and then cached; the all-ones set is never cached.
    SubProgram* GetVariant(const Shader* shader, KeywordSet requested);
    // The variant scoring highest for the set: +1 for each requested keyword
    // the variant has, -16 for each keyword it has that the request lacks;
    // the first of equal scores. Null without variants.
    SubProgram* FindBestVariant(KeywordSet requested) const;
    // (Has variants, or a GPU program id) and no variant failed.
    bool IsValid() const { return (m_HasVariants || m_GpuProgramID != -1) && !m_VariantFailed; }
    // Sets the shadow-variants flag from the variants' keyword sets.
    void DetectShadowVariants();
    // Refreshes the shadow-variants flag; the union of the source channels
    // every variant reads.
    uint32_t GetChannelNeeds();
    // For a fragment program drawn without a vertex program: binds the
    // texture coordinates every variant's textures need into the channels
    // (BindTextureCoordinates).
    void BindTextureChannels(ChannelAssigns& channels, const PropertySheet* sheet) const;

    int GetVariantCount() const { return static_cast<int>(m_Variants.size()); }
    SubProgram* GetVariantAt(int index) const { return m_Variants[index]; }
    KeywordSet GetVariantKeywords(int index) const { return m_VariantKeywords[index]; }
    int32_t GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int32_t id) { m_GpuProgramID = id; }
    int32_t GetProgramType() const { return m_ProgramType; }
    bool HasVariants() const { return m_HasVariants; }
    bool HasVariantFailed() const { return m_VariantFailed; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    // Number of keyword sets the cache holds.
    size_t GetCachedSetCount() const { return m_Cache.size; }

protected:
    // Destroys every variant.
    ~Program() override;

private:
    // Open addressing over a power-of-two number of buckets; the all-ones set
    // marks an empty bucket.
    struct VariantCache {
        static constexpr KeywordSet kEmpty = ~KeywordSet{0};
        static constexpr size_t kMinBuckets = 32;

        LabeledArray<std::pair<KeywordSet, SubProgram*>> buckets;
        size_t size = 0;

        VariantCache();
        // The bucket holding the set, or the empty bucket where it would go.
        size_t Probe(KeywordSet key) const;
        void Insert(KeywordSet key, SubProgram* value);
        void Grow();
    };

    LabeledArray<SubProgram*> m_Variants;
    LabeledArray<KeywordSet> m_VariantKeywords;
    VariantCache m_Cache;
    int32_t m_GpuProgramID = -1;
    int32_t m_ProgramType = 0;
    bool m_HasVariants = false;
    bool m_VariantFailed = false;
    bool m_HasShadowVariants = false;
};

}  // namespace Tintscript
