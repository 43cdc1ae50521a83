/*
 * Checks how animation curve keys, each made of a path, a class id and an attribute name, become
 * targets that accept a float. Bind fills the key table and resolves it below a root object, which
 * yields the targets, the list of animated transforms and a mask of the transform channels in use.
 * Several tests then write floats through the targets and look at the fields, blend shapes or
 * materials behind them. A key that finds nothing keeps its place as an unbound target, so the
 * tests can index the targets by the order of their keys.
 */
#include "Runtime/animation/legacy/CurveBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "tests/animation/legacy/CurveBindingTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace CurveBindingTests {

// A behaviour with one field of every type the binding knows; the padded
// variant puts a float in front, so its fields sit at other offsets.
template <ClassID kClassID, bool kPadded>
class Gauge : public Behaviour {
public:
    Gauge(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // The names and types passed here are the layout that the binding searches. The attribute
    // names in the keys have to match these strings, not the C++ members.
    void TransferTypeTree(TypeTreeTransfer& transfer) override
    {
        Behaviour::TransferTypeTree(transfer);
        if (kPadded)
            transfer.Transfer(pad, "m_Pad");
        transfer.Transfer(level, "m_Level");
        transfer.Transfer(lit, "m_Lit");
        // Both this field and count are a uint8_t. The extra flag is the difference between them
        // here: m_Flagged binds as a bool, while m_Count stays unbound.
        transfer.Transfer(flagged, "m_Flagged", 0x100);
        transfer.Transfer(count, "m_Count");
        // The three single bytes before this leave the data off a 4 byte boundary, which the
        // reference that follows needs.
        transfer.AlignTo4();
        transfer.Transfer(look, "m_Look");
    }

    float pad = 0;
    float level = 0;
    bool lit = false;
    uint8_t flagged = 0;
    uint8_t count = 0;
    PPtr<Material> look;
};

using PlainGauge = Gauge<ClassIDs::Skybox, false>;
using PaddedGauge = Gauge<ClassIDs::Light, true>;

template <class T>
void RecordGauge(ClassID classID, const char* name)
{
    // With Behaviour as the recorded base, a key that carries the Behaviour id can match either
    // gauge.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(classID, ClassIDs::Behaviour, name, sizeof(T), &ProduceObject<T>, false);
}

class CurveBindingTest : public testing::Test, protected CurveBindingRun {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecordingComponentClass();
        // The gauges borrow the ids of two engine classes. They are recorded before
        // RegisterAllClasses, so they are registered together with the rest.
        RecordGauge<PlainGauge>(ClassIDs::Skybox, "Skybox");
        RecordGauge<PaddedGauge>(ClassIDs::Light, "Light");
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        cache.Clear();
        table.Create();
        root = MakeGameObject("Root", false);
    }

    GameObject* Child(const char* name, GameObject* parent)
    {
        GameObject* child = MakeGameObject(name, false);
        SetParentOf(child, parent);
        return child;
    }
};

CurveKey Key(const char* path, int32_t classID, const char* attribute)
{
    return CurveKey{path, classID, attribute, nullptr, 0};
}

