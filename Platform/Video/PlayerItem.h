#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Video/MediaAsset.h"

namespace media {

enum class ItemStatus { kUnknown = 0, kReadyToPlay = 1, kFailed = 2 };

// Posted through the player's notification centre, with the item as the
// object, when its playback reaches its end.
constexpr const char kPlayerItemDidPlayToEndTimeNotification[] = "AVPlayerItemDidPlayToEndTimeNotification";

// The volume one audio track is mixed at from a time on.
struct AudioMixInputParameters {
    int trackID = 0;
    float volume = 1.0f;
    Time time = Time::Zero();
};

// One asset as a player plays it. Its status is unknown until a player takes
// it, then ready (the asset loaded and is playable: duration known) or failed
// (with the asset's error). Status observers hear every change; one added
// with `initial` hears the current status at once too. Main thread.
class PlayerItem {
public:
    using StatusObserver = std::function<void(ItemStatus)>;
    using Token = uint64_t;

    explicit PlayerItem(AssetRef asset) : m_Asset(std::move(asset)) {}

    const AssetRef& GetAsset() const { return m_Asset; }
    ItemStatus Status() const { return m_Status; }
    const MediaError& Error() const { return m_Error; }
    // Invalid until ready.
    Time Duration() const { return m_Duration; }

    Token AddStatusObserver(StatusObserver observer, bool initial);
    void RemoveStatusObserver(Token token);

    // Kept for the item's sound, which is not played.
    void SetAudioMix(std::vector<AudioMixInputParameters> mix) { m_AudioMix = std::move(mix); }
    const std::vector<AudioMixInputParameters>& AudioMix() const { return m_AudioMix; }

    // The player's step once it has taken the item: reads the asset (when not
    // read yet) and becomes ready or failed, telling the observers.
    void ResolveStatus();

private:
    void SetStatus(ItemStatus status);

    AssetRef m_Asset;
    ItemStatus m_Status = ItemStatus::kUnknown;
    MediaError m_Error;
    Time m_Duration = Time::Invalid();
    std::vector<std::pair<Token, StatusObserver>> m_Observers;
    Token m_NextToken = 1;
    std::vector<AudioMixInputParameters> m_AudioMix;
};

using PlayerItemRef = std::shared_ptr<PlayerItem>;

}  // namespace media
