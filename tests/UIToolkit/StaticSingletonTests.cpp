// orvane-test: game-scripts
// The static singleton base: one instance per type, made on first use by
// the type's own constructor, which runs once.
#include <gtest/gtest.h>

#include "PelkTestScene.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/StaticSingleton.h"

namespace StaticSingletonTests {

// Checks that the singleton base makes one instance for each type, and only when asked, with two
// holder types whose constructors count their runs. The counters last as long as the process and
// are not reset here. The first test expects them at zero, so no test before it may have asked for
// a holder.
inline int firstConstructions = 0;
inline int secondConstructions = 0;

class FirstHolder : public Pelk::StaticSingleton<FirstHolder> {
public:
    FirstHolder() { ++firstConstructions; }
    // Not zero, so reading it back shows that the constructor ran and the memory was not merely
    // cleared.
    int32_t value = 7;
};

class SecondHolder : public Pelk::StaticSingleton<SecondHolder> {
public:
    SecondHolder() { ++secondConstructions; }
};

using SingletonScene = PelkTestScene::Scene;

TEST_F(SingletonScene, EachTypeGetsOneInstanceMadeOnceOnFirstUse)
{
    EXPECT_EQ(Pelk::StaticSingleton<FirstHolder>::Instance, nullptr) << "nothing before the first call";
    EXPECT_EQ(firstConstructions, 0);
    FirstHolder* first = FirstHolder::get_Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7) << "made by its own constructor";
    EXPECT_EQ(FirstHolder::get_Instance(), first);
    EXPECT_EQ(firstConstructions, 1);
    EXPECT_EQ(secondConstructions, 0) << "another type is not made along";

    SecondHolder* second = SecondHolder::get_Instance();
    // The two types are unrelated, so their addresses can only be compared as void pointers.
    EXPECT_NE(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(SecondHolder::get_Instance(), second);
    EXPECT_EQ(secondConstructions, 1);
    // The script class name comes without the C++ namespace.
    EXPECT_EQ(ScriptClassOf<FirstHolder*>()->Name(), std::string("FirstHolder"));
}

TEST_F(SingletonScene, TheInstanceOutlivesCollections)
{
    FirstHolder* first = FirstHolder::get_Instance();
    // Differs from the initial 7, so an instance made anew after the collection would be noticed.
    first->value = 11;
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(FirstHolder::get_Instance(), first);
    EXPECT_EQ(FirstHolder::get_Instance()->value, 11);
}

}  // namespace StaticSingletonTests

ORVANE_SCRIPT_CLASS(StaticSingletonTests::FirstHolder, Pelk::StaticSingleton<StaticSingletonTests::FirstHolder>,
                    FIELD(value));
ORVANE_SCRIPT_CLASS(StaticSingletonTests::SecondHolder, Pelk::StaticSingleton<StaticSingletonTests::SecondHolder>);
