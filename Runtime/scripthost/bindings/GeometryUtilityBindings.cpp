// The script-callable function behind the script-side GeometryUtility: the
// frustum planes of a world-to-clip matrix.
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

constexpr int kFrustumPlaneCount = 6;

// Writes the six planes into elements 0 to 5; an array too short for them
// raises rather than being written past its end.
void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(ScriptArray* planes, const Matrix4x4f* matrix)
{
    if (planes == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    const int length = ScriptApi::ArrayLength(planes);
    if (length < kFrustumPlaneCount)
        ScriptApi::RaiseIndexOutOfRangeException("The plane array holds %d elements; 6 are needed", length);
    auto* first = static_cast<Plane*>(ScriptApi::ArrayElementAddress(planes, 0, sizeof(Plane)));
    ExtractFrustumPlanes(*matrix, first);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
                       &GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes);
