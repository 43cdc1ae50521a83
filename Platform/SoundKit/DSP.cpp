/*
 * Puts locked accessors and one block-processing entry in front of an effect unit, which is either
 * a built-in processor or a user's read callback. The switches, parameters and user data are
 * changed under the core's lock, the same one Process takes, so a change falls between two blocks.
 * That lock is recursive, so a read callback can call these methods from inside Process. Graph
 * changes are handed to the core, which knows the groups and channels.
 */
#include "Platform/SoundKit/DSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/SoundKit/DSPProcessor.h"
#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

DSP::DSP(MixerCore* core, int32_t type, const DSPDescription& description)
    : m_Core(core), m_Type(type), m_Description(description), m_UserData(description.userData) {}

// Defined here, where DSPProcessor is a complete type; the unique_ptr to it could not be destroyed
// from the header's forward declaration.
DSP::~DSP() = default;

int32_t DSP::Release() { return m_Core->ReleaseDSP(this); }

int32_t DSP::Remove() {
    Guard guard(m_Core->Lock());
    m_Core->DetachUnit(*this);
    return kOk;
}

int32_t DSP::SetBypass(bool bypass) {
    Guard guard(m_Core->Lock());
    m_Bypass = bypass;
    return kOk;
}

int32_t DSP::GetBypass(bool* bypass) const {
    if (bypass == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *bypass = m_Bypass;
    return kOk;
}

int32_t DSP::SetActive(bool active) {
    Guard guard(m_Core->Lock());
    m_Active = active;
    return kOk;
}

int32_t DSP::GetActive(bool* active) const {
    if (active == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *active = m_Active;
    return kOk;
}

// Takes no lock: the type is set in the constructor and stays as it is.
int32_t DSP::GetType(int32_t* type) const {
    if (type == nullptr)
        return kErrInvalidParam;
    *type = m_Type;
    return kOk;
}

// A custom unit has no processor and answers 0, so SetParameter and GetParameter refuse its
// indexes.
int32_t DSP::GetNumParameters(int* count) const {
    if (count == nullptr)
        return kErrInvalidParam;
    *count = m_Processor != nullptr ? m_Processor->ParameterCount() : 0;
    return kOk;
}

int32_t DSP::SetParameter(int index, float value) {
    if (m_Processor == nullptr || index < 0 || index >= m_Processor->ParameterCount() || !std::isfinite(value))
        return kErrInvalidParam;
    // The processor stores what it is given, so the clamp has to happen here: a low-pass cutoff of
    // 30000 is kept as 22000.
    const DSPParameterRange range = m_Processor->Range(index);
    Guard guard(m_Core->Lock());
    m_Processor->SetParameter(index, std::clamp(value, range.minimum, range.maximum));
    return kOk;
}

int32_t DSP::GetParameter(int index, float* value) const {
    if (value == nullptr || m_Processor == nullptr || index < 0 || index >= m_Processor->ParameterCount())
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *value = m_Processor->Parameter(index);
    return kOk;
}

int32_t DSP::SetUserData(void* userData) {
    Guard guard(m_Core->Lock());
    m_UserData = userData;
    return kOk;
}

int32_t DSP::GetUserData(void** userData) const {
    if (userData == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *userData = m_UserData;
    return kOk;
}

int32_t DSP::GetSystemObject(System** system) const {
    if (system == nullptr)
        return kErrInvalidParam;
    *system = m_Core->Owner();
    return kOk;
}

int32_t DSP::Process(const float* in, float* out, uint32_t length, int channels) {
    if (in == nullptr || out == nullptr || channels < 1 || channels > DSPProcessor::kMaxChannels)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    const size_t floats = size_t{length} * static_cast<size_t>(channels);
    // An inactive or bypassed unit still fills the output with its input, so a caller can use the
    // output either way.
    const bool runs = m_Active && !m_Bypass;
    if (runs && m_Processor != nullptr) {
        m_Processor->Process(in, out, length, channels);
        return kOk;
    }
    // Passed through, and the output a read callback starts from.
    if (in != out)
        std::memmove(out, in, floats * sizeof(float));
    if (!runs || m_Description.read == nullptr)
        return kOk;
    // The callback gets an input of its own even when processing in place.
    const float* input = in;
    if (in == out) {
        // The copy is needed because the callback writes to the output while it reads the input;
        // in place, it would read samples it had already replaced. The vector is a member, so its
        // memory is used again for later blocks.
        m_InPlaceInput.assign(in, in + floats);
        input = m_InPlaceInput.data();
    }
    m_Description.read(this, const_cast<float*>(input), out, length, channels, channels);
    return kOk;
}

}  // namespace SoundKit
