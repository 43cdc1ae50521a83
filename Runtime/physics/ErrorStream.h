#pragma once

#include "Platform/PhysicsKit/NxUserOutputStream.h"

// The physics kit's messages in the engine log, passed through unchanged: its
// errors (except code 206, which is dropped) as errors and its failed
// assertions as assertions, both with the kit's file and line; its debug text
// as plain messages. Safe on any thread.
class ErrorStream final : public NxUserOutputStream {
public:
    static constexpr int kDroppedErrorCode = 206;

    void reportError(int code, const char* message, const char* file, int line) override;
    // Logs the assertion and answers NxAssertContinue: the kit carries on.
    NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};

// The process's one instance, handed to the kit at SDK creation and cooking set-up.
ErrorStream& GetErrorStream();
