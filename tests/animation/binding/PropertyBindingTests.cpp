/*
 * Resolves animation bindings, which name a target by hashed attribute, class and path, against a
 * small live scene, and checks what the result can read and write. The scene has a root and a
 * child lamp that carries one engine component and one script component. A resolve call fills a
 * BoundProperty from a binding and a node's transform, and the read and write calls then work on
 * that BoundProperty alone. The binding registry comes from a global accessor and outlives a
 * single test, so its property tables are freed around each one.
 */
#include "Runtime/animation/binding/PropertyBinding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/animation/binding/IAnimationBinding.h"
#include "Runtime/animation/binding/PropertyTable.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/shading/Material.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"

namespace OrvaneEngine {
// The script-side type that a script field points at. It is distinct from the engine's own
// Material, which the gauge refers to and the reference test creates.
class Material : public Object {};
}  // namespace OrvaneEngine

namespace Racing {
// The fields cover the outcomes for script members: level, lit and look can be bound, while
// anything and peer are refused with -1 although they are references too.
struct BindingDial : OrvaneEngine::ScriptBehaviour {
    float level = 0;
    bool lit = false;
    OrvaneEngine::Material* look = nullptr;
    OrvaneEngine::Object* anything = nullptr;
    OrvaneEngine::ScriptBehaviour* peer = nullptr;
};
// Adds no fields. The fixture attaches this class while its bindings name the script of
// BindingDial, so the script cases pass only if a component of a derived class is accepted.
struct BindingDialDeluxe : BindingDial {};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Material, OrvaneEngine::Object);
// The names listed here are the text the tests hash for their bindings, so renaming a field means
// changing the attribute strings in the cases as well.
ORVANE_SCRIPT_CLASS(Racing::BindingDial, OrvaneEngine::ScriptBehaviour, FIELD(level), FIELD(lit), FIELD(look),
                    FIELD(anything), FIELD(peer));
ORVANE_SCRIPT_CLASS(Racing::BindingDialDeluxe, Racing::BindingDial);

