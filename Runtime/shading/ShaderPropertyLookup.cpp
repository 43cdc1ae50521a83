/*
 * Resolves a property id to a pointer at the value a draw reads, trying one source after another
 * until one answers. For vectors and matrices, a user id goes through the caller's sheet, the
 * global sheet and a shared constant, while a built-in id goes from the device's table straight to
 * the constant. Texture lookup also demands an assigned texture of the wanted dimension and ends
 * at an environment in s_Defaults. Value lookups report through source which step answered, and
 * their results point into storage held elsewhere, so callers do not free them.
 */
#include "Runtime/shading/ShaderPropertyLookup.h"

#include <algorithm>
#include <memory>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace Tintscript {

namespace {

// The dimension code is itself the index into s_Defaults, with kTexDimAny as the last slot.
constexpr int kDimensionCount = kTexDimAny + 1;
const Vector4f kLookupZeroVector(0.0f, 0.0f, 0.0f, 0.0f);
constexpr ComputeBufferID kLookupZeroBuffer = 0;

// Steps of 5 walk the diagonal of a 4x4 matrix: 0, 5, 10, 15 for the first, 16, 21, 26, 31 for the
// second. The table holds as many matrices as the capped count can ask for, so a fallback read
// stays inside it.
struct IdentityMatrices {
    float values[kMaxLookupMatrices * 16];
    IdentityMatrices()
    {
        std::fill(std::begin(values), std::end(values), 0.0f);
        for (int m = 0; m < kMaxLookupMatrices; ++m)
            for (int i = 0; i < 4; ++i)
                values[m * 16 + i * 5] = 1.0f;
    }
};
const IdentityMatrices kIdentities;

std::unique_ptr<TextureEnvironment> s_Defaults[kDimensionCount];

const BuiltinShaderParamValues* Builtins()
{
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// The test for -1 is needed because its top two bits are 11, the same as a built-in texture's.
bool IsBuiltin(int32_t id) { return id != -1 && !ShaderPropertyID::IsUser(id); }

// The device's built-in vector of the id's index; null without a device or
// outside the table.
const Vector4f* BuiltinVector(int32_t id)
{
    const BuiltinShaderParamValues* builtins = Builtins();
    const int index = ShaderPropertyID::BuiltinIndex(id);
    return builtins != nullptr && index < kBuiltinVectorCount ? &builtins->GetVector(index) : nullptr;
}

// BuiltinIndex masks off the top bits and so is never negative, which leaves only the upper bound
// to check.
TextureEnvironment* BuiltinEnvironment(int32_t id)
{
    GfxDevice* device = CurrentGfxDevice();
    const int index = ShaderPropertyID::BuiltinIndex(id);
    if (device == nullptr || index >= kBuiltinTextureCount)
        return nullptr;
    return &device->GetBuiltinParamValues().GetTextureEnvironment(index);
}

// An environment without an assigned texture does not match even when any dimension will do, so
// the texture lookup moves on to its next source.
bool Matches(const TextureEnvironment* env, int32_t wantedDimension)
{
    return env != nullptr && env->assignedTexture != kNoTextureID &&
           (env->dimension == wantedDimension || wantedDimension == kTexDimAny);
}

// Writes source only on a hit; after null the caller must set it.
const Vector4f* FindValueInSheets(const PropertySheet* sheet, int32_t id, PropertyValueSource* source)
{
    if (sheet != nullptr)
        if (const Vector4f* value = sheet->FindValue(id)) {
            *source = kValueFromSheet;
            return value;
        }
    if (const Vector4f* value = GlobalShaderPropertySheet().FindValue(id)) {
        *source = kValueFromGlobals;
        return value;
    }
    return nullptr;
}

// The stored matrices when they answer the request.
const float* StoredMatrices(const PropertySheet* sheet, int32_t id, int wantedCount, int* countOut)
{
    if (sheet == nullptr)
        return nullptr;
    int floatCount = 0;
    const float* values = sheet->GetArray(id, &floatCount);
    // Whole matrices only: 40 floats count as 2. A request for 3 is then refused, so the next
    // source is tried, while a request for 20, being above the limit, accepts the 2 and reports 2.
    // countOut is left untouched on refusal.
    const int stored = floatCount / 16;
    if (values == nullptr || stored == 0 || (wantedCount <= kMaxLookupMatrices && stored < wantedCount))
        return nullptr;
    *countOut = std::min(stored, wantedCount);
    return values;
}

}  // namespace

const float* LookupShaderFloat(const PropertySheet* sheet, int32_t id, PropertyValueSource* source)
{
    // The vector lookup never returns null, so taking the address of x is valid for the fallback
    // too, where it reads 0.
    return &LookupShaderVector(sheet, id, source)->x;
}

const Vector4f* LookupShaderVector(const PropertySheet* sheet, int32_t id, PropertyValueSource* source)
{
    // The common case first: a user property the caller's sheet holds.
    if (sheet != nullptr && ShaderPropertyID::IsUser(id))
        if (const Vector4f* value = sheet->FindValue(id)) {
            *source = kValueFromSheet;
            return value;
        }
    if (id == -1) {
        *source = kValueFromNoProperty;
        return &kLookupZeroVector;
    }
    // A built-in id ends in this branch: without a device or table entry it reads as zero, and
    // neither sheet is asked.
    if (IsBuiltin(id)) {
        if (const Vector4f* value = BuiltinVector(id)) {
            *source = kValueFromBuiltins;
            return value;
        }
        *source = kValueFromDefault;
        return &kLookupZeroVector;
    }
    if (const Vector4f* value = FindValueInSheets(sheet, id, source))
        return value;
    *source = kValueFromDefault;
    return &kLookupZeroVector;
}

const float* LookupShaderMatrixArray(const PropertySheet* sheet, int32_t id, int wantedCount, int* countOut,
                                     PropertyValueSource* source)
{
    // A request for 20 becomes 16 and a negative one 0. The cap bounds reads of the identity and
    // built-in tables.
    const int capped = std::clamp(wantedCount, 0, kMaxLookupMatrices);
    if (id == -1) {
        *source = kValueFromNoProperty;
        *countOut = capped;
        return kIdentities.values;
    }
    if (IsBuiltin(id)) {
        const BuiltinShaderParamValues* builtins = Builtins();
        const int index = ShaderPropertyID::BuiltinIndex(id);
        // With an index two short of kBuiltinMatrixCount and 4 matrices wanted, 2 are reported. A
        // count above 1 relies on the table's matrices lying back to back, since one pointer is
        // returned for all of them.
        if (builtins != nullptr && index < kBuiltinMatrixCount) {
            // Never more matrices than the table holds from the index on.
            *source = kValueFromBuiltins;
            *countOut = std::min(capped, kBuiltinMatrixCount - index);
            return builtins->GetMatrix(index).GetPtr();
        }
    } else {
        // Gets the uncapped count, because StoredMatrices accepts a shorter array only when more
        // than 16 are wanted. Passing 16 in place of 20 would turn away an array of 2.
        if (const float* values = StoredMatrices(sheet, id, wantedCount, countOut)) {
            *source = kValueFromSheet;
            return values;
        }
        if (const float* values = StoredMatrices(&GlobalShaderPropertySheet(), id, wantedCount, countOut)) {
            *source = kValueFromGlobals;
            return values;
        }
    }
    *source = kValueFromDefault;
    *countOut = capped;
    return kIdentities.values;
}

const ComputeBufferID* LookupShaderBuffer(const PropertySheet* sheet, int32_t id, PropertyValueSource* source)
{
    if (id == -1) {
        *source = kValueFromNoProperty;
        return &kLookupZeroBuffer;
    }
    // A handle of 0 in the caller's sheet does not hide the global one: the search goes on as if
    // the entry were absent. Built-in ids have no branch of their own here and are searched for in
    // the sheets like the rest.
    if (sheet != nullptr)
        if (const ComputeBufferID* buffer = sheet->FindBuffer(id); buffer != nullptr && *buffer != 0) {
            *source = kValueFromSheet;
            return buffer;
        }
    if (const ComputeBufferID* buffer = GlobalShaderPropertySheet().FindBuffer(id); buffer != nullptr && *buffer != 0) {
        *source = kValueFromGlobals;
        return buffer;
    }
    *source = kValueFromDefault;
    return &kLookupZeroBuffer;
}

TextureEnvironment* LookupShaderTexture(const PropertySheet* sheet, int32_t id, int32_t wantedDimension,
                                        PropertyValueSource* source)
{
    // Unlike a built-in vector, a built-in texture that is missing or does not match falls through
    // to the sheets.
    if (IsBuiltin(id)) {
        TextureEnvironment* env = BuiltinEnvironment(id);
        if (Matches(env, wantedDimension)) {
            *source = kValueFromBuiltins;
            return env;
        }
    }
    const PropertySheet& globals = GlobalShaderPropertySheet();
    if (TextureEnvironment* env = sheet != nullptr ? sheet->FindTexEnv(id) : nullptr) {
        if (Matches(env, wantedDimension)) {
            *source = kValueFromSheet;
            return env;
        }
        // The sheet has the property but no usable texture for it, so the property named by its
        // environment is tried next, in the device's table or the global sheet. If that fails too,
        // the search continues with the original id.
        const int32_t named = env->textureProperty;
        if (IsBuiltin(named)) {
            if (TextureEnvironment* builtin = BuiltinEnvironment(named); Matches(builtin, wantedDimension)) {
                *source = kValueFromBuiltins;
                return builtin;
            }
        } else if (TextureEnvironment* global = globals.FindTexEnv(named); Matches(global, wantedDimension)) {
            *source = kValueFromGlobals;
            return global;
        }
    }
    if (TextureEnvironment* global = globals.FindTexEnv(id); Matches(global, wantedDimension)) {
        *source = kValueFromGlobals;
        return global;
    }
    *source = kValueFromDefault;
    return &DefaultTextureEnvironment(wantedDimension);
}

void LookupShaderTextureDimension(const PropertySheet* sheet, int32_t id, int32_t* dimensionOut,
                                  int32_t* texGenModeOut)
{
    // Here the first environment found answers, whether or not it has a texture assigned, so the
    // result can differ from the environment LookupShaderTexture would pick. A built-in id without
    // an entry gives -1 and does not try the sheets.
    const TextureEnvironment* env = nullptr;
    if (IsBuiltin(id)) {
        env = BuiltinEnvironment(id);
    } else {
        env = sheet != nullptr ? sheet->FindTexEnv(id) : nullptr;
        if (env == nullptr)
            env = GlobalShaderPropertySheet().FindTexEnv(id);
    }
    *dimensionOut = env != nullptr ? env->dimension : -1;
    *texGenModeOut = env != nullptr ? env->texGenMode : -1;
}

void CreateDefaultTextureEnvironments()
{
    // Fills empty slots only, so environments already made on demand are kept and references to
    // them stay valid.
    for (int k = 0; k < kDimensionCount; ++k)
        if (s_Defaults[k] == nullptr)
            s_Defaults[k] = std::make_unique<TextureEnvironment>(k);
}

void DestroyDefaultTextureEnvironments()
{
    // Emptied slots are null again, which is what both creation paths test for. References handed
    // out earlier dangle from here on.
    for (std::unique_ptr<TextureEnvironment>& env : s_Defaults)
        env.reset();
}

TextureEnvironment& DefaultTextureEnvironment(int32_t dimension)
{
    // Codes outside the table share the last slot: with six slots, -1 and 9 both give 5.
    const int k = dimension >= 0 && dimension < kDimensionCount ? dimension : kTexDimAny;
    // Made on demand as well, so a lookup after clean-up finds an environment.
    if (s_Defaults[k] == nullptr)
        s_Defaults[k] = std::make_unique<TextureEnvironment>(k);
    return *s_Defaults[k];
}

}  // namespace Tintscript
