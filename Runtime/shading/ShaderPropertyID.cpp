#include "Runtime/shading/ShaderPropertyID.h"

#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"

namespace {

constexpr const char* kNoninit = "<noninit>";
constexpr uint32_t kNameHashMask = 0x0FFFFFFF;

// Hashes a name in any of its forms, so that a lookup needs no CoreString.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// Looked up by the name's bytes (a string view of the caller's text); the
// nodes never move, so a name's c_str() stays valid while it is registered.
using NameRegistry = std::unordered_map<CoreString, int32_t, NameHash, std::equal_to<>>;

// At namespace scope, so it is destroyed after the runtime's own exit-time
// clean-up (a function's static made after that clean-up was registered
// would be destroyed first, and the clean-up would delete it again).
std::unique_ptr<NameRegistry> s_NameRegistry;

std::unique_ptr<NameRegistry>& PropertyNames()
{
    return s_NameRegistry;
}

// Never reset, so that no user id is issued twice in a process.
int32_t s_NextUserID = 0;

// The built-in id of a name from the device's vector, matrix and texture
// tables (in this order), -1 when it names no built-in.
int32_t BuiltinID(const char* name)
{
    int index = 0;
    if (FindBuiltinVectorParam(name, &index))
        return static_cast<int32_t>(ShaderPropertyID::kKindVector | static_cast<uint32_t>(index));
    if (FindBuiltinOtherMatrixParam(name, &index))
        return static_cast<int32_t>(ShaderPropertyID::kKindMatrix | static_cast<uint32_t>(index));
    if (FindBuiltinTextureParam(name, &index))
        return static_cast<int32_t>(ShaderPropertyID::kKindTexture | static_cast<uint32_t>(index));
    return ShaderPropertyID::kNone;
}

// The table's own name of a built-in id (never an alias), null when none.
const char* BuiltinName(int32_t id)
{
    const int index = ShaderPropertyID::BuiltinIndex(id);
    if (ShaderPropertyID::IsBuiltinVector(id))
        return BuiltinVectorParamName(index);
    if (ShaderPropertyID::IsBuiltinMatrix(id))
        return BuiltinOtherMatrixParamName(index);
    return BuiltinTextureParamName(index);
}

}  // namespace

int32_t ShaderPropertyID::FromName(const char* name)
{
    return FromName(name != nullptr ? std::string_view(name) : std::string_view());
}

int32_t ShaderPropertyID::FromName(std::string_view name)
{
    std::unique_ptr<NameRegistry>& registry = PropertyNames();
    if (!registry) {
        InitBuiltinShaderParamNames();
        registry = std::make_unique<NameRegistry>();
    }
    auto found = registry->find(name);
    if (found != registry->end())
        return found->second;
    CoreString owned(name);
    int32_t id = BuiltinID(owned.c_str());
    if (id == kNone)
        id = s_NextUserID++ & kIndexMask;
    registry->emplace(std::move(owned), id);
    return id;
}

const char* ShaderPropertyID::GetName(int32_t id)
{
    if (id == kNone)
        return kNoninit;
    if (!IsUser(id)) {
        const char* name = BuiltinName(id);
        return name != nullptr ? name : kNoninit;
    }
    if (const std::unique_ptr<NameRegistry>& registry = PropertyNames()) {
        for (const auto& [name, entryID] : *registry)
            if (entryID == id)
                return name.c_str();
    }
    return kNoninit;
}

int32_t ShaderPropertyID::FromNameHash(uint32_t hash)
{
    // Of several names with the hash, the last in byte-wise name order.
    const CoreString* last = nullptr;
    int32_t id = kNone;
    if (const std::unique_ptr<NameRegistry>& registry = PropertyNames()) {
        for (const auto& [name, entryID] : *registry)
            if (ShaderPropertyNameHash(name.c_str()) == hash && (last == nullptr || *last < name)) {
                last = &name;
                id = entryID;
            }
    }
    return id;
}

void ShaderPropertyID::CleanupNames()
{
    PropertyNames().reset();
    CleanupBuiltinShaderParamNames();
}

uint32_t ShaderPropertyNameHash(const char* name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), static_cast<uInt>(length));
    return static_cast<uint32_t>(crc) & kNameHashMask;
}
