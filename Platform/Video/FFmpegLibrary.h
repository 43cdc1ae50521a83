#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <string>

// The FFmpeg functions video files are read with, as typed pointers. The
// headers give the types and constants; nothing links against the libraries.
struct FFmpegFunctions {
    // libavutil
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_strerror) strerror = nullptr;
    decltype(&av_log_set_level) logSetLevel = nullptr;
    // libavcodec
    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&avcodec_parameters_to_context) parametersToContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;
    // libavformat
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&av_find_best_stream) findBestStream = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_read_frame) readFrame = nullptr;
    // libswscale
    decltype(&sws_getCachedContext) getCachedContext = nullptr;
    decltype(&sws_scale) scale = nullptr;
    decltype(&sws_freeContext) freeScaleContext = nullptr;
};

// FFmpeg opened at run time, so that a program pays for loading it (and the
// many codec libraries it pulls in) only once it reads a video file.
//
// Either every function is there or none is: when a file or one of the
// functions is missing, IsLoaded is false, every pointer is null and GetError
// says why ("Could not load <file>: <what the loader said>").
class FFmpegLibrary : public FFmpegFunctions {
public:
    FFmpegLibrary();
    ~FFmpegLibrary();
    FFmpegLibrary(const FFmpegLibrary&) = delete;
    FFmpegLibrary& operator=(const FFmpegLibrary&) = delete;

    bool IsLoaded() const { return m_Loaded; }
    // Empty when loaded.
    const std::string& GetError() const { return m_Error; }

    // FFmpeg's text for one of its error codes.
    std::string ErrorText(int code) const;

    // The process's FFmpeg, opened by the first call, from whichever thread,
    // with FFmpeg's own log turned off (its errors reach the caller as codes
    // and are reported there, once); a failure is logged once, then. It
    // stays open for the process.
    static const FFmpegLibrary& Shared();

private:
    enum { kUtil, kCodec, kFormat, kScale, kLibraryCount };
    void* m_Handles[kLibraryCount] = {};
    bool m_Loaded = false;
    std::string m_Error;
};
