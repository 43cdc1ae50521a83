#include "ScriptRuntime/ScriptHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "ScriptRuntime/ScriptRuntime.h"
#include "scriptruntime/ScriptTestClasses.h"

using namespace ScriptTests;

namespace HeapTests {

// Same size as Echo: a finalizer that allocates one may be handed a slot that
// an object still waiting for its own finalizer occupies.
class Filler : public ScriptObject {
public:
    int32_t payload;
};

// Its finalizer checks that its payload is still whole, then allocates.
class Echo : public ScriptObject {
public:
    int32_t payload;
    static int& Intact()
    {
        static int count = 0;
        return count;
    }
    static int& Clobbered()
    {
        static int count = 0;
        return count;
    }
    void Finalize()
    {
        ++(payload == 77 ? Intact() : Clobbered());
        NewScriptObject<Filler>()->payload = 1;
    }
};

// Its finalizer runs a whole collection from inside the sweep.
class Nester : public ScriptObject {
public:
    int32_t payload;
    static int& Finalized()
    {
        static int count = 0;
        return count;
    }
    void Finalize()
    {
        ++Finalized();
        ScriptRuntime::Get().Collect();
    }
};

}  // namespace HeapTests

ORVANE_SCRIPT_CLASS(HeapTests::Filler, System::Object, FIELD(payload));
ORVANE_SCRIPT_CLASS(HeapTests::Echo, System::Object, FIELD(payload));
ORVANE_SCRIPT_CLASS(HeapTests::Nester, System::Object, FIELD(payload));

namespace {

Node* NewNode(int32_t value)
{
    auto* node = NewScriptObject<Node>();
    node->value = value;
    return node;
}

size_t Live() { return ScriptRuntime::Get().Heap().ObjectCount(); }

struct Reported {
    std::vector<ScriptObject*> objects;
    int batches = 0;
    int begins = 0;
    int ends = 0;
};

void Report(ScriptObject** objects, int count, void* userData)
{
    auto* reported = static_cast<Reported*>(userData);
    reported->objects.insert(reported->objects.end(), objects, objects + count);
    ++reported->batches;
}

}  // namespace

TEST(ScriptHeap, UnreachableObjectsAreReclaimedAndReachableOnesSurvive)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = Live();

    // Held by a handle: a chain through a reference field, a string field and
    // a reference inside an embedded value type.
    Node* head = NewNode(1);
    head->next = NewNode(2);
    head->next->label = ScriptString::NewUtf8("second");
    head->next->tagged.tag = ScriptString::NewUtf8("tag");
    const uint32_t handle = ScriptApi::NewStrongHandle(head);
    // Held by a static field: an array of value types holding references.
    Node::s_Root = NewNode(3);
    auto* tags = Array<Tagged>::New(2);
    tags->Elements()[1].tag = ScriptString::NewUtf8("in array");
    Node::s_Root->label = nullptr;
    auto* holders = Array<ScriptObject*>::New(1);
    (*holders)[0] = tags;
    Node::s_Root->next = NewNode(4);
    const uint32_t arrayHandle = ScriptApi::NewStrongHandle(holders);
    // Garbage, including a cycle.
    Node* a = NewNode(10);
    Node* b = NewNode(11);
    a->next = b;
    b->next = a;
    ScriptString::NewUtf8("garbage");
    Array<int32_t>::New(100);

    const size_t allocated = Live() - baseline;
    EXPECT_EQ(allocated, 13u);
    EXPECT_EQ(runtime.Collect(), 4u);
    EXPECT_EQ(Live() - baseline, 9u);
    EXPECT_EQ(head->next->value, 2);
    EXPECT_EQ(ScriptStringToUtf8(head->next->label), "second");
    EXPECT_EQ(ScriptStringToUtf8(head->next->tagged.tag), "tag");
    EXPECT_EQ(ScriptStringToUtf8(tags->Elements()[1].tag), "in array");
    EXPECT_EQ(Node::s_Root->next->value, 4);

    // Dropping the roots lets everything go.
    ScriptApi::FreeHandle(handle);
    ScriptApi::FreeHandle(arrayHandle);
    Node::s_Root = nullptr;
    EXPECT_EQ(runtime.Collect(), 9u);
    EXPECT_EQ(Live(), baseline);
}

