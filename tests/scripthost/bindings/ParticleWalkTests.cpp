// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/ParticleSystem.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script-side walk over a hierarchy of particle systems, with the
// engine's play and alive tests replaced by stand-ins that note which
// system they were asked about.
namespace {

std::vector<ScriptObject*> s_Asked;
// FakeIsAlive reports this one system as alive, matched by wrapper address. A test sets it before
// it calls IsAlive.
ScriptObject* s_Alive = nullptr;

void FakePlay(ScriptObject* self) { s_Asked.push_back(self); }
int32_t FakeIsAlive(ScriptObject* self)
{
    s_Asked.push_back(self);
    return self == s_Alive ? 1 : 0;
}

// One game object of the hierarchy and its script-side system (null when it
// has none).
struct WalkNode {
    GameObject* go = nullptr;
    OrvaneEngine::ParticleSystem* system = nullptr;
};

class ParticleWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        RegisterScriptCallable("OrvaneEngine.ParticleSystem::Internal_Play",
                               reinterpret_cast<ScriptCallableFunction>(&FakePlay));
        RegisterScriptCallable("OrvaneEngine.ParticleSystem::Internal_IsAlive",
                               reinterpret_cast<ScriptCallableFunction>(&FakeIsAlive));
        // root ─ bare (no system) ─ hidden
        //      ├ first ─ firstChild
        //      └ second
        root = Make("root", nullptr, true);
        // The bare node is kept only locally: it has no system to compare with and serves just as
        // the parent of hidden.
        const WalkNode bare = Make("bare", &root, false);
        hidden = Make("hidden", &bare, true);
        first = Make("first", &root, true);
        firstChild = Make("firstChild", &first, true);
        second = Make("second", &root, true);
        // Anything recorded while the hierarchy was being built is dropped, so tests see their own
        // calls only.
        s_Asked.clear();
    }

    static WalkNode Make(const char* name, const WalkNode* parent, bool withSystem)
    {
        WalkNode node;
        node.go = MakeGameObject(name, false);
        // The object is put under its parent before it gets its system.
        if (parent != nullptr)
            SetParentOf(node.go, parent->go);
        if (withSystem)
            node.system = static_cast<OrvaneEngine::ParticleSystem*>(
                ObjectToScriptWrapper(AddComponentByName(*node.go, "ParticleSystem")));
        return node;
    }

    // Nodes are turned into their wrappers in the given order, so a comparison checks the order of
    // the walk as well as its members.
    std::vector<ScriptObject*> Systems(std::initializer_list<const WalkNode*> nodes)
    {
        std::vector<ScriptObject*> systems;
        for (const WalkNode* node : nodes)
            systems.push_back(node->system);
        return systems;
    }

    WalkNode root, hidden, first, firstChild, second;
};

}  // namespace

TEST_F(ParticleWalk, PlayWalksDepthFirstAndStopsBelowAChildWithoutASystem)
{
    root.system->Play(true);
    // A branch is finished before its sibling starts, so firstChild comes before second. The bare
    // child ends its branch, although hidden below it does have a system.
    EXPECT_EQ(s_Asked, Systems({&root, &first, &firstChild, &second})) << "hidden is never played";
    s_Asked.clear();
    root.system->Play(false);
    EXPECT_EQ(s_Asked, Systems({&root}));

    // The walk is also fetched as an array, to show that Play(true) visits exactly what it lists.
    Array<OrvaneEngine::ParticleSystem*>* walk = OrvaneEngine::ParticleSystem::GetParticleSystems(root.system);
    ASSERT_NE(walk, nullptr);
    std::vector<ScriptObject*> listed;
    for (int i = 0; i < ScriptApi::ArrayLength(walk); ++i)
        listed.push_back((*walk)[i]);
    EXPECT_EQ(listed, Systems({&root, &first, &firstChild, &second}));
}

TEST_F(ParticleWalk, IsAliveStopsAtTheFirstAliveSystemInWalkOrder)
{
    s_Alive = firstChild.system;
    EXPECT_TRUE(root.system->IsAlive(true));
    EXPECT_EQ(s_Asked, Systems({&root, &first, &firstChild})) << "second is not asked";
    s_Asked.clear();
    // The alive system is still firstChild, but without children only the root is asked, so the
    // answer is false.
    EXPECT_FALSE(root.system->IsAlive(false));
    EXPECT_EQ(s_Asked, Systems({&root}));

    s_Alive = hidden.system;
    EXPECT_FALSE(root.system->IsAlive(true)) << "a system below a bare child does not count";
}

TEST_F(ParticleWalk, ADestroyedRootGivesNoWalk)
{
    // The wrapper is copied out first, because the test goes on using it after its game object is
    // destroyed.
    OrvaneEngine::ParticleSystem* dead = root.system;
    DestroyGameObject(root.go);
    EXPECT_EQ(OrvaneEngine::ParticleSystem::GetParticleSystems(dead), nullptr);
    EXPECT_EQ(OrvaneEngine::ParticleSystem::GetParticleSystems(nullptr), nullptr);
    EXPECT_EQ(RaisedBy([&] { dead->Play(true); }), "System.NullReferenceException:");
    EXPECT_TRUE(s_Asked.empty());
}
