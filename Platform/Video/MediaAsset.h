#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Video/MediaError.h"
#include "Platform/Video/MediaTime.h"

class Application;

namespace media {

// How far loading one of an asset's keys ("tracks", "playable", "duration") got.
enum class KeyStatus { kUnknown = 0, kLoading = 1, kLoaded = 2, kFailed = 3, kCancelled = 4 };

enum class TrackKind { kVideo, kAudio };

// One stream of an asset. Sound tracks are listed, never played.
struct AssetTrack {
    int trackID = 0;
    TrackKind kind = TrackKind::kVideo;
    double naturalWidth = 0;
    double naturalHeight = 0;
    Time duration = Time::Invalid();
};

// A movie named by a URL: "file://" URLs (percent escapes decoded) and URLs
// without a scheme (a path) name files, which FFmpeg reads; any other scheme
// fails to load (nothing here reads from the network). Its keys load on a
// later turn of the main run loop.
class Asset : public std::enable_shared_from_this<Asset> {
public:
    // Null for an empty URL.
    static std::shared_ptr<Asset> CreateWithURL(const std::string& url);
    explicit Asset(std::string url);

    const std::string& URL() const { return m_URL; }
    // The URL has the "file" scheme.
    bool IsFileURL() const;
    // The file FFmpeg reads; empty when the URL names none.
    std::string FilePath() const;

    // On a later turn of the application's main queue: reads the file (once;
    // every key loads or fails with it) and then calls `completion` there.
    void LoadValuesAsynchronously(Application& application, const std::vector<std::string>& keys,
                                  std::function<void()> completion);
    // The key's status; a failed key's error goes to *error when given.
    KeyStatus StatusOfValue(const std::string& key, MediaError* error) const;

    // Filled once loaded.
    const std::vector<AssetTrack>& Tracks() const { return m_Tracks; }
    const AssetTrack* FirstTrack(TrackKind kind) const;
    // Loaded with a video track FFmpeg can decode.
    bool IsPlayable() const { return m_Playable; }
    Time Duration() const { return m_Duration; }
    // Reads the file now when it has not been read yet: true when it loaded.
    bool LoadNow();
    const MediaError& LoadError() const { return m_Error; }

private:
    std::string m_URL;
    KeyStatus m_Status = KeyStatus::kUnknown;
    MediaError m_Error;
    std::vector<AssetTrack> m_Tracks;
    Time m_Duration = Time::Invalid();
    bool m_Playable = false;
};

using AssetRef = std::shared_ptr<Asset>;

}  // namespace media