TEST(ScriptHeap, FinalizersRunOnceForReclaimedObjects)
{
    Tracked::Finalized() = 0;
    auto* kept = NewScriptObject<Tracked>();
    const uint32_t handle = ScriptApi::NewStrongHandle(kept);
    for (int i = 0; i < 5; ++i)
        NewScriptObject<Tracked>();
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(Tracked::Finalized(), 5);
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(Tracked::Finalized(), 5);
    ScriptApi::FreeHandle(handle);
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(Tracked::Finalized(), 6);
}

TEST(ScriptHeap, LivenessWalkReportsReachableObjectsOfTheFilterClass)
{
    Node* head = NewNode(1);
    head->next = NewNode(2);
    head->next->next = head;  // cycle: each object reported once
    head->label = ScriptString::NewUtf8("not a node");
    Node::s_Root = NewNode(3);
    Node* unreachable = NewNode(4);

    Reported reported;
    auto begin = +[](void* user) { ++static_cast<Reported*>(user)->begins; };
    auto end = +[](void* user) { ++static_cast<Reported*>(user)->ends; };
    ScriptLivenessState* state = ScriptApi::LivenessBegin(ClassNamed("Node"), 10, &Report, &reported, begin, end);
    EXPECT_EQ(reported.begins, 1);
    ScriptApi::LivenessFromRoot(head, state);
    ScriptApi::LivenessFromStatics(state);
    ScriptApi::LivenessFromRoot(head, state);  // already walked: nothing new
    EXPECT_EQ(reported.ends, 0);
    ScriptApi::LivenessEnd(state);
    EXPECT_EQ(reported.ends, 1);

    std::set<ScriptObject*> found(reported.objects.begin(), reported.objects.end());
    EXPECT_EQ(found.size(), reported.objects.size());
    EXPECT_EQ(found, (std::set<ScriptObject*>{head, head->next, Node::s_Root}));
    EXPECT_FALSE(found.count(unreachable));

    // The marks are cleared: a second walk reports the same objects again,
    // and without a filter it reports every class.
    Reported all;
    state = ScriptApi::LivenessBegin(nullptr, 0, &Report, &all, nullptr, nullptr);
    ScriptApi::LivenessFromRoot(head, state);
    ScriptApi::LivenessEnd(state);
    EXPECT_EQ(all.objects.size(), 3u);
    Node::s_Root = nullptr;
}

TEST(ScriptHeap, LivenessWalkReportsInBatches)
{
    auto* nodes = Array<Node*>::New(2500);
    for (int i = 0; i < 2500; ++i)
        (*nodes)[static_cast<uintptr_t>(i)] = NewNode(i);
    Reported reported;
    ScriptLivenessState* state = ScriptApi::LivenessBegin(ClassNamed("Node"), 5, &Report, &reported, nullptr, nullptr);
    ScriptApi::LivenessFromRoot(nodes, state);
    ScriptApi::LivenessEnd(state);
    EXPECT_EQ(reported.objects.size(), 2500u);
    EXPECT_EQ(reported.batches, 3);  // capacity hints below 1000 count as 1000
}

TEST(ScriptHeap, ObjectsOfAnInvocationInFlightSurviveACollectionInsideIt)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = Live();
    // The method allocates, collects, then reads what it allocated and its
    // argument; its result is a new node.
    ScriptMethod* method = ScriptApi::FindMethod(ClassNamed("Derived"), "AllocateAndCollect", 1, 0);
    ASSERT_NE(method, nullptr);
    ScriptObject* target = ScriptApi::NewObject(ClassNamed("Derived"));
    void* args[] = {NewNode(8)};
    ScriptObject* exception = nullptr;
    ScriptObject* result = ScriptApi::RuntimeInvoke(method, target, args, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<Node*>(result)->value, 50 + 7);
    // Once the outermost invocation is over nothing of it is held.
    runtime.Collect();
    EXPECT_EQ(Live(), baseline);
}