TEST_F(CurveBindingTest, TransformCurvesBindTheirChannelsAndListOnlyTheHighestAnimatedTransforms)
{
    GameObject* arm = Child("Arm", root);
    GameObject* hand = Child("Hand", arm);
    GameObject* leg = Child("Leg", root);
    // Class id 4 picks the transform at the path. Two of the five keys stay unbound: no object is
    // called Missing, and m_Father is not an animated channel.
    Bind({Key("Arm", 4, "m_LocalRotation"), Key("Arm/Hand", 4, "m_LocalPosition"), Key("Missing", 4, "m_LocalPosition"),
          Key("Leg", 4, "m_LocalScale"), Key("", 4, "m_Father")});

    ASSERT_EQ(targets.size(), 5u);
    EXPECT_EQ(targets[0].Kind(), kCurveLocalRotation);
    EXPECT_EQ(targets[0].valuePointer, &arm->GetTransform()->GetLocalRotation());
    EXPECT_EQ(targets[0].targetObject, arm->GetTransform());
    EXPECT_EQ(targets[0].targetInstanceID, arm->GetTransform()->GetInstanceID());
    EXPECT_EQ(targets[1].Kind(), kCurveLocalPosition);
    EXPECT_EQ(targets[1].valuePointer, &hand->GetTransform()->GetLocalPosition());
    EXPECT_EQ(targets[3].Kind(), kCurveLocalScale);
    EXPECT_EQ(targets[3].valuePointer, &leg->GetTransform()->GetLocalScale());
    for (size_t unbound : {size_t{2}, size_t{4}}) {
        EXPECT_FALSE(targets[unbound].IsBound()) << unbound;
        EXPECT_EQ(targets[unbound].targetObject, nullptr);
        EXPECT_EQ(targets[unbound].targetInstanceID, 0);
    }
    EXPECT_EQ(channelMask, kCurveChannelPosition | kCurveChannelRotation | kCurveChannelScale);
    // Hand is animated as well but lies below Arm, so the entry for Arm covers it. Leg is on a
    // branch of its own and needs its own entry.
    EXPECT_EQ(animatedRoots, (LabeledArray<Transform*>{arm->GetTransform(), leg->GetTransform()}));

    // A rebind starts over: only the hand is animated now.
    table.Create();
    // Bind only adds to the table, so it is the Create before it that removes the five earlier
    // keys.
    Bind({Key("Arm/Hand", 4, "m_LocalPosition")});
    EXPECT_EQ(animatedRoots, (LabeledArray<Transform*>{hand->GetTransform()}));
    EXPECT_EQ(channelMask, kCurveChannelPosition);
    EXPECT_EQ(targets.size(), 1u);
}

TEST_F(CurveBindingTest, RebindingKeepsTheStateMasks)
{
    Bind({Key("", 4, "m_LocalPosition"), Key("Gone", 4, "m_LocalPosition")});
    // The masks are set from outside and cannot be worked out again from the keys. A rebind may
    // resolve the pointers anew but has to leave the masks alone, even on the target that found
    // nothing.
    targets[0].stateMask = 5;
    targets[1].stateMask = 3;
    BindCurveTargets(cache, table, *root->GetTransform(), targets, animatedRoots, channelMask);
    EXPECT_EQ(targets[0].stateMask, 5u);
    EXPECT_EQ(targets[1].stateMask, 3u);
    EXPECT_EQ(targets[0].valuePointer, &root->GetTransform()->GetLocalPosition());
}

TEST_F(CurveBindingTest, FieldsBindByTheirTypeName)
{
    auto* gauge = CreateSceneObject<PlainGauge>(ClassIDs::Skybox);
    root->AddComponentInternal(gauge);
    struct Case {
        int32_t classID;
        const char* attribute;
        uint32_t kind;
        void* value;
    };
    // A null value means the pointer is not compared. The Behaviour id finds the gauge through its
    // base class. m_Lev shows that the start of a name is not enough, and m_Look.m_FileID that the
    // inside of a reference cannot be bound. Light and Camera fail because the root has no such
    // component.
    const Case cases[] = {
        {ClassIDs::GameObject, "m_IsActive", kCurveGameObjectActive, root},
        {ClassIDs::GameObject, "m_Layer", kCurveUnbound, nullptr},
        {ClassIDs::Skybox, "m_Level", kCurveFloatField, &gauge->level},
        {ClassIDs::Behaviour, "m_Level", kCurveFloatField, &gauge->level},
        {ClassIDs::Skybox, "m_Lit", kCurveBoolField, &gauge->lit},
        {ClassIDs::Skybox, "m_Flagged", kCurveBoolField, &gauge->flagged},
        {ClassIDs::Skybox, "m_Enabled", kCurveBoolField, nullptr},
        {ClassIDs::Skybox, "m_Count", kCurveUnbound, nullptr},
        {ClassIDs::Skybox, "m_Look", kCurveMaterialReference, &gauge->look},
        {ClassIDs::Skybox, "m_Look.m_FileID", kCurveUnbound, nullptr},
        {ClassIDs::Skybox, "m_Lev", kCurveUnbound, nullptr},
        {ClassIDs::Skybox, "", kCurveUnbound, nullptr},
        {ClassIDs::Light, "m_Level", kCurveUnbound, nullptr},
        {ClassIDs::Camera, "m_Level", kCurveUnbound, nullptr},
    };
    // The keys go in by hand, and Bind then gets none of its own, since it binds whatever the
    // table holds.
    for (const Case& c : cases)
        table.Add(Key("", c.classID, c.attribute));
    Bind({});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.classID) + " " + c.attribute);
        EXPECT_EQ(targets[i].Kind(), c.kind);
        if (c.value != nullptr)
            EXPECT_EQ(targets[i].valuePointer, c.value);
    }
}

