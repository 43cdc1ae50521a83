/*
 * Keeps the alphamap textures that hold the terrain layers' weights and blends the layers into one
 * base-map texture. Each alphamap carries four layers, so layer n sits in channel n % 4 of texture
 * n / 4, and weights are handed out interleaved, all layers of one sample together. Weight queries
 * go through a cache of resolved textures that is dropped when an object leaves the registry.
 * Base-map work goes from the dirty flag through sampling, weighting and summing row by row to
 * mipmaps and upload.
 */
#include "Runtime/terrain/SplatDatabase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr int32_t kAwakeAsLoaded = 0;
constexpr uint32_t kFixedOne = 65536;
// Samples whose colours and weights are read on the stack (under 2000 bytes).
constexpr int kStackColors = 124;
constexpr int kStackPixels = 496;
constexpr int kLargestTexture = 10000;

// Scratch room for count elements: on the stack up to N, else on the heap.
template <class T, size_t N>
class ScratchArray {
public:
    explicit ScratchArray(size_t count)
    {
        if (count > N)
            m_Heap.resize(count);
    }
    T* data() { return m_Heap.empty() ? m_Stack.data() : m_Heap.data(); }

private:
    std::array<T, N> m_Stack;
    std::vector<T> m_Heap;
};

// A float in 16.16 units, truncated toward zero and wrapped to 32 bits as the
// sampling masks take it; values past the 64-bit range saturate first.
uint32_t ToFixed(double value)
{
    constexpr double kLimit = 9.0e18;
    // Written as a negation so that NaN enters the branch too; it becomes 0. The limits keep the
    // cast to int64_t within its range.
    if (!(value > -kLimit))
        value = value != value ? 0.0 : -kLimit;
    value = std::min(value, kLimit);
    return uint32_t(uint64_t(int64_t(value)));
}

// Where one layer's texels come from and where the base-map walk stands in
// them (16.16 fixed point, wrapped by the masks).
struct LayerSampler {
    std::vector<uint32_t> pixels;
    int width = 1;
    uint32_t maskX = 0, maskY = 0;
    uint32_t stepX = 0, stepY = 0;
    uint32_t startX = 0, curX = 0, curY = 0;
    uint32_t rowBase = 0;
};

// The tiles of one layer along an axis of the terrain, or 0 when the sizes
// give none that can be counted.
float TileCount(float terrainSize, float tileSize)
{
    const float tiles = terrainSize / tileSize;
    return terrainSize > 0.0f && tileSize > 0.0f && std::isfinite(tiles) ? tiles : 0.0f;
}

