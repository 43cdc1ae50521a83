/*
 * Turns curve keys (path, class, attribute) into targets that sampled values can be written to.
 * BindCurveTargets finds the transform for each key, ObjectToBind picks the object on it, and
 * ResolveCurveTarget applies the class rules, falling back for some classes to a named field in
 * the serialized layout. The result is a pointer plus a bind word, and the meaning of the pointer
 * depends on the kind in that word. ApplyFloatToCurveTarget decodes the pair again, so the
 * resolving and applying halves must change together. CurveTargetsStillBound has to hold before
 * targets are written.
 */
#include "Runtime/animation/legacy/CurveBinding.h"

#include <cstring>
#include <cstdint>
#include <string_view>

#include "Runtime/animation/legacy/ClassLayoutCache.h"
#include "Runtime/animation/legacy/CurveKeyTable.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

// Stripped before the mesh lookup: "blendShape.Smile" searches for a channel named "Smile".
constexpr const char* kBlendShapePrefix = "blendShape.";
// An integer field the inspector shows as a boolean.
constexpr int32_t kMetaShowAsBool = 0x100;
// The slot number of a material attribute stays below this; longer numbers
// leave the curve unbound rather than wrapping.
constexpr uint32_t kMaxMaterialSlot = 1u << 24;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Threshold for on/off curves: 0.5 and -0.5 are on, while 0.001f, 0.0005 and NaN are off.
bool IsAwayFromZero(float value) { return value > 0.001f || value < -0.001f; }

// ---- Animated-transform marks ----
// Kept beside the binding instead of in the object flags: a list of the
// transforms transform curves bound, valid while one binding runs.
using MarkedTransforms = LabeledArray<const Transform*>;

bool IsMarked(const MarkedTransforms& marks, const Transform* transform)
{
    for (const Transform* marked : marks)
        if (marked == transform)
            return true;
    return false;
}

void CollectAnimatedTransformRoots(const MarkedTransforms& marks, Transform& transform,
                                   LabeledArray<Transform*>& roots)
{
    // The walk stops at a marked transform, so marked descendants are not listed again: with A
    // marked and its child B marked too, only A becomes a root. Unmarked transforms are passed
    // through to their children.
    if (IsMarked(marks, &transform)) {
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.ChildAt(i))
            CollectAnimatedTransformRoots(marks, *child, roots);
}

// ---- Objects to bind ----

Component* FirstScriptOfClass(GameObject& gameObject, ScriptAsset* script)
{
    ScriptClass* wanted = script != nullptr ? script->GetClass() : nullptr;
    if (wanted == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassIDs::ScriptBehaviour)
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(gameObject.GetComponentAtIndex(i));
        ScriptClass* klass = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
        // A script derived from the wanted class also matches, and the first match in component
        // order wins, even if an exact match comes later.
        if (klass != nullptr && (klass == wanted || ScriptApi::ClassIsSubclassOf(klass, wanted)))
            return behaviour;
    }
    return nullptr;
}

Object* ObjectToBind(Transform& transform, const CurveKey& key)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    switch (key.classID) {
    case ClassIDs::GameObject:
        return gameObject;
    case ClassIDs::Material:
        // A material key binds to the renderer on the game object; the material itself is looked
        // up by slot at each write in ApplyToMaterial.
        return gameObject->QueryComponentDerived(ClassIDs::Renderer);
    case ClassIDs::ScriptBehaviour:
        return FirstScriptOfClass(*gameObject, key.script);
    default:
        return gameObject->QueryComponentDerived(key.classID);
    }
}

// ---- Class rules ----

