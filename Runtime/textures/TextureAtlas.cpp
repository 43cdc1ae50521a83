/*
 * Packs several textures into one atlas texture and reports where each one landed.
 * Texture2D::PackTextures sets aside null and repeated entries and hands the distinct textures to
 * PackAtlas, which measures them, sorts them by area, finds an atlas size with AtlasTree,
 * re-initialises the target and copies the pixels. The plan made while measuring is shared by the
 * later steps: its copy mode decides the tree's alignment, the atlas format and the copy routine.
 * Placing can still change that mode, so the format is chosen only afterwards. Node indices kept
 * in the sources hold until the tree is next reset.
 */
#include "Runtime/textures/TextureAtlas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/ImageLayout.h"
#include "Runtime/textures/images/PixelImage.h"

void AtlasTree::Reset(float width, float height)
{
    // The root must be node 0, because the public Insert starts its search there.
    m_Nodes.clear();
    AddNode(0.0f, 0.0f, width, height);
}

int32_t AtlasTree::AddNode(float x, float y, float width, float height)
{
    AtlasNode node;
    node.x = x;
    node.y = y;
    node.width = width;
    node.height = height;
    m_Nodes.push_back(node);
    return int32_t(m_Nodes.size() - 1);
}

int32_t AtlasTree::Insert(bool align, int32_t width, int32_t height, int32_t padding)
{
    return m_Nodes.empty() ? -1 : Insert(0, align, width, height, padding);
}

// Searches depth first, the first child before the second, and takes the first leaf with room. A
// leaf that is too roomy is cut and the search goes on in the fitting part. A 32x16 rectangle
// without padding in a free 64x64 leaf has slack 32 by 48, so a 64x16 strip is cut off, then a
// 32x16 leaf from that strip, which is taken. A 32x16 and a 64x48 leaf stay free.
int32_t AtlasTree::Insert(int32_t index, bool align, int32_t w, int32_t h, int32_t p)
{
    // Nodes are added below, so the node is read by index, never kept by reference.
    if (m_Nodes[size_t(index)].first >= 0) {
        const int32_t placed = Insert(m_Nodes[size_t(index)].first, align, w, h, p);
        return placed >= 0 ? placed : Insert(m_Nodes[size_t(index)].second, align, w, h, p);
    }
    const AtlasNode node = m_Nodes[size_t(index)];
    if (node.used)
        return -1;
    // Padding counts once per axis, and half a pixel of tolerance covers the float sizes. Room is
    // checked before any split, so a failed insertion leaves the tree as it was.
    if (node.width - float(p) + 0.5f < float(w) || node.height - float(p) + 0.5f < float(h))
        return -1;
    const float dw = node.width - float(w);
    const float dh = node.height - float(h);
    // Slack of up to twice the padding on both axes goes with the leaf instead of being split off:
    // with padding 2, a 60x60 rectangle takes a 64x64 leaf whole.
    if ((2.0f * float(p) >= dw && 2.0f * float(p) >= dh) || (align && dw < 4.0f && dh < 4.0f)) {
        m_Nodes[size_t(index)].used = true;
        return index;
    }
    int32_t first;
    int32_t second;
    if (dw > dh) {
        // With align the second part starts on a multiple of 4: w 30 and padding 1 give (31 + 3) &
        // ~3 = 32, while the first part stays 31 wide. CopyCompressed relies on this, since it
        // turns positions into block indices.
        const int32_t split = align ? (w + p + 3) & ~3 : w + p;
        first = AddNode(node.x, node.y, float(w + p), node.height);
        second = AddNode(node.x + float(split), node.y, node.width - float(split), node.height);
    } else {
        const int32_t split = align ? (h + p + 3) & ~3 : h + p;
        first = AddNode(node.x, node.y, node.width, float(h + p));
        second = AddNode(node.x, node.y + float(split), node.width, node.height - float(split));
    }
    m_Nodes[size_t(index)].first = first;
    m_Nodes[size_t(index)].second = second;
    // The first part has room by construction, so after at most one more cut, on the other axis,
    // the rectangle is placed.
    return Insert(first, align, w, h, p);
}

