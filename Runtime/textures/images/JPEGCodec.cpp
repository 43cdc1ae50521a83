/*
 * Decodes JPEG bytes into rows supplied by the caller's destination, and encodes image rows as
 * JPEG bytes appended to a growing array, both through libjpeg. Each public codec call sets up the
 * library object and error manager, runs a helper that holds the setjmp point and drives the
 * library, then destroys the object whether or not the helper succeeded. Input is one memory
 * block, so a refill request means the data has run out. Output passes through a staging buffer
 * that is appended whenever it fills and once more for the remainder.
 */
#include "Runtime/textures/images/JPEGCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/textures/TextureFormat.h"

// The functions that call setjmp hold no objects with destructors: library
// errors leave them by longjmp.

namespace {

constexpr size_t kStagingBytes = 65535;
constexpr MemoryLabel kCodecLabel = MemoryLabel::Texture;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// The standard error manager whose fatal errors jump back to the caller.
struct RecoveringErrorManager {
    // Must stay the first member: the library hands back only a jpeg_error_mgr pointer, which
    // OutputMessageAndRecover casts to the whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf recovery;
};

// Replaces the standard error_exit, which would end the process. The library does not expect this
// handler to return, so it prints the message and jumps to the setjmp of the running helper, which
// then returns false.
void OutputMessageAndRecover(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<RecoveringErrorManager*>(info->err)->recovery, 1);
}

void InitSourceNothing(j_decompress_ptr) {}
void TermSourceNothing(j_decompress_ptr) {}

// Called when the library needs bytes beyond the input, and by SkipInput. TRUE tells the library
// that bytes are available; FALSE would make it suspend and wait for more.
boolean FillWithEndOfImage(j_decompress_ptr info)
{
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    size_t n = size_t(count);
    // Each refill supplies two bytes. Skipping 10 with 4 left gives n = 6, then 4, then 2, which
    // the last refill covers exactly, leaving the buffer empty for the next request.
    while (n > info->src->bytes_in_buffer)
    {
        n -= info->src->bytes_in_buffer;
        FillWithEndOfImage(info);
    }
    info->src->next_input_byte += n;
    info->src->bytes_in_buffer -= n;
}

struct JPEGDecodeState {
    const uint8_t* bytes;
    size_t size;
    ImageDecodeDestination* destination;
    bool compress;
};

bool DecodeScanlines(jpeg_decompress_struct* info, RecoveringErrorManager* errors, JPEGDecodeState* state)
{
    if (setjmp(errors->recovery))
        return false;
    jpeg_create_decompress(info);
    // Must follow jpeg_create_decompress, which clears the struct and sets up the memory manager
    // the source is allocated from.
    SetJPEGMemorySource(info, state->bytes, state->size);
    jpeg_read_header(info, TRUE);
    // Grey and colour images only (the library's default output has 1 or 3
    // components). The library converts both to the image's row layout, R,
    // G, B (and 255 when compressing), so scanlines land in the image rows
    // as they are.
    if (info->out_color_space != JCS_GRAYSCALE && info->out_color_space != JCS_RGB)
        return false;
    info->out_color_space = state->compress ? JCS_EXT_RGBX : JCS_EXT_RGB;
    // The output size is known before decompression starts: the destination
    // may refuse the image before the library sets up its buffers (which, for
    // a progressive image, hold the whole image).
    jpeg_calc_output_dimensions(info);
    const JDIMENSION width = info->output_width;
    const JDIMENSION height = info->output_height;
    if (height == 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    const int32_t format = state->compress ? TextureFormat::DXT1 : TextureFormat::RGB24;
    const int32_t rowFormat = state->compress ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    const PixelImageRef image = state->destination->PrepareImage(int32_t(width), int32_t(height), format);
    // The library writes output_components x width bytes to a row without knowing its size, so the
    // image must match before any scanline is read. A width of 10 takes 30 bytes as RGB24 and 40
    // as RGBA32.
    if (image.IsEmpty() || image.GetWidth() != int32_t(width) || image.GetHeight() != int32_t(height) ||
        image.GetFormat() != rowFormat ||
        int64_t(info->output_components) * width != TextureFormatRowBytes(int32_t(width), rowFormat))
        return false;

    // Starting computes the output size again, so it is compared once more with the size the image
    // was prepared for.
    jpeg_start_decompress(info);
    if (info->output_width != width || info->output_height != height)
        return false;
    // The k-th scanline is the image's row height - 1 - k (rows are stored bottom-up).
    while (info->output_scanline < height)
    {
        JSAMPROW row = image.GetRow(int32_t(height - 1 - info->output_scanline));
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

// The growing destination: a staging buffer appended whole to the output.
struct GrowingDestination {
    // Must stay the first member: the callbacks cast info->dest back to the whole struct.
    jpeg_destination_mgr manager;
    JOCTET* staging;
    size_t stagingSize;
    // Bytes left in staging at the end of the image; meaningful once TermDestination has run.
    size_t pending;
    bool (*append)(void* user, const JOCTET* bytes, size_t count);
    void* user;
};

// Reports a failed allocation as false, because a C++ exception must not travel through the
// library's C frames.
bool AppendToImageBytes(void* user, const JOCTET* bytes, size_t count)
{
    try
    {
        auto* output = static_cast<ImageBytes*>(user);
        output->insert(output->end(), bytes, bytes + count);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    destination->manager.next_output_byte = destination->staging;
    destination->manager.free_in_buffer = destination->stagingSize;
    destination->pending = 0;
}

// The whole buffer is appended without looking at free_in_buffer: the library calls this when
// staging is full and does not promise that the counters are current.
boolean EmptyStaging(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    if (!destination->append(destination->user, destination->staging, destination->stagingSize))
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    destination->manager.next_output_byte = destination->staging;
    destination->manager.free_in_buffer = destination->stagingSize;
    return TRUE;
}

// Only records the remainder; EncodeScanlines appends it after jpeg_finish_compress. With 535
// bytes free, 65535 - 535 = 65000 are pending.
void TermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    destination->pending = destination->stagingSize - destination->manager.free_in_buffer;
}

struct JPEGEncodeState {
    const PixelImageRef* image;
    ImageBytes* output;
    JOCTET* staging;
    int quality;
};

bool EncodeScanlines(jpeg_compress_struct* info, RecoveringErrorManager* errors, JPEGEncodeState* state)
{
    // Must come before the first library call, since an error in any later one, creation included,
    // lands here.
    if (setjmp(errors->recovery))
        return false;
    jpeg_create_compress(info);
    // The permanent pool lives until jpeg_destroy_compress, so the destination can still be read
    // after jpeg_finish_compress, which frees only the image's own pool.
    auto* destination = static_cast<GrowingDestination*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(GrowingDestination)));
    destination->manager.init_destination = &InitDestination;
    destination->manager.empty_output_buffer = &EmptyStaging;
    destination->manager.term_destination = &TermDestination;
    destination->staging = state->staging;
    destination->stagingSize = kStagingBytes;
    destination->pending = 0;
    destination->append = &AppendToImageBytes;
    destination->user = state->output;
    info->dest = &destination->manager;

    const PixelImageRef& image = *state->image;
    info->image_width = JDIMENSION(image.GetWidth());
    info->image_height = JDIMENSION(image.GetHeight());
    info->input_components = 3;
    // The input colour space must be set before jpeg_set_defaults, which derives the JPEG colour
    // space from it.
    info->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, state->quality, FALSE);
    jpeg_start_compress(info, TRUE);
    for (int32_t row = image.GetHeight() - 1; row >= 0; --row)
    {
        JSAMPROW line = image.GetRow(row);
        jpeg_write_scanlines(info, &line, 1);
    }
    jpeg_finish_compress(info);
    if (!destination->append(destination->user, destination->staging, destination->pending))
        return false;
    return true;
}

}  // namespace

