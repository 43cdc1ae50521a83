#include "Runtime/sound/AudioType.h"

#include <algorithm>

namespace {

struct ExtensionType {
    const char* extension;
    int32_t type;
};

constexpr ExtensionType kExtensionTypes[] = {
    {"it", kAudioTypeIT},   {"mod", kAudioTypeMOD}, {"mp2", kAudioTypeMPEG}, {"mp3", kAudioTypeMPEG},
    {"ogg", kAudioTypeOGGVORBIS}, {"s3m", kAudioTypeS3M}, {"wav", kAudioTypeWAV}, {"xm", kAudioTypeXM},
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int32_t AudioTypeFromExtension(const std::string& extension)
{
    std::string lowered = extension;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    for (const ExtensionType& entry : kExtensionTypes) {
        if (lowered == entry.extension)
            return entry.type;
    }
    return kAudioTypeUnknown;
}

bool IsAudioFormatSupported(const std::string& extension)
{
    const int32_t type = AudioTypeFromExtension(extension);
    return type != kAudioTypeUnknown && type != kAudioTypeOGGVORBIS;
}

std::string AudioExtensionOfPath(const std::string& path)
{
    const size_t componentStart = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (componentStart != std::string::npos && dot < componentStart))
        return std::string();
    return path.substr(dot + 1);
}

bool IsTrackerAudioType(int32_t type)
{
    return type == kAudioTypeIT || type == kAudioTypeMOD || type == kAudioTypeS3M || type == kAudioTypeXM;
}

bool IsAccurateTimeAudioType(int32_t type)
{
    return IsTrackerAudioType(type) || type == kAudioTypeMPEG;
}

bool IsCompressedInMemoryAudioType(int32_t type)
{
    switch (type) {
    case 2:
    case kAudioTypeIT:
    case kAudioTypeMOD:
    case kAudioTypeMPEG:
    case kAudioTypeS3M:
    case kAudioTypeWAV:
    case kAudioTypeXM:
    case 22:
        return true;
    default:
        return false;
    }
}