bool ResolveTransformChannel(Transform& transform, const char* attribute, void*& valuePointer, uint32_t& bindWord)
{
    // Only whole names match here. Something like "m_LocalPosition.x" returns false, and
    // ResolveCurveTarget then looks it up as an ordinary field.
    uint32_t kind = kCurveUnbound;
    if (std::strcmp(attribute, "m_LocalPosition") == 0) {
        kind = kCurveLocalPosition;
        // The pointer addresses the transform's own storage, since the getter returns a reference;
        // it is valid only as long as the transform lives.
        valuePointer = const_cast<Vector3f*>(&transform.GetLocalPosition());
    } else if (std::strcmp(attribute, "m_LocalScale") == 0) {
        kind = kCurveLocalScale;
        valuePointer = const_cast<Vector3f*>(&transform.GetLocalScale());
    } else if (std::strcmp(attribute, "m_LocalRotation") == 0) {
        kind = kCurveLocalRotation;
        valuePointer = const_cast<Quaternionf*>(&transform.GetLocalRotation());
    }
    bindWord = kind;
    return kind != kCurveUnbound;
}

bool ResolveBlendShape(SkinnedMeshRenderer& renderer, const char* attribute, void*& valuePointer, uint32_t& bindWord)
{
    if (!StartsWith(attribute, kBlendShapePrefix))
        return false;
    Mesh* mesh = renderer.SharedMesh();
    if (mesh == nullptr)
        return false;
    const int index = mesh->GetBlendShapeData().FindChannelByName(attribute + std::strlen(kBlendShapePrefix));
    if (index < 0)
        return false;
    // The channel index travels in the bind word. ApplyFloatToCurveTarget reads it from there and
    // reaches the renderer through targetObject, so the index is tied to the mesh that was shared
    // at bind time.
    bindWord = MakeCurveBindWord(kCurveBlendShape, static_cast<uint32_t>(index), 0);
    valuePointer = &renderer;
    return true;
}

// The slot of a "[n]." prefix; the text after it in property. False when the
// prefix is malformed or the number too large.
bool ParseMaterialSlot(const char* attribute, uint32_t& slot, const char*& property)
{
    // Without a leading '[' the slot is 0 and the whole attribute is the property.
    slot = 0;
    property = attribute;
    if (*attribute != '[')
        return true;
    const char* cursor = attribute + 1;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        slot = slot * 10 + static_cast<uint32_t>(*cursor - '0');
        // Checked after every digit, so slot is below 2^24 before each multiplication and slot *
        // 10 + 9 cannot overflow 32 bits.
        if (slot >= kMaxMaterialSlot)
            return false;
    }
    const char* dot = std::strchr(cursor, '.');
    if (dot == nullptr)
        return false;
    property = dot + 1;
    return true;
}

// Kind and component of the text after a property name's ".", given the
// last character of the whole attribute.
bool MaterialComponent(char first, char last, uint32_t& kind, uint32_t& component)
{
    kind = kCurveMaterialVector;
    switch (first) {
    case 'r':
        component = 0;
        // 'r' is the one colour letter that also looks at the end of the attribute: ".r" passes,
        // while ".rotation" fails because it ends in 'n'.
        return last == 'r';
    case 'x':
        component = 0;
        return true;
    case 'g':
    case 'y':
        component = 1;
        return true;
    case 'b':
    case 'z':
        component = 2;
        return true;
    case 'a':
    case 'w':
        component = 3;
        return true;
    case 's':
        kind = kCurveMaterialScaleOffset;
        // Scale takes components 0 and 1, offset 2 and 3: "_MainTex.scale.x" gives 0 and
        // "_MainTex.offset.y" gives 3. Any ending other than 'x' counts as the second axis.
        component = last == 'x' ? 0 : 1;
        return true;
    case 'o':
        kind = kCurveMaterialScaleOffset;
        component = last == 'x' ? 2 : 3;
        return true;
    default:
        return false;
    }
}