// Two classes bound through their common base id have their own layouts.
TEST_F(CurveBindingTest, LayoutsAreCachedByTheBoundObjectsOwnClass)
{
    auto* plain = CreateSceneObject<PlainGauge>(ClassIDs::Skybox);
    root->AddComponentInternal(plain);
    auto* padded = CreateSceneObject<PaddedGauge>(ClassIDs::Light);
    Child("Padded", root)->AddComponentInternal(padded);
    // All four keys carry the id of the common base. A layout cached under that id would be shared
    // by both gauges, and m_Level would get the wrong offset in one of them, because m_Pad comes
    // first in the padded class.
    Bind({Key("", ClassIDs::Behaviour, "m_Level"), Key("Padded", ClassIDs::Behaviour, "m_Level"),
          Key("Padded", ClassIDs::Behaviour, "m_Pad"), Key("", ClassIDs::Behaviour, "m_Pad")});
    EXPECT_EQ(targets[0].valuePointer, &plain->level);
    EXPECT_EQ(targets[1].valuePointer, &padded->level);
    EXPECT_EQ(targets[2].valuePointer, &padded->pad);
    EXPECT_FALSE(targets[3].IsBound());
    // Four keys were resolved through two layouts, one for each class of the objects found.
    EXPECT_EQ(cache.CachedClassCount(), 2u);
}

TEST_F(CurveBindingTest, AppliedFloatsGoThroughTheKindsRules)
{
    auto* gauge = CreateSceneObject<PlainGauge>(ClassIDs::Skybox);
    GameObject* lamp = Child("Lamp", root);
    lamp->AddComponentInternal(gauge);
    Bind({Key("Lamp", ClassIDs::Skybox, "m_Level"), Key("Lamp", ClassIDs::Skybox, "m_Lit"),
          Key("Lamp", ClassIDs::Skybox, "m_Look"), Key("Lamp", ClassIDs::GameObject, "m_IsActive"),
          Key("Lamp", ClassIDs::Skybox, "m_Count")});

    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[0], 2.5f));
    EXPECT_EQ(gauge->level, 2.5f);
    struct Case {
        float value;
        bool on;
    };
    // A value counts as on when its distance from zero is more than 0.001: 0.0011 and -0.002 are
    // on, 0.0005 and 0.001 itself are off. From the second value on, each one flips the result, so
    // a write that was left out would show.
    for (const Case& c : {Case{0.0005f, false}, Case{-0.002f, true}, Case{0.001f, false}, Case{0.0011f, true}}) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(ApplyFloatToCurveTarget(targets[1], c.value));
        // Read as a byte, because a bool holding something other than 0 or 1 would not reliably
        // show it.
        EXPECT_EQ(reinterpret_cast<uint8_t&>(gauge->lit), c.on ? 1 : 0);
        EXPECT_TRUE(ApplyFloatToCurveTarget(targets[3], c.value));
        EXPECT_EQ(lamp->IsSelfActive(), c.on);
    }
    // Being bound does not mean taking floats: a material reference has a target, but the write is
    // refused and the reference stays empty.
    EXPECT_TRUE(targets[2].IsBound());
    EXPECT_FALSE(ApplyFloatToCurveTarget(targets[2], 1.0f));
    EXPECT_EQ(gauge->look.GetInstanceID(), 0);
    EXPECT_FALSE(ApplyFloatToCurveTarget(targets[4], 1.0f));
    EXPECT_EQ(gauge->count, 0);
}

