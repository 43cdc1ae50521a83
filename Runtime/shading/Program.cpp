/*
 * Compiles shader text into device GPU programs and picks which compiled variant serves a
 * requested keyword set. A SubProgram owns one GPU program and its parameter sets; a Program owns
 * a list of them, and AddVariant turns away those that did not compile. GetVariant answers from a
 * hash cache and otherwise runs a scored scan and stores its result. Stored answers are not
 * dropped when a variant is added, so add the variants before the first request.
 */
#include "Runtime/shading/Program.h"

#include <bit>
#include <limits>

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/shading/ShaderGlobals.h"

namespace Tintscript {

namespace {

bool IsNullRendererDevice()
{
    GfxDevice* device = CurrentGfxDevice();
    return device == nullptr || device->GetRenderer() == GfxRenderer::None;
}

// The mask is the bucket count minus one, so the count must be a power of two: 32 buckets give
// mask 31 and indices 0 to 31.
size_t BucketOf(KeywordSet key, size_t mask)
{
    uint64_t h = key * 4097u + 0x7ED55D16u;
    h = h ^ (h >> 19) ^ 0xC761C23Cu;
    h = h * 33u + 0x165667B1u;
    return static_cast<size_t>(h) & mask;
}

}  // namespace

SubProgram::SubProgram(const CoreString& source)
{
    CreateGpuProgramOutput output;
    if (GfxDevice* device = CurrentGfxDevice())
        m_GpuProgram = device->CreateGpuProgram(source, output);
    MakeParameterSets(output.outputKind == 1);
    if (output.params)
        *m_ParameterSets[0] = std::move(*output.params);
    if (output.channels)
        m_Channels = *output.channels;
}

SubProgram::SubProgram(GpuProgram* program) : m_GpuProgram(program) { MakeParameterSets(false); }

void SubProgram::MakeParameterSets(bool perFogMode)
{
    // Without separate fog sets, slots 1 to 3 alias slot 0, so a write through one slot shows in
    // all four.
    for (int slot = 0; slot < kFogParameterSets; ++slot)
        m_ParameterSets[slot] = slot == 0 || perFogMode ? new GpuProgramParameters() : m_ParameterSets[0];
}

SubProgram::~SubProgram()
{
    // Counts down so that slot 0, whose pointer the others are compared with to spot aliases, is
    // freed last and each set only once.
    for (int slot = kFogParameterSets - 1; slot >= 0; --slot)
        if (slot == 0 || m_ParameterSets[slot] != m_ParameterSets[0])
            delete m_ParameterSets[slot];
    if (m_GpuProgram == nullptr)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
}

bool SubProgram::IsCompiled() const { return m_GpuProgram != nullptr && !m_GpuProgram->notSupported; }

Program::VariantCache::VariantCache()
    : buckets(kMinBuckets, {kEmpty, nullptr}, LabelAllocator<std::pair<KeywordSet, SubProgram*>>(MemoryLabel::STL))
{
}

size_t Program::VariantCache::Probe(KeywordSet key) const
{
    const size_t mask = buckets.size() - 1;
    size_t index = BucketOf(key, mask);
    // The step grows by one each time (offsets 0, 1, 3, 6), which reaches every bucket of a
    // power-of-two table. Only the key or an empty bucket ends the loop, so the table must never
    // be full.
    for (size_t step = 1; buckets[index].first != key && buckets[index].first != kEmpty; ++step)
        index = (index + step) & mask;
    return index;
}

void Program::VariantCache::Insert(KeywordSet key, SubProgram* value)
{
    // Keeps at least half of the buckets empty: the 17th set in 32 buckets gives 34 > 32 and
    // doubles the table. Growing comes before probing because it moves the entries.
    if ((size + 1) * 2 > buckets.size())
        Grow();
    std::pair<KeywordSet, SubProgram*>& bucket = buckets[Probe(key)];
    if (bucket.first == kEmpty)
        ++size;
    bucket = {key, value};
}

void Program::VariantCache::Grow()
{
    auto old = std::move(buckets);
    buckets = decltype(buckets)(old.size() * 2, {kEmpty, nullptr}, old.get_allocator());
    for (const auto& [key, value] : old)
        if (key != kEmpty)
            buckets[Probe(key)] = {key, value};
}

Program::Program(int capacity, int programType)
    : m_Variants(LabelAllocator<SubProgram*>(MemoryLabel::DynamicArray)),
      m_VariantKeywords(LabelAllocator<KeywordSet>(MemoryLabel::DynamicArray)),
      m_ProgramType(programType)
{
    if (capacity > 0) {
        m_Variants.reserve(static_cast<size_t>(capacity));
        m_VariantKeywords.reserve(static_cast<size_t>(capacity));
    }
}

Program::~Program()
{
    for (SubProgram* variant : m_Variants)
        delete variant;
}

// Takes ownership whatever the outcome: a rejected variant is already deleted on return, and the
// failure flag it sets stays set, so IsValid remains false even if other variants compiled.
void Program::AddVariant(SubProgram* variant, KeywordSet keywords)
{
    if (variant == nullptr)
        return;
    m_HasVariants = true;
    if (variant->IsCompiled() || IsNullRendererDevice()) {
        m_Variants.push_back(variant);
        m_VariantKeywords.push_back(keywords);
        return;
    }
    m_VariantFailed = true;
    delete variant;
}

SubProgram* Program::FindBestVariant(KeywordSet requested) const
{
    SubProgram* best = nullptr;
    int bestScore = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < m_Variants.size(); ++i) {
        const KeywordSet variant = m_VariantKeywords[i];
        // For request 0b011, variant 0b001 scores 1, 0b000 scores 0 and 0b111 scores 2 - 16 = -14,
        // so 0b001 wins.
        const int score = std::popcount(requested & variant) - 16 * std::popcount(variant & ~requested);
        if (score > bestScore) {
            bestScore = score;
            best = m_Variants[i];
        }
    }
    return best;
}