namespace {

constexpr int32_t kMaxShrinkRounds = 99;

// Halves a side above the maximum until the half fits or the side is small.
int32_t ScaleSideDown(int32_t side, int32_t maxSize, bool& scaled)
{
    if (side <= maxSize || side <= 4)
        return side;
    scaled = true;
    // For side 3000 and maximum 1024 the half 1500 is still too large, so the next half, 750, is
    // returned; 2048 gives exactly 1024.
    int32_t value = side;
    int32_t half = value / 2;
    while (half > maxSize && value > 9) {
        value = half;
        half = value / 2;
    }
    return half;
}

// One texture during packing. Width and height are the size requested in the atlas, which can be
// smaller than the texture; the copy routines read the real size from the texture itself.
struct AtlasSource {
    Texture2D* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Leaf index in the current tree, overwritten by each placing round.
    int32_t node = -1;
};

// What the first pass over the sources decides about the atlas.
struct AtlasPlan {
    int32_t copyMode = 1;  // 0 pixels, 1 DXT1 blocks, 2 DXT5 blocks
    bool anyMipMaps = false;
    // Matters only when the copy mode ends up 0.
    bool all16Bit = true;
};

// The copy mode can go from 1 to 2 and from either to 0, but never back, so the order of the
// sources does not affect the result: DXT1 and DXT5 together give 2, and a single RGBA32 texture
// gives 0.
AtlasPlan MeasureSources(std::vector<AtlasSource>& sources, int32_t maxSize)
{
    AtlasPlan plan;
    bool anyWithout = false;
    for (AtlasSource& source : sources) {
        bool scaled = false;
        source.width = ScaleSideDown(source.texture->GetDataWidth(), maxSize, scaled);
        source.height = ScaleSideDown(source.texture->GetDataHeight(), maxSize, scaled);
        const int32_t format = source.texture->GetTextureFormat();
        // Blocks are copied as they are and cannot be resized, so one scaled source moves the
        // whole atlas to the pixel path.
        if (scaled)
            plan.copyMode = 0;
        if (format == TextureFormat::DXT5 && plan.copyMode == 1)
            plan.copyMode = 2;
        else if (format != TextureFormat::DXT1 && format != TextureFormat::DXT5)
            plan.copyMode = 0;
        if (source.texture->HasMipMap())
            plan.anyMipMaps = true;
        else
            anyWithout = true;
        if (format != TextureFormat::ARGB4444 && format != TextureFormat::RGBA4444)
            plan.all16Bit = false;
    }
    // A source without a mip chain has no blocks for the lower levels, so a mix is copied as
    // pixels.
    if (plan.anyMipMaps && anyWithout)
        plan.copyMode = 0;
    return plan;
}

int32_t AtlasFormat(const AtlasPlan& plan)
{
    if (plan.copyMode == 1)
        return TextureFormat::DXT1;
    if (plan.copyMode == 2)
        return TextureFormat::DXT5;
    // Sources that are all 16-bit keep 16 bits only if the device supports one of the two layouts;
    // otherwise they are widened to ARGB32.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (plan.all16Bit && caps.supportsTextureFormat[TextureFormat::ARGB4444])
        return TextureFormat::ARGB4444;
    if (plan.all16Bit && caps.supportsTextureFormat[TextureFormat::RGBA4444])
        return TextureFormat::RGBA4444;
    return TextureFormat::ARGB32;
}

// Places every source, growing the atlas up to the maximum and then
// shrinking the sources; false after 99 shrinks.
bool PlaceSources(AtlasTree& tree, std::vector<AtlasSource>& sources, AtlasPlan& plan, int32_t maxSize,
                  int32_t padding, int32_t& atlasWidth, int32_t& atlasHeight)
{
    int64_t area = 0;
    for (const AtlasSource& source : sources)
        area += int64_t(source.width) * source.height;
    // The first guess is near square and ignores padding and wasted room, which the loop below
    // makes up for. One 64x64 and two 32x32 textures cover 6144 pixels; the root 78 rounds up to w
    // = 128, and 6144 / 128 = 48 rounds up to h = 64.
    const int64_t root = int64_t(std::floor(std::sqrt(double(area))));
    int32_t w = int32_t(std::min<int64_t>(maxSize, std::bit_ceil(uint64_t(std::max<int64_t>(root, 1)))));
    int32_t h = int32_t(std::min<int64_t>(maxSize, std::bit_ceil(uint64_t(std::max<int64_t>(area / w, 1)))));
    int32_t shrinks = 0;
    for (;;) {
        // Each round places everything again from an empty tree, as leaves found for the previous
        // size no longer apply.
        tree.Reset(float(w), float(h));
        bool fits = true;
        for (AtlasSource& source : sources) {
            source.node = tree.Insert(plan.copyMode != 0, source.width, source.height, padding);
            if (source.node < 0) {
                fits = false;
                break;
            }
        }
        if (fits) {
            atlasWidth = w;
            atlasHeight = h;
            return true;
        }
        if (w == maxSize && h == maxSize) {
            // The atlas cannot grow here, so the sources give way: 100x60 becomes 75x45. A source
            // with a side of 4 or less keeps its size.
            for (AtlasSource& source : sources) {
                if (source.width > 4 && source.height > 4) {
                    source.width = source.width * 3 / 4;
                    source.height = source.height * 3 / 4;
                }
            }
            // Shrunk sources have to be resampled, which rules out block copies; later rounds
            // therefore insert without alignment.
            plan.copyMode = 0;
            if (++shrinks > kMaxShrinkRounds)
                return false;
        } else if (w == maxSize) {
            h *= 2;
        } else if (h == maxSize || w < h) {
            w *= 2;
        } else {
            // Height grows first when both sides are equal, so the sizes run 128x64, 128x128,
            // 128x256, 256x256.
            h *= 2;
        }
    }
}

// Levels lie one after another in memory, so a level starts where the chain of the levels before
// it ends.
uint8_t* LevelData(Texture2D& texture, int32_t level)
{
    return texture.GetWritableImageData() +
           MipChainByteSize(texture.GetDataWidth(), texture.GetDataHeight(), texture.GetTextureFormat(), level);
}

// Copies the blocks of a source level into a destination level with the
// first block at (blockX, blockY), clipped to the destination; DXT1 blocks
// become DXT5 blocks in a DXT5 destination.
void CopyBlocksAt(int32_t sourceFormat, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                  int32_t destinationFormat, uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                  int32_t blockX, int32_t blockY)
{
    const int32_t sourceBlockBytes = sourceFormat == TextureFormat::DXT1 ? 8 : 16;
    const int32_t destinationBlockBytes = destinationFormat == TextureFormat::DXT1 ? 8 : 16;
    // Sizes round up to whole blocks: 30 pixels take 8 columns.
    const int32_t sourceColumns = (sourceWidth + 3) / 4;
    const int32_t destinationColumns = (destinationWidth + 3) / 4;
    const int32_t columns = std::min(sourceColumns, destinationColumns - blockX);
    const int32_t rows = std::min((sourceHeight + 3) / 4, (destinationHeight + 3) / 4 - blockY);
    // The test on columns matters: a negative count would turn into a huge size_t in the copy.
    for (int32_t row = 0; row < rows && columns > 0; ++row) {
        // Input rows advance by the unclipped column count, so clipping drops only the right end
        // of each row.
        const uint8_t* in = source + size_t(row) * size_t(sourceColumns) * size_t(sourceBlockBytes);
        uint8_t* out = destination + (size_t(blockY + row) * size_t(destinationColumns) + size_t(blockX)) *
                                         size_t(destinationBlockBytes);
        // Differing formats mean DXT1 into DXT5, because the plan picks a DXT1 atlas only when all
        // sources are DXT1. Blocks are expanded one row, 4 pixels high, at a time.
        if (sourceFormat == destinationFormat)
            std::memcpy(out, in, size_t(columns) * size_t(sourceBlockBytes));
        else
            ExpandDXT1ToDXT5(in, columns * 4, 4, out, columns * 4);
    }
}

// Used only when no source was resized, so every level is copied at its own size.
void CopyCompressed(Texture2D& target, const std::vector<AtlasSource>& sources, AtlasTree& tree)
{
    const int32_t targetFormat = target.GetTextureFormat();
    for (const AtlasSource& source : sources) {
        Texture2D& texture = *source.texture;
        if (texture.GetImageData() == nullptr) {
            ErrorString(PrintfToString("Could not read texture data for texture '%s'. Make sure that Read/Write "
                                       "access is enabled in the texture importer advanced settings\n",
                                       texture.GetName())
                            .c_str(),
                        texture.GetInstanceID());
            // The place stays reserved and keeps the zeros written by PackAtlas; the other sources
            // are still copied.
            continue;
        }
        const AtlasNode& node = tree.Node(source.node);
        int32_t x = int32_t(node.x);
        int32_t y = int32_t(node.y);
        int32_t nodeWidth = int32_t(node.width);
        int32_t nodeHeight = int32_t(node.height);
        int32_t sourceWidth = texture.GetDataWidth();
        int32_t sourceHeight = texture.GetDataHeight();
        int32_t targetWidth = target.GetDataWidth();
        int32_t targetHeight = target.GetDataHeight();
        const int32_t levels = std::min(target.CountMipLevels(), texture.CountMipLevels());
        for (int32_t level = 0; level < levels; ++level) {
            CopyBlocksAt(texture.GetTextureFormat(), LevelData(texture, level), sourceWidth, sourceHeight,
                         targetFormat, LevelData(target, level), targetWidth, targetHeight, x / 4, y / 4);
            x /= 2;
            y /= 2;
            // A level can be copied only if its place starts on a block border. A leaf at x = 8
            // starts at block 2 on level 0 and block 1 on level 1, then x = 2 ends the loop. The
            // size test looks at the leaf before halving, so it never drops below 4 pixels, one
            // block.
            if (x % 4 != 0 || y % 4 != 0 || nodeWidth < 8 || nodeHeight < 8)
                break;
            nodeWidth /= 2;
            nodeHeight /= 2;
            sourceWidth = std::max(sourceWidth / 2, 4);
            sourceHeight = std::max(sourceHeight / 2, 4);
            targetWidth = std::max(targetWidth / 2, 4);
            targetHeight = std::max(targetHeight / 2, 4);
        }
    }
}

void CopyPixels(Texture2D& target, const std::vector<AtlasSource>& sources, AtlasTree& tree, int32_t padding)
{
    // Declared outside the loops because sourceLevel can refer to its pixels until the blit.
    PixelImage converted;
    for (const AtlasSource& source : sources) {
        Texture2D& texture = *source.texture;
        const AtlasNode& node = tree.Node(source.node);
        const int32_t x = int32_t(node.x);
        const int32_t y = int32_t(node.y);
        // The drawn size is the leaf less its padding, at least 1 and never more than the texture
        // itself, so a source is not enlarged to fill spare room.
        int32_t dw = std::min(texture.GetDataWidth(), std::max(1, int32_t(node.width) - padding));
        int32_t dh = std::min(texture.GetDataHeight(), std::max(1, int32_t(node.height) - padding));
        int32_t sw = texture.GetDataWidth();
        int32_t sh = texture.GetDataHeight();
        const int32_t levels = std::min(target.CountMipLevels(), texture.CountMipLevels());
        for (int32_t level = 0; level < levels; ++level) {
            PixelImageRef targetLevel;
            PixelImageRef sourceLevel;
            // When a level of the source gives no direct pixel view, the texture is converted to
            // RGBA32 at that level's size instead. If this fails too, sourceLevel stays empty and
            // the level is skipped.
            if (target.ExtractImage(targetLevel, 0, level) && !texture.ExtractImage(sourceLevel, 0, level)) {
                converted.Reinitialize(sw, sh, TextureFormat::RGBA32);
                if (!converted.IsEmpty() && texture.CopyToImage(converted, true, 0))
                    sourceLevel = converted;
            }
            if (!targetLevel.IsEmpty() && !sourceLevel.IsEmpty()) {
                const PixelImageRef place = targetLevel.SubRect(x >> level, y >> level, dw, dh);
                const bool sameSize = place.GetWidth() == sourceLevel.GetWidth() &&
                                      place.GetHeight() == sourceLevel.GetHeight();
                BlitImage(place, sourceLevel, sameSize ? kBlitCopy : kBlitBilinear);
            }
            dw = std::max(dw / 2, 1);
            dh = std::max(dh / 2, 1);
            sw = std::max(sw / 2, 1);
            sh = std::max(sh / 2, 1);
        }
    }
}

}  // namespace