TEST_F(CurveBindingTest, BlendShapesBindByNameAndOtherNamesFallToTheFields)
{
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(points, 3);
    std::vector<MeshBlendShapeChannel>& channels = mesh->GetBlendShapeData().channels;
    channels.resize(3);
    const char* const names[3] = {"Smile", "Blink", "Frown"};
    for (int i = 0; i < 3; ++i)
        channels[i].name.Assign(names[i], MemoryLabel::Geometry);
    auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    root->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);

    // Names must match in full and in case, so Wink and frown find nothing. The last key has no
    // blendShape prefix and is looked up as an ordinary field.
    Bind({Key("", ClassIDs::SkinnedMeshRenderer, "blendShape.Frown"),
          Key("", ClassIDs::SkinnedMeshRenderer, "blendShape.Wink"),
          Key("", ClassIDs::SkinnedMeshRenderer, "blendShape.frown"),
          Key("", ClassIDs::SkinnedMeshRenderer, "m_Enabled")});
    // Frown is the third channel, index 2, and the bind word carries that index times 16: 2 * 16 +
    // 7 = 39.
    EXPECT_EQ(targets[0].bindWord, 2u * 16u + 7u);
    // The target points at the renderer and not at a float, since the weight is set through the
    // renderer by channel index.
    EXPECT_EQ(targets[0].valuePointer, renderer);
    EXPECT_FALSE(targets[1].IsBound());
    EXPECT_FALSE(targets[2].IsBound());
    EXPECT_EQ(targets[3].Kind(), kCurveBoolField);
    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[0], 40.0f));
    EXPECT_EQ(renderer->BlendShapeWeight(2), 40.0f);
    DestroyObjectAndFree(mesh);
}

TEST_F(CurveBindingTest, MaterialAttributesGiveSlotKindComponentAndProperty)
{
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    root->AddComponentInternal(renderer);
    struct Case {
        const char* attribute;
        uint32_t kind;
        // Comes from the brackets in front and is 0 when they are absent or empty. 4294967298 is
        // 2^32 + 2, which would turn into slot 2 if cut to 32 bits, so numbers that large leave
        // the key unbound.
        uintptr_t slot;
        // For vectors r, g, b and a give 0 to 3, with z and w as other names for 2 and 3. For
        // textures scale.x, scale.y, offset.x and offset.y give 0 to 3, so _Tex.offset.y is 3.
        uint32_t component;
        const char* property;
    };
    // The refused forms show the limits of the syntax: a bracket must be followed by a dot, as
    // [1]_Tint lacks, and an ending such as .q or .rg names no component.
    const Case cases[] = {
        {"[2]._Tint.a", kCurveMaterialVector, 2, 3, "_Tint"},
        {"_Tex.offset.y", kCurveMaterialScaleOffset, 0, 3, "_Tex"},
        {"_Tex.offset.x", kCurveMaterialScaleOffset, 0, 2, "_Tex"},
        {"_Tex.scale.x", kCurveMaterialScaleOffset, 0, 0, "_Tex"},
        {"_Tex.scale.y", kCurveMaterialScaleOffset, 0, 1, "_Tex"},
        {"_Gloss", kCurveMaterialFloat, 0, 0, "_Gloss"},
        {"[1]_Tint", kCurveUnbound, 0, 0, ""},
        {"_Tint.q", kCurveUnbound, 0, 0, ""},
        {"_Tint.rg", kCurveUnbound, 0, 0, ""},
        {"_Tint.r", kCurveMaterialVector, 0, 0, "_Tint"},
        {"_Tint.xy", kCurveMaterialVector, 0, 0, "_Tint"},
        {"_Tint.g", kCurveMaterialVector, 0, 1, "_Tint"},
        {"_Tint.z", kCurveMaterialVector, 0, 2, "_Tint"},
        {"_Tint.w", kCurveMaterialVector, 0, 3, "_Tint"},
        {"[12]._Tint.b", kCurveMaterialVector, 12, 2, "_Tint"},
        {"[12].x._Tint.b", kCurveUnbound, 0, 0, ""},
        {"[]._Gloss", kCurveMaterialFloat, 0, 0, "_Gloss"},
        {"[4294967298]._Tint.a", kCurveUnbound, 0, 0, ""},
        {"[99999999999999999999]._Gloss", kCurveUnbound, 0, 0, ""},
    };
    for (const Case& c : cases)
        table.Add(Key("", ClassIDs::Material, c.attribute));
    // Bare has no renderer, so even a well-formed attribute has nothing to bind to.
    table.Add(Key("Bare", ClassIDs::Material, "_Gloss"));
    Child("Bare", root);
    Bind({});
    ASSERT_EQ(targets.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.attribute);
        ASSERT_EQ(targets[i].Kind(), c.kind);
        if (c.kind == kCurveUnbound)
            continue;
        // For a material the pointer field holds the slot number itself and not an address, so it
        // must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(targets[i].valuePointer), c.slot);
        EXPECT_EQ(CurveBindComponent(targets[i].bindWord), c.component);
        EXPECT_EQ(CurveBindIndex(targets[i].bindWord), static_cast<uint32_t>(ShaderPropertyID::FromName(c.property)));
        EXPECT_EQ(targets[i].targetObject, renderer);
    }
    EXPECT_FALSE(targets[std::size(cases)].IsBound());
}

