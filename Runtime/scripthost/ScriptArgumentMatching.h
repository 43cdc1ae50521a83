#pragma once

class ScriptCallArgs;
class ScriptMethod;
class ScriptObject;

// Matches one script object to the single parameter of a method called by
// name and adds what the parameter takes to `arguments`:
//   - a primitive parameter takes a boxed value of the same kind as it is;
//     Double, Single and Int32 convert into each other (to Int32 the fraction
//     is truncated toward zero) through a new boxed value;
//   - a String parameter takes a string, an Object parameter anything;
//   - a value-type parameter takes a boxed value of exactly its class;
//   - a class parameter takes an instance of the class or of a class derived
//     from it.
// Returns false (adding nothing) for every other pairing: the caller then
// lets the script side convert the argument. Precondition: the method has
// exactly one parameter and the argument is not null.
bool AddMatchedArgument(ScriptCallArgs& arguments, ScriptMethod* method, ScriptObject* argument);
