#pragma once

// Codes of the errors the kit reports through NxUserOutputStream::reportError.
enum NxErrorCode : int {
    NxErrorInvalidParameter = 1,  // a value or descriptor the kit refuses
    NxErrorInvalidOperation = 2,  // a call that does not apply to the object (e.g. velocity of a kinematic actor)
    NxErrorOutOfMemory = 3,
    NxErrorInternal = 4,
};

// What the kit does after an assertion it reports: 0 carries on.
enum NxAssertResponse : int { NxAssertContinue = 0, NxAssertIgnore = 1, NxAssertBreakpoint = 2 };

// Where the physics kit sends its refusals, assertion failures and debug text,
// handed to NxCreatePhysicsSDK. May be called from any thread the kit runs on.
class NxUserOutputStream {
public:
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
    virtual ~NxUserOutputStream() = default;
};
