/*
 * Connects animation curves to blend-shape weights by translating between names, hashes, channel
 * indices and property paths. AttributeToBinding hashes the channel name, Bind looks that hash up
 * in the renderer's mesh and stores the channel index, and ReadFloat and WriteFloat then use the
 * index without another search. Install and Uninstall manage the one shared instance and its
 * registration.
 */
#include "Runtime/geometry/skinning/BlendshapePropertyBinding.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"

namespace {

constexpr const char* kAttributePrefix = "blendShape.";
constexpr const char* kPathPrefix = "m_BlendShapeWeights.Array.data[";

// Owned here: created by Install, deleted by Uninstall, and null otherwise; the registry is given
// the plain pointer.
BlendshapePropertyBinding* s_Binding = nullptr;

SkinnedMeshRenderer& TargetRenderer(const BoundProperty& bound)
{
    return *static_cast<SkinnedMeshRenderer*>(bound.targetObject);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare limits the range to the text's length, so a text shorter than the prefix simply
    // compares unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

float BlendshapePropertyBinding::ReadFloat(const BoundProperty& bound) const
{
    return TargetRenderer(bound).BlendShapeWeight(static_cast<uint32_t>(bound.extra));
}

void BlendshapePropertyBinding::WriteFloat(const BoundProperty& bound, float value) const
{
    TargetRenderer(bound).SetBlendShapeWeight(static_cast<uint32_t>(bound.extra), value);
}

void BlendshapePropertyBinding::WriteReference(const BoundProperty& /*bound*/, InstanceID /*value*/) const {}

InstanceID BlendshapePropertyBinding::ReadReference(const BoundProperty& /*bound*/) const
{
    return 0;
}

bool BlendshapePropertyBinding::AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                                   GenericBinding& outBinding) const
{
    if (isObjectReference || !StartsWith(attribute, kAttributePrefix))
        return false;
    const size_t prefix = std::strlen(kAttributePrefix);
    const auto* name = reinterpret_cast<const Bytef*>(attribute.data() + prefix);
    // Only the part after the prefix is hashed, so "blendShape.Smile" stores the CRC-32 of
    // "Smile"; Bind searches the mesh's channels for this value.
    outBinding.attribute = static_cast<uint32_t>(crc32(0L, name, static_cast<uInt>(attribute.size() - prefix)));
    return true;
}

int32_t BlendshapePropertyBinding::Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const
{
    // The registry hands this binding skinned mesh renderers only.
    Mesh* mesh = static_cast<SkinnedMeshRenderer*>(target)->SharedMesh();
    if (mesh == nullptr)
        return -1;
    // The index is taken from the mesh assigned at this moment; after a change of mesh or channel
    // order the curve has to be bound again to follow its name.
    const int channel = mesh->GetBlendShapeData().FindChannelByHash(binding.attribute);
    if (channel < 0)
        return -1;
    // Both fields are written only on success, so a failed bind leaves the caller's record
    // unchanged. The target is kept as a raw pointer and must outlive the use of the binding.
    bound.targetObject = target;
    bound.extra = channel;
    return kFloatValueType;
}

std::string BlendshapePropertyBinding::PropertyPathToAttribute(Object* target, const std::string& path) const
{
    if (!StartsWith(path, kPathPrefix) || target == nullptr ||
        !Object::IsDerivedFrom(target->GetClassID(), ClassIDs::SkinnedMeshRenderer))
        return {};
    // Parsing stops at the closing bracket, so a path ending in "data[3]" gives 3; a path with no
    // digits there gives 0.
    const long index = std::strtol(path.c_str() + std::strlen(kPathPrefix), nullptr, 10);
    Mesh* mesh = static_cast<SkinnedMeshRenderer*>(target)->SharedMesh();
    if (mesh == nullptr)
        return {};
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    // Compared as long, before the narrowing to int below, so a huge index is turned away rather
    // than wrapped.
    if (index >= static_cast<long>(shapes.channels.size()))
        return {};
    return std::string(kAttributePrefix) + shapes.ChannelName(index < 0 ? -1 : static_cast<int>(index));
}

std::string BlendshapePropertyBinding::BindingToPropertyPath(const BoundProperty& bound) const
{
    return std::string(kPathPrefix) + std::to_string(bound.extra) + "]";
}

void BlendshapePropertyBinding::Install()
{
    // A repeated call keeps the existing instance and its registration.
    if (s_Binding != nullptr)
        return;
    s_Binding = ORVANE_NEW(BlendshapePropertyBinding, MemoryLabel::Animation)();
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::SkinnedMeshRenderer, kBindingKind, s_Binding);
}

void BlendshapePropertyBinding::Uninstall()
{
    if (s_Binding == nullptr)
        return;
    // The registration is cleared before the delete, so the registry is not left holding a pointer
    // to freed memory.
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::SkinnedMeshRenderer, kBindingKind, nullptr);
    ORVANE_DELETE(s_Binding, MemoryLabel::Animation);
    s_Binding = nullptr;
}

BlendshapePropertyBinding* BlendshapePropertyBinding::Installed()
{
    return s_Binding;
}
