/*
 * Takes an item from unknown to ready or failed by loading its asset, and tells the observers. The
 * error or the duration is stored before SetStatus runs, so an observer can read it during its
 * call.
 */
#include "Platform/Video/PlayerItem.h"

#include <algorithm>

#include "Platform/Video/FFmpegLibrary.h"

namespace media {

PlayerItem::Token PlayerItem::AddStatusObserver(StatusObserver observer, bool initial)
{
    const Token token = m_NextToken++;
    m_Observers.emplace_back(token, observer);
    if (initial)
        observer(m_Status);
    return token;
}

void PlayerItem::RemoveStatusObserver(Token token)
{
    std::erase_if(m_Observers, [token](const auto& entry) { return entry.first == token; });
}

void PlayerItem::ResolveStatus()
{
    // The status is settled once: a later call neither loads again nor notifies again.
    if (m_Status != ItemStatus::kUnknown)
        return;
    if (!m_Asset->LoadNow()) {
        m_Error = m_Asset->LoadError();
        SetStatus(ItemStatus::kFailed);
        return;
    }
    if (!m_Asset->IsPlayable()) {
        m_Error = {FFmpegLibrary::Shared().ErrorText(AVERROR_DECODER_NOT_FOUND),
                   "The asset \"" + m_Asset->URL() + "\" holds no video that can be decoded."};
        SetStatus(ItemStatus::kFailed);
        return;
    }
    m_Duration = m_Asset->Duration();
    SetStatus(ItemStatus::kReadyToPlay);
}

void PlayerItem::SetStatus(ItemStatus status)
{
    m_Status = status;
    // Observers may remove themselves (or others) while they hear it.
    const auto observers = m_Observers;
    // The copy keeps the loop valid, and the lookup in the live list skips an observer that an
    // earlier one has just removed. One added meanwhile is not in the copy and waits for the next
    // change.
    for (const auto& heard : observers) {
        const Token token = heard.first;
        const bool stillObserving = std::any_of(m_Observers.begin(), m_Observers.end(),
                                                [token](const auto& entry) { return entry.first == token; });
        if (stillObserving)
            heard.second(status);
    }
}

}  // namespace media
