#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/TextureID.h"

namespace Tintscript {

class PropertySheet;
class TextureEnvironment;

// Where a looked-up value came from.
enum PropertyValueSource : int32_t {
    kValueFromSheet = 0,
    kValueFromGlobals = 1,
    kValueFromBuiltins = 2,
    kValueFromNoProperty = 3,  // the id was -1
    kValueFromDefault = 4,
};

// The most matrices a matrix-array lookup reports.
constexpr int kMaxLookupMatrices = 16;

// Resolve a property id to the value a draw uses: the caller's sheet (may be
// null), the global sheet, the current device's built-in tables, a default
// (0, a zero vector, identity matrices, buffer 0). The pointers stay valid
// until the sheet or the device changes. Main thread.

// A built-in id reads the first component of the device's vector.
const float* LookupShaderFloat(const PropertySheet* sheet, int32_t id, PropertyValueSource* source);
const Vector4f* LookupShaderVector(const PropertySheet* sheet, int32_t id, PropertyValueSource* source);
// Matrices of 16 floats, column-major, one after another. A stored array
// answers when it holds at least wantedCount matrices, or wantedCount is
// above 16 (then at most its own count); countOut is how many to read.
const float* LookupShaderMatrixArray(const PropertySheet* sheet, int32_t id, int wantedCount, int* countOut,
                                     PropertyValueSource* source);
// A stored handle of 0 does not count.
const ComputeBufferID* LookupShaderBuffer(const PropertySheet* sheet, int32_t id, PropertyValueSource* source);
// The environment with an assigned texture of the wanted dimension (5: any):
// the device's built-in one, the sheet's (or the one its default-texture
// property names), the global sheet's, else the default environment of the
// wanted dimension. Never null.
TextureEnvironment* LookupShaderTexture(const PropertySheet* sheet, int32_t id, int32_t wantedDimension,
                                        PropertyValueSource* source);
// Dimension and coordinate generation of the environment the id names (the
// device's for built-ins, else the sheet's, else the global sheet's); -1 and
// -1 when there is none.
void LookupShaderTextureDimension(const PropertySheet* sheet, int32_t id, int32_t* dimensionOut,
                                  int32_t* texGenModeOut);

// The process-wide environment without a texture for a dimension code
// (0..5; others read as 5).
TextureEnvironment& DefaultTextureEnvironment(int32_t dimension);
// Creates the six default environments (done by InitShaderGlobals).
void CreateDefaultTextureEnvironments();
// Destroys them; each leaves any texture it was shown with.
void DestroyDefaultTextureEnvironments();

}  // namespace Tintscript
