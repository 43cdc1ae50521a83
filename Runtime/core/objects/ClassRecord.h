#pragma once

#include <cstdint>

#include "Runtime/core/objects/Object.h"

// What the class registry knows of one class.
struct ClassRecord {
    // The base class's record; null for Object (and for a base not recorded).
    const ClassRecord* base = nullptr;
    // Null for Object; returns null for abstract classes.
    ObjectFactory factory = nullptr;
    ClassID classID = kNoClassID;
    // The class name as serialized files and scripts use it.
    CoreString name;
    // The declared size of an instance.
    int32_t instanceSize = 0;
    bool isAbstract = false;
    // See Object::AddClassRecord.
    uint8_t callbackTraits = 0;
};
