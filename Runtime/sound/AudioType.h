#pragma once

#include <cstdint>
#include <string>

// The sound-format codes clips and the script API carry (the sound kit's
// sound-type numbering). 0 lets the kit find the format from the data.
enum AudioType : int32_t {
    kAudioTypeUnknown = 0,
    kAudioTypeIT = 10,
    kAudioTypeMOD = 12,
    kAudioTypeMPEG = 13,
    kAudioTypeOGGVORBIS = 14,
    kAudioTypeRAW = 16,
    kAudioTypeS3M = 17,
    kAudioTypeWAV = 20,
    kAudioTypeXM = 21,
    // The platform's hardware decoder, used in place of MPEG for streams.
    kAudioTypeAudioQueue = 24,
};

// The code of a file-name extension, compared with ASCII letters lowered:
// "it" 10, "mod" 12, "mp2" and "mp3" 13, "ogg" 14, "s3m" 17, "wav" 20,
// "xm" 21; anything else (empty included) 0.
int32_t AudioTypeFromExtension(const std::string& extension);
// True when the extension maps to a code that is neither 0 nor Ogg Vorbis.
bool IsAudioFormatSupported(const std::string& extension);
// The text after the last "." of the last path component of a path or URL
// ("/" separates components); empty when that component has no dot.
std::string AudioExtensionOfPath(const std::string& path);

// Tracker modules: IT, MOD, S3M, XM.
bool IsTrackerAudioType(int32_t type);
// Types the kit opens with accurate timing: the trackers and MPEG.
bool IsAccurateTimeAudioType(int32_t type);
// Types kept compressed in memory when a clip does not decompress on load
// (2 and 22 are kit codes no file name maps to).
bool IsCompressedInMemoryAudioType(int32_t type);
