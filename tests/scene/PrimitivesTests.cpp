/*
 * Checks what CreatePrimitive builds for the type numbers 0 to 5: name, component order, mesh,
 * collider and default material, plus the refusal of other numbers and the call from the script
 * side. PrimitivesTest::Start brings the engine up step by step, and two derived fixtures vary it,
 * one with a renderer that reports bounds and one with no stored meshes. Meshes and materials are
 * compared by instance ID, where 0 stands for none. The last two tests do their own setup and need
 * no built-in resources.
 */
#include "Runtime/scene/Primitives.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/shading/Material.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// A mesh renderer that reports fixed bounds, as one with geometry would.
class BoundedMeshRenderer : public MeshRenderer {
public:
    // Centre first, then half sizes, so a box fitted to it measures 2 x 4 x 6 with its centre
    // raised by 0.25.
    static inline const AABB kBounds{Vector3f(0.0f, 0.25f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)};
    BoundedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& bounds) const override
    {
        bounds = kBounds;
        return true;
    }
};

// Puts the bounded renderer under the MeshRenderer class ID, so creating that class by ID yields
// this type. The size and the factory must name the same type, and the base class is declared
// before the record that refers to it.
void DeclareBoundedMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(BoundedMeshRenderer),
                           &ProduceObject<BoundedMeshRenderer>, false);
}

std::vector<std::string> ComponentClassNames(GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.emplace_back(Object::GetClassNameByID(go.GetComponentClassIDAtIndex(i)));
    return names;
}

int CountGameObjects()
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    return Object::FindObjectsOfClass(ClassIDs::GameObject, &found, false);
}

// Null when no component of the class is found, and also when the one found isn't a T. A base
// class ID works too: the material tests ask for Renderer and get the MeshRenderer.
template <class T>
T* Find(GameObject& go, ClassID classID)
{
    return dynamic_cast<T*>(go.QueryComponentDerived(classID));
}

// The engine as far as primitives need it: classes, messages, the built-in
// resource table over a persistent manager that holds the built-in meshes.
class PrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override { Start(false, true); }

    // The order matters. The bounded renderer's record goes in after the class list and before the
    // classes are registered; the class callbacks run between creating and building the message
    // registry, since a handler registered after the build has no effect.
    void Start(bool boundedRenderer, bool storeMeshes)
    {
        StartObjectRuntime(false);
        RegisterClassList();
        if (boundedRenderer)
            DeclareBoundedMeshRendererClass();
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        BuiltinResourcesInstance().Fill();
        // Marks the built-in meshes as stored under their instance IDs so that they can be loaded;
        // this reads the entries Fill has just made. With storeMeshes false the table still lists
        // the meshes, but loading one fails.
        if (storeMeshes)
            for (const BuiltinResourceEntry& entry : BuiltinResourcesInstance().GetEntries())
                if (entry.classID == ClassIDs::Mesh)
                    m_Persistent.stored[entry.instanceID] = ClassIDs::Mesh;
    }

    // Returns 0 for a missing mesh, so a caller has to rule out 0 before comparing, or two empty
    // references would count as a match.
    static InstanceID BuiltinMeshID(const char* name)
    {
        Object* mesh = BuiltinResourcesInstance().Get(ClassIDs::Mesh, name);
        return mesh == nullptr ? 0 : mesh->GetInstanceID();
    }

    InMemoryPersistentManager m_Persistent;
};

TEST_F(PrimitivesTest, EveryTypeGivesItsGameObjectComponentsAndMesh)
{
    struct Case {
        int type;
        const char* name;
        const char* collider;
        const char* mesh;
    };
    const Case cases[] = {
        {0, "Sphere", "SphereCollider", "New-Sphere.fbx"},
        {1, "Capsule", "CapsuleCollider", "New-Capsule.fbx"},
        {2, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
        {3, "Cube", "BoxCollider", "Cube.fbx"},
        {4, "Plane", "MeshCollider", "New-Plane.fbx"},
        {5, "Quad", "MeshCollider", "Quad.fbx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, go);
        EXPECT_STREQ(c.name, go->GetName());
        EXPECT_TRUE(go->IsSelfActive());
        EXPECT_TRUE(go->IsActiveInHierarchy());
        // Order counts as well as content: the collider sits before the MeshRenderer, though the
        // cube's box is fitted to that renderer's bounds when it has some.
        EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}),
                  ComponentClassNames(*go));
        const InstanceID mesh = BuiltinMeshID(c.mesh);
        ASSERT_NE(0, mesh);
        EXPECT_EQ(mesh, Find<MeshFilter>(*go, ClassIDs::MeshFilter)->GetMeshReference());
        EXPECT_EQ(mesh, Find<MeshRenderer>(*go, ClassIDs::MeshRenderer)->GetSharedMeshReference());
    }
}

TEST_F(PrimitivesTest, CapsulesAndCylindersAreTwoUnitsHigh)
{
    for (int type : {1, 2}) {
        GameObject* go = CreatePrimitive(type);
        ASSERT_NE(nullptr, go);
        EXPECT_EQ(2.0f, Find<CapsuleCollider>(*go, ClassIDs::CapsuleCollider)->GetHeight());
    }
}

