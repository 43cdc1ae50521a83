/*
 * Exercises the event callback list, a linked chain of pool-allocated nodes whose head the caller
 * holds. Adding, removing and clearing all return the head to use next, so the tests store it back
 * before the following call. Recording callbacks append what they receive to a shared vector or
 * log, which is then compared with the expected calls in order. The last test leaves the local
 * pool aside and follows the runtime's own pool from the init callbacks to the cleanup callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/objects/ObjectEventManager.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

struct Call {
    void* userData;
    Object* sender;
    int32_t kind;
    // Memberwise equality lets whole call vectors be compared, so order and count are checked
    // along with the values.
    bool operator==(const Call&) const = default;
};

std::vector<Call> g_EventCalls;

void Record(void* userData, Object* sender, int32_t kind) { g_EventCalls.push_back({userData, sender, kind}); }
void Other(void*, Object*, int32_t) {}

class ObjectEventListTest : public testing::Test {
protected:
    // Runs before the members are destroyed, so the pool still exists while the nodes go back to
    // it. Tests that empty their list arrive here with a null head.
    ~ObjectEventListTest() override { ObjectEventManager::Clear(&pool, head); }

    MemoryPool pool{"EventManager", 24, 4096, MemoryLabel::PoolAlloc};
    ObjectEventNode* head = nullptr;
    int a = 0, b = 0, c = 0;
    // Only an address to compare: the callbacks here never dereference the sender.
    Object* sender = reinterpret_cast<Object*>(&c);
};

}  // namespace

TEST_F(ObjectEventListTest, DuplicatePairsAreRemovedOneAtATime)
{
    head = ObjectEventManager::Add(&pool, Record, &a, head);
    head = ObjectEventManager::Add(&pool, Record, &a, head);
    head = ObjectEventManager::Remove(&pool, head, Record, &a);
    // Fatal on failure, because the next check reads through head.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, nullptr);
    EXPECT_TRUE(ObjectEventManager::Has(head, Record, &a));

    head = ObjectEventManager::Remove(&pool, head, Record, &a);
    EXPECT_EQ(head, nullptr);
    EXPECT_FALSE(ObjectEventManager::Has(head, Record, &a));
}

TEST_F(ObjectEventListTest, RemoveMatchesCallbackAndUserDataExactly)
{
    head = ObjectEventManager::Add(&pool, Record, &a, head);
    head = ObjectEventManager::Add(&pool, Record, &b, head);
    head = ObjectEventManager::Add(&pool, Other, &a, head);
    ObjectEventNode* before = head;

    // The list is now Other/a, Record/b, Record/a. Other and &b each occur, but in no single node,
    // so nothing is removed and the same head comes back.
    EXPECT_EQ(ObjectEventManager::Remove(&pool, head, Other, &b), before);
    EXPECT_FALSE(ObjectEventManager::Has(head, Other, &b));

    head = ObjectEventManager::Remove(&pool, head, Record, &b);  // the middle node
    EXPECT_TRUE(ObjectEventManager::Has(head, Record, &a));
    EXPECT_TRUE(ObjectEventManager::Has(head, Other, &a));
    EXPECT_FALSE(ObjectEventManager::Has(head, Record, &b));
    ObjectEventManager::Invoke(head, sender, 2);
    // Other/a is still in the list and is invoked too, but it records nothing, which leaves one
    // entry.
    EXPECT_EQ(g_EventCalls, (std::vector<Call>{{&a, sender, 2}}));
}

TEST_F(ObjectEventListTest, InvokeCallsTheNewestFirstWithUserDataSenderAndKind)
{
    head = ObjectEventManager::Add(&pool, Record, &a, head);
    head = ObjectEventManager::Add(&pool, Record, &b, head);
    head = ObjectEventManager::Add(&pool, Record, &c, head);
    ObjectEventManager::Invoke(head, sender, 3);
    EXPECT_EQ(g_EventCalls, (std::vector<Call>{{&c, sender, 3}, {&b, sender, 3}, {&a, sender, 3}}));
}

namespace {

struct SelfRemover {
    MemoryPool* pool;
    ObjectEventNode** head;
    std::vector<std::string>* log;
    std::string name;
};

// Unlinks the node whose callback is running and writes the new head through the pointer to the
// fixture's head.
void RemoveSelf(void* userData, Object*, int32_t)
{
    auto* self = static_cast<SelfRemover*>(userData);
    self->log->push_back(self->name);
    *self->head = ObjectEventManager::Remove(self->pool, *self->head, RemoveSelf, self);
}

}  // namespace

TEST_F(ObjectEventListTest, ACallbackMayRemoveItsOwnNodeWhileInvoked)
{
    std::vector<std::string> log;
    SelfRemover first{&pool, &head, &log, "first"};
    SelfRemover middle{&pool, &head, &log, "middle"};
    SelfRemover last{&pool, &head, &log, "last"};
    head = ObjectEventManager::Add(&pool, RemoveSelf, &first, head);
    head = ObjectEventManager::Add(&pool, RemoveSelf, &middle, head);
    head = ObjectEventManager::Add(&pool, RemoveSelf, &last, head);

    // Each callback frees the node being visited, so the walk cannot rely on that node's link once
    // the callback returns.
    ObjectEventManager::Invoke(head, sender, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"last", "middle", "first"}));
    EXPECT_EQ(head, nullptr);
}

TEST_F(ObjectEventListTest, ClearReturnsEveryNodeToThePool)
{
    std::vector<void*> nodes;
    for (int i = 0; i < 3; ++i)
    {
        head = ObjectEventManager::Add(&pool, Record, &a, head);
        // Add puts the new node at the front, so nodes[0] ends up as the tail and nodes[2] as the
        // head.
        nodes.push_back(head);
    }
    head = ObjectEventManager::Clear(&pool, head);
    EXPECT_EQ(head, nullptr);

    // The freed nodes come back first, most recently freed (the list's tail) first.
    EXPECT_EQ(pool.AllocateBlock(), nodes[0]);
    EXPECT_EQ(pool.AllocateBlock(), nodes[1]);
    EXPECT_EQ(pool.AllocateBlock(), nodes[2]);
}

TEST(ObjectEventManager, EventPoolLivesBetweenRuntimeSetUpAndCleanup)
{
    EXPECT_EQ(ObjectEventManager::GetPool(), nullptr);
    RunRuntimeInitCallbacks();
    MemoryPool* pool = ObjectEventManager::GetPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetBlockSize(), 24u);

    int data = 0;
    ObjectEventNode* head = ObjectEventManager::Add(pool, Other, &data, nullptr);
    EXPECT_TRUE(ObjectEventManager::Has(head, Other, &data));
    // The node belongs to the runtime's pool, so it is returned before the cleanup callbacks take
    // that pool away.
    ObjectEventManager::Clear(pool, head);

    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(ObjectEventManager::GetPool(), nullptr);
}
