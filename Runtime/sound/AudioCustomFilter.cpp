/*
 * Runs a script's audio callback as a unit in the sound kit's mixer. SyncOwnerState copies the
 * owner's enabled flag, script object and method into atomics, and the read callback works from
 * those copies instead of asking the owner. Each block passes from ReadCallback through Process,
 * which attaches the thread to the scripting runtime if needed, to CallScript, which copies the
 * samples into a script array and the result back out. The owner's state must be synced again
 * whenever it changes.
 */
#include "Runtime/sound/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptThreadAttachment.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/sound/AudioManager.h"

namespace {

const char* const kCreateScriptUnitPrefix = "Failed to create the script filter's unit: ";
const char* const kReleaseScriptUnitPrefix = "Failed to release the script filter's unit: ";

// The script filter units' name; their user data is the filter.
constexpr char kScriptUnitName[] = "script filter";

}  // namespace

AudioCustomFilter::AudioCustomFilter(ScriptBehaviour& owner) : m_Owner(owner), m_OwnerID(owner.GetInstanceID())
{
    // The domain is remembered here because Process needs it to attach a mixer thread. The owner's
    // state is published before the unit exists, so a first callback finds it filled in.
    m_Domain = ScriptApi::CurrentDomain();
    SyncOwnerState();
    GetOrCreateUnit();
}

AudioCustomFilter::~AudioCustomFilter() { ReleaseUnit(); }

// Repeated calls give the same unit. Without an audio manager or kit system the answer is null and
// nothing is stored, so a later call can still succeed.
SoundKit::DSP* AudioCustomFilter::GetOrCreateUnit()
{
    if (m_Unit != nullptr)
        return m_Unit;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    // The shared block array exists before the mixer can first call the unit.
    m_SharedBuffer.store(manager->GetFilterBuffers());
    // Needed only when a block does not fit the shared array; while it is null, CallScript skips
    // such blocks.
    if (ScriptingManager* scripting = FindScriptingManager())
        m_FloatClass.store(scripting->GetCommonClasses().floatSingle);
    SoundKit::DSPDescription description;
    std::memcpy(description.name, kScriptUnitName, sizeof(kScriptUnitName));
    description.read = &AudioCustomFilter::ReadCallback;
    description.userData = this;
    SoundKit::DSP* unit = nullptr;
    if (!manager->CheckKitResult(manager->GetSystem()->CreateDSP(&description, &unit), kCreateScriptUnitPrefix))
        return nullptr;
    // A new unit starts bypassed, so the script is not heard until SetUnitBypass lifts it.
    unit->SetBypass(true);
    m_Unit = unit;
    return m_Unit;
}

void AudioCustomFilter::ReleaseUnit()
{
    if (m_Unit == nullptr)
        return;
    const int32_t result = m_Unit->Release();
    // Cleared whatever the release returned, so the unit is never released twice. A failure is
    // reported only while the audio manager exists.
    m_Unit = nullptr;
    if (AudioManager* manager = GetAudioManager())
        manager->CheckKitResult(result, kReleaseScriptUnitPrefix);
}

AudioCustomFilter* AudioCustomFilter::FromUnit(SoundKit::DSP* unit)
{
    if (unit == nullptr)
        return nullptr;
    int32_t type = -1;
    void* userData = nullptr;
    // The type is checked before the user data is read, so built-in units are turned away first.
    if (unit->GetType(&type) != SoundKit::kOk || type != SoundKit::kDSPTypeUnknown)
        return nullptr;
    unit->GetUserData(&userData);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    return filter != nullptr && filter->m_Unit == unit ? filter : nullptr;
}

void AudioCustomFilter::SetUnitBypass(SoundKit::DSP* unit, bool bypass)
{
    if (unit == nullptr)
        return;
    // The owner's state is refreshed before the bypass changes, so a unit that is switched on
    // starts with current values. Units that belong to no script filter just get the bypass.
    if (AudioCustomFilter* filter = FromUnit(unit))
        filter->SyncOwnerState();
    unit->SetBypass(bypass);
}

void AudioCustomFilter::SyncOwnerState()
{
    m_OwnerEnabled.store(m_Owner.GetEnabled());
    m_ScriptObject.store(m_Owner.GetScriptObject());
    m_Method.store(m_Owner.MethodAt(ScriptAssetCache::kOnAudioFilterRead));
}

int32_t AudioCustomFilter::ReadCallback(SoundKit::DSP* unit, float* inBuffer, float* outBuffer, uint32_t length,
                                        int inChannels, int outChannels)
{
    void* userData = nullptr;
    unit->GetUserData(&userData);
    if (auto* filter = static_cast<AudioCustomFilter*>(userData))
        filter->Process(inBuffer, outBuffer, length, inChannels, outChannels);
    return SoundKit::kOk;
}

void AudioCustomFilter::Process(const float* in, float* out, uint32_t length, int inChannels, int outChannels)
{
    if (!m_OwnerEnabled.load())
        return;
    // True only when this call attached the thread, so the detach below never undoes an attachment
    // made elsewhere. The main thread needs none.
    const bool attached = !CurrentThreadIsMainThread() && AttachThreadToScripting(m_Domain).has_value();
    // Counts are samples, not frames: 1024 frames with 2 channels give 2048. Negative channel
    // counts become 0 before the unsigned conversion.
    const uint32_t count = length * static_cast<uint32_t>(std::max(inChannels, 0));
    const uint32_t outCount = length * static_cast<uint32_t>(std::max(outChannels, 0));
    // The smaller count bounds the copy back: with 2 channels in and 6 out, min(2048, 6144) = 2048
    // samples stay inside both the script array and the output.
    CallScript(in, out, count, inChannels, std::min(count, outCount));
    if (attached)
        DetachThreadFromScripting();
}

void AudioCustomFilter::CallScript(const float* in, float* out, uint32_t count, int inChannels, uint32_t outCount)
{
    ScriptObject* target = m_ScriptObject.load();
    ScriptMethod* method = m_Method.load();
    if (target == nullptr || method == nullptr || count == 0)
        return;
    ScriptArray* array = m_SharedBuffer.load();
    // The shared array serves only blocks of exactly its length, since the script sees the array's
    // length as the block size. Other blocks get a new array each time, and the shared one stays
    // in place.
    if (array == nullptr || ScriptApi::ArrayLength(array) != static_cast<int>(count)) {
        ScriptClass* floatClass = m_FloatClass.load();
        if (floatClass == nullptr)
            return;
        array = ScriptApi::NewArray(floatClass, sizeof(float), count);
    }
    auto* data = static_cast<float*>(ScriptApi::ArrayElementAddress(array, 0, sizeof(float)));
    std::memcpy(data, in, count * sizeof(float));
    int channels = inChannels;
    // The array is passed as the reference itself, the channel count by address.
    void* arguments[] = {array, &channels};
    ScriptObject* exception = nullptr;
    ScriptApi::RuntimeInvoke(method, target, arguments, &exception);
    if (exception != nullptr) {
        // The stored ID names the owner in the log without touching the owner object from the
        // mixer's thread.
        LogScriptException(exception, m_OwnerID);
        return;
    }
    // The script changes the array in place, so its result is read from the same address the input
    // was copied to.
    std::memcpy(out, data, outCount * sizeof(float));
}