TEST_F(CurveBindingTest, MaterialWritesGoToTheRenderersOwnCopyOfAnExistingSlot)
{
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    root->AddComponentInternal(renderer);
    // Only the last of the three slots gets a material. Slot 1 is then an empty slot and slot 3
    // lies past the end, the two cases that must write nothing.
    renderer->SetMaterialCount(3);
    auto* shared = CreateSceneObject<Material>(ClassIDs::Material);
    const int32_t gloss = ShaderPropertyID::FromName("_Gloss");
    const int32_t tint = ShaderPropertyID::FromName("_Tint");
    const int32_t tex = ShaderPropertyID::FromName("_Tex");
    // A known starting value, compared again after the write to show that the shared material was
    // left alone.
    shared->GetSavedProperties().GetFloat(gloss) = 0.0f;
    shared->GetSavedProperties().GetColor(tint) = ColorRGBA(0, 0, 0, 0);
    shared->GetSavedProperties().GetTexEnv(tex);
    renderer->SetMaterialAt(2, PPtr<Material>(shared));
    Bind({Key("", ClassIDs::Material, "[2]._Gloss"), Key("", ClassIDs::Material, "[1]._Gloss"),
          Key("", ClassIDs::Material, "[3]._Gloss"), Key("", ClassIDs::Material, "[2]._Tex.offset.y"), Key("", ClassIDs::Material, "[2]._Tint.a")});

    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[0], 0.75f));
    // The first write has replaced the slot's material with a copy that belongs to the renderer.
    // The pointer is fetched once, and the later writes show up in it too, so they reuse that copy
    // instead of making another.
    Material* own = renderer->GetMaterial(2).Resolve();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(*own->GetSavedProperties().FindFloat(gloss), 0.75f);
    EXPECT_EQ(*shared->GetSavedProperties().FindFloat(gloss), 0.0f);
    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[3], 3.0f));
    EXPECT_EQ(own->GetSavedProperties().FindTexEnv(tex)->m_Offset.y, 3.0f);
    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[4], 0.5f));
    EXPECT_EQ(own->GetSavedProperties().FindColor(tint)->a, 0.5f);
    // An empty slot, and one past the list, write nothing.
    EXPECT_FALSE(ApplyFloatToCurveTarget(targets[1], 1.0f));
    EXPECT_FALSE(ApplyFloatToCurveTarget(targets[2], 1.0f));
    // A write past the end must not lengthen the material list either.
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
}

TEST_F(CurveBindingTest, TargetsStopBeingBoundWhenTheirObjectGoes)
{
    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    Bind({Key("", 4, "m_LocalPosition"), Key("Missing", 4, "m_LocalPosition")});
    // The key for Missing has no object that could be lost, so an unbound target does not make the
    // check fail.
    EXPECT_TRUE(CurveTargetsStillBound(targets));
    // Built by hand around the material, with no value pointer, because the check is about the
    // object and not the value.
    targets.push_back(CurveTarget{material->GetInstanceID(), nullptr, kCurveFloatField, 0, material});
    EXPECT_TRUE(CurveTargetsStillBound(targets));
    // The target keeps the old address after this, so the check has to notice the loss without
    // reading through that pointer.
    DestroyObjectAndFree(material);
    EXPECT_FALSE(CurveTargetsStillBound(targets));
}

}  // namespace CurveBindingTests
