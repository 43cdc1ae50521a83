#pragma once

#include <cstdint>

#include "Runtime/animation/binding/IAnimationBinding.h"

// Lets float curves drive the blend-shape weights of a SkinnedMeshRenderer
// (registered for ClassID 137 under kBindingKind). A curve names its weight
// by the attribute "blendShape." + the channel name, bound as the zlib
// CRC-32 of the name against the hashes the mesh stores with its channels,
// or by the property path "m_BlendShapeWeights.Array.data[<index>]". A
// bound curve keeps the channel index; reads past the weights give 0 and
// writes past the channels are refused by the renderer with its message.
// Unbindable curves are only answered with -1, nothing is logged.
class BlendshapePropertyBinding : public IAnimationBinding {
public:
    static constexpr int32_t kBindingKind = 20;

    float ReadFloat(const BoundProperty& bound) const override;
    void WriteFloat(const BoundProperty& bound, float value) const override;
    // Object references are not animated here: nothing, and 0.
    void WriteReference(const BoundProperty& bound, InstanceID value) const override;
    InstanceID ReadReference(const BoundProperty& bound) const override;
    // Accepts float curves on "blendShape." + name; the attribute becomes
    // the CRC-32 of the name.
    bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                            GenericBinding& outBinding) const override;
    // The first channel of the target's mesh with the attribute's hash; -1
    // without a mesh or such a channel.
    int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const override;
    // "blendShape." + the channel's name for a weight path whose index is
    // below the channel count of the target renderer's mesh (a negative
    // index names no channel: "blendShape." alone); else empty.
    std::string PropertyPathToAttribute(Object* target, const std::string& path) const override;
    std::string BindingToPropertyPath(const BoundProperty& bound) const override;

    // Class initialise and clean-up of SkinnedMeshRenderer.
    static void Install();
    static void Uninstall();
    // The installed binding; null outside initialise and clean-up.
    static BlendshapePropertyBinding* Installed();
};
