#pragma once

class GameObject;
class ScriptClass;
class ScriptArray;
class ScriptObject;

// Searching a game object's components by script type, for the script API.
//
// A search type that is the exact script twin of an engine class searches by
// that class: a component matches when its class is the class or derives from
// it, except for Camera (20) and Animation (111), which match their own class
// only. Any other script type searches script components whose script class
// is the type or derives from or implements it. Components are visited in
// list order; each reference is resolved once and the pointer stored back.
// Results are the components' script wrappers (a script component's own
// script object).
//
// Collections visit the game object only, or (recursive) the game object and
// then its children's subtrees depth first in child order, or (recursive, in
// parents) the game object and then each ancestor up to the root. Unless
// inactive objects are included, a game object that is not active in its
// hierarchy contributes nothing (its children are still visited).
//
// Main thread only. Raised errors are script exceptions.

// Raises an argument exception "Type cannot be null." for a null type.
void CheckSearchType(ScriptObject* type);

// The first match on the game object (inactive or not), or null. A null type
// raises an argument exception "Type cannot be null.".
ScriptObject* GetComponentForScript(GameObject& gameObject, ScriptObject* type);
// The same for a class; null finds nothing.
ScriptObject* GetComponentOfClass(GameObject& gameObject, ScriptClass* klass);

// A new array of the matches in collection order. Its element class is the
// search type's class when useTypeForArray is set, otherwise the wrapper
// class of Component; a type that names no class collects nothing and gives
// an empty array of the Component wrapper class.
ScriptArray* GetComponentsForScript(GameObject& gameObject, ScriptObject* type, bool useTypeForArray, bool recursive,
                                    bool includeInactive, bool inParents);

// Fills a generic script list in place with the matches: its backing array is
// kept when long enough (the unused tail set to null), otherwise replaced by a
// new array of exactly the match count whose element class is the class of
// listElementType; the size becomes the count and the version goes up by one.
// A null list raises an argument exception "The results list cannot be null".
void GetComponentsIntoListForScript(GameObject& gameObject, ScriptObject* searchType, ScriptObject* listElementType,
                                    bool recursive, bool includeInactive, bool inParents, ScriptObject* list);
