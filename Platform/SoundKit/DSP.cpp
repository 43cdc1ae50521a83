#include "Platform/SoundKit/DSP.h"

#include "Platform/SoundKit/DSPProcessor.h"
#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

DSP::DSP(MixerCore* core, int32_t type, const DSPDescription& description)
    : m_Core(core), m_Type(type), m_Description(description), m_UserData(description.userData) {}

DSP::~DSP() = default;

int32_t DSP::Release() { return kErrUnsupported; }
int32_t DSP::Remove() { return kErrUnsupported; }
int32_t DSP::SetBypass(bool) { return kErrUnsupported; }
int32_t DSP::GetBypass(bool*) const { return kErrUnsupported; }
int32_t DSP::SetActive(bool) { return kErrUnsupported; }
int32_t DSP::GetActive(bool*) const { return kErrUnsupported; }
int32_t DSP::GetType(int32_t*) const { return kErrUnsupported; }
int32_t DSP::GetNumParameters(int*) const { return kErrUnsupported; }
int32_t DSP::SetParameter(int, float) { return kErrUnsupported; }
int32_t DSP::GetParameter(int, float*) const { return kErrUnsupported; }
int32_t DSP::SetUserData(void*) { return kErrUnsupported; }
int32_t DSP::GetUserData(void**) const { return kErrUnsupported; }
int32_t DSP::GetSystemObject(System**) const { return kErrUnsupported; }
int32_t DSP::Process(const float*, float*, uint32_t, int) { return kErrUnsupported; }

}  // namespace SoundKit
