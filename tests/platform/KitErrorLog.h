#pragma once

#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxUserOutputStream.h"

// The physics kit's error messages, kept in order; asserts continue and
// prints are dropped.
struct KitErrorLog final : NxUserOutputStream {
    std::vector<std::string> errors;

    void reportError(int, const char* message, const char*, int) override { errors.push_back(message); }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};