// Splits the attribute into slot, property name and component. "[2]._Color.g" gives slot 2, name
// "_Color", kind kCurveMaterialVector and component 1; "_Shininess" has no dot and gives slot 0
// and kCurveMaterialFloat. The renderer is not consulted, so a slot it lacks still resolves here
// and is refused later in ApplyToMaterial.
bool ResolveMaterialProperty(const char* attribute, void*& valuePointer, uint32_t& bindWord)
{
    uint32_t slot = 0;
    const char* property = nullptr;
    if (!ParseMaterialSlot(attribute, slot, property))
        return false;
    const char* dot = std::strchr(property, '.');
    uint32_t kind = kCurveMaterialFloat;
    uint32_t component = 0;
    std::string_view name(property);
    if (dot != nullptr) {
        const size_t length = std::strlen(attribute);
        // dot[1] is at worst the terminator, which MaterialComponent rejects, so a name ending in
        // "." stays unbound.
        if (!MaterialComponent(dot[1], length > 0 ? attribute[length - 1] : '\0', kind, component))
            return false;
        name = std::string_view(property, static_cast<size_t>(dot - property));
    }
    const int32_t id = ShaderPropertyID::FromName(name);
    bindWord = MakeCurveBindWord(kind, static_cast<uint32_t>(id), component);
    // The slot number itself is stored in the pointer, which must never be dereferenced for
    // material kinds. Slot 0 usually shows as a null pointer, so null does not mean unbound here.
    valuePointer = reinterpret_cast<void*>(static_cast<uintptr_t>(slot));
    return true;
}

// Maps a layout node's type name to the kind of write it takes. The two reference kinds do bind,
// but ApplyFloatToCurveTarget returns false for them because a float cannot set a reference.
uint32_t FieldKind(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kCurveFloatField;
    if (node.m_Type == "bool")
        return kCurveBoolField;
    // A plain UInt8 without the flag is a number, not a switch, and stays unbound.
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaShowAsBool) != 0)
        return kCurveBoolField;
    if (node.m_Type == "PPtr<Material>")
        return kCurveMaterialReference;
    if (node.m_Type == "PPtr<Sprite>")
        return kCurveSpriteReference;
    return kCurveUnbound;
}