SubProgram* Program::GetVariant(const Shader* /*shader*/, KeywordSet requested)
{
    if (m_GpuProgramID == -1 && m_Variants.empty())
        return nullptr;
    // The all-ones set equals the empty marker, so a probe for it would take an empty bucket for a
    // hit.
    if (requested == VariantCache::kEmpty)
        return FindBestVariant(requested);
    const std::pair<KeywordSet, SubProgram*>& bucket = m_Cache.buckets[m_Cache.Probe(requested)];
    // Tests the key rather than the pointer, because a null answer is cached too.
    if (bucket.first == requested)
        return bucket.second;
    SubProgram* best = FindBestVariant(requested);
    m_Cache.Insert(requested, best);
    return best;
}

void BindTextureCoordinates(ChannelAssigns& channels, int unit, int texGenMode)
{
    constexpr int kNormalSource = 1, kUVSource = 3, kNormalTarget = 3, kFirstTexCoordTarget = 5;
    if (texGenMode == 1 || texGenMode == 4 || texGenMode == 5)
        channels.Bind(kNormalSource, kNormalTarget);
    else if (texGenMode != 2)
        channels.Bind(kUVSource, kFirstTexCoordTarget + unit);
}

void Program::BindTextureChannels(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    for (const SubProgram* variant : m_Variants)
        for (const TextureParameter& texture : variant->GetParameters(0).GetTextureParams()) {
            // If the mode is still -1 after the lookup, the first UV set is bound; for unit 2 that
            // goes to target 5 + 2 = 7.
            int dimension = -1;
            int texGenMode = -1;
            GetTexturePropertyInfo(sheet, texture.propertyID, &dimension, &texGenMode);
            BindTextureCoordinates(channels, texture.index, texGenMode);
        }
}

uint32_t Program::GetChannelNeeds()
{
    DetectShadowVariants();
    uint32_t needs = 0;
    for (const SubProgram* variant : m_Variants)
        needs |= variant->GetChannels().GetSourceMap();
    return needs;
}

void Program::DetectShadowVariants()
{
    // The keyword bits are looked up on the first call only and reused afterwards.
    static const KeywordSet shadowKeywords = KeywordBit(GetShaderKeywordIndex("SHADOWS_DEPTH")) |
                                             KeywordBit(GetShaderKeywordIndex("SHADOWS_CUBE")) |
                                             KeywordBit(GetShaderKeywordIndex("SHADOWS_SCREEN"));
    m_HasShadowVariants = false;
    for (KeywordSet keywords : m_VariantKeywords)
        if ((keywords & shadowKeywords) != 0)
            m_HasShadowVariants = true;
}

}  // namespace Tintscript
