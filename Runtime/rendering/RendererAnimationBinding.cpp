/*
 * Connects animation curves to a Renderer through two bindings, one for its material slots and one
 * for the shader properties of its materials. AttributeToBinding turns a curve's text path into a
 * 32-bit attribute. Bind then stores the target and that attribute (for properties, with the hash
 * swapped for an id) in a BoundProperty, and the read and write methods work from that alone. The
 * binding objects hold no per-curve state, so one instance of each serves every curve. Install
 * must run before the registry can hand them out, and Uninstall takes them back out before freeing
 * them.
 */
#include "Runtime/rendering/RendererAnimationBinding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

// Ends with the opening bracket, so the slot digits start right after the prefix.
constexpr const char* kSlotPathPrefix = "m_Materials.Array.data[";
constexpr const char* kMaterialPrefix = "material.";

// Both objects are owned here; the registry is given plain pointers. A non-null s_MaterialSlots
// also serves as the "installed" flag for the pair.
RendererAnimationBinding* s_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* s_MaterialProperties = nullptr;

Renderer& TargetRenderer(const BoundProperty& bound)
{
    // The cast is unchecked: targetObject must be a live Renderer. Bind stores whatever target it
    // is given, and both bindings are registered for ClassIDs::Renderer only.
    return *static_cast<Renderer*>(bound.targetObject);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so it needs no length check first.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The component of a one-letter suffix (colour letters set `color`); -1 for
// any other letter.
int ComponentOf(char letter, bool& color)
{
    // The position in either string is the component number: 'b' gives 2 with color true, 'z'
    // gives 2 with color false.
    static const char kColor[] = "rgba";
    static const char kVector[] = "xyzw";
    for (int i = 0; i < 4; ++i) {
        if (letter == kColor[i]) {
            color = true;
            return i;
        }
        if (letter == kVector[i]) {
            color = false;
            return i;
        }
    }
    return -1;
}

// Unpacked form of BoundProperty::extra. The component and color fields carry no meaning when
// isFloat is set.
struct PropertyAttribute {
    int32_t id;
    int component;
    bool color;
    bool isFloat;
};

// Example: 0x60000005 gives id 5, component (6 & 3) = 2, color true and isFloat false, which is
// the blue component of property 5.
PropertyAttribute Decode(int32_t bound)
{
    // Bit 31 marks a float, so such a value is negative as int32; the masks and the shift work on
    // its unsigned form.
    const auto bits = static_cast<uint32_t>(bound);
    return {static_cast<int32_t>(bits & RendererMaterialAnimationBinding::kPropertyMask),
            static_cast<int>((bits >> RendererMaterialAnimationBinding::kComponentShift) & 3u),
            (bits & RendererMaterialAnimationBinding::kColorBit) != 0,
            (bits & RendererMaterialAnimationBinding::kFloatBit) != 0};
}

} // namespace

// ---- Material slots ----

float RendererAnimationBinding::ReadFloat(const BoundProperty&) const
{
    // Slots hold references, so the float half of the interface does nothing here.
    return 0.0f;
}

void RendererAnimationBinding::WriteFloat(const BoundProperty&, float) const {}

void RendererAnimationBinding::WriteReference(const BoundProperty& bound, InstanceID value) const
{
    Renderer& renderer = TargetRenderer(bound);
    // Bind does no range check and the material count can change after binding, so the slot is
    // tested on each write. An attribute above INT32_MAX would arrive as a negative extra and is
    // ignored as well.
    if (bound.extra >= 0 && bound.extra < renderer.GetMaterialCount())
        renderer.SetMaterialAt(bound.extra, PPtr<Material>(value));
}

InstanceID RendererAnimationBinding::ReadReference(const BoundProperty& bound) const
{
    const Renderer& renderer = TargetRenderer(bound);
    if (bound.extra < 0 || bound.extra >= renderer.GetMaterialCount())
        return 0;
    return renderer.GetMaterial(bound.extra).GetInstanceID();
}

bool RendererAnimationBinding::AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                                  GenericBinding& outBinding) const
{
    if (!isObjectReference || !StartsWith(attribute, kSlotPathPrefix) ||
        attribute.find(']') == std::string::npos)
        return false;
    // For "m_Materials.Array.data[3]" this points at "3]"; strtol stops at the bracket and yields
    // 3.
    const char* digits = attribute.c_str() + std::strlen(kSlotPathPrefix);
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old value would make a
    // good slot fail.
    errno = 0;
    const long slot = std::strtol(digits, &end, 10);
    // end == digits catches a path without a number, such as "data[]". The INT32_MAX limit matters
    // where long has 64 bits, because Bind stores the slot as int32.
    if (end == digits || errno != 0 || slot < 0 || slot > INT32_MAX)
        return false;
    outBinding.attribute = static_cast<uint32_t>(slot);
    return true;
}

int32_t RendererAnimationBinding::Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const
{
    bound.targetObject = target;
    bound.extra = static_cast<int32_t>(binding.attribute);
    return kMaterialTypeCode;
}

// ---- Material properties ----