// The node named by the dotted attribute below the layout's root; every part
// matches a child's name exactly.
const TypeTree* FindField(const TypeTree& layout, const char* attribute)
{
    // Descends one level per dotted part: for "m_Center.x" the first pass finds the child
    // "m_Center", the second finds "x" below it and returns it. When siblings share a name the
    // first one wins. The result points into layout and must not outlive it.
    const TypeTree* node = &layout;
    const char* part = attribute;
    while (true) {
        const char* dot = std::strchr(part, '.');
        const std::string_view name(part, dot != nullptr ? static_cast<size_t>(dot - part) : std::strlen(part));
        const TypeTree* match = nullptr;
        for (const TypeTree& child : node->m_Children) {
            if (std::string_view(child.m_Name.c_str()) == name) {
                match = &child;
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        if (dot == nullptr)
            return match;
        node = match;
        part = dot + 1;
    }
}

// A field at a byte offset of the object.
bool ResolveField(const TypeTree& node, uint8_t* objectStart, void*& valuePointer, uint32_t& bindWord)
{
    const uint32_t kind = FieldKind(node);
    if (kind == kCurveUnbound)
        return false;
    // Needs a non-negative offset, which both callers check before coming here.
    valuePointer = objectStart + node.m_ByteOffset;
    bindWord = kind;
    return true;
}

// Where a script field's value lives: the node's data address, or, for a
// field of the script class itself whose layout node carries none, the
// instance address plus the field's offset. Null unless inside the instance.
void* ScriptFieldAddress(const TypeTree& root, const TypeTree& node, ScriptBehaviour& behaviour)
{
    ScriptObject* instance = behaviour.GetScriptObject();
    ScriptClass* klass = behaviour.GetScriptClass();
    if (instance == nullptr || klass == nullptr)
        return nullptr;
    auto* start = reinterpret_cast<uint8_t*>(instance);
    auto* data = static_cast<uint8_t*>(node.m_DirectPtr);
    // The lookup by name goes through the script class, so it suits only direct children of the
    // root; a nested field with the same name could otherwise resolve to the wrong place.
    if (data == nullptr && node.m_Father == &root) {
        if (ScriptField* field = ScriptApi::ClassFieldByName(klass, node.m_Name.c_str()))
            data = start + ScriptApi::FieldOffset(field);
    }
    const auto size = static_cast<size_t>(ScriptApi::ClassInstanceSize(klass));
    // The address must start inside the instance: with an instance size of 64, offset 63 passes
    // and 64 gives null.
    return data != nullptr && data >= start && static_cast<size_t>(data - start) < size ? data : nullptr;
}

bool ResolveScriptField(ScriptBehaviour& behaviour, const char* attribute, void*& valuePointer, uint32_t& bindWord)
{
    if (behaviour.GetScriptObject() == nullptr)
        return false;
    // Script fields differ per script: a fresh layout every time, freed here.
    TypeTree layout;
    BuildTypeTree(behaviour, layout, 0);
    // node points into the local layout, so only the address and kind derived from it may leave
    // this method.
    const TypeTree* node = FindField(layout, attribute);
    if (node == nullptr)
        return false;
    // A node with a byte offset is relative to the behaviour object; a negative offset means the
    // value has to be found in the script instance instead.
    if (node->m_ByteOffset >= 0)
        return ResolveField(*node, reinterpret_cast<uint8_t*>(&behaviour), valuePointer, bindWord);
    void* data = ScriptFieldAddress(layout, *node, behaviour);
    const uint32_t kind = FieldKind(*node);
    if (data == nullptr || kind == kCurveUnbound)
        return false;
    valuePointer = data;
    bindWord = kind;
    return true;
}

bool ResolveClassField(ClassLayoutCache& cache, Object& object, const char* attribute, void*& valuePointer,
                       uint32_t& bindWord)
{
    const TypeTree* node = FindField(cache.LayoutOf(object), attribute);
    if (node == nullptr || node->m_ByteOffset < 0)
        return false;
    return ResolveField(*node, reinterpret_cast<uint8_t*>(&object), valuePointer, bindWord);
}

bool ApplyToMaterial(const CurveTarget& target, float value)
{
    auto* renderer = static_cast<Renderer*>(target.targetObject);
    const auto slot = reinterpret_cast<uintptr_t>(target.valuePointer);
    // valuePointer holds the slot number that ResolveMaterialProperty stored. It is compared with
    // the material count on every write, because the renderer may have fewer materials now than
    // when a previous write succeeded.
    if (renderer == nullptr || slot >= static_cast<uintptr_t>(renderer->GetMaterialCount()))
        return false;
    Material* material = renderer->InstantiateMaterialAt(static_cast<int>(slot));
    if (material == nullptr)
        return false;
    const auto id = static_cast<int32_t>(CurveBindIndex(target.bindWord));
    const auto component = static_cast<int>(CurveBindComponent(target.bindWord));
    switch (target.Kind()) {
    case kCurveMaterialFloat:
        material->SetFloatProperty(id, value);
        return true;
    case kCurveMaterialVector:
        material->SetColorComponent(id, component, value);
        return true;
    // Only the three material kinds are sent here, so this case is kCurveMaterialScaleOffset.
    default:
        material->SetTextureScaleOffsetComponent(id, component, value);
        return true;
    }
}

}  // namespace

bool ResolveCurveTarget(ClassLayoutCache& cache, int32_t classID, Object& object, const char* attribute,
                        void*& valuePointer, uint32_t& bindWord)
{
    switch (classID) {
    case ClassIDs::GameObject:
        if (std::strcmp(attribute, "m_IsActive") == 0) {
            // Bound to the object rather than to a field, so that the write goes through
            // SetActive.
            valuePointer = &object;
            bindWord = kCurveGameObjectActive;
            return true;
        }
        break;
    case ClassIDs::Transform:
        if (ResolveTransformChannel(static_cast<Transform&>(object), attribute, valuePointer, bindWord))
            return true;
        break;
    case ClassIDs::SkinnedMeshRenderer:
        if (ResolveBlendShape(static_cast<SkinnedMeshRenderer&>(object), attribute, valuePointer, bindWord))
            return true;
        break;
    case ClassIDs::Material:
        // Returns even on failure: BindCurveTargets passes a renderer for this class id, so the
        // fallback below would search the renderer's layout for a material attribute.
        return ResolveMaterialProperty(attribute, valuePointer, bindWord);
    case ClassIDs::ScriptBehaviour:
        // Does not fall back either, because the cache keeps one layout per class id and could not
        // tell the fields of different scripts apart.
        return ResolveScriptField(static_cast<ScriptBehaviour&>(object), attribute, valuePointer, bindWord);
    default:
        break;
    }
    return ResolveClassField(cache, object, attribute, valuePointer, bindWord);
}

void BindCurveTargets(ClassLayoutCache& cache, const CurveKeyTable& table, Transform& root,
                      LabeledArray<CurveTarget>& targets, LabeledArray<Transform*>& animatedRoots, int& channelMask)
{
    targets.resize(static_cast<size_t>(table.KeyCount()));
    animatedRoots.clear();
    channelMask = 0;
    MarkedTransforms marks{LabelAllocator<const Transform*>(MemoryLabel::TempAlloc)};
    for (int32_t i = 0; i < table.KeyCount(); ++i) {
        const CurveKey& key = table.KeyAt(i);
        CurveTarget& target = targets[static_cast<size_t>(i)];
        // Clears any earlier binding first, so a key that fails below ends up unbound. The state
        // mask is carried over, as it is not part of the binding.
        target = CurveTarget{0, nullptr, 0, target.stateMask, nullptr};
        // An empty path names the root itself.
        Transform* transform = *key.path == '\0' ? &root : root.Find(key.path);
        Object* object = transform != nullptr ? ObjectToBind(*transform, key) : nullptr;
        void* valuePointer = nullptr;
        uint32_t bindWord = 0;
        if (object == nullptr || !ResolveCurveTarget(cache, key.classID, *object, key.attribute, valuePointer, bindWord))
            continue;
        if (key.classID == ClassIDs::Transform) {
            // Several curves often drive one transform, so it is marked once. Keys that failed to
            // bind never get here and cannot make a transform an animated root.
            if (!IsMarked(marks, transform))
                marks.push_back(transform);
            // Prefixes are compared so that a single component counts as well: "m_LocalPosition.x"
            // bound as a float field still sets the position bit.
            if (StartsWith(key.attribute, "m_LocalRotation"))
                channelMask |= kCurveChannelRotation;
            if (StartsWith(key.attribute, "m_LocalPosition"))
                channelMask |= kCurveChannelPosition;
            if (StartsWith(key.attribute, "m_LocalScale"))
                channelMask |= kCurveChannelScale;
        }
        target = CurveTarget{object->GetInstanceID(), valuePointer, bindWord, target.stateMask, object};
    }
    // Runs after the loop because the highest animated transforms are known only once every key
    // has been marked.
    CollectAnimatedTransformRoots(marks, root, animatedRoots);
}

bool CurveTargetsStillBound(const LabeledArray<CurveTarget>& targets)
{
    // Compares the stored pointer without dereferencing it, so the check can be made after the
    // object was destroyed. Unbound targets are skipped and do not force a rebuild.
    for (const CurveTarget& target : targets)
        if (target.IsBound() && Object::FindInstanceID(target.targetInstanceID) != target.targetObject)
            return false;
    return true;
}

bool ApplyFloatToCurveTarget(const CurveTarget& target, float value)
{
    switch (target.Kind()) {
    case kCurveFloatField:
        *static_cast<float*>(target.valuePointer) = value;
        return true;
    // Written as one byte holding exactly 0 or 1, which fits both the bool and the UInt8 fields
    // that FieldKind accepts.
    case kCurveBoolField:
        *static_cast<uint8_t*>(target.valuePointer) = IsAwayFromZero(value) ? 1 : 0;
        return true;
    case kCurveBlendShape:
        static_cast<SkinnedMeshRenderer*>(target.targetObject)->SetBlendShapeWeight(CurveBindIndex(target.bindWord), value);
        return true;
    case kCurveGameObjectActive:
        static_cast<GameObject*>(target.targetObject)->SetActive(IsAwayFromZero(value));
        return true;
    case kCurveMaterialFloat:
    case kCurveMaterialVector:
    case kCurveMaterialScaleOffset:
        return ApplyToMaterial(target, value);
    // Transform channels, reference kinds and unbound targets end here with nothing written.
    default:
        return false;
    }
}
