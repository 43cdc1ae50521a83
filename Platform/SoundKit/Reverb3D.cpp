#include "Platform/SoundKit/Reverb3D.h"

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

int32_t Reverb3D::Release() { return kErrUnsupported; }
int32_t Reverb3D::Set3DAttributes(const Vector*, float, float) { return kErrUnsupported; }
int32_t Reverb3D::Get3DAttributes(Vector*, float*, float*) const { return kErrUnsupported; }
int32_t Reverb3D::SetProperties(const ReverbProperties*) { return kErrUnsupported; }
int32_t Reverb3D::GetProperties(ReverbProperties*) const { return kErrUnsupported; }
int32_t Reverb3D::SetActive(bool) { return kErrUnsupported; }
int32_t Reverb3D::GetActive(bool*) const { return kErrUnsupported; }
int32_t Reverb3D::SetUserData(void*) { return kErrUnsupported; }
int32_t Reverb3D::GetUserData(void**) const { return kErrUnsupported; }

float ReverbZoneWeight(float, float, float) { return 0.0f; }

}  // namespace SoundKit
