#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// Answers the engine asks of the script side about script component classes;
// the engine finds these static methods by name at scripting
// start-up and calls them with a class's type object. Each walk goes from the
// class up its bases and stops before OrvaneEngine.ScriptBehaviour (never
// examined) or at the end of the hierarchy; each class is asked for the
// attributes it declares itself.
class AttributeHelperEngine : public ScriptObject {
public:
    // The component types the class's RequireComponent attributes name. When
    // the first attribute met is the only one of a class that derives directly
    // from ScriptBehaviour, its three slots as they are (nulls included);
    // otherwise every non-null slot of every attribute, class by class, in
    // slot order. Null when no class carries one, and for null.
    static Array<System::Type*>* GetRequiredComponents(System::Type* klass);
    // The base-most class (the class itself included) carrying
    // DisallowMultipleComponent; null when none does.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // Whether the class or one of its bases carries ExecuteInEditMode.
    static bool CheckIsEditorScript(System::Type* klass);
};

}  // namespace OrvaneEngine
