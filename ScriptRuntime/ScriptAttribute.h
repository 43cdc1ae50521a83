#pragma once

class ScriptClass;
class ScriptObject;

// Runs an attribute's constructor, with the arguments its registration gave,
// on a new zeroed instance of the attribute class.
using ScriptAttributeInit = void (*)(ScriptObject* attribute);

// One custom attribute that a class, field or method declares: the attribute
// class and how an instance of it is made. Kept in declaration order; the
// instances themselves are made when reflection hands them out.
struct ScriptAttribute {
    ScriptClass* klass = nullptr;
    // Null: the attribute takes no arguments (its default constructor runs).
    ScriptAttributeInit init = nullptr;
};
