#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Component.h"

class ScriptClass;
class ScriptField;
class ScriptMethod;

namespace Pelk {

// A named member of a component, as a property binding saves it: the
// component (`target`) and the member's name. The member is looked up
// through PelkReflection on first use, a public property ("get_"/"set_"
// methods) before a public field, so only what game script classes
// register is reached; the lookup is dropped again when the target or the
// name changes (or on Reset).
//
// Values travel as objects: references as they are, values boxed. A value
// is converted to the member's type on the way in: anything the type
// accepts as it is, any value to text, text to an integer or a float, a
// float to an integer rounded with halves to even. Nothing else converts;
// in particular an integer does not become a float.
//
// Main thread only.
class PelkPropertyReference : public ScriptObject {
public:
    // The member's property: either method may be missing.
    struct Property {
        ScriptMethod* getter = nullptr;
        ScriptMethod* setter = nullptr;
        explicit operator bool() const { return getter != nullptr || setter != nullptr; }
    };

    // ---- Texts ----
    static constexpr const char* kSharedHashText = "Pelk.PelkPropertyReference";
    // ToString of a reference without a member name, after the class name.
    static constexpr const char* kEmptyNameSuffix = ".[property]";
    // A null value converted to text.
    static constexpr const char* kNullText = "null";
    static constexpr const char* kUnableToConvert = "Pelk property binding: unable to convert ";
    static constexpr const char* kConvertTo = " to ";
    // The value's type in that message when the value is null.
    static constexpr const char* kNoType = "null";

    // Every reference's hash code: the hash of kSharedHashText.
    static int32_t sharedHash;

    // ---- Construction ----
    static PelkPropertyReference* New();
    static PelkPropertyReference* New(OrvaneEngine::Component* target, ScriptString* name);
    void Set(OrvaneEngine::Component* target, ScriptString* name);
    // Drops target and name.
    void Clear();

    OrvaneEngine::Component* get_target() const { return target; }
    ScriptString* get_name() const { return name; }
    // Both setters drop the looked-up member.
    void set_target(OrvaneEngine::Component* value);
    void set_name(ScriptString* value);
    // Drops the looked-up member.
    void Reset();

    // A live target and a non-empty name.
    bool get_isValid();
    // False for a missing target, true for a component that is not a script
    // component, else the script component's enabled flag.
    bool get_isEnabled();

    // Looks the member up (valid references only; else drops it): true when
    // a property or a field of the name exists.
    bool Cache();
    // The property's value when it can be read, else the field's; null when
    // neither exists. What a getter raises propagates.
    ScriptObject* Get();
    // Whether Get can read the member (a live target with a getter, or a field).
    bool IsReadable();
    // Converts the value to the member's type and writes it. False when no
    // member exists, the value does not convert (an error is logged in
    // play mode) or the member cannot be written.
    bool Set(ScriptObject* value);
    // The property's type, else the field's, else the void class.
    ScriptClass* GetPropertyType();

    // The value converted to the member's type (in place); false without a
    // target or when it does not convert.
    bool Convert(ScriptObject*& value);
    // The conversion from one type to another of the value (null allowed).
    static bool Convert(ScriptObject*& value, ScriptClass* from, ScriptClass* to);
    // Whether a null value of `from` converts to `to`.
    static bool Convert(ScriptClass* from, ScriptClass* to);
    // Whether the value converts to `to` (a null value taken as of `to`).
    static bool Convert(ScriptObject* value, ScriptClass* to);

    // Null equals an invalid reference; another reference equals this one
    // when both name the same target object and member name.
    bool Equals(ScriptObject* other);
    int32_t GetHashCode() const { return sharedHash; }
    // "<class>.<member>" with the class name cut after its last '.', or
    // with kEmptyNameSuffix without a member name; null without a target.
    ScriptString* ToString();
    static ScriptString* ToString(OrvaneEngine::Component* target, ScriptString* name);

private:
    ORVANE_SCRIPT_ACCESS;

    bool KnowsMember() const { return fieldInfo != nullptr || static_cast<bool>(propertyInfo); }
    void CacheWhenUnknown();
    bool SetNull();
    bool Write(ScriptObject* value);
    void LogUnableToConvert(ScriptObject* value);

    // ---- Saved fields, in order ----
    OrvaneEngine::Component* target = nullptr;
    ScriptString* name = nullptr;
    // ---- Looked up, not saved ----
    const ScriptField* fieldInfo = nullptr;
    Property propertyInfo;
};

}  // namespace Pelk
