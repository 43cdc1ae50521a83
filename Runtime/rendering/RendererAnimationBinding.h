#pragma once

#include <cstdint>

#include "Runtime/animation/binding/IAnimationBinding.h"

// Lets reference curves put materials into a Renderer's material slots
// (registered for ClassID 25 under kBindingKind). A curve names its slot by
// the path "m_Materials.Array.data[<slot>]"; the attribute is the slot.
// Slots at or past the renderer's material count read as null and ignore
// writes.
class RendererAnimationBinding : public IAnimationBinding {
public:
    static constexpr int32_t kBindingKind = 21;
    // Values are materials.
    static constexpr int32_t kMaterialTypeCode = 21;

    float ReadFloat(const BoundProperty& bound) const override;
    void WriteFloat(const BoundProperty& bound, float value) const override;
    void WriteReference(const BoundProperty& bound, InstanceID value) const override;
    InstanceID ReadReference(const BoundProperty& bound) const override;
    // Reference curves on "m_Materials.Array.data[<slot>]" only; a negative
    // or unreadable slot fails.
    bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                            GenericBinding& outBinding) const override;
    // Keeps the slot in the bound curve.
    int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const override;
};

// Lets float curves drive shader properties of a Renderer's materials
// through the renderer's own property block (registered for ClassID 25 under
// kBindingKind), leaving the shared materials untouched. A curve names
// "material." + the property, optionally + "." + one of r, g, b, a (colour
// components) or x, y, z, w (vector components); without a suffix the
// property is a float. The attribute packs the property (its name hash, the
// property id once bound) in bits 0-27, the component in bits 28-29, bit 30
// for a colour and bit 31 for a float. Reading takes the property block's
// value when it has the property, else the first material that has it,
// else 0.
class RendererMaterialAnimationBinding : public IAnimationBinding {
public:
    static constexpr int32_t kBindingKind = 22;
    static constexpr uint32_t kPropertyMask = 0x0FFFFFFFu;
    static constexpr uint32_t kColorBit = 0x40000000u;
    static constexpr uint32_t kFloatBit = 0x80000000u;
    static constexpr int kComponentShift = 28;

    float ReadFloat(const BoundProperty& bound) const override;
    // Writes into the renderer's property block (made on first use) and
    // updates the renderer's property-block hash.
    void WriteFloat(const BoundProperty& bound, float value) const override;
    void WriteReference(const BoundProperty& bound, InstanceID value) const override;
    InstanceID ReadReference(const BoundProperty& bound) const override;
    // Float curves on "material." paths only; a suffix other than one of the
    // eight component letters fails. The property name is registered.
    bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                            GenericBinding& outBinding) const override;
    // The attribute with the property's id in place of its hash, kept in the
    // bound curve; -1 for a property whose id does not fit the 28 bits.
    int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const override;

    // The attribute of a path as AttributeToBinding makes it; false when the
    // path does not bind.
    static bool AttributeOf(const std::string& path, bool isObjectReference, uint32_t& attribute);
};

// Renderer class initialise and clean-up: registers both bindings / removes
// and frees them.
void InstallRendererAnimationBindings();
void UninstallRendererAnimationBindings();
