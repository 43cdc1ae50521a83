#pragma once

#include <cstdint>
#include <string>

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
    // The property's setter: the instance method "set_" + name with one
    // parameter and no result.
    static ScriptMethod* FindPropertySetter(const ScriptClass* klass, const char* name);
    // The first public instance field of that name, here and then in the bases.
    static const ScriptField* FindPublicField(const ScriptClass* klass, const char* name);

    // The class of the field's values, of the getter's result and of the
    // setter's parameter.
    static ScriptClass* FieldClass(const ScriptField* field);
    static ScriptClass* GetterClass(const ScriptMethod* getter);
    static ScriptClass* SetterClass(const ScriptMethod* setter);

    // The field's value as an object: a reference as it is, a value boxed.
    static ScriptObject* ReadField(ScriptObject* object, const ScriptField* field);
    // The getter's result (boxed for values); what it raises propagates.
    static ScriptObject* ReadProperty(ScriptObject* object, ScriptMethod* getter);
    // Stores the value in the field: a reference as it is, a boxed value
    // copied, null as the field class's default. The value must be of the
    // field's class (or derived); nothing is checked here.
    static void WriteField(ScriptObject* object, const ScriptField* field, ScriptObject* value);
    // Calls the setter with the value, passed as WriteField stores it; what
    // it raises propagates.
    static void WriteProperty(ScriptObject* object, ScriptMethod* setter, ScriptObject* value);

    // The method returns nothing.
    static bool ReturnsVoid(const ScriptMethod* method);
    // The parameter is passed by reference (an in or out parameter).
    static bool IsByReference(const ScriptMethod* method, int32_t index);

    // Calls the instance method on the target with one argument per
    // parameter when they fit: the target's class has the method (with a
    // body), a reference parameter takes null or an object of its class (or
    // a derived one), a value parameter a boxed value of its class or null
    // (the default value). A by-reference value parameter is written into
    // the box in its slot (a null slot gets a new default box first), so the
    // caller gives a box of its own there. When they do not fit, nothing is
    // called, `problem` (if given) says why and the result is false. What
    // the method raises propagates.
    static bool TryInvokeWithArguments(ScriptMethod* method, ScriptObject* target, Array<ScriptObject*>* arguments,
                                       std::string* problem);
    // TryInvokeWithArguments, raising "System"."ArgumentException" with the
    // problem when the arguments do not fit.
    static void InvokeWithArguments(ScriptMethod* method, ScriptObject* target, Array<ScriptObject*>* arguments);
};

}  // namespace Pelk
