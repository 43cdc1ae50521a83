#pragma once

#include "Scripts/EngineApi/CallBase.h"

namespace OrvaneEngine {

class Object;

// The listener of a stored call with a fixed engine-object argument whose
// parameter class is only known at run time (from the stored type name): it
// keeps that class and checks and passes its argument as
// FixedArgumentCall<T> does for a T known when compiling.
class ObjectArgumentCall : public CallBase {
public:
    // A listener calling the method (which takes one parameter of the class)
    // on the target with the argument, or with null when the argument is not
    // of the class. Null for a value-type class. Raises as DelegateCall<T>::New.
    static ObjectArgumentCall* New(ScriptObject* target, ScriptMethod* method, ScriptClass* argumentClass,
                                   Object* argument);
};

}  // namespace OrvaneEngine