// Picks the mip level whose texels come closest to base-map pixels without being too coarse, reads
// it whole, and sets up the fixed-point walk. colorSpace is only ever raised to 1, so one layer
// with a nonzero colour space decides for the whole base map; the caller starts it at 0.
LayerSampler MakeSampler(const SplatPrototype& splat, int layer, int basemapSize, const Vector3f& terrainSize,
                         InstanceID owner, int32_t& colorSpace)
{
    LayerSampler sampler;
    Texture2D* texture = splat.texture.Resolve();
    if (texture == nullptr) {
        ErrorString(PrintfToString("Terrain splat %d is null.", layer).c_str(), owner);
        // One white texel with the default masks and steps of 0: the walk stays on it, so the
        // layer is blended as plain white.
        sampler.pixels.assign(1, 0xFFFFFFFFu);
        return sampler;
    }
    if (texture->GetStoredColorSpace() != 0)
        colorSpace = 1;
    float tilesX = TileCount(terrainSize.x, splat.tileSize.x);
    // The y of tileSize and tileOffset runs along the terrain's z axis.
    float tilesZ = TileCount(terrainSize.z, splat.tileSize.y);
    if (tilesX == 0.0f || tilesZ == 0.0f) {
        ErrorString(PrintfToString("Terrain splat %d has a tile or terrain size that is not positive: it is blended "
                                   "as one tile.",
                                   layer)
                        .c_str(),
                    owner);
        tilesX = tilesZ = 1.0f;
    }
    const int W = texture->GetDataWidth();
    const int H = texture->GetDataHeight();
    // Base-map pixels covered by one tile, at least 1 so the ratio below never divides by zero,
    // and capped before the cast to an integer.
    const int64_t pX = std::max<int64_t>(1, int64_t(std::min(float(basemapSize) / tilesX, 1.0e9f)));
    const int64_t pZ = std::max<int64_t>(1, int64_t(std::min(float(basemapSize) / tilesZ, 1.0e9f)));
    const int64_t ratio = int64_t(W) * int64_t(H) / (pX * pZ);
    // Half the log2 of an area ratio is the log2 of a side ratio. A 512 x 512 texture tiled 10
    // times over 1024 pixels has 102 pixels per tile side, a ratio of 262144 / 10404 = 25, and
    // log2(25) / 2 = 2.3 gives mip 2, 128 x 128.
    int mip = ratio > 0 ? int(std::log2(double(ratio)) / 2.0) : 0;
    mip = std::clamp(mip, 0, std::max(texture->CountMipLevels() - 1, 0));
    const int32_t format = texture->GetTextureFormat();
    // A small mip of a compressed texture still counts as at least one whole block, so the pixel
    // array is never sized below that.
    const int smallest = IsCompressedTextureFormat(format) ? TextureFormatBlockSize(format) : 1;
    const int w = std::max(W >> mip, smallest);
    const int h = std::max(H >> mip, smallest);
    sampler.pixels.assign(size_t(w) * size_t(h), 0u);
    if (!texture->GetPixels32(mip, reinterpret_cast<ColorRGBA32*>(sampler.pixels.data()))) {
        ErrorString("Failed to get pixels of splat texture", owner);
        // Clears whatever a failed read left behind; a layer of zeros adds nothing to the sums.
        std::fill(sampler.pixels.begin(), sampler.pixels.end(), 0u);
    }
    sampler.width = w;
    // One less than the size in 16.16 units, so an AND repeats the tile: for width 4 the mask is
    // 0x3FFFF and position 4.5 (0x48000) becomes 0.5 (0x8000).
    sampler.maskX = uint32_t(w) * kFixedOne - 1;
    sampler.maskY = uint32_t(h) * kFixedOne - 1;
    // Texels per base-map pixel: 10 tiles of 128 texels over 1024 pixels give 1.25, stored as
    // 81920.
    sampler.stepX = ToFixed(double(tilesX) * w / basemapSize * kFixedOne);
    sampler.stepY = ToFixed(double(tilesZ) * h / basemapSize * kFixedOne);
    const double offsetX = terrainSize.x > 0.0f ? double(splat.tileOffset.x / terrainSize.x) : 0.0;
    const double offsetZ = terrainSize.z > 0.0f ? double(splat.tileOffset.y / terrainSize.z) : 0.0;
    sampler.startX = ToFixed(double(tilesX) * offsetX * w * kFixedOne);
    const uint32_t startY = ToFixed(double(tilesZ) * offsetZ * h * kFixedOne);
    // Half a step moves the samples to the centres of the base-map pixels. The x walk gets its
    // half step in AddLayerRow, since it starts afresh on each row.
    sampler.curY = (startY + sampler.stepY / 2) & sampler.maskY;
    return sampler;
}

// Per-channel sums of one base-map row, saturated at 255 when written.
struct RowSums {
    explicit RowSums(int size) : red(size_t(size)), green(size_t(size)), blue(size_t(size)) {}
    std::vector<uint32_t> red, green, blue;
};

