#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"

class ScriptClass;
class ScriptField;
class ScriptMethod;

namespace Pelk {

// The toolkit's reach into script classes by name (event delegates and their
// parameters, calls on components by method name). Only what game script
// classes register is reached: classes of the core library and of the
// engine's script API are passed over in every search, so saved scene data
// never calls into them. Main thread only.
class PelkReflection {
public:
    // The class's members may be reached by name: it is a game script class.
    static bool Reaches(const ScriptClass* klass);

    // The first instance method of that name, searching the class and then
    // its bases (reachable classes only). A class declaring several instance
    // methods of the name is ambiguous there: the search goes on with its base.
    static ScriptMethod* FindInstanceMethod(const ScriptClass* klass, const char* name);
    // The property's getter: the instance method "get_" + name without
    // parameters and with a result.
    static ScriptMethod* FindPropertyGetter(const ScriptClass* klass, const char* name);
    // The first public instance field of that name, here and then in the bases.
    static const ScriptField* FindPublicField(const ScriptClass* klass, const char* name);

    // The field's value as an object: a reference as it is, a value boxed.
    static ScriptObject* ReadField(ScriptObject* object, const ScriptField* field);
    // The getter's result (boxed for values); what it raises propagates.
    static ScriptObject* ReadProperty(ScriptObject* object, ScriptMethod* getter);

    // The method returns nothing.
    static bool ReturnsVoid(const ScriptMethod* method);
    // The parameter is passed by reference (an in or out parameter).
    static bool IsByReference(const ScriptMethod* method, int32_t index);

    // Calls the instance method on the target with one argument per
    // parameter: a reference parameter takes null or an object of its class
    // (or a derived one), a value parameter a boxed value of its class (null
    // passes the default value). Raises "System"."ArgumentException" before
    // the call when the count or an argument does not fit. A by-reference
    // value parameter gets a new box holding the argument's value, stored in
    // its slot of `arguments`, into which the method writes its result.
    // What the method raises propagates.
    static void InvokeWithArguments(ScriptMethod* method, ScriptObject* target, Array<ScriptObject*>* arguments);
};

}  // namespace Pelk