TEST_F(PrimitivesTest, PlanesAndQuadsCollideWithTheirOwnMesh)
{
    for (int type : {4, 5}) {
        GameObject* go = CreatePrimitive(type);
        ASSERT_NE(nullptr, go);
        const InstanceID mesh = Find<MeshFilter>(*go, ClassIDs::MeshFilter)->GetMeshReference();
        EXPECT_NE(0, mesh);
        EXPECT_EQ(mesh, Find<MeshCollider>(*go, ClassIDs::MeshCollider)->GetMesh().GetInstanceID());
    }
}

TEST_F(PrimitivesTest, WithoutBoundsTheCubesColliderIsAUnitBox)
{
    // A renderer without bounds leaves the size to the mesh filter's mesh, a
    // mesh renderer takes them from its sub-mesh: the stand-in cube mesh gets
    // the real one's box, for the whole mesh and its one sub-mesh.
    auto* cubeMesh = static_cast<Mesh*>(BuiltinResourcesInstance().Get(ClassIDs::Mesh, "Cube.fbx"));
    ASSERT_NE(nullptr, cubeMesh);
    // Half sizes of 0.5 give the 1 x 1 x 1 box expected below. Set before the loop, which copies
    // these bounds to the sub-meshes, and before CreatePrimitive, which sizes the collider while
    // building the cube.
    cubeMesh->SetBounds(AABB(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f)));
    for (SubMesh& subMesh : cubeMesh->GetSubMeshes())
        subMesh.localAABB = cubeMesh->GetBounds();
    GameObject* cube = CreatePrimitive(3);
    ASSERT_NE(nullptr, cube);
    BoxCollider* box = Find<BoxCollider>(*cube, ClassIDs::BoxCollider);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box->GetSize());
    EXPECT_EQ(Vector3f(), box->GetCenter());
}

TEST_F(PrimitivesTest, AllPrimitivesShareTheDefaultMaterialUntilItIsGone)
{
    GameObject* first = CreatePrimitive(3);
    GameObject* second = CreatePrimitive(0);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    auto* firstRenderer = Find<Renderer>(*first, ClassIDs::Renderer);
    auto* secondRenderer = Find<Renderer>(*second, ClassIDs::Renderer);
    const InstanceID material = firstRenderer->GetMaterial(0).GetInstanceID();
    ASSERT_NE(0, material);
    EXPECT_EQ(1, firstRenderer->GetMaterialCount());
    EXPECT_EQ(material, secondRenderer->GetMaterial(0).GetInstanceID());
    auto* shared = dynamic_cast<Material*>(Object::FindInstanceID(material));
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(13u, shared->GetHideFlags());

    // From here on the shared pointer is dead and the test compares the saved ID instead. The next
    // primitive has to notice that the old material is gone and get a new one under another ID.
    DestroyObjectAndFree(shared);
    GameObject* third = CreatePrimitive(5);
    ASSERT_NE(nullptr, third);
    const InstanceID renewed = Find<Renderer>(*third, ClassIDs::Renderer)->GetMaterial(0).GetInstanceID();
    EXPECT_NE(0, renewed);
    EXPECT_NE(material, renewed);
    EXPECT_NE(nullptr, Object::FindInstanceID(renewed));
}

TEST_F(PrimitivesTest, TypesOutsideTheTableCreateNothing)
{
    const int before = CountGameObjects();
    // 6 is the first number past the table and -1 the last before it; the extremes would expose a
    // range check that overflows or drops the sign.
    for (int type : {6, -1, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(nullptr, CreatePrimitive(type)) << type;
    // Catches an object that was created and then left behind with null returned.
    EXPECT_EQ(before, CountGameObjects());
}

TEST_F(PrimitivesTest, TheScriptSideReachesCreatePrimitiveWithTheTypesValue)
{
    RegisterAllScriptCallables();
    ScriptCallable<ScriptObject*(int32_t)> create(
        "OrvaneEngine.GameObject::CreatePrimitive(OrvaneEngine.PrimitiveType)");
    const int before = CountGameObjects();
    // Both refusals run before the script runtime is fetched: with no game object made, there is
    // nothing to wrap.
    EXPECT_EQ(nullptr, create(6));
    EXPECT_EQ(nullptr, create(-1));
    EXPECT_EQ(before, CountGameObjects());

    ScriptRuntime::Get();
    // Gives a script class for Object alone and null for GameObject, yet a wrapper is expected for
    // the cube, so the search has to get from the GameObject class to its base.
    ScriptApi::SetWrapperClassLookup([](ClassID id) -> ScriptClass* {
        return id == ClassIDs::Object ? ScriptApi::ClassFromName(ScriptRuntime::Get().EngineImage(), "OrvaneEngine",
                                                                  "Object")
                                      : nullptr;
    });
    ScriptObject* wrapper = create(3);
    ASSERT_NE(nullptr, wrapper);
    auto* cube = dynamic_cast<GameObject*>(Object::FindInstanceID(ScriptApi::WrapperInstanceID(wrapper)));
    ASSERT_NE(nullptr, cube);
    EXPECT_STREQ("Cube", cube->GetName());
    ScriptApi::SetWrapperClassLookup(nullptr);
}

class PrimitivesWithBoundsTest : public PrimitivesTest {
protected:
    // Replaces the base SetUp rather than adding to it, so Start runs once, with the bounded
    // renderer.
    void SetUp() override { Start(true, true); }
};

TEST_F(PrimitivesWithBoundsTest, TheCubesBoxIsFittedToTheGameObjectsBounds)
{
    GameObject* cube = CreatePrimitive(3);
    ASSERT_NE(nullptr, cube);
    BoxCollider* box = Find<BoxCollider>(*cube, ClassIDs::BoxCollider);
    ASSERT_NE(nullptr, box);
    // Twice the half sizes (1, 2, 3) of kBounds; the centre is taken over as it is.
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), box->GetSize());
    EXPECT_EQ(Vector3f(0.0f, 0.25f, 0.0f), box->GetCenter());
}

