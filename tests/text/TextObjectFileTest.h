#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/ObjectFile.h"
#include "persistence/ObjectFileTestSupport.h"

// Reads objects of a serialized file under the object-file runtime and
// destroys every object it read or was handed at the end of the test.
class TextObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override { StartObjectFileRuntime(); }
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }
    Object* Read(ObjectFile& file, int32_t localID, InstanceID id)
    {
        Object* object = nullptr;
        file.ReadObject(localID, id, ObjectCreationMode::Register, true, object);
        if (object != nullptr)
            made.push_back(object);
        return object;
    }
    std::vector<Object*> made;
};