// Adds one layer's texels along a base-map row, each times its weight / 256:
// one packed multiply for red and blue, one for green.
void AddLayerRow(LayerSampler& s, const uint8_t* weights, const size_t* weightOffsets, int size, RowSums& sums)
{
    const uint32_t* row = s.pixels.data() + ((s.curY >> 16) * uint32_t(s.width));
    uint32_t curX = (s.startX + s.stepX / 2) & s.maskX;
    const uint32_t stepX = s.stepX;
    const uint32_t maskX = s.maskX;
    uint32_t* red = sums.red.data();
    uint32_t* green = sums.green.data();
    uint32_t* blue = sums.blue.data();
    for (int k = 0; k < size; ++k) {
        const uint32_t texel = row[curX >> 16];
        curX = (curX + stepX) & maskX;
        const uint32_t weight = weights[weightOffsets[k]];
        // Red and blue sit 16 bits apart and 255 * 255 = 65025 fits in 16 bits, so the red product
        // cannot carry into blue. A channel of 200 at weight 255 gives 51000 >> 8 = 199.
        const uint32_t redBlue = (((texel & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        red[k] += redBlue & 0xFFu;
        blue[k] += redBlue >> 16;
        // The shift brings green to the bottom and alpha to bits 16 to 23; the second mask drops
        // the alpha product.
        green[k] += ((((texel >> 8) & 0x00FF00FFu) * weight) & 0x0000FF00u) >> 8;
    }
    s.curY = (s.curY + s.stepY) & s.maskY;
}

// The row's pixels from its sums, alpha 0; the sums start again at zero.
void WriteRow(RowSums& sums, int size, uint32_t* out)
{
    for (int k = 0; k < size; ++k) {
        const size_t i = size_t(k);
        out[k] = std::min(sums.red[i], 255u) | (std::min(sums.green[i], 255u) << 8) |
                 (std::min(sums.blue[i], 255u) << 16);
    }
    std::fill(sums.red.begin(), sums.red.end(), 0u);
    std::fill(sums.green.begin(), sums.green.end(), 0u);
    std::fill(sums.blue.begin(), sums.blue.end(), 0u);
}

// byte / 255 for every byte, as the divisions give it.
constexpr std::array<float, 256> MakeByteWeights()
{
    std::array<float, 256> weights{};
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = float(i) / 255.0f;
    return weights;
}
constexpr std::array<float, 256> kByteWeights = MakeByteWeights();

// Texel (x, y) of level 0 (x, y not negative) as r | g << 8 | b << 16 |
// a << 24 when the texture is readable in one of the 32-bit formats
// alphamaps are made in.
bool ReadTexelRGBA(const Texture2D& texture, int x, int y, uint32_t& rgba)
{
    const int32_t format = texture.GetTextureFormat();
    const uint8_t* data = texture.GetImageData();
    // The size of the stored pixels, which no texture class overrides: read
    // without the virtual calls.
    const int width = texture.Texture2D::GetDataWidth();
    if (data == nullptr || (format != TextureFormat::ARGB32 && format != TextureFormat::RGBA32) || x >= width ||
        y >= texture.Texture2D::GetDataHeight())
        return false;
    const uint8_t* p = data + (size_t(y) * size_t(width) + size_t(x)) * 4;
    // Assembled by shifts, so the value does not depend on the machine's byte order. ARGB32 bytes
    // 4, 1, 2, 3 give 0x03020104, which the rotation turns into 0x04030201 with red lowest.
    const uint32_t bytes = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // Stored a, r, g, b: one byte's rotation puts r first.
    rgba = format == TextureFormat::ARGB32 ? std::rotr(bytes, 8) : bytes;
    return true;
}

}  // namespace

SplatDatabase::SplatDatabase(ITerrainDataHost& owner) : m_Owner(owner) {}

// Only the base map is destroyed here; the alphamaps are held by reference and left alone.
SplatDatabase::~SplatDatabase()
{
    if (m_BaseMap != nullptr)
        DestroyObjectAndFree(m_BaseMap);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    // Has to come first: it discards stale pointers and makes the cache long enough for the index
    // used next.
    ForgetResolvedAlphamapsIfStale();
    return ResolvedAlphaTexture(size_t(index));
}

void SplatDatabase::ForgetResolvedAlphamapsIfStale() const
{
    // A pointer resolved earlier stays valid while no object was unregistered
    // since; a reference replaced in between has another id.
    const uint64_t removals = Object::RegistryRemovalCount();
    if (removals != m_ResolvedAtRemovals) {
        m_ResolvedAlphamaps.clear();
        m_ResolvedAtRemovals = removals;
    }
    if (m_ResolvedAlphamaps.size() < m_AlphaTextures.size())
        m_ResolvedAlphamaps.resize(m_AlphaTextures.size());
}

// Expects ForgetResolvedAlphamapsIfStale to have run since the last change to the list or
// registry. Comparing ids catches a reference that was replaced while the registry count stayed
// the same.
Texture2D* SplatDatabase::ResolvedAlphaTexture(size_t index) const
{
    const PPtr<Texture2D>& reference = m_AlphaTextures[index];
    ResolvedAlphamap& resolved = m_ResolvedAlphamaps[index];
    if (resolved.texture != nullptr && resolved.id == reference.GetInstanceID())
        return resolved.texture;
    // Only textures found are kept: one that appears later under the id is
    // looked up again.
    resolved = ResolvedAlphamap{reference.GetInstanceID(), reference.Resolve()};
    return resolved.texture;
}

// Fills gaps only: references that resolve are kept and the list never shrinks, so surplus
// alphamaps stay. Running it again creates just what is missing.
void SplatDatabase::Init(int awakeFlags)
{
    if ((awakeFlags & 2) != 0)
        return;
    const size_t needed = size_t(AlphamapTextureCount());
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t t = 0; t < needed; ++t) {
        if (m_AlphaTextures[t].Resolve() != nullptr)
            continue;
        // Red in the first texture is layer 0, so new terrain shows that layer at full weight
        // everywhere and the others at none.
        const ColorRGBA color = t == 0 ? ColorRGBA(1, 0, 0, 0) : ColorRGBA(0, 0, 0, 0);
        Texture2D* texture = CreateAlphaTexture(color);
        m_AlphaTextures[t] = PPtr<Texture2D>(texture);
    }
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBA& color)
{
    Texture2D* texture = CreateTexture2DObject(kAwakeAsLoaded, MemoryLabel::Terrain);
    const int size = m_AlphamapResolution;
    texture->InitTexture(size, size, TextureFormat::ARGB32, kTextureOptionMipMaps, 1);
    texture->SetWrapMode(kTerrainWrapClamp);
    uint8_t* pixels = texture->GetWritableImageData();
    if (pixels == nullptr) {
        ErrorString("Unable to retrieve image reference");
    } else {
        const ColorRGBA32 packed = ConvertColorToRGBA32(color);
        // Byte order of ARGB32 as ReadTexelRGBA reads it back: alpha first.
        const uint8_t argb[4] = {packed.Alpha(), packed.Red(), packed.Green(), packed.Blue()};
        const size_t count = size_t(size) * size_t(size);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(pixels + i * 4, argb, 4);
        texture->Apply(true, false);
    }
    texture->SetName(PrintfToString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

// The first alphamap outranks the setting: with a setting of 512 and texture 0 at 256 wide, the
// result is 256, and a texture 1 of 512 is then reported. Nothing is changed or repaired; if
// texture 0 is null, the setting stands.
int SplatDatabase::ValidatedAlphamapResolution() const
{
    int resolution = m_AlphamapResolution;
    const InstanceID owner = m_Owner.GetHostInstanceID();
    for (size_t t = 0; t < m_AlphaTextures.size(); ++t) {
        Texture2D* texture = m_AlphaTextures[t].Resolve();
        if (texture == nullptr) {
            ErrorString(PrintfToString("splatdatabase alphamap %d is null", int(t)).c_str(), owner);
        } else if (texture->GetDataWidth() != resolution) {
            if (t == 0) {
                WarningString(PrintfToString("splatdatabase alphamap %d texture size doesn't match alphamap "
                                             "resolution setting: please resave the terrain asset.",
                                             int(t))
                                  .c_str(),
                              owner);
                resolution = texture->GetDataWidth();
            } else {
                ErrorString(PrintfToString("splatdatabase alphamap %d texture size doesn't match to other alphamap "
                                           "textures.",
                                           int(t))
                                .c_str(),
                            owner);
            }
        }
    }
    return resolution;
}

// Fills weights so that layer l of sample s is at s * layers + l, and returns the side length in
// samples, which may differ from the setting. Callers have to index with the returned value.
int SplatDatabase::GetAlphamapWeights(std::vector<uint8_t>& weights) const
{
    // No texture is larger than the largest a texture may be: a resolution
    // outside that range matches none, and all its weights read zero.
    int resolution = ValidatedAlphamapResolution();
    if (resolution <= 0 || resolution > kLargestTexture)
        resolution = 1;
    const size_t layers = m_Splats.size();
    const size_t samples = size_t(resolution) * size_t(resolution);
    // Zeroed up front, so layers whose alphamap is skipped or absent need no further handling.
    weights.assign(layers * samples, 0);
    ScratchArray<ColorRGBA32, kStackPixels> scratch(samples);
    ColorRGBA32* pixels = scratch.data();
    for (size_t t = 0; t < m_AlphaTextures.size() && 4 * t < layers; ++t) {
        Texture2D* texture = m_AlphaTextures[t].Resolve();
        const bool valid = texture != nullptr && texture->GetDataWidth() == resolution &&
                           texture->GetDataHeight() == resolution && texture->GetPixels32(0, pixels);
        if (!valid) {
            ErrorString(PrintfToString("splatdatabase alphamap %d is invalid", int(t)).c_str(),
                        m_Owner.GetHostInstanceID());
            continue;  // the weights stay zero
        }
        // With 6 layers, texture 1 supplies 2 channels; copying all 4 would run into the next
        // sample's weights.
        const size_t channels = std::min<size_t>(4, layers - 4 * t);
        for (size_t s = 0; s < samples; ++s) {
            const ColorRGBA32 pixel = pixels[s];
            const uint8_t rgba[4] = {pixel.Red(), pixel.Green(), pixel.Blue(), pixel.Alpha()};
            for (size_t c = 0; c < channels; ++c)
                weights[s * layers + 4 * t + c] = rgba[c];
        }
    }
    return resolution;
}

// Returns the message to raise, or null when no argument is negative. Zero sizes pass, and
// ReadBlock then writes nothing.
const char* SplatDatabase::CheckAlphamapRequest(int x, int y, int width, int height)
{
    return x < 0 || y < 0 || width < 0 || height < 0 ? "Invalid argument for GetAlphaMaps" : nullptr;
}

// Inlined into GetAlphamaps, its one caller: no call and no saved registers
// on the way of a wheel's query.
[[gnu::always_inline]] inline bool SplatDatabase::ReadOneSample(int x, int y, float* out) const
{
    const size_t layers = m_Splats.size();
    // Rounded up: 5 layers need 2 textures. With no layers the loop is skipped and the query
    // succeeds without writing.
    const size_t textures = (layers + 3) / 4;
    if (x < 0 || y < 0 || Object::RegistryRemovalCount() != m_ResolvedAtRemovals ||
        textures > m_AlphaTextures.size() || textures > m_ResolvedAlphamaps.size())
        return false;
    for (size_t t = 0; t < textures; ++t) {
        const ResolvedAlphamap& resolved = m_ResolvedAlphamaps[t];
        if (resolved.texture == nullptr || resolved.id != m_AlphaTextures[t].GetInstanceID())
            return false;
        uint32_t rgba = 0;
        if (!ReadTexelRGBA(*resolved.texture, x, y, rgba))
            return false;
        // The texel is in a register before the first store: out may alias
        // the texture's bytes.
        float* first = out + 4 * t;
        // Counts all layers from this texture on, so any value of 4 or more means a full texel,
        // and a smaller one occurs only at the last texture.
        const size_t channels = layers - 4 * t;
        if (channels >= 4) {
            first[0] = kByteWeights[rgba & 0xFFu];
            first[1] = kByteWeights[(rgba >> 8) & 0xFFu];
            first[2] = kByteWeights[(rgba >> 16) & 0xFFu];
            first[3] = kByteWeights[rgba >> 24];
        } else {
            for (size_t c = 0; c < channels; ++c)
                first[c] = kByteWeights[(rgba >> (8 * c)) & 0xFFu];
        }
    }
    return true;
}

void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    // One sample (a wheel's query each frame) is decoded in place from the
    // textures as resolved; the block read resolves them again.
    if (width == 1 && height == 1) {
        if (!ReadOneSample(x, y, out))
            ReadBlock(x, y, 1, 1, out);
        return;
    }
    ReadBlock(x, y, width, height, out);
}

// Writes width * height * layers floats, interleaved like the byte weights: layer l of sample s
// goes to s * layers + l. The loop runs over the textures the layers need, not those in the list,
// so a missing one is reported and its layers are set to zero.
void SplatDatabase::ReadBlock(int x, int y, int width, int height, float* out) const
{
    if (width <= 0 || height <= 0)
        return;
    const size_t layers = m_Splats.size();
    const size_t samples = size_t(width) * size_t(height);
    ScratchArray<ColorRGBA, kStackColors> scratch(samples);
    ColorRGBA* colors = scratch.data();
    for (size_t t = 0; 4 * t < layers; ++t) {
        Texture2D* texture = GetAlphaTexture(int(t));
        bool read = false;
        if (texture == nullptr)
            ErrorString(PrintfToString("splatdatabase alphamap %d is null", int(t)).c_str(),
                        m_Owner.GetHostInstanceID());
        else
            read = texture->GetPixelBlock(x, y, width, height, 0, colors, 0);
        const size_t channels = std::min<size_t>(4, layers - 4 * t);
        float* first = out + 4 * t;
        for (size_t s = 0; s < samples; ++s) {
            const ColorRGBA& color = colors[s];
            const float rgba[4] = {color.r, color.g, color.b, color.a};
            for (size_t c = 0; c < channels; ++c)
                first[s * layers + c] = read ? rgba[c] : 0.0f;
        }
    }
}

// Makes the base map on first use and initializes it again only when size, format, mipmaps or
// pixel data do not fit, so repeated recalculations normally write into the same texture.
bool SplatDatabase::PrepareBasemap()
{
    const int size = m_BaseMapResolution;
    if (m_BaseMap == nullptr) {
        m_BaseMap = static_cast<Texture2D*>(ProduceObject<Texture2D>(MemoryLabel::Terrain, ObjectCreationMode::LoadingThread));
        m_BaseMap->Reset();
        return m_BaseMap->InitTexture(size, size, TextureFormat::RGBA32, kTextureOptionMipMaps, 1);
    }
    if (m_BaseMap->GetDataWidth() != size || m_BaseMap->GetDataHeight() != size ||
        m_BaseMap->GetTextureFormat() != TextureFormat::RGBA32 || !m_BaseMap->HasMipMap() ||
        m_BaseMap->GetImageData() == nullptr)
        return m_BaseMap->InitTexture(size, size, TextureFormat::RGBA32, kTextureOptionMipMaps, 1);
    return true;
}

void SplatDatabase::RecalculateBasemap(bool upload)
{
    const InstanceID owner = m_Owner.GetHostInstanceID();
    // Leaving here keeps the dirty flag as it was, so a base map still marked dirty is tried again
    // at the next request.
    if (m_BaseMapResolution <= 0 || !PrepareBasemap() || m_BaseMap->GetWritableImageData() == nullptr) {
        ErrorString(PrintfToString("Terrain base map of size %d cannot be made", m_BaseMapResolution).c_str(), owner);
        return;
    }
    const int size = m_BaseMapResolution;
    auto* out = reinterpret_cast<uint32_t*>(m_BaseMap->GetWritableImageData());
    const int layers = int(m_Splats.size());
    if (layers == 0) {
        // Without layers the terrain's base map is plain opaque white.
        std::fill(out, out + size_t(size) * size_t(size), 0xFFFFFFFFu);
    } else {
        const Vector3f terrainSize = m_Owner.GetHeightmapSize();
        int32_t colorSpace = 0;
        std::vector<LayerSampler> samplers;
        samplers.reserve(size_t(layers));
        for (int i = 0; i < layers; ++i)
            samplers.push_back(MakeSampler(m_Splats[size_t(i)], i, size, terrainSize, owner, colorSpace));
        m_BaseMap->SetStoredColorSpace(colorSpace);
        std::vector<uint8_t> weights;
        const int resolution = GetAlphamapWeights(weights);
        // Alphamap samples per base-map pixel in 16.16: 512 samples over 1024 pixels give 32768,
        // and column 3 reads sample 98304 >> 16 = 1. Rounding down keeps the last column inside
        // the alphamap. The nearest lower sample is taken, with no interpolation.
        const uint32_t stepA = uint32_t((int64_t(resolution) * kFixedOne) / size);
        // The weights of base-map column k start at weightOffsets[k] of a row.
        std::vector<size_t> weightOffsets(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k)
            weightOffsets[size_t(k)] = size_t((uint32_t(k) * stepA) >> 16) * size_t(layers);
        RowSums sums(size);
        // Rows must go upward one by one, because each sampler carries its own y position from
        // call to call.
        for (int j = 0; j < size; ++j) {
            const size_t sampleRow = size_t((uint32_t(j) * stepA) >> 16) * size_t(resolution);
            const uint8_t* weightRow = weights.data() + sampleRow * size_t(layers);
            for (int i = 0; i < layers; ++i)
                AddLayerRow(samplers[size_t(i)], weightRow + i, weightOffsets.data(), size, sums);
            WriteRow(sums, size, out + size_t(j) * size_t(size));
        }
    }
    // Comes before the upload so that the smaller levels match the new pixels.
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    // Cleared even when upload is false; the caller then has to call UploadBasemap itself, as
    // RecalculateBasemapIfDirty will no longer do it.
    m_BaseMapDirty = false;
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    // True only for the first upload: a base map is made without an instance id and gets its id,
    // hide flags and wrap mode here. Later uploads go straight to OnAwake.
    if (m_BaseMap->GetInstanceID() == 0) {
        Object::AssignNewInstanceID(m_BaseMap);
        m_BaseMap->SetHideFlags(kTerrainHideAndDontSave);
        m_BaseMap->SetWrapMode(kTerrainWrapClamp);
    }
    m_BaseMap->OnAwake(kTerrainAwakeFromCode);
}