bool PackAtlas(Texture2D& target, int32_t maxSize, int32_t count, Texture2D* const* textures, Rectf* rects,
               int32_t padding, int32_t resizeOptions)
{
    // This runs before measuring so that scaling and placing work with the same limit.
    maxSize = std::max(maxSize, 8);
    std::vector<AtlasSource> sources(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        sources[size_t(i)].texture = textures[i];
    AtlasPlan plan = MeasureSources(sources, maxSize);

    std::vector<int32_t> order(sources.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    // Larger areas go first, as they are the hardest to place. Only indices are sorted, so
    // order[i] still tells which caller entry sorted[i] came from.
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return int64_t(sources[size_t(a)].width) * sources[size_t(a)].height >
               int64_t(sources[size_t(b)].width) * sources[size_t(b)].height;
    });
    std::vector<AtlasSource> sorted;
    sorted.reserve(sources.size());
    for (int32_t index : order)
        sorted.push_back(sources[size_t(index)]);

    AtlasTree tree;
    int32_t width = 0;
    int32_t height = 0;
    if (!PlaceSources(tree, sorted, plan, maxSize, padding, width, height))
        return false;

    // The plan is read after placing, since shrinking may have switched it to the pixel path.
    const int32_t options = (plan.anyMipMaps ? kTextureOptionMipMaps : 0) | resizeOptions;
    if (!target.InitTexture(width, height, AtlasFormat(plan), options, 1))
        return false;
    // Gaps and padding between the textures are not written by the copies, so they are cleared
    // here.
    if (uint8_t* pixels = target.GetWritableImageData())
        std::memset(pixels, 0, size_t(target.GetCompleteImageSize()));
    if (plan.copyMode != 0)
        CopyCompressed(target, sorted, tree);
    else
        CopyPixels(target, sorted, tree, padding);

    for (size_t i = 0; i < order.size(); ++i) {
        const AtlasSource& source = sorted[i];
        const AtlasNode& node = tree.Node(source.node);
        const float x0 = node.x / float(width);
        const float y0 = node.y / float(height);
        // The rectangle covers the requested size without padding and goes back to the caller's
        // own index. A source 64 wide at x = 32 in an atlas 256 wide gets x 0.125 and width 0.25.
        rects[order[i]] = Rectf(x0, y0, (node.x + float(source.width)) / float(width) - x0,
                                (node.y + float(source.height)) / float(height) - y0);
    }
    return true;
}