bool RendererMaterialAnimationBinding::AttributeOf(const std::string& path, bool isObjectReference,
                                                   uint32_t& attribute)
{
    if (isObjectReference || !StartsWith(path, kMaterialPrefix))
        return false;
    const std::string rest = path.substr(std::strlen(kMaterialPrefix));
    // Examples: "material._Color.g" splits into "_Color" and 'g', giving the 28-bit hash |
    // 0x10000000 (component 1) | 0x40000000 (colour). "material._Gloss" has no dot and gives the
    // hash | 0x80000000.
    const size_t dot = rest.find('.');
    const std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    uint32_t bits = ShaderPropertyNameHash(name.c_str()) & kPropertyMask;
    if (dot == std::string::npos) {
        bits |= kFloatBit;
    } else {
        // Exactly one character must follow the first dot, so "_Color.", "_Color.rg" and "_A.b.x"
        // all fail.
        if (rest.size() != dot + 2)
            return false;
        bool color = false;
        const int component = ComponentOf(rest[dot + 1], color);
        if (component < 0)
            return false;
        bits |= static_cast<uint32_t>(component) << kComponentShift;
        if (color)
            bits |= kColorBit;
    }
    // Registers the name so that Bind can later find the id from the hash alone. It comes after
    // the checks, so a rejected path registers nothing.
    ShaderPropertyID::FromName(name.c_str());
    attribute = bits;
    return true;
}

bool RendererMaterialAnimationBinding::AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                                          GenericBinding& outBinding) const
{
    uint32_t bits = 0;
    if (!AttributeOf(attribute, isObjectReference, bits))
        return false;
    outBinding.attribute = bits;
    return true;
}

int32_t RendererMaterialAnimationBinding::Bind(Object* target, const GenericBinding& binding,
                                               BoundProperty& bound) const
{
    // The attribute carries only the low 28 bits of the name hash, so the lookup uses the same
    // mask.
    const int32_t id = ShaderPropertyID::FromNameHash(binding.attribute & kPropertyMask);
    // An id that does not fit the attribute's 28 bits would come back as
    // another property's: such a curve stays unbound.
    if (id < 0 || (static_cast<uint32_t>(id) & ~kPropertyMask) != 0)
        return -1;
    bound.targetObject = target;
    // The flag and component bits stay and only the low 28 bits change: an attribute 0x5.......
    // whose property has id 17 becomes 0x50000011.
    bound.extra = static_cast<int32_t>((binding.attribute & ~kPropertyMask) | static_cast<uint32_t>(id));
    return kFloatValueType;
}

float RendererMaterialAnimationBinding::ReadFloat(const BoundProperty& bound) const
{
    Renderer& renderer = TargetRenderer(bound);
    const PropertyAttribute a = Decode(bound.extra);
    // The block is asked first because WriteFloat writes there, so a read returns the animated
    // value. If the block lacks the property, control falls through to the materials.
    if (const PropertyBlock* block = renderer.GetCustomProperties()) {
        if (a.isFloat) {
            if (const float* value = block->GetFloat(a.id))
                return *value;
        } else if (a.color) {
            ColorRGBA color;
            // Indexing from r relies on r, g, b and a lying in order as consecutive floats;
            // component 2 reads b.
            if (block->GetColor(a.id, color))
                return (&color.r)[a.component];
        } else if (const float* vector = block->GetVector(a.id)) {
            return vector[a.component];
        }
    }
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot) {
        Material* material = renderer.GetMaterial(slot).Resolve();
        // Empty slots and materials without the property are passed over, so the lowest slot that
        // has it decides the value.
        if (material == nullptr || !material->HasProperty(a.id))
            continue;
        if (a.isFloat)
            return material->GetFloatProperty(a.id);
        // Vector properties are read through the colour getter too, with x, y, z, w arriving as r,
        // g, b, a.
        const ColorRGBA value = material->GetColorProperty(a.id);
        return (&value.r)[a.component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::WriteFloat(const BoundProperty& bound, float value) const
{
    Renderer& renderer = TargetRenderer(bound);
    const PropertyAttribute a = Decode(bound.extra);
    PropertyBlock& block = renderer.GetOrCreatePropertyBlock();
    if (a.isFloat)
        block.SetFloat(a.id, value);
    else if (a.color)
        block.SetColorComponent(a.id, 4, a.component, value);
    else
        block.SetComponent(a.id, 4, a.component, value);
    // Must follow the write, so that the hash is taken from the block's new contents.
    renderer.UpdatePropertyBlockHash();
}

void RendererMaterialAnimationBinding::WriteReference(const BoundProperty&, InstanceID) const {}

InstanceID RendererMaterialAnimationBinding::ReadReference(const BoundProperty&) const
{
    return 0;
}

// ---- Registration ----

void InstallRendererAnimationBindings()
{
    // A second call is a no-op; without this the first pair would leak.
    if (s_MaterialSlots != nullptr)
        return;
    s_MaterialSlots = ORVANE_NEW(RendererAnimationBinding, MemoryLabel::Animation)();
    s_MaterialProperties = ORVANE_NEW(RendererMaterialAnimationBinding, MemoryLabel::Animation)();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterCustomBinding(ClassIDs::Renderer, RendererAnimationBinding::kBindingKind, s_MaterialSlots);
    registry.RegisterCustomBinding(ClassIDs::Renderer, RendererMaterialAnimationBinding::kBindingKind,
                                   s_MaterialProperties);
}

void UninstallRendererAnimationBindings()
{
    if (s_MaterialSlots == nullptr)
        return;
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // The registry entries are cleared before the objects are deleted, so the registry is not left
    // with dangling pointers.
    registry.RegisterCustomBinding(ClassIDs::Renderer, RendererAnimationBinding::kBindingKind, nullptr);
    registry.RegisterCustomBinding(ClassIDs::Renderer, RendererMaterialAnimationBinding::kBindingKind, nullptr);
    ORVANE_DELETE(s_MaterialSlots, MemoryLabel::Animation);
    ORVANE_DELETE(s_MaterialProperties, MemoryLabel::Animation);
    // Resetting the pointers lets a later Install create and register a new pair.
    s_MaterialSlots = nullptr;
    s_MaterialProperties = nullptr;
}