// Runs with the same bounded renderer as the test above, so the unit box shows that the fitting
// comes with CreatePrimitive and not with adding the component.
TEST_F(PrimitivesWithBoundsTest, ABoxColliderAddedThePlainWayIsNotFitted)
{
    GameObject* go = CreateGameObject("Box", {"MeshFilter", "BoxCollider", "MeshRenderer"});
    BoxCollider* box = Find<BoxCollider>(*go, ClassIDs::BoxCollider);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box->GetSize());
    EXPECT_EQ(Vector3f(), box->GetCenter());
}

class PrimitivesWithoutMeshesTest : public PrimitivesTest {
protected:
    void SetUp() override { Start(false, false); }
};

TEST_F(PrimitivesWithoutMeshesTest, AMissingBuiltinMeshLeavesTheFilterEmpty)
{
    ConsoleCapture console;
    GameObject* quad = CreatePrimitive(5);
    ASSERT_NE(nullptr, quad);
    // A missing mesh doesn't fail the whole call: the quad is still made, with empty mesh
    // references and its material, and the loss is reported once.
    EXPECT_EQ(0, Find<MeshFilter>(*quad, ClassIDs::MeshFilter)->GetMeshReference());
    EXPECT_EQ(0, Find<MeshCollider>(*quad, ClassIDs::MeshCollider)->GetMesh().GetInstanceID());
    EXPECT_NE(0, Find<Renderer>(*quad, ClassIDs::Renderer)->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(1u, ConsoleCapture::Count("The resource Quad.fbx could not be loaded from the resource file!"));
}

TEST(PrimitiveComponents, MaterialSlotsOutsideTheListAreLeftAlone)
{
    StartObjectRuntime();
    auto* renderer = static_cast<Renderer*>(
        Object::CreateByClassID(ClassIDs::MeshRenderer, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_NE(nullptr, renderer);
    renderer->SetMaterialCount(3);
    renderer->SetMaterialAt(2, PPtr<Material>(-2));
    EXPECT_EQ(3, renderer->GetMaterialCount());
    EXPECT_EQ(0, renderer->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(-2, renderer->GetMaterial(2).GetInstanceID());
    renderer->SetMaterialAt(0, PPtr<Material>(-4));
    // Three slots make 0 to 2 the valid range. Writes to -1 and 3 are dropped and must not grow
    // the list; reads there give an empty reference.
    renderer->SetMaterialAt(-1, PPtr<Material>(-6));
    renderer->SetMaterialAt(3, PPtr<Material>(-8));
    EXPECT_EQ(3, renderer->GetMaterialCount());
    EXPECT_EQ(-4, renderer->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(0, renderer->GetMaterial(-1).GetInstanceID());
    EXPECT_EQ(0, renderer->GetMaterial(3).GetInstanceID());
    DestroyObjectAndFree(renderer);
}

TEST(PrimitiveComponents, AMeshColliderKeepsAMeshOfItsOwn)
{
    StartObjectRuntime(false);
    RegisterClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
    GameObject* go = CreateGameObject("Rock", {"MeshFilter", "MeshRenderer"});
    Find<MeshFilter>(*go, ClassIDs::MeshFilter)->SetMeshReference(-100);
    Component* added = AddComponentByName(*go, "MeshCollider");
    auto* collider = dynamic_cast<MeshCollider*>(added);
    ASSERT_NE(nullptr, collider);
    // SetMesh hasn't been called on the collider yet, so after Reset it holds the filter's -100.
    // Once SetMesh gives it -200, the second Reset must keep that, though the filter still refers
    // to -100.
    collider->Reset();
    EXPECT_EQ(-100, collider->GetMesh().GetInstanceID());
    collider->SetMesh(PPtr<Mesh>(-200));
    collider->Reset();
    EXPECT_EQ(-200, collider->GetMesh().GetInstanceID());
}

}  // namespace
