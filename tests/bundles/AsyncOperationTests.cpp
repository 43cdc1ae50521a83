#include "Runtime/bundles/AsyncOperation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/threads/MainThread.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

class PlainOperation : public AsyncOperation {
protected:
    ~PlainOperation() override = default;
};

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

void Continue(Object* object, void*)
{
    Log().push_back(object != nullptr ? "continue with object" : "continue");
}

void Release(void*)
{
    Log().push_back("release");
}

}  // namespace

// The continuation runs at most once; it is skipped when its object has gone,
// but the user data is released in every case, also when it is cancelled.
TEST(AsyncOperation, TheContinuationRunsOnceAndItsUserDataIsAlwaysReleased)
{
    StartObjectRuntime();
    SetMainThreadID();
    struct Case {
        const char* name;
        bool withObject;
        bool destroyObject;
        bool cancel;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no object", false, false, false, {"continue", "release"}},
        {"live object", true, false, false, {"continue with object", "release"}},
        {"destroyed object", true, true, false, {"release"}},
        {"cancelled", true, false, true, {"release"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        Object* object = c.withObject ? Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject,
                                                                ObjectCreationMode::Register)
                                      : nullptr;
        auto* operation = new PlainOperation();
        operation->SetCoroutineCallback(&Continue, object, nullptr, &Release);
        EXPECT_TRUE(operation->HasCoroutineCallback()) << c.name;
        if (c.destroyObject) {
            DestroyObjectAndFree(object);
            object = nullptr;
        }
        if (c.cancel)
            operation->CancelCoroutineCallback();
        operation->ResumeWaitingCoroutine();
        operation->ResumeWaitingCoroutine();
        EXPECT_EQ(Log(), c.expected) << c.name;
        EXPECT_FALSE(operation->HasCoroutineCallback()) << c.name;
        operation->DropReference();
        if (object != nullptr)
            DestroyObjectAndFree(object);
    }
}
