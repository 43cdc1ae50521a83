#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/math/Vector4f.h"

namespace Tintscript {

// Shader property values by property id. This holds floats and vectors only;
// the getters answer property references the way the device's
// recording-aware state calls read them.
class PropertySheet {
public:
    // Where a referenced value came from.
    enum ValueSource : int {
        kSourceSheet = 0,
        kSourceGlobalSheet = 1,
        kSourceBuiltin = 2,
        kSourceLiteral = 3,  // reference -1: the caller uses its own literal
        kSourceDefault = 4,
    };
    // References above this index the current device's built-in vectors.
    static constexpr int32_t kBuiltinReferenceBase = 0x3FFFFFFF;

    void SetFloat(int32_t id, float value);
    void SetVector(int32_t id, const Vector4f& value);

    // The value a property reference names: -1 gives null (kSourceLiteral);
    // a reference above kBuiltinReferenceBase the current device's built-in
    // vector (reference - kBuiltinReferenceBase - 1); otherwise the sheet's
    // value, else the global sheet's, else a zero vector (kSourceDefault).
    // A float is stored as (value, 0, 0, 0), so the first float serves float
    // references. The sheet may be null.
    static const Vector4f* GetVectorRef(const PropertySheet* sheet, int32_t reference, ValueSource& source);

private:
    const Vector4f* Find(int32_t id) const;

    std::map<int32_t, Vector4f> m_Values;
};

// The process-wide sheet of global shader properties.
PropertySheet& GlobalShaderPropertySheet();

}  // namespace Tintscript
