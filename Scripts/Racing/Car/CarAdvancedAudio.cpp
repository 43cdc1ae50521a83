#include "Scripts/Racing/Car/CarAdvancedAudio.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

void EngineSoundSlot::ApplySlot(float) {}
void CarAdvancedAudio::Start() {}
void CarAdvancedAudio::Update() {}
void CarAdvancedAudio::UpdateSkidVolume() {}
void CarAdvancedAudio::PlayBlowOff(float) {}
void CarAdvancedAudio::PlayGearShift() {}
bool CarAdvancedAudio::PlayBackfire(bool) { return false; }
void CarAdvancedAudio::RefreshSkidSound() {}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarAdvancedAudio, OrvaneEngine::ScriptBehaviour);
