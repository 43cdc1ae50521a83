/*
 * Turns an asset's URL into a file path, reads that file through VideoFileDecoder and keeps what
 * it learned: tracks, duration and whether the video can be decoded. LoadNow does the reading, and
 * LoadValuesAsynchronously only defers it to a later turn of the application's queue. One status
 * stands for all keys, and once it is loaded or failed the file is not read again.
 */
#include "Platform/Video/MediaAsset.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Platform/UIKit/Application.h"
#include "Platform/Video/FFmpegLibrary.h"
#include "Platform/Video/VideoFileDecoder.h"

namespace media {

namespace {

constexpr const char kFileScheme[] = "file://";

// The scheme of a URL ("file", "http"), empty for a plain path.
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    // Any other character before the colon makes it a plain path: "clips/a:b.mp4" has a slash
    // there and so no scheme.
    const bool schemeCharacters = std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    return schemeCharacters ? url.substr(0, colon) : std::string();
}

std::string PercentDecoded(const std::string& text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the percent sign; "%20" becomes a space, while "%2"
        // at the end and "%zz" stay as written.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::shared_ptr<Asset> Asset::CreateWithURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    return std::make_shared<Asset>(url);
}

Asset::Asset(std::string url) : m_URL(std::move(url)) {}

bool Asset::IsFileURL() const { return SchemeOf(m_URL) == "file"; }

std::string Asset::FilePath() const
{
    // A plain path is returned undecoded, so a percent sign in a file name survives.
    const std::string scheme = SchemeOf(m_URL);
    if (scheme.empty())
        return m_URL;
    // The - 1 leaves out the terminating zero. "file:/a" has the right scheme but lacks the two
    // slashes, so it yields an empty path.
    if (scheme != "file" || m_URL.compare(0, sizeof(kFileScheme) - 1, kFileScheme) != 0)
        return {};
    std::string rest = m_URL.substr(sizeof(kFileScheme) - 1);
    // "file://localhost/path" and "file:///path" both name /path.
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return {};
    return PercentDecoded(rest.substr(slash));
}

void Asset::LoadValuesAsynchronously(Application& application, const std::vector<std::string>& /*keys*/,
                                     std::function<void()> completion)
{
    // A finished status is kept, so a later call still dispatches and runs its completion, but
    // LoadNow returns at once.
    if (m_Status == KeyStatus::kUnknown)
        m_Status = KeyStatus::kLoading;
    // Keeps the asset alive until the dispatched closure has run, even if the caller drops it.
    std::shared_ptr<Asset> self = shared_from_this();
    application.DispatchAsync([self, completion = std::move(completion)] {
        self->LoadNow();
        if (completion)
            completion();
    });
}

bool Asset::LoadNow()
{
    // kLoading falls through: it only means a load was asked for, so a direct call reads the file
    // now and the pending closure finds it done.
    if (m_Status == KeyStatus::kLoaded || m_Status == KeyStatus::kFailed)
        return m_Status == KeyStatus::kLoaded;
    const std::string path = FilePath();
    if (path.empty()) {
        m_Error = {FFmpegLibrary::Shared().ErrorText(AVERROR_PROTOCOL_NOT_FOUND),
                   "The URL \"" + m_URL + "\" names no file that can be read here."};
        m_Status = KeyStatus::kFailed;
        return false;
    }
    VideoFileDecoder file;
    if (!file.Open(path, m_Error)) {
        m_Status = KeyStatus::kFailed;
        return false;
    }
    // IDs follow the streams present: video 1 and sound 2, or sound 1 when there is no video.
    int nextID = 1;
    if (file.HasVideoStream())
        m_Tracks.push_back({nextID++, TrackKind::kVideo, static_cast<double>(file.Width()),
                            static_cast<double>(file.Height()), file.Duration()});
    if (file.HasAudioStream())
        m_Tracks.push_back({nextID++, TrackKind::kAudio, 0, 0, file.Duration()});
    m_Duration = file.Duration();
    // Separate from the status: a file with sound alone can load and still not be playable.
    m_Playable = file.CanDecodeVideo();
    m_Status = KeyStatus::kLoaded;
    return true;
}

KeyStatus Asset::StatusOfValue(const std::string& /*key*/, MediaError* error) const
{
    if (m_Status == KeyStatus::kFailed && error != nullptr)
        *error = m_Error;
    return m_Status;
}

const AssetTrack* Asset::FirstTrack(TrackKind kind) const
{
    // The pointer refers into m_Tracks, so it must not outlive the asset.
    for (const AssetTrack& track : m_Tracks) {
        if (track.kind == kind)
            return &track;
    }
    return nullptr;
}

}  // namespace media
