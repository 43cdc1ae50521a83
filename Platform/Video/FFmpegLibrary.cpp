/*
 * Opens four FFmpeg libraries at run time and fills a table of typed function pointers from them.
 * The constructor walks the libraries in dependency order, gathers the pointers in a local table
 * and publishes it only when every lookup has succeeded. Shared wraps one such object for the
 * whole process, so callers check IsLoaded before using a pointer, while ErrorText works either
 * way.
 */
#include "Platform/Video/FFmpegLibrary.h"

#include "Platform/System/DynamicLibrary.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

// Debian 12's FFmpeg 5.1, in the order each needs the ones before.
constexpr const char* kLibraryFiles[] = {"libavutil.so.57", "libavcodec.so.59", "libavformat.so.59",
                                         "libswscale.so.6"};

bool ResolveUtil(void* handle, FFmpegFunctions& f)
{
    // The chain stops at the first missing name, so f may be partly filled when this returns
    // false; the same holds for the three resolvers below.
    return ResolveDynamicFunction(handle, "av_frame_alloc", f.frameAlloc) &&
           ResolveDynamicFunction(handle, "av_frame_free", f.frameFree) &&
           ResolveDynamicFunction(handle, "av_strerror", f.strerror) &&
           ResolveDynamicFunction(handle, "av_log_set_level", f.logSetLevel);
}

bool ResolveCodec(void* handle, FFmpegFunctions& f)
{
    return ResolveDynamicFunction(handle, "avcodec_find_decoder", f.findDecoder) &&
           ResolveDynamicFunction(handle, "avcodec_alloc_context3", f.allocContext) &&
           ResolveDynamicFunction(handle, "avcodec_free_context", f.freeContext) &&
           ResolveDynamicFunction(handle, "avcodec_parameters_to_context", f.parametersToContext) &&
           ResolveDynamicFunction(handle, "avcodec_open2", f.open) &&
           ResolveDynamicFunction(handle, "avcodec_send_packet", f.sendPacket) &&
           ResolveDynamicFunction(handle, "avcodec_receive_frame", f.receiveFrame) &&
           ResolveDynamicFunction(handle, "av_packet_alloc", f.packetAlloc) &&
           ResolveDynamicFunction(handle, "av_packet_free", f.packetFree) &&
           ResolveDynamicFunction(handle, "av_packet_unref", f.packetUnref);
}

bool ResolveFormat(void* handle, FFmpegFunctions& f)
{
    return ResolveDynamicFunction(handle, "avformat_open_input", f.openInput) &&
           ResolveDynamicFunction(handle, "avformat_find_stream_info", f.findStreamInfo) &&
           ResolveDynamicFunction(handle, "av_find_best_stream", f.findBestStream) &&
           ResolveDynamicFunction(handle, "avformat_close_input", f.closeInput) &&
           ResolveDynamicFunction(handle, "av_read_frame", f.readFrame);
}

bool ResolveScale(void* handle, FFmpegFunctions& f)
{
    return ResolveDynamicFunction(handle, "sws_getCachedContext", f.getCachedContext) &&
           ResolveDynamicFunction(handle, "sws_scale", f.scale) &&
           ResolveDynamicFunction(handle, "sws_freeContext", f.freeScaleContext);
}

}  // namespace

FFmpegLibrary::FFmpegLibrary()
{
    using Resolver = bool (*)(void*, FFmpegFunctions&);
    // Matched by index with kLibraryFiles and m_Handles, so all of them must keep the same order
    // and length.
    constexpr Resolver resolvers[] = {ResolveUtil, ResolveCodec, ResolveFormat, ResolveScale};
    FFmpegFunctions functions;
    for (int i = 0; i < kLibraryCount; ++i) {
        m_Handles[i] = OpenDynamicLibrary(kLibraryFiles[i], m_Error);
        if (m_Handles[i] == nullptr)
            return;
        // The handle is already stored in m_Handles, so the destructor still closes it after a
        // failure here.
        if (!resolvers[i](m_Handles[i], functions)) {
            m_Error = MissingFunctionError(kLibraryFiles[i]);
            return;
        }
    }
    // The only write to the inherited pointers. An early return above leaves them all null, even
    // when some lookups succeeded.
    static_cast<FFmpegFunctions&>(*this) = functions;
    m_Loaded = true;
}

FFmpegLibrary::~FFmpegLibrary()
{
    // Backwards, so that a library is closed before the ones it depends on.
    for (int i = kLibraryCount - 1; i >= 0; --i)
        CloseDynamicLibrary(m_Handles[i]);
}

std::string FFmpegLibrary::ErrorText(int code) const
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // strerror is the inherited pointer here, not the C library's function. It is null when
    // loading failed and returns a negative value for a code it has no text for; then code -5
    // reads "FFmpeg error -5".
    if (strerror == nullptr || strerror(code, text, sizeof(text)) < 0)
        return "FFmpeg error " + std::to_string(code);
    return text;
}

const FFmpegLibrary& FFmpegLibrary::Shared()
{
    // Never destroyed: decoders may still be closed by static destructors at
    // the process's end.
    static const FFmpegLibrary* const library = [] {
        // The static's initializer runs once even when several threads arrive together; the others
        // wait for it. A failed load is kept too and not tried again.
        auto* opened = new FFmpegLibrary();
        if (opened->IsLoaded())
            opened->logSetLevel(AV_LOG_QUIET);
        else
            ErrorString(opened->GetError().c_str());
        return opened;
    }();
    return *library;
}
