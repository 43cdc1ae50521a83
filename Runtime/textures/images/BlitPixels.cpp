/*
 * Decides how pixels get from one surface to another and drives the work row by row. BlitPixels
 * turns layout equality, sizes and mode into flags; no flags means a plain copy, which also serves
 * equal half and float layouts. Otherwise a non-integer side goes to BlitFloatPixels, and integer
 * pairs get a PixelConverter, built once per blit. ConvertOverlap or ScaleRows then calls its row
 * function for each destination row, with a PixelRowJob that carries the row's pointers and
 * sampling positions.
 */
#include "Runtime/textures/images/BlitPixels.h"

#include <algorithm>
#include <cstring>

#include "Runtime/textures/images/BlitFloatPixels.h"
#include "Runtime/textures/images/BlitPositions.h"
#include "Runtime/textures/images/ByteChannelBilinear.h"
#include "Runtime/textures/images/PixelConverter.h"

namespace {

constexpr std::array<LuminanceWeights, 256> BuildLuminanceWeightTable()
{
    std::array<LuminanceWeights, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        const float value = float(i);
        table[i] = {uint8_t(value * 0.114f), uint8_t(value * 0.587f), uint8_t(value * 0.299f), 0};
    }
    return table;
}

void CopyOverlap(const BlitSurface& destination, const BlitSurface& source)
{
    // The source's pixel size serves both sides, because only equal layouts are copied this way.
    const size_t bytes = size_t(std::min(destination.width, source.width)) * size_t(source.format.BytesPerPixel());
    const int32_t rows = std::min(destination.height, source.height);
    // Rows that follow each other without gaps on both sides move as one block.
    if (int64_t(bytes) == destination.rowBytes && int64_t(bytes) == source.rowBytes)
    {
        std::memmove(destination.data, source.data, bytes * size_t(rows));
        return;
    }
    for (int32_t y = 0; y < rows; ++y)
        std::memmove(destination.data + int64_t(y) * destination.rowBytes, source.Row(y), bytes);
}

void ConvertOverlap(const PixelConverter& converter, const BlitSurface& destination, const BlitSurface& source)
{
    PixelRowJob job;
    job.pixelCount = std::min(destination.width, source.width);
    const int32_t rows = std::min(destination.height, source.height);
    for (int32_t y = 0; y < rows; ++y)
    {
        job.destination = destination.data + int64_t(y) * destination.rowBytes;
        job.source = source.Row(y);
        converter.row(converter, job);
    }
}

void ScaleRows(const PixelConverter& converter, const BlitSurface& destination, const BlitSurface& source)
{
    const bool bilinear = converter.kind == kPixelConverterBilinear;
    // ScaleByteChannelsBilinear computes its own positions and walks the whole image, so no row
    // job is set up for it.
    if (bilinear && converter.byteChannels != 0)
    {
        ScaleByteChannelsBilinear(destination, source, converter.byteChannels);
        return;
    }
    const BlitPositions xs = bilinear ? BilinearBlitPositions(source.width, destination.width)
                                      : PointBlitPositions(source.width, destination.width);
    // Point sampling 4 rows to 2 gives step 131072 and start 65536, so the destination rows read
    // source rows 1 and 3.
    const BlitPositions ys = bilinear ? BilinearBlitPositions(source.height, destination.height)
                                      : PointBlitPositions(source.height, destination.height);
    PixelRowJob job;
    job.pixelCount = destination.width;
    job.xStart = uint64_t(xs.start);
    job.xStep = uint64_t(xs.step);
    const int64_t lastRow = source.height - 1;
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const int64_t y = ys.start + int64_t(i) * ys.step;
        const int64_t row = std::min<int64_t>(y >> 16, lastRow);
        job.destination = destination.data + int64_t(i) * destination.rowBytes;
        job.source = source.Row(row);
        // On the last source row the row stands in for its successor, so nextSource never points
        // past the image.
        job.nextSource = row < lastRow ? source.Row(row + 1) : job.source;
        // The low 16 bits are the distance towards nextSource: y = 114688 gives row 1 and fraction
        // 49152, or 0.75.
        job.yFraction = uint32_t(y & 0xFFFF);
        converter.row(converter, job);
    }
}

}  // namespace

// Built at compile time; constinit guarantees that the table is filled before any dynamic
// initialiser runs.
constinit const std::array<LuminanceWeights, 256> LuminanceWeightTable = BuildLuminanceWeightTable();

void BlitPixels(const BlitSurface& destination, const BlitSurface& source, BlitScaleMode mode)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const bool same = PixelFormatDescEquals(source.format, destination.format);
    const bool resize = destination.width != source.width || destination.height != source.height;
    // Equal sizes set no scaling flag, so a point or bilinear request then ends as a plain copy or
    // conversion.
    const int32_t f = (same ? 0 : kPixelConverterConvert) | (mode == kBlitPoint && resize ? kPixelConverterScale : 0) |
                      (mode == kBlitBilinear && resize ? kPixelConverterBilinear : 0);
    if (f == 0)
    {
        CopyOverlap(destination, source);
        return;
    }
    if (!source.format.IsInteger() || !destination.format.IsInteger())
    {
        BlitFloatPixels(destination, source, mode);
        return;
    }
    // Between layouts a bilinear request samples by point.
    PixelConverter converter;
    BuildPixelConverter(converter, destination.format, source.format, same ? f : f & ~4);
    // Without a row function the destination is left as it was.
    if (converter.row == nullptr)
        return;
    if (converter.kind == kPixelConverterConvert)
        ConvertOverlap(converter, destination, source);
    else
        ScaleRows(converter, destination, source);
}