// Objects of one size, small up to the largest small slot and large beyond it:
// the unreachable two thirds are reclaimed, the rest keep their contents, and
// the freed room is handed out again zeroed.
TEST(ScriptHeap, ReclaimKeepsSurvivorsAndReusesFreedRoomZeroedForEverySize)
{
    const intptr_t lengths[] = {0, 1, 3, 4, 60, 243, 244, 245, 246, 1000, 70000};
    constexpr int kCount = 300;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    for (intptr_t length : lengths)
    {
        SCOPED_TRACE(length);
        runtime.Collect();
        const size_t baseline = Live();
        auto* kept = Array<ScriptObject*>::New(kCount / 3);
        const uint32_t handle = ScriptApi::NewStrongHandle(kept);
        for (int i = 0; i < kCount; ++i)
        {
            auto* array = Array<int32_t>::New(length);
            for (intptr_t e = 0; e < length; ++e)
                (*array)[static_cast<uintptr_t>(e)] = i;
            if (i % 3 == 0)
                (*kept)[static_cast<uintptr_t>(i / 3)] = array;
        }
        EXPECT_EQ(runtime.Collect(), static_cast<size_t>(kCount - kCount / 3));
        EXPECT_EQ(Live() - baseline, static_cast<size_t>(1 + kCount / 3));
        bool whole = true;
        for (int k = 0; k < kCount / 3; ++k)
        {
            auto* array = static_cast<Array<int32_t>*>((*kept)[static_cast<uintptr_t>(k)]);
            whole &= static_cast<intptr_t>(array->Length()) == length;
            for (intptr_t e = 0; e < length; ++e)
                whole &= (*array)[static_cast<uintptr_t>(e)] == k * 3;
        }
        EXPECT_TRUE(whole);
        bool zeroed = true;
        std::set<ScriptObject*> fresh;
        for (int i = 0; i < kCount; ++i)
        {
            auto* array = Array<int32_t>::New(length);
            fresh.insert(array);
            for (intptr_t e = 0; e < length; ++e)
                zeroed &= (*array)[static_cast<uintptr_t>(e)] == 0;
        }
        EXPECT_TRUE(zeroed);
        EXPECT_EQ(fresh.size(), static_cast<size_t>(kCount));
        for (int k = 0; k < kCount / 3; ++k)
            EXPECT_FALSE(fresh.count((*kept)[static_cast<uintptr_t>(k)]));
        ScriptApi::FreeHandle(handle);
        runtime.Collect();
        EXPECT_EQ(Live(), baseline);
    }
}

TEST(ScriptHeap, FinalizersThatAllocateOrCollectSeeTheObjectsStillWaitingWhole)
{
    using namespace HeapTests;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = Live();
    Echo::Intact() = 0;
    Echo::Clobbered() = 0;
    Nester::Finalized() = 0;
    constexpr int kEchoes = 500;
    for (int i = 0; i < kEchoes; ++i)
    {
        NewScriptObject<Echo>()->payload = 77;
        if (i == kEchoes / 2)
            NewScriptObject<Nester>();
        NewScriptObject<Filler>();  // freed room beside the echoes
    }
    EXPECT_EQ(runtime.Collect(), static_cast<size_t>(2 * kEchoes + 1));
    EXPECT_EQ(Echo::Intact(), kEchoes);
    EXPECT_EQ(Echo::Clobbered(), 0);
    EXPECT_EQ(Nester::Finalized(), 1);
    // The fillers the finalizers made are garbage of the nested collection or
    // of the next one.
    runtime.Collect();
    EXPECT_EQ(Live(), baseline);
    EXPECT_EQ(Echo::Intact(), kEchoes);
}

