#include "Platform/Video/FFmpegLibrary.h"

#include <dlfcn.h>

#include "Runtime/core/logging/LogAssert.h"

namespace {

// Debian 12's FFmpeg 5.1, in the order each needs the ones before.
constexpr const char* kLibraryFiles[] = {"libavutil.so.57", "libavcodec.so.59", "libavformat.so.59",
                                         "libswscale.so.6"};

std::string LoaderError(const char* fallback)
{
    const char* text = dlerror();
    return text != nullptr ? text : fallback;
}

template <typename Function>
bool Resolve(void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    return slot != nullptr;
}

bool ResolveUtil(void* handle, FFmpegFunctions& f)
{
    return Resolve(handle, "av_frame_alloc", f.frameAlloc) && Resolve(handle, "av_frame_free", f.frameFree) &&
           Resolve(handle, "av_strerror", f.strerror) && Resolve(handle, "av_log_set_level", f.logSetLevel);
}

bool ResolveCodec(void* handle, FFmpegFunctions& f)
{
    return Resolve(handle, "avcodec_find_decoder", f.findDecoder) &&
           Resolve(handle, "avcodec_alloc_context3", f.allocContext) &&
           Resolve(handle, "avcodec_free_context", f.freeContext) &&
           Resolve(handle, "avcodec_parameters_to_context", f.parametersToContext) &&
           Resolve(handle, "avcodec_open2", f.open) && Resolve(handle, "avcodec_send_packet", f.sendPacket) &&
           Resolve(handle, "avcodec_receive_frame", f.receiveFrame) &&
           Resolve(handle, "av_packet_alloc", f.packetAlloc) && Resolve(handle, "av_packet_free", f.packetFree) &&
           Resolve(handle, "av_packet_unref", f.packetUnref);
}

bool ResolveFormat(void* handle, FFmpegFunctions& f)
{
    return Resolve(handle, "avformat_open_input", f.openInput) &&
           Resolve(handle, "avformat_find_stream_info", f.findStreamInfo) &&
           Resolve(handle, "av_find_best_stream", f.findBestStream) &&
           Resolve(handle, "avformat_close_input", f.closeInput) && Resolve(handle, "av_read_frame", f.readFrame);
}

bool ResolveScale(void* handle, FFmpegFunctions& f)
{
    return Resolve(handle, "sws_getCachedContext", f.getCachedContext) && Resolve(handle, "sws_scale", f.scale) &&
           Resolve(handle, "sws_freeContext", f.freeScaleContext);
}

}  // namespace

FFmpegLibrary::FFmpegLibrary()
{
    using Resolver = bool (*)(void*, FFmpegFunctions&);
    constexpr Resolver resolvers[] = {ResolveUtil, ResolveCodec, ResolveFormat, ResolveScale};
    FFmpegFunctions functions;
    for (int i = 0; i < kLibraryCount; ++i) {
        const std::string prefix = std::string("Could not load ") + kLibraryFiles[i] + ": ";
        m_Handles[i] = dlopen(kLibraryFiles[i], RTLD_NOW | RTLD_LOCAL);
        if (m_Handles[i] == nullptr) {
            m_Error = prefix + LoaderError("not found");
            return;
        }
        dlerror();
        if (!resolvers[i](m_Handles[i], functions)) {
            m_Error = prefix + LoaderError("a function is missing");
            return;
        }
    }
    static_cast<FFmpegFunctions&>(*this) = functions;
    m_Loaded = true;
}

FFmpegLibrary::~FFmpegLibrary()
{
    for (int i = kLibraryCount - 1; i >= 0; --i) {
        if (m_Handles[i] != nullptr)
            dlclose(m_Handles[i]);
    }
}

std::string FFmpegLibrary::ErrorText(int code) const
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (strerror == nullptr || strerror(code, text, sizeof(text)) < 0)
        return "FFmpeg error " + std::to_string(code);
    return text;
}

const FFmpegLibrary& FFmpegLibrary::Shared()
{
    // Never destroyed: decoders may still be closed by static destructors at
    // the process's end.
    static const FFmpegLibrary* const library = [] {
        auto* opened = new FFmpegLibrary();
        if (opened->IsLoaded())
            opened->logSetLevel(AV_LOG_QUIET);
        else
            ErrorString(opened->GetError().c_str());
        return opened;
    }();
    return *library;
}