void SetJPEGMemorySource(jpeg_decompress_struct* decompressor, const uint8_t* bytes, size_t size)
{
    // A source allocated by an earlier call on the same decompressor is reused. Its memory belongs
    // to the decompressor and goes with it.
    if (decompressor->src == nullptr)
        decompressor->src = static_cast<jpeg_source_mgr*>((*decompressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    jpeg_source_mgr* source = decompressor->src;
    source->init_source = &InitSourceNothing;
    source->fill_input_buffer = &FillWithEndOfImage;
    source->skip_input_data = &SkipInput;
    source->resync_to_restart = &jpeg_resync_to_restart;
    source->term_source = &TermSourceNothing;
    source->next_input_byte = bytes;
    source->bytes_in_buffer = bytes != nullptr ? size : 0;
}

bool DecodeJPEGImage(const uint8_t* bytes, size_t size, ImageDecodeDestination& destination, bool compress)
{
    if (bytes == nullptr || size == 0)
        return false;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager, and does nothing, if
    // creation fails early.
    jpeg_decompress_struct info{};
    RecoveringErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OutputMessageAndRecover;
    JPEGDecodeState state{bytes, size, &destination, compress};
    const bool decoded = DecodeScanlines(&info, &errors, &state);
    jpeg_destroy_decompress(&info);
    return decoded;
}

bool EncodeImageJPG(const PixelImageRef& image, ImageBytes& output, int quality)
{
    if (image.IsEmpty())
        return false;
    // The library takes samples B, G, R: BGR24 rows go as they stand.
    PixelImage converted;
    PixelImageRef rows = image;
    if (image.GetFormat() != TextureFormat::BGR24)
    {
        converted.Reinitialize(image.GetWidth(), image.GetHeight(), TextureFormat::BGR24);
        if (converted.IsEmpty())
            return false;
        BlitImage(converted, image, kBlitCopy);
        rows = converted;
    }
    // Allocated outside EncodeScanlines so that one free below covers both a normal return and a
    // jump out of the library.
    auto* staging = static_cast<JOCTET*>(ORVANE_MALLOC_NULL(kCodecLabel, kStagingBytes));
    if (staging == nullptr)
        return false;
    jpeg_compress_struct info{};
    RecoveringErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OutputMessageAndRecover;
    const size_t sizeBefore = output.size();
    JPEGEncodeState state{&rows, &output, staging, quality};
    const bool encoded = EncodeScanlines(&info, &errors, &state);
    jpeg_destroy_compress(&info);
    ORVANE_FREE(kCodecLabel, staging);
    // Full staging buffers may have been appended before the failure, so the array is cut back to
    // its earlier length.
    if (!encoded)
        output.resize(sizeBefore);
    return encoded;
}