// Large arrays made anew after a collection take the blocks it emptied when
// they fit them (zeroed, whatever the old array held), a little longer ones
// too, but not a block of more than twice their size; the kept blocks stay
// within the reserve.
TEST(ScriptHeap, EmptiedLargeBlocksAreHandedToLargeArraysThatFitThem)
{
    constexpr intptr_t kLength = 50000;
    constexpr int kCount = 4;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    ScriptHeap& heap = runtime.Heap();
    runtime.Collect();
    std::set<ScriptObject*> freed;
    for (int i = 0; i < kCount; ++i)
    {
        auto* array = Array<int32_t>::New(kLength);
        std::fill(array->Elements(), array->Elements() + kLength, 7);
        freed.insert(array);
    }
    runtime.Collect();
    EXPECT_GE(heap.ReservedLargeBytes(), kCount * kLength * sizeof(int32_t));
    // Under half the size: a fresh block.
    EXPECT_FALSE(freed.count(Array<int32_t>::New(kLength / 3)));
    bool zeroed = true;
    int reused = 0;
    for (intptr_t length : {kLength, kLength + 100, kLength - kLength / 4, kLength})
    {
        auto* array = Array<int32_t>::New(length);
        reused += freed.count(array) != 0 ? 1 : 0;
        zeroed &= std::all_of(array->Elements(), array->Elements() + length, [](int32_t e) { return e == 0; });
        EXPECT_EQ(static_cast<intptr_t>(array->Length()), length);
    }
    EXPECT_EQ(reused, kCount);
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(heap.ReservedLargeBytes(), 0u);
    // Far more garbage than the reserve holds: the rest goes back.
    for (int i = 0; i < 64; ++i)
        Array<uint8_t>::New(1 << 20);
    runtime.Collect();
    EXPECT_LE(heap.ReservedLargeBytes(), ScriptHeap::kLargeReserveBytes);
    EXPECT_GE(heap.ReservedLargeBytes(), ScriptHeap::kLargeReserveBytes / 2);
    runtime.Collect();
}

// An array made as a copy is written once, not zeroed first: made over the
// memory of collected arrays full of other bytes (a small size class and a
// large block), it holds exactly the copied elements, at every length.
TEST(ScriptHeap, ArraysMadeAsCopiesHoldTheCopiedElementsOverReusedMemory)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = Live();
    for (intptr_t length : {intptr_t{0}, intptr_t{1}, intptr_t{13}, intptr_t{64}, intptr_t{200000}})
    {
        SCOPED_TRACE(length);
        for (int i = 0; i < 8; ++i)
        {
            auto* garbage = Array<uint8_t>::New(length);
            std::fill(garbage->Elements(), garbage->Elements() + length, uint8_t{0xAB});
        }
        runtime.Collect();
        std::vector<uint8_t> source(static_cast<size_t>(length));
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint8_t>(i * 7 + 1);
        auto* copy = Array<uint8_t>::NewCopy(source.data(), length);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<intptr_t>(copy->Length()), length);
        EXPECT_EQ(copy->Bounds(), nullptr);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), copy->Elements()));
    }
    runtime.Collect();
    EXPECT_EQ(Live(), baseline);
}