namespace PropertyBindingTests {

// Passed along with one bool field of the gauge. That field must come back unbound, while the bool
// next to it, transferred without the flag, binds.
constexpr int32_t kMetaNotAnimatable = 0x800000;

// A behaviour with fields of every kind the tables know; the padded variant
// puts a float in front, so its fields sit at other offsets.
template <ClassID kClassID, bool kPadded>
class Gauge : public Behaviour {
public:
    Gauge(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // Describes the fields by name, and a binding finds a field by the hash of that name. Nested
    // members are reached with a dotted name such as "m_Offset.y".
    void TransferTypeTree(TypeTreeTransfer& transfer) override
    {
        Behaviour::TransferTypeTree(transfer);
        // Both variants own the pad member, but just the padded one transfers it, so the two type
        // trees list different fields ahead of m_Level.
        if (kPadded)
            transfer.Transfer(pad, "m_Pad");
        transfer.Transfer(level, "m_Level");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(lit, "m_Lit");
        transfer.Transfer(rootMotion, "m_ApplyRootMotion", kMetaNotAnimatable);
        transfer.Transfer(count, "m_Count");
        // The two bools and the count take one byte each, so the stream is brought back to a
        // four-byte boundary before the reference.
        transfer.AlignTo4();
        transfer.Transfer(look, "m_Look");
    }

    float pad = 0;
    float level = 0;
    Vector3f offset;
    bool lit = false;
    bool rootMotion = false;
    uint8_t count = 0;
    PPtr<Material> look;
};

using PlainGauge = Gauge<ClassIDs::Skybox, false>;
using PaddedGauge = Gauge<ClassIDs::Light, true>;

// Registers a gauge under the id of a built-in class, with Behaviour as its base. The base is
// declared before the record that names it, and both must happen before RegisterAllClasses runs in
// SetUp.
template <class T>
void RecordGauge(ClassID classID, const char* name)
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(classID, ClassIDs::Behaviour, name, sizeof(T), &ProduceObject<T>, false);
}

// CRC-32 of the characters without the terminating zero. Attributes and paths in bindings are both
// compared in this form, so the text must match exactly, including case.
uint32_t Crc(const char* text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

// A custom binding that answers what it is told and marks what it filled.
class ScriptedBinding : public IAnimationBinding {
public:
    // Returns the mark that Bind left, so a read of 42 shows both that the call reached this
    // object and that the mark survived the resolve.
    float ReadFloat(const BoundProperty& bound) const override { return static_cast<float>(bound.extra); }
    void WriteFloat(const BoundProperty& /*bound*/, float value) const override { written = value; }
    void WriteReference(const BoundProperty& /*bound*/, InstanceID /*value*/) const override {}
    InstanceID ReadReference(const BoundProperty& /*bound*/) const override { return 0; }
    bool AttributeToBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int32_t Bind(Object* /*target*/, const GenericBinding& /*binding*/, BoundProperty& bound) const override
    {
        // The mark is set before the answer is given, so a refusal also leaves something behind
        // that the resolver has to clear.
        bound.extra = 42;
        return answer;
    }

    // A negative answer refuses the binding; any test that wants it accepted sets a value type
    // first.
    int32_t answer = -1;
    // Mutable because the interface declares its write methods const.
    mutable float written = 0;
};

class PropertyBindingTest : public testing::Test {
protected:
    // The order matters: class records come before RegisterAllClasses, the message registry is
    // created before the class callbacks and built after them, and the script host runs before a
    // script component is added.
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecordingComponentClass();
        RecordGauge<PlainGauge>(ClassIDs::Skybox, "Skybox");
        RecordGauge<PaddedGauge>(ClassIDs::Light, "Light");
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        StartScriptHost();
        // Drops tables an earlier test may have left, so this test builds its own from the classes
        // registered just now.
        registry.FreePropertyTables();
        root = MakeNode("Root");
        lamp = MakeNode("Lamp", root);
        gauge = CreateSceneObject<PlainGauge>(ClassIDs::Skybox);
        lamp->AddComponentInternal(gauge);
        dial = AddScript(lamp, "BindingDialDeluxe");
        // The asset is for the base class, although the component attached above is of the derived
        // one.
        dialScript = CreateScriptAssetForClass(GameScriptClass("BindingDial"));
    }
    void TearDown() override { registry.FreePropertyTables(); }

    GenericBinding Binding(ClassID classID, const char* attribute, bool reference = false, uint32_t path = 0) const
    {
        GenericBinding binding;
        binding.path = path;
        binding.attribute = Crc(attribute);
        binding.classID = static_cast<uint16_t>(classID);
        binding.isPPtrCurve = reference ? 1 : 0;
        // The script reference tells script classes apart, since they share one class id. Bindings
        // for engine classes leave it at its default.
        if (classID == ClassIDs::ScriptBehaviour)
            binding.script = PPtr<Object>(dialScript);
        return binding;
    }

    // The flag in the binding selects the resolver, so the reference column of a case decides both
    // the kind of curve and the function called. The node is passed in directly; the path in the
    // binding is not walked to find it.
    int32_t Resolve(const GenericBinding& binding, GameObject* on, BoundProperty& bound)
    {
        Transform& transform = *on->GetTransform();
        return binding.isPPtrCurve != 0 ? ResolveReferenceBinding(registry, binding, transform, bound)
                                        : ResolveFloatBinding(registry, binding, transform, bound);
    }

    // The cast holds because the attached class derives from BindingDial. The instance is fetched
    // anew on each call.
    Racing::BindingDial& DialInstance() const { return *static_cast<Racing::BindingDial*>(dial->GetScriptObject()); }

    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    GameObject* root = nullptr;
    GameObject* lamp = nullptr;
    PlainGauge* gauge = nullptr;
    ScriptBehaviour* dial = nullptr;
    ScriptAsset* dialScript = nullptr;
};

TEST_F(PropertyBindingTest, ResolutionsFollowTheClassAndFieldRules)
{
    const uint32_t lampPath = Crc("Lamp");
    struct Case {
        const char* name;
        ClassID classID;
        const char* attribute;
        bool reference;
        uint32_t path;
        bool onRoot;
        // 100001 stands for a boolean result, 100002 for a float and -1 for no binding. A bound
        // reference gives the class id of the type the field accepts.
        int32_t valueType;
        // In these cases 5 is a float field, 6 a boolean byte, 7 the active state of a game object
        // and 9 a script reference. 0 means that no target was bound.
        int32_t kind;
    };
    const Case cases[] = {
        {"own active state", ClassIDs::GameObject, "m_IsActive", false, 0, true, -1, 0},
        {"child active state", ClassIDs::GameObject, "m_IsActive", false, lampPath, false, 100001, 7},
        {"other game object field", ClassIDs::GameObject, "m_Layer", false, lampPath, false, -1, 0},
        {"enabled byte", ClassIDs::Skybox, "m_Enabled", false, lampPath, false, 100001, 6},
        {"float field", ClassIDs::Skybox, "m_Level", false, lampPath, false, 100002, 5},
        {"nested float", ClassIDs::Skybox, "m_Offset.y", false, lampPath, false, 100002, 5},
        {"bool field", ClassIDs::Skybox, "m_Lit", false, lampPath, false, 100001, 6},
        {"not animatable", ClassIDs::Skybox, "m_ApplyRootMotion", false, lampPath, false, -1, 0},
        {"plain byte", ClassIDs::Skybox, "m_Count", false, lampPath, false, -1, 0},
        {"engine reference field", ClassIDs::Skybox, "m_Look", true, lampPath, false, -1, 0},
        {"no such component", ClassIDs::Skybox, "m_Level", false, 0, true, -1, 0},
        {"animator parameter", ClassIDs::Animator, "Speed", false, lampPath, false, 100002, 0},
        {"script float", ClassIDs::ScriptBehaviour, "level", false, lampPath, false, 100002, 5},
        {"script bool", ClassIDs::ScriptBehaviour, "lit", false, lampPath, false, 100001, 6},
        {"reference curve on a script float", ClassIDs::ScriptBehaviour, "level", true, lampPath, false, -1, 0},
        {"script material", ClassIDs::ScriptBehaviour, "look", true, lampPath, false, ClassIDs::Material, 9},
        {"float curve on a script material", ClassIDs::ScriptBehaviour, "look", false, lampPath, false, -1, 0},
        {"script Object field", ClassIDs::ScriptBehaviour, "anything", true, lampPath, false, -1, 0},
        {"script behaviour field", ClassIDs::ScriptBehaviour, "peer", true, lampPath, false, -1, 0},
        {"script engine field", ClassIDs::ScriptBehaviour, "m_Enabled", false, lampPath, false, -1, 0},
        {"no script component", ClassIDs::ScriptBehaviour, "level", false, 0, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundProperty bound;
        EXPECT_EQ(Resolve(Binding(c.classID, c.attribute, c.reference, c.path), c.onRoot ? root : lamp, bound),
                  c.valueType);
        EXPECT_EQ(bound.kind, c.kind);
        // For a reference the accepted class id is kept in extra as well, so that a later write
        // can be checked against it.
        EXPECT_EQ(bound.extra, c.kind == 9 ? c.valueType : 0);
        EXPECT_EQ(bound.binding, nullptr);
        // The active state has a target object but no address, because it is set through the game
        // object and not by writing a byte.
        EXPECT_EQ(bound.valuePointer == nullptr, c.kind == 0 || c.kind == 7);
        // Kind 0 covers the animator parameter too: it reports the float type 100002 although the
        // lamp has no animator, and neither a target nor an address is filled in.
        if (c.kind == 0)
            EXPECT_EQ(bound.targetObject, nullptr);
        else if (c.kind == 7)
            EXPECT_EQ(bound.targetObject, lamp);
        else
            EXPECT_EQ(bound.targetObject, c.classID == ClassIDs::ScriptBehaviour ? static_cast<Object*>(dial) : gauge);
    }
}

TEST_F(PropertyBindingTest, BoundFieldsPointAtTheirValues)
{
    // One BoundProperty is used for all three resolves, so each must fully replace what the
    // previous one stored.
    BoundProperty bound;
    ResolveFloatBinding(registry, Binding(ClassIDs::Skybox, "m_Offset.y"), *lamp->GetTransform(), bound);
    EXPECT_EQ(bound.valuePointer, &gauge->offset.y);
    ResolveFloatBinding(registry, Binding(ClassIDs::ScriptBehaviour, "level"), *lamp->GetTransform(), bound);
    EXPECT_EQ(bound.valuePointer, &DialInstance().level);
    ResolveReferenceBinding(registry, Binding(ClassIDs::ScriptBehaviour, "look", true), *lamp->GetTransform(), bound);
    // The address is that of the reference field itself, not of the object it refers to, which is
    // null at this point.
    EXPECT_EQ(bound.valuePointer, &DialInstance().look);
}

TEST_F(PropertyBindingTest, BooleanWritesUseTheThresholdAndReportChangedBytes)
{
    BoundProperty bound;
    ASSERT_EQ(ResolveFloatBinding(registry, Binding(ClassIDs::Skybox, "m_Enabled"), *lamp->GetTransform(), bound),
              kBoolValueType);
    struct Case {
        bool before;
        float value;
        bool after;
        bool changed;
    };
    // A value counts as true when its magnitude is above 0.001: -0.5 and 0.0011 switch the byte
    // on, 0.001 itself switches it off. The last column is the return value, so writing 1.0 over
    // true gives false.
    const Case cases[] = {{true, 0.0005F, false, true}, {false, 0.0005F, false, false}, {false, -0.5F, true, true},
                          {true, 1.0F, true, false},    {true, 0.001F, false, true},    {false, 0.0011F, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Puts the byte into the row's starting state, so no row depends on the one before it.
        gauge->SetEnabled(c.before);
        EXPECT_EQ(WriteBoundFloat(bound, c.value), c.changed);
        EXPECT_EQ(gauge->GetEnabled(), c.after);
        // A read gives exactly 1 or 0, not the number written: after -0.5 it returns 1.0.
        EXPECT_EQ(ReadBoundFloat(bound), c.after ? 1.0F : 0.0F);
    }
}

TEST_F(PropertyBindingTest, FloatAndActiveStateWrites)
{
    BoundProperty level;
    ResolveFloatBinding(registry, Binding(ClassIDs::ScriptBehaviour, "level"), *lamp->GetTransform(), level);
    EXPECT_TRUE(WriteBoundFloat(level, 2.5F));
    // The same value again changes no bytes, so the second write reports false.
    EXPECT_FALSE(WriteBoundFloat(level, 2.5F));
    EXPECT_EQ(DialInstance().level, 2.5F);
    EXPECT_EQ(ReadBoundFloat(level), 2.5F);

    BoundProperty active;
    ResolveFloatBinding(registry, Binding(ClassIDs::GameObject, "m_IsActive", false, Crc("Lamp")),
                        *lamp->GetTransform(), active);
    // Writes to the active state return false even when they change it: the write of -1.0 below
    // turns the inactive lamp on and still reports nothing. The threshold is the one used for
    // boolean bytes, so 0.0005 means off.
    EXPECT_FALSE(WriteBoundFloat(active, 0.0005F));
    EXPECT_FALSE(lamp->IsSelfActive());
    EXPECT_EQ(ReadBoundFloat(active), 0.0F);
    EXPECT_FALSE(WriteBoundFloat(active, -1.0F));
    EXPECT_TRUE(lamp->IsSelfActive());
}

TEST_F(PropertyBindingTest, ReferenceFieldsHoldTheObjectsWrapper)
{
    BoundProperty bound;
    ASSERT_EQ(ResolveReferenceBinding(registry, Binding(ClassIDs::ScriptBehaviour, "look", true),
                                      *lamp->GetTransform(), bound),
              ClassIDs::Material);
    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    // An empty reference field reads as instance id 0.
    EXPECT_EQ(ReadBoundReference(bound), 0);
    EXPECT_TRUE(WriteBoundReference(bound, material->GetInstanceID()));
    EXPECT_FALSE(WriteBoundReference(bound, material->GetInstanceID()));
    EXPECT_EQ(ReadBoundReference(bound), material->GetInstanceID());
    EXPECT_NE(DialInstance().look, nullptr);
    // An object of the wrong class is stored as null. The field held the material until now, so
    // this counts as a change and returns true.
    EXPECT_TRUE(WriteBoundReference(bound, gauge->GetInstanceID())) << "not a material: none";
    EXPECT_EQ(DialInstance().look, nullptr);
    // The field is already null, so clearing it once more reports no change.
    EXPECT_FALSE(WriteBoundReference(bound, 0));
    EXPECT_EQ(ReadBoundReference(bound), 0);
}

TEST_F(PropertyBindingTest, CustomBindingsBindThroughTheirType)
{
    constexpr int32_t kType = 3;
    ScriptedBinding custom;
    // Registered for Skybox, while the binding below names Behaviour. The class in the binding
    // serves to find the component and need not equal the registered one.
    registry.RegisterCustomBinding(ClassIDs::Skybox, kType, &custom);
    GenericBinding binding = Binding(ClassIDs::Behaviour, "anything");
    binding.customType = kType;

    BoundProperty bound;
    // Stale values are planted first, so the checks after the refusal show that a failed resolve
    // resets the whole result.
    bound.kind = 5;
    bound.extra = 9;
    bound.targetObject = root;
    EXPECT_EQ(ResolveFloatBinding(registry, binding, *lamp->GetTransform(), bound), -1) << "the binding refuses";
    EXPECT_EQ(bound.kind, 0);
    EXPECT_EQ(bound.extra, 0);
    EXPECT_EQ(bound.binding, nullptr);
    EXPECT_EQ(bound.targetObject, nullptr);

    custom.answer = 100002;
    EXPECT_EQ(ResolveFloatBinding(registry, binding, *lamp->GetTransform(), bound), 100002);
    // For a custom binding the kind is the custom type itself, here 3, and the binding pointer
    // says who handles reads and writes.
    EXPECT_EQ(bound.kind, kType);
    EXPECT_EQ(bound.extra, 42);
    EXPECT_EQ(bound.binding, &custom);
    EXPECT_EQ(bound.targetObject, gauge);
    EXPECT_EQ(ReadBoundFloat(bound), 42.0F);
    // The value reaches the custom binding, yet the call returns false: a custom write reports no
    // change to its caller.
    EXPECT_FALSE(WriteBoundFloat(bound, 0.5F));
    EXPECT_EQ(custom.written, 0.5F);

    EXPECT_EQ(ResolveFloatBinding(registry, binding, *root->GetTransform(), bound), -1) << "no target";
    binding.customType = kType + 1;
    EXPECT_EQ(ResolveFloatBinding(registry, binding, *lamp->GetTransform(), bound), -1) << "no binding of that type";
    // The registry was given the address of a local object, so the entry is withdrawn before that
    // object goes out of scope.
    registry.RegisterCustomBinding(ClassIDs::Skybox, kType, nullptr);
}

// Two classes bound through their common base id have their own tables;
// objects of one class share one.
TEST_F(PropertyBindingTest, TablesBelongToTheComponentsOwnClass)
{
    auto* padded = CreateSceneObject<PaddedGauge>(ClassIDs::Light);
    GameObject* post = MakeNode("Post", root);
    post->AddComponentInternal(padded);
    // A second object of the gauge's class on another node. It shares the gauge's table, yet its
    // pointer must land in its own level field, so the address has to be worked out per object.
    auto* twin = CreateSceneObject<PlainGauge>(ClassIDs::Skybox);
    GameObject* other = MakeNode("Other", root);
    other->AddComponentInternal(twin);

    BoundProperty bound;
    ResolveFloatBinding(registry, Binding(ClassIDs::Behaviour, "m_Level"), *lamp->GetTransform(), bound);
    EXPECT_EQ(bound.valuePointer, &gauge->level);
    ResolveFloatBinding(registry, Binding(ClassIDs::Behaviour, "m_Level"), *post->GetTransform(), bound);
    EXPECT_EQ(bound.valuePointer, &padded->level);
    ResolveFloatBinding(registry, Binding(ClassIDs::Behaviour, "m_Level"), *other->GetTransform(), bound);
    EXPECT_EQ(bound.valuePointer, &twin->level);
    // Compares the tables themselves, as right pointers alone would not show whether a table is
    // shared.
    EXPECT_EQ(registry.EngineClassTable(*gauge), registry.EngineClassTable(*twin));
    EXPECT_NE(registry.EngineClassTable(*gauge), registry.EngineClassTable(*padded));
}

// Both conditions are needed: the animator class with custom type 0 fails, and so does custom type
// 8 on a transform.
TEST_F(PropertyBindingTest, MuscleBindingsAreAnimatorCurvesOfCustomTypeEight)
{
    GenericBinding binding;
    binding.classID = ClassIDs::Animator;
    binding.customType = 8;
    EXPECT_TRUE(IsMuscleBinding(binding));
    binding.customType = 0;
    EXPECT_FALSE(IsMuscleBinding(binding));
    binding.classID = ClassIDs::Transform;
    binding.customType = 8;
    EXPECT_FALSE(IsMuscleBinding(binding));
}

}  // namespace PropertyBindingTests
