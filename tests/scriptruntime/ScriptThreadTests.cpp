#include "ScriptRuntime/ScriptRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "scriptruntime/ScriptTestClasses.h"

using namespace ScriptTests;

TEST(ScriptThreads, AttachDetachAndCurrentThread)
{
    ScriptDomain* domain = ScriptApi::CurrentDomain();
    ScriptThread* main = ScriptApi::CurrentThread();
    ASSERT_NE(main, nullptr);
    std::thread worker([&] {
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        ScriptThread* attached = ScriptApi::ThreadAttach(domain);
        ASSERT_NE(attached, nullptr);
        EXPECT_NE(attached, main);
        EXPECT_EQ(ScriptApi::ThreadAttach(domain), attached);
        EXPECT_EQ(ScriptApi::CurrentThread(), attached);
        ScriptApi::ThreadDetach(main);  // not this thread's: ignored
        EXPECT_EQ(ScriptApi::CurrentThread(), attached);
        ScriptApi::ThreadDetach(attached);
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        ScriptApi::ThreadAttach(domain);  // left attached: detached when the thread ends
    });
    worker.join();
    EXPECT_EQ(ScriptApi::CurrentThread(), main);
}

TEST(ScriptThreads, StringsHandlesAndCollectionsFromManyThreads)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = runtime.Heap().ObjectCount();
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ScriptApi::ThreadAttach(ScriptApi::CurrentDomain());
            for (int i = 0; i < kRounds; ++i)
            {
                const std::string text = "thread " + std::to_string(t) + " round " + std::to_string(i);
                ScriptString* string = ScriptApi::NewStringUtf8(text.c_str());
                const uint32_t handle = ScriptApi::NewStrongHandle(string);
                if (i % 50 == 0)
                    ScriptApi::CollectGarbage(0);
                if (ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::HandleTarget(handle))) != text)
                    ++mismatches;
                ScriptApi::FreeHandle(handle);
                ScriptApi::ArrayClassOf(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Int32"), 1 + i % 3);
            }
            ScriptApi::ThreadDetach(ScriptApi::CurrentThread());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    runtime.Collect();
    EXPECT_EQ(runtime.Heap().ObjectCount(), baseline);
}

TEST(ScriptThreads, WrapperPointerAndHandleTargetReadWhileWritten)
{
    ScriptObject* wrapper = ScriptApi::NewObject(ClassNamed("Wrapper"));
    const uint32_t handle = ScriptApi::NewStrongHandle(wrapper);
    auto* first = reinterpret_cast<Object*>(uintptr_t(0x1000));
    auto* second = reinterpret_cast<Object*>(uintptr_t(0x2000));
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            Object* seen = ScriptApi::WrapperCachedPointer(ScriptApi::HandleTarget(handle));
            if (seen != nullptr && seen != first && seen != second)
                ++odd;
        }
    });
    for (int i = 0; i < 20000; ++i)
        ScriptApi::SetWrapperCachedPointer(wrapper, (i & 1) ? first : second);
    stop = true;
    reader.join();
    EXPECT_EQ(odd.load(), 0);
    ScriptApi::FreeHandle(handle);
}