// Each distinct texture is packed once and repeated entries share its rectangle. For A, null, A, B
// the distinct list is A, B and the slots are 0, -1, 0, 1. When packing fails, null entries
// already have their empty rectangle and the others are untouched.
bool Texture2D::PackTextures(Texture2D& target, int32_t maxSize, int32_t count, Texture2D* const* textures,
                             Rectf* rects, int32_t padding, bool apply, bool makeNoLongerReadable)
{
    maxSize = std::min(maxSize, GetGraphicsCaps().maxTextureSize);
    std::vector<Texture2D*> distinct;
    std::vector<int32_t> slot(size_t(std::max(count, 0)), -1);
    for (int32_t i = 0; i < count; ++i) {
        if (textures[i] == nullptr) {
            rects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // The index is taken before push_back, which may invalidate the iterator; for a new
        // texture it equals the old size, exactly where the texture is then appended.
        slot[size_t(i)] = int32_t(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    if (!distinct.empty()) {
        std::vector<Rectf> placed(distinct.size());
        // Without apply the target's previous storage would be kept for the
        // caller; nobody takes it here, so the target always releases it.
        if (!PackAtlas(target, maxSize, int32_t(distinct.size()), distinct.data(), placed.data(), padding, 0))
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (slot[size_t(i)] >= 0)
                rects[i] = placed[size_t(slot[size_t(i)])];
    } else if (!apply) {
        return true;
    }
    if (apply)
        target.Apply(true, makeNoLongerReadable);
    return true;
}
