/*
 * Follows one assertion failure through its whole path: it is logged, thrown as a
 * PlatformException, then logged again by the uncaught handler, which passes it to the handler
 * installed before. The console text is cleared between the two logs so that each is checked
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/UIKit/AssertionHandler.h"
#include "tests/ConsoleCapture.h"

namespace {
// The handler is a plain function pointer and cannot capture, so it leaves its result in a
// variable at namespace scope.
std::string s_HandedOn;
void RememberHandedOn(const PlatformException& exception) { s_HandedOn = exception.Reason(); }
}

TEST(AssertionHandler, AFailureIsLoggedThenThrownAndLoggedAgainWhenUncaught)
{
    ConsoleCapture console;
    try {
        HandleAssertionFailure("Classes/OrvaneAppController.cpp", 42, "called twice");
        FAIL() << "the failure throws";
    } catch (const PlatformException& exception) {
        EXPECT_EQ(ConsoleCapture::Text(), "Classes/OrvaneAppController.cpp:42: called twice\n");
        EXPECT_EQ(exception.Name(), kInternalInconsistencyException);
        EXPECT_EQ(exception.Reason(), "called twice");
        EXPECT_FALSE(exception.CallStack().empty());

        EXPECT_EQ(SetPreviousUncaughtExceptionHandler(&RememberHandedOn), nullptr);
        ConsoleCapture::Text().clear();
        LogUncaughtException(exception);
        // Searching backwards from position 0 can match only at the start, so whatever follows the
        // first line is left unchecked.
        EXPECT_EQ(ConsoleCapture::Text().rfind("Uncaught exception: InternalInconsistencyException: called twice\n", 0), 0u)
            << ConsoleCapture::Text();
        EXPECT_EQ(s_HandedOn, "called twice") << "the previous handler runs after the log";
    }
}