TEST(ScriptHeap, StringsMadeTogetherHoldTheirBytesAndAreCollectedLikeOthers)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = Live();
    // More than one batch, empty, small and large sizes, more size classes
    // than a batch keeps open at once, and bytes past ASCII (one unit each).
    std::vector<std::string> bytes;
    for (int32_t i = 0; i < 150; ++i)
        bytes.emplace_back(i % 10 == 9 ? 0 : static_cast<size_t>((i * 37) % 900), static_cast<char>(i % 3 == 0 ? 0xE9 : 'a' + i % 26));
    std::vector<const char*> texts;
    std::vector<size_t> sizes;
    for (const std::string& text : bytes)
    {
        texts.push_back(text.data());
        sizes.push_back(text.size());
    }
    std::vector<ScriptString*> strings(texts.size(), nullptr);
    ASSERT_TRUE(runtime.NewLatin1Strings(texts.data(), sizes.data(), texts.size(), strings.data()));
    std::set<ScriptString*> distinct(strings.begin(), strings.end());
    EXPECT_EQ(distinct.size(), strings.size());
    // Checked after all were made: filling one wrote nothing into another.
    for (size_t i = 0; i < strings.size(); ++i)
    {
        ASSERT_NE(strings[i], nullptr);
        EXPECT_EQ(strings[i]->GetClass(), runtime.StringClass());
        std::u16string expected;
        for (const char byte : bytes[i])
            expected.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
        EXPECT_EQ(strings[i]->View(), expected);
        EXPECT_EQ(strings[i]->Chars()[expected.size()], u'\0');
    }
    EXPECT_TRUE(runtime.NewLatin1Strings(nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(runtime.Collect(), strings.size());
    EXPECT_EQ(Live(), baseline);

    // A text too long for a string: it and those after it are null.
    const char* const tooLong[] = {"ok", "abc", "after"};
    const size_t tooLongSizes[] = {2, size_t(1) << 31, 5};
    ScriptString* made[3] = {};
    EXPECT_FALSE(runtime.NewLatin1Strings(tooLong, tooLongSizes, 3, made));
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(made[0]->View(), u"ok");
    EXPECT_EQ(made[1], nullptr);
    EXPECT_EQ(made[2], nullptr);
    runtime.Collect();
}

TEST(ScriptHeap, ObjectsMadeSeveralAtATimeKeepTheirClassesFinalizers)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    ScriptHeap& heap = runtime.Heap();
    ScriptClass* tracked = runtime.ClassForCppType(typeid(Tracked));
    ScriptClass* filler = runtime.ClassForCppType(typeid(HeapTests::Filler));
    ASSERT_NE(tracked, nullptr);
    ASSERT_NE(filler, nullptr);
    runtime.Collect();
    Tracked::Finalized() = 0;
    constexpr size_t kCount = 40;
    std::vector<size_t> sizes(kCount, static_cast<size_t>(tracked->InstanceSize()));
    std::vector<ScriptObject*> objects(kCount, nullptr);
    {
        std::lock_guard<RecursiveMutex> world(heap.WorldLock());
        EXPECT_EQ(heap.AllocateSeveral(tracked, sizes.data(), kCount, objects.data()), kCount);
    }
    for (ScriptObject* object : objects)
        EXPECT_EQ(object->GetClass(), tracked);
    runtime.Collect();
    EXPECT_EQ(Tracked::Finalized(), static_cast<int>(kCount));
    // Objects without a finalizer in the slots just freed: none runs again.
    std::fill(sizes.begin(), sizes.end(), static_cast<size_t>(filler->InstanceSize()));
    {
        std::lock_guard<RecursiveMutex> world(heap.WorldLock());
        EXPECT_EQ(heap.AllocateSeveral(filler, sizes.data(), kCount, objects.data()), kCount);
    }
    runtime.Collect();
    EXPECT_EQ(Tracked::Finalized(), static_cast<int>(kCount));
    // Past the most a block can hold, nothing is made and every slot is null.
    sizes.assign(2, size_t(0xFFFFFFFFu));
    objects.assign(2, reinterpret_cast<ScriptObject*>(&heap));
    {
        std::lock_guard<RecursiveMutex> world(heap.WorldLock());
        EXPECT_EQ(heap.AllocateSeveral(filler, sizes.data(), 2, objects.data()), 0u);
    }
    EXPECT_EQ(objects[0], nullptr);
    EXPECT_EQ(objects[1], nullptr);
}
