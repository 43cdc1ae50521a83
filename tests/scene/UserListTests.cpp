/*
 * Checks a list of dependents whose links run both ways: a node knows its list and index, and a
 * mutual link has an entry in both lists. Removing an entry moves the last one into the gap, so
 * the tests look at order, indices and back references afterwards. Messages go from the last entry
 * to the first, which lets a receiver detach itself during the walk. The handler records its
 * visits in static state shared with the fixture, and the message test resets that state for each
 * case.
 */
#include "Runtime/scene/UserList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/UserListNode.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// What the receivers of the test message do: record the visit, and detach
// their own node when asked to.
struct Receivers {
    std::vector<Object*> visits;
    // These pointers do not own the nodes; the fixture does. An entry is stale once its node is
    // destroyed.
    std::map<Object*, UserListNode*> nodes;
    std::set<Object*> detachWhenVisited;
};

// The handler is a plain function that cannot reach the fixture, so the state is static and
// outlives a single test.
Receivers& TheReceivers()
{
    static Receivers receivers;
    return receivers;
}

void OnModified(Object* receiver, int32_t, MessagePayload&)
{
    Receivers& receivers = TheReceivers();
    receivers.visits.push_back(receiver);
    // The visit is already recorded at this point, so a receiver that detaches still counts. The
    // lookup with at throws if a detaching receiver has no registered node.
    if (receivers.detachWhenVisited.count(receiver) != 0)
        receivers.nodes.at(receiver)->Detach();
}

class UserListTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime(
            [] { RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyMotion, &OnModified, 0); });
        owner = MakeObject();
    }

    Object* MakeObject() { return CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID); }

    // count dependents, each with a node registered in list in order.
    void AddDependents(UserList& list, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Object* object = MakeObject();
            nodes.push_back(std::make_unique<UserListNode>(object));
            TheReceivers().nodes[object] = nodes.back().get();
            list.AddUser(*nodes.back());
        }
    }

    std::vector<Object*> Owners(const UserList& list) const
    {
        std::vector<Object*> owners;
        for (int i = 0; i < list.Count(); ++i)
            owners.push_back(list.OwnerAt(i));
        return owners;
    }

    // Reads through each pointer in nodes, so it must not be called once one of them has been
    // reset to null.
    void ExpectNodeIndicesMatchPositions(const UserList& list) const
    {
        for (const auto& node : nodes)
        {
            if (node->GetList() == &list)
            {
                EXPECT_EQ(list.OwnerAt(node->GetIndex()), node->GetOwner());
            }
        }
    }

    Object* owner = nullptr;
    std::vector<std::unique_ptr<UserListNode>> nodes;
};

}  // namespace

TEST_F(UserListTest, RemovalMovesOnlyTheLastEntryAndFixesItsBackReference)
{
    struct Case {
        int removed;
        std::vector<int> expectedOrder;  // dependents by creation order
    };
    // The list starts as 0 1 2 3. Removing 1 moves 3 into its slot and gives 0 3 2, while removing
    // the last entry moves nothing.
    const Case cases[] = {
        {3, {0, 1, 2}},
        {1, {0, 3, 2}},
        {0, {3, 1, 2}},
    };
    for (const Case& c : cases)
    {
        // The list is local to the loop and dies before its nodes, so these destructors rely on
        // the list having disconnected them.
        nodes.clear();
        UserList list(owner);
        AddDependents(list, 4);
        UserListNode& removed = *nodes[c.removed];
        removed.Detach();

        EXPECT_FALSE(removed.IsConnected());
        EXPECT_EQ(removed.GetIndex(), -1);
        std::vector<Object*> expected;
        for (int i : c.expectedOrder)
            expected.push_back(nodes[i]->GetOwner());
        EXPECT_EQ(Owners(list), expected) << "removed " << c.removed;
        for (int i : c.expectedOrder)
            EXPECT_EQ(nodes[i]->GetList(), &list);
        ExpectNodeIndicesMatchPositions(list);
        removed.Detach();
        EXPECT_EQ(list.Count(), 3) << "a detached node detaches nothing more";
    }
}

