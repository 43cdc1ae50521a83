/*
 * Turns a component and a member name into a getter and setter or a field, then reads and writes
 * that member as an object. Reads, type queries and value writes first make sure the lookup has
 * been done, so nothing has to call Cache beforehand, while a change of target or name forgets the
 * result. A written value passes through Convert, which may replace it with a new object, and then
 * through Write. Where a property and a field share the name, the property decides for reading,
 * typing and writing alike.
 */
#include "Scripts/UIToolkit/Internal/PelkPropertyReference.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkReflection.h"

namespace Pelk {

using OrvaneEngine::Component;
using OrvaneEngine::Object;

namespace {

bool IsEmptyName(const ScriptString* text) { return text == nullptr || text->Length() == 0; }

std::string ReferenceUtf8(const ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

ScriptClass* StringClass() { return ScriptClassOf<ScriptString*>(); }
ScriptClass* IntClass() { return ScriptClassOf<int32_t>(); }
ScriptClass* FloatClass() { return ScriptClassOf<float>(); }

template <class T>
ScriptObject* BoxedValue(T value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

template <class T>
T UnboxedValue(ScriptObject* boxed)
{
    // No type check is made here: the caller must already know that the box holds a T.
    return *static_cast<T*>(ScriptRuntime::Unbox(boxed));
}

// The text without the white space around it, for the number parsers.
std::string TrimmedText(ScriptObject* text)
{
    std::string utf8 = ScriptString::ToUtf8(static_cast<ScriptString*>(text));
    const char* space = " \t\n\v\f\r";
    const size_t first = utf8.find_first_not_of(space);
    // Text of nothing but white space becomes empty, which both parsers reject.
    if (first == std::string::npos)
        return std::string();
    // For two spaces, "12" and one more space, first is 2 and the last kept index is 3, giving a
    // length of 2.
    return utf8.substr(first, utf8.find_last_not_of(space) - first + 1);
}

// A whole decimal integer of int range, optionally signed.
bool ParseInt(ScriptObject* text, int32_t& result)
{
    const std::string digits = TrimmedText(text);
    if (digits.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    // The end test refuses trailing characters, as in "12a", where parsing stops after two. The
    // range test is needed because 2147483648 fits a long long but not an int.
    if (errno != 0 || end != digits.c_str() + digits.size() || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    result = static_cast<int32_t>(parsed);
    return true;
}

// A decimal float (no hexadecimal form); out of range fails.
bool ParseFloat(ScriptObject* text, float& result)
{
    const std::string digits = TrimmedText(text);
    // strtof would accept hexadecimal, so an x anywhere refuses the text. Its words for infinity
    // and NaN contain none and still parse.
    if (digits.empty() || digits.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(digits.c_str(), &end);
    // An overflow such as "1e50" is reported through errno, which is why it is cleared before the
    // call.
    if (errno == ERANGE || end != digits.c_str() + digits.size())
        return false;
    result = parsed;
    return true;
}

bool Accepts(const ScriptClass* to, const ScriptClass* from)
{
    // A derived class is accepted where its base is wanted, but not the reverse.
    return to != nullptr && from != nullptr && (to == from || from->IsSubclassOf(to));
}

}  // namespace

// One code for all references stays in step with Equals even when a target or name changes, at the
// price of hash tables not being able to tell references apart by it.
int32_t PelkPropertyReference::sharedHash =
    static_cast<int32_t>(std::hash<std::string_view>{}(PelkPropertyReference::kSharedHashText));

// ---- Construction ----

PelkPropertyReference* PelkPropertyReference::New() { return NewScriptObject<PelkPropertyReference>(); }

PelkPropertyReference* PelkPropertyReference::New(Component* component, ScriptString* memberName)
{
    PelkPropertyReference* made = New();
    made->Set(component, memberName);
    return made;
}

void PelkPropertyReference::Set(Component* component, ScriptString* memberName)
{
    target = component;
    name = memberName;
    // The lookup belongs to the old pair of component and name, so it must go whenever either
    // changes.
    Reset();
}

void PelkPropertyReference::Clear() { Set(nullptr, nullptr); }

void PelkPropertyReference::set_target(Component* value)
{
    target = value;
    Reset();
}

void PelkPropertyReference::set_name(ScriptString* value)
{
    name = value;
    Reset();
}

void PelkPropertyReference::Reset()
{
    // Both parts have to be cleared: KnowsMember is true while either remains, and the stale
    // member would go on being used.
    fieldInfo = nullptr;
    propertyInfo = Property{};
}

// ---- State ----

bool PelkPropertyReference::get_isValid() { return Object::op_Implicit(target) && !IsEmptyName(name); }

bool PelkPropertyReference::get_isEnabled()
{
    if (!Object::op_Implicit(target))
        return false;
    // Must come before the cast below, which is valid only for script components.
    if (!target->GetClass()->IsSubclassOf(ScriptClassOf<OrvaneEngine::ScriptBehaviour*>()))
        return true;
    return static_cast<OrvaneEngine::Behaviour*>(target)->get_enabled();
}

// ---- Members ----

bool PelkPropertyReference::Cache()
{
    if (!get_isValid())
    {
        Reset();
        return false;
    }
    const ScriptClass* klass = target->GetClass();
    const std::string member = ScriptString::ToUtf8(name);
    // Field and property are both looked up and may both be kept; the methods that use them settle
    // which one counts.
    fieldInfo = PelkReflection::FindPublicField(klass, member.c_str());
    propertyInfo.getter = PelkReflection::FindPropertyGetter(klass, member.c_str());
    propertyInfo.setter = PelkReflection::FindPropertySetter(klass, member.c_str());
    // A setter of another type than the getter's is not the same property.
    if (propertyInfo.getter != nullptr && propertyInfo.setter != nullptr &&
        PelkReflection::GetterClass(propertyInfo.getter) != PelkReflection::SetterClass(propertyInfo.setter))
        propertyInfo.setter = nullptr;
    return KnowsMember();
}

void PelkPropertyReference::CacheWhenUnknown()
{
    // Only a successful lookup is remembered. A name that matches no member is searched for again
    // on every use, so it starts working once the target or name fits.
    if (!KnowsMember() && get_isValid())
        Cache();
}

ScriptObject* PelkPropertyReference::Get()
{
    CacheWhenUnknown();
    // Tested even when the member is known, because the lookup can outlive the component it was
    // made for.
    if (!Object::op_Implicit(target))
        return nullptr;
    // Once any property method is found the field is ignored: a property with only a setter reads
    // as null even if a field has the same name.
    if (propertyInfo)
        return propertyInfo.getter == nullptr ? nullptr : PelkReflection::ReadProperty(target, propertyInfo.getter);
    if (fieldInfo != nullptr)
        return PelkReflection::ReadField(target, fieldInfo);
    return nullptr;
}

bool PelkPropertyReference::IsReadable()
{
    CacheWhenUnknown();
    if (!Object::op_Implicit(target))
        return false;
    // Follows the same choice as Get, so a caller that checks this first can take a null from Get
    // as the member's real value.
    return propertyInfo ? propertyInfo.getter != nullptr : fieldInfo != nullptr;
}

ScriptClass* PelkPropertyReference::GetPropertyType()
{
    CacheWhenUnknown();
    // Getter and setter agree in type when both are kept, since Cache drops a setter that differs.
    // The target's liveness is not tested here.
    if (propertyInfo.getter != nullptr)
        return PelkReflection::GetterClass(propertyInfo.getter);
    if (propertyInfo.setter != nullptr)
        return PelkReflection::SetterClass(propertyInfo.setter);
    if (fieldInfo != nullptr)
        return PelkReflection::FieldClass(fieldInfo);
    // The void class stands for no member; Convert and the error message use the result without
    // testing it for null.
    return ScriptClassOf<void>();
}

bool PelkPropertyReference::Set(ScriptObject* value)
{
    CacheWhenUnknown();
    if (!KnowsMember() || !Object::op_Implicit(target))
        return false;
    // Null skips conversion when there is a field or a setter to take it. For a property without a
    // setter it goes on below: a reference type passes Convert and fails in Write, while a value
    // type fails in Convert and is logged with kNoType.
    if (value == nullptr && (!propertyInfo || propertyInfo.setter != nullptr))
        return SetNull();
    // Convert may point value at a new object, and Write must receive that one rather than the
    // caller's.
    if (!Convert(value))
    {
        LogUnableToConvert(value);
        return false;
    }
    return Write(value);
}

// A null written as it is (value-type members take their default); what
// the write raises makes it fail.
bool PelkPropertyReference::SetNull()
{
    try
    {
        if (!propertyInfo)
            PelkReflection::WriteField(target, fieldInfo, nullptr);
        else
            PelkReflection::WriteProperty(target, propertyInfo.setter, nullptr);
    }
    catch (const ScriptException&)
    {
        // Only null writes turn an exception into false; one raised while Write stores a converted
        // value reaches the caller.
        return false;
    }
    return true;
}

// The property first, as reading and converting take it: the value was
// converted to its type, which a field of the same name need not share (a
// property without a setter is not written through that field either).
bool PelkPropertyReference::Write(ScriptObject* value)
{
    if (propertyInfo)
    {
        if (propertyInfo.setter == nullptr)
            return false;
        PelkReflection::WriteProperty(target, propertyInfo.setter, value);
        return true;
    }
    if (fieldInfo != nullptr)
    {
        PelkReflection::WriteField(target, fieldInfo, value);
        return true;
    }
    return false;
}

void PelkPropertyReference::LogUnableToConvert(ScriptObject* value)
{
    if (!OrvaneEngine::Application::get_isPlaying())
        return;
    const std::string from = value == nullptr ? kNoType : value->GetClass()->FullName();
    const std::string message = kUnableToConvert + from + kConvertTo + GetPropertyType()->FullName();
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()), target);
}

// ---- Conversions ----

bool PelkPropertyReference::Convert(ScriptObject*& value)
{
    if (!Object::op_Implicit(target))
        return false;
    ScriptClass* to = GetPropertyType();
    // Null carries no class of its own, so it is taken as the member's type: a reference type
    // accepts it unchanged and a value type refuses it.
    if (value == nullptr)
        return to->IsReferenceType() && Convert(value, to, to);
    return Convert(value, value->GetClass(), to);
}

bool PelkPropertyReference::Convert(ScriptObject*& value, ScriptClass* from, ScriptClass* to)
{
    // Tried first so that an acceptable object keeps its identity; text going to a text member is
    // not rebuilt.
    if (Accepts(to, from))
        return true;
    // Comes before the null test below because a null of some other type still converts to text,
    // as kNullText.
    if (to == StringClass())
    {
        const std::string text = value == nullptr ? kNullText : ScriptFormat::ArgumentText(value, "");
        value = ScriptString::NewUtf8(text.c_str());
        return true;
    }
    // From here on the value is parsed or unboxed, which needs an object.
    if (value == nullptr)
        return false;
    if (to == IntClass())
    {
        int32_t number = 0;
        if (from == StringClass() && ParseInt(value, number))
        {
            value = BoxedValue(number);
            return true;
        }
        if (from == FloatClass())
        {
            // Halves go to the even neighbour: 2.5f becomes 2 and 3.5f becomes 4.
            value = BoxedValue(OrvaneEngine::Mathf::RoundAsInt(UnboxedValue<float>(value)));
            return true;
        }
        return false;
    }
    if (to == FloatClass())
    {
        // Text is the only source handled here, so a boxed int falls through to the final false.
        float number = 0.0f;
        if (from == StringClass() && ParseFloat(value, number))
        {
            value = BoxedValue(number);
            return true;
        }
    }
    return false;
}

bool PelkPropertyReference::Convert(ScriptClass* from, ScriptClass* to)
{
    // Runs the real conversion on a null, so the answer is about null and not about the types in
    // general: int to text gives true, text to int gives false.
    ScriptObject* none = nullptr;
    return Convert(none, from, to);
}

bool PelkPropertyReference::Convert(ScriptObject* value, ScriptClass* to)
{
    // The parameter is a copy of the pointer, so the caller's value stays as it was and any
    // converted object is dropped. A null is taken as of the wanted type and is accepted for value
    // types too, unlike in the member overload.
    return Convert(value, value == nullptr ? to : value->GetClass(), to);
}

// ---- Identity ----

bool PelkPropertyReference::Equals(ScriptObject* other)
{
    if (other == nullptr)
        return !get_isValid();
    if (!other->GetClass()->IsSubclassOf(ScriptClassOf<PelkPropertyReference*>()))
        return false;
    auto* reference = static_cast<PelkPropertyReference*>(other);
    if (!Object::op_Equality(target, reference->target))
        return false;
    // With a null name on either side, both must be null; a null name and an empty one are
    // therefore not equal.
    if (name == nullptr || reference->name == nullptr)
        return name == reference->name;
    return name->View() == reference->name->View();
}

ScriptString* PelkPropertyReference::ToString() { return ToString(target, name); }

ScriptString* PelkPropertyReference::ToString(Component* component, ScriptString* memberName)
{
    // A plain pointer test, not the engine's liveness test, so a destroyed component is still
    // described by its class.
    if (component == nullptr)
        return nullptr;
    std::string text = component->GetClass()->FullName();
    // "Pelk.PelkRect" is cut to "PelkRect"; a class name without a dot is kept whole.
    if (const size_t dot = text.rfind('.'); dot != std::string::npos)
        text = text.substr(dot + 1);
    if (IsEmptyName(memberName))
        text += kEmptyNameSuffix;
    else
        text += EventDelegate::kMemberSeparator + ReferenceUtf8(memberName);
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace Pelk

namespace {
using OrvaneEngine::SerializeField;
}  // namespace

// Only target and name are registered as data. The looked-up members are left out, so a loaded
// reference starts without them and finds them on first use. Set is overloaded, hence the explicit
// signatures.
ORVANE_SCRIPT_CLASS(Pelk::PelkPropertyReference, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(target, SerializeField), PRIVATE_FIELD(name, SerializeField),
                    STATIC_FIELD(sharedHash), METHOD(get_target), METHOD(set_target), METHOD(get_name),
                    METHOD(set_name), METHOD(Reset), METHOD(Clear), METHOD(get_isValid), METHOD(get_isEnabled),
                    METHOD(Cache), METHOD(Get), METHOD_SIG(Set, bool(ScriptObject*)),
                    METHOD_SIG(Set, void(OrvaneEngine::Component*, ScriptString*)), METHOD(GetHashCode));