TEST_F(UserListTest, NodesMoveBetweenListsAndLeaveThemWhenDestroyed)
{
    UserList first(owner);
    UserList second(MakeObject());
    AddDependents(first, 3);

    // Adding a connected node takes it out of its old list first. Its slot 0 is filled by the last
    // entry, so first now holds 2, 1.
    second.AddUser(*nodes[0]);
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(nodes[0]->GetList(), &second);
    EXPECT_EQ(nodes[0]->GetIndex(), 0);
    ExpectNodeIndicesMatchPositions(first);

    // Destroying a node detaches it. Node 2 sat in slot 0 after the move above, so node 1 drops
    // from index 1 to 0.
    nodes[2].reset();
    EXPECT_EQ(Owners(first), std::vector<Object*>{nodes[1]->GetOwner()});
    EXPECT_EQ(nodes[1]->GetIndex(), 0);

    first.Clear();
    EXPECT_EQ(first.Count(), 0);
    EXPECT_FALSE(nodes[1]->IsConnected());
    EXPECT_EQ(nodes[1]->GetIndex(), -1);
    EXPECT_TRUE(nodes[0]->IsConnected()) << "the other list keeps its node";
}

TEST_F(UserListTest, MutualLinksStayPairedThroughMovesAndClearing)
{
    Object* controllerOwner = MakeObject();
    Object* clipOwners[3] = {MakeObject(), MakeObject(), MakeObject()};
    auto controller = std::make_unique<UserList>(controllerOwner);
    std::vector<std::unique_ptr<UserList>> clips;
    for (Object* clipOwner : clipOwners)
    {
        clips.push_back(std::make_unique<UserList>(clipOwner));
        AddDependents(*clips.back(), 1);  // an unrelated entry first, so mirror positions differ
        // Each clip now has its dependent at 0 and the controller at 1, while the controller holds
        // the clips at 0, 1 and 2. Code that took both positions to be equal would remove the
        // wrong entry.
        controller->AddMutual(*clips.back());
    }
    EXPECT_EQ(Owners(*controller), (std::vector<Object*>{clipOwners[0], clipOwners[1], clipOwners[2]}));

    // Clearing the first clip removes its mirror from the controller, which
    // moves the third clip's entry to position 0.
    clips[0]->Clear();
    EXPECT_EQ(Owners(*controller), (std::vector<Object*>{clipOwners[2], clipOwners[1]}));
    EXPECT_EQ(clips[0]->Count(), 0);

    // The moved entry's mirror was updated: clearing the third clip now
    // removes exactly its entry.
    clips[2]->Clear();
    EXPECT_EQ(Owners(*controller), std::vector<Object*>{clipOwners[1]});

    // Destroying the controller removes its mirror from the remaining clip.
    controller.reset();
    EXPECT_EQ(Owners(*clips[1]), std::vector<Object*>{nodes[1]->GetOwner()});
    ExpectNodeIndicesMatchPositions(*clips[1]);

    UserList self(owner);
    // Linked to itself, the list holds both halves of the pair, hence a count of 2. Clearing has
    // to cope with one half taking the other with it.
    self.AddMutual(self);
    EXPECT_EQ(self.Count(), 2);
    self.Clear();
    EXPECT_EQ(self.Count(), 0);
}

TEST_F(UserListTest, ReceiversRemovingTheirEntryAreNeitherSkippedNorVisitedTwice)
{
    struct Case {
        std::set<int> detaching;  // dependents (creation order) that detach when visited
        const char* why;
    };
    const Case cases[] = {
        {{}, "nobody detaches"},
        {{2}, "a middle entry detaches and the last one moves into its place"},
        {{4}, "the last entry detaches"},
        {{0, 1, 2, 3, 4}, "every receiver detaches"},
        {{0, 3}, "the first and a middle one detach"},
    };
    for (const Case& c : cases)
    {
        nodes.clear();
        // Drops the pointers to the nodes just destroyed, and the earlier visits, which would
        // otherwise add to this case's list.
        TheReceivers() = Receivers{};
        UserList list(owner);
        AddDependents(list, 5);
        std::vector<Object*> expected;
        // Visits are expected from index 4 down to 0. When 2 detaches, 4 moves into its slot, but
        // 4 has already been visited and the walk goes on at 1. A forward walk would step past the
        // moved entry.
        for (int i = 4; i >= 0; --i)
            expected.push_back(nodes[i]->GetOwner());
        for (int i : c.detaching)
            TheReceivers().detachWhenVisited.insert(nodes[i]->GetOwner());

        list.SendMessage(kOnDidModifyMotion);

        EXPECT_EQ(TheReceivers().visits, expected) << c.why;
        EXPECT_EQ(list.Count(), 5 - static_cast<int>(c.detaching.size())) << c.why;
        ExpectNodeIndicesMatchPositions(list);
    }
}
