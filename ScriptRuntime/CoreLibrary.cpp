/*
 * Describes the core script classes to the script runtime and defines some of their methods. The
 * registration objects shown here are built during static initialisation and hold the address of a
 * describing function, whose description is a local static made on the first call and shared
 * afterwards. Primitives go through one template and one macro, the open list definition has a
 * description of its own, and the other classes use the ORVANE_SCRIPT macros. The method bodies
 * create script strings, fill in exception fields and call engine functions by their full name.
 */
#include "ScriptRuntime/CoreLibrary.h"

#include <string>
#include <type_traits>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"

namespace {

// Builds the description of one primitive by value; the macro below keeps it in a static. T
// supplies the type identity and the size, so the C++ type, the name and the kind passed together
// must agree.
template <class T>
ScriptClassDescription DescribePrimitive(const char* fullName, ScriptTypeKind kind)
{
    ScriptClassDescription description;
    description.cppType = &typeid(T);
    description.fullName = fullName;
    // The base is handed over as a function, not as a class, so nothing has to be resolved while
    // the description is being built.
    description.base = &ScriptReflection::ResolveValueTypeBase;
    description.shape = ScriptClassShape::Primitive;
    description.kind = kind;
    // sizeof(void) is not valid C++, so void needs its own branch, and if constexpr keeps the
    // other one from being instantiated for it. The result equals that of a one-byte type: bool
    // gives 1 + 16 = 17, while int32_t gives 4 + 16 = 20 and double 8 + 16 = 24.
    if constexpr (std::is_void_v<T>)
        description.instanceSize = 17;
    else
        description.instanceSize = static_cast<int32_t>(sizeof(T)) + 16;
    return description;
}

// Describes the open list, the one without an item type. Closed lists are described by
// List<E>::Describe and refer back to this definition through its type identity.
const ScriptClassDescription& DescribeListDefinition()
{
    static const ScriptClassDescription description = [] {
        ScriptClassDescription d;
        // Must stay the same type that List<E>::ScriptGenericClass passes to GenericInstanceClass,
        // as that is the only link between a closed list and this definition.
        d.cppType = &typeid(System::Collections::Generic::ListDefinition);
        d.fullName = "System.Collections.Generic.List`1";
        d.base = &ScriptReflection::ResolveBase<ScriptObject>;
        d.shape = ScriptClassShape::GenericDefinition;
        d.kind = kTypeClass;
        // Any item type would give the same size: E appears in the fields only behind the _items
        // pointer, and the other two fields are int32_t. ScriptObject* merely stands in for it.
        d.instanceSize = static_cast<int32_t>(sizeof(System::Collections::Generic::List<ScriptObject*>));
        return d;
    }();
    return description;
}

// Only the function's address is passed, so the description need not exist before something calls
// it, whatever order the static objects of the program are built in.
const ScriptClassRegistration s_ListDefinition(&DescribeListDefinition);

}  // namespace

// Specialises ScriptClassDefinition for a C++ type that cannot carry a description itself, then
// registers it. The registration's name is made from __LINE__, so two uses on one line would
// declare the same variable twice. The macro ends without a semicolon; the use supplies it.
#define ORVANE_SCRIPT_PRIMITIVE(CppType, Name, Kind)                                                   \
    template <>                                                                                        \
    struct ScriptClassDefinition<CppType> {                                                            \
        static const ScriptClassDescription& Describe()                                                \
        {                                                                                              \
            static const ScriptClassDescription description = DescribePrimitive<CppType>(Name, Kind); \
            return description;                                                                        \
        }                                                                                              \
    };                                                                                                 \
    static const ScriptClassRegistration ORVANE_SCRIPT_CONCAT(s_ScriptClassRegistration, __LINE__)(    \
        &ScriptClassDefinition<CppType>::Describe)

// Builds the text from the object's own class, so a derived exception shows its own name without
// overriding this. A NullReferenceException with the message "x" and no trace gives
// "System.NullReferenceException: x". The inner exception is not part of the text.
ScriptString* System::Exception::ToString()
{
    const ScriptClass* klass = GetClass();
    std::string text = klass->Namespace();
    // A class outside any namespace gets no leading dot.
    if (!text.empty())
        text += '.';
    text += klass->Name();
    const std::string message = ScriptString::ToUtf8(_message);
    // The separator is added together with the message, so an empty message leaves no dangling
    // colon. The trace below is handled alike with its line break.
    if (!message.empty())
        text += ": " + message;
    const std::string trace = ScriptString::ToUtf8(_stackTraceString);
    if (!trace.empty())
        text += "\n" + trace;
    return ScriptString::NewUtf8(text.data(), text.size());
}

// The C++ type is the key here, so each script primitive needs a distinct one: char16_t serves as
// Char and stays apart from uint16_t, although both are two bytes wide.
ORVANE_SCRIPT_PRIMITIVE(void, "System.Void", kTypeVoid);
ORVANE_SCRIPT_PRIMITIVE(bool, "System.Boolean", kTypeBoolean);
ORVANE_SCRIPT_PRIMITIVE(char16_t, "System.Char", kTypeChar);
ORVANE_SCRIPT_PRIMITIVE(int8_t, "System.SByte", kTypeSByte);
ORVANE_SCRIPT_PRIMITIVE(uint8_t, "System.Byte", kTypeByte);
ORVANE_SCRIPT_PRIMITIVE(int16_t, "System.Int16", kTypeInt16);
ORVANE_SCRIPT_PRIMITIVE(uint16_t, "System.UInt16", kTypeUInt16);
ORVANE_SCRIPT_PRIMITIVE(int32_t, "System.Int32", kTypeInt32);
ORVANE_SCRIPT_PRIMITIVE(uint32_t, "System.UInt32", kTypeUInt32);
ORVANE_SCRIPT_PRIMITIVE(int64_t, "System.Int64", kTypeInt64);
ORVANE_SCRIPT_PRIMITIVE(uint64_t, "System.UInt64", kTypeUInt64);
ORVANE_SCRIPT_PRIMITIVE(float, "System.Single", kTypeSingle);
ORVANE_SCRIPT_PRIMITIVE(double, "System.Double", kTypeDouble);
ORVANE_SCRIPT_PRIMITIVE(void*, "System.IntPtr", kTypeIntPtr);

// The root of the hierarchy, hence void in place of a base. In the entries below the second
// argument names the script base class; keep it in step with the C++ inheritance, for example
// OverflowException, ArithmeticException, SystemException, Exception.
ORVANE_SCRIPT_CLASS(System::Object, void);
ORVANE_SCRIPT_CLASS(System::String, System::Object);
ORVANE_SCRIPT_CLASS(System::Array, System::Object, CLASS_FLAGS(kClassAbstract));
ORVANE_SCRIPT_CLASS(System::ValueType, System::Object, CLASS_FLAGS(kClassAbstract));
ORVANE_SCRIPT_CLASS(System::Enum, System::ValueType, CLASS_FLAGS(kClassAbstract));
ORVANE_SCRIPT_CLASS(System::Type, System::Object, PRIVATE_FIELD(_impl));
ORVANE_SCRIPT_CLASS(System::Attribute, System::Object, CLASS_FLAGS(kClassAbstract));
ORVANE_SCRIPT_CLASS(System::SerializableAttribute, System::Attribute);
ORVANE_SCRIPT_CLASS(System::NonSerializedAttribute, System::Attribute);
// The derived exceptions below list no fields or methods of their own: message, inner exception,
// trace and result code are declared once, here.
ORVANE_SCRIPT_CLASS(System::Exception, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(_message), PRIVATE_FIELD(_innerException), PRIVATE_FIELD(_stackTraceString),
                    PRIVATE_FIELD(_HResult), METHOD(get_Message), METHOD(get_InnerException), METHOD(get_HResult),
                    METHOD(ToString));
ORVANE_SCRIPT_CLASS(System::SystemException, System::Exception);
ORVANE_SCRIPT_CLASS(System::NullReferenceException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::IndexOutOfRangeException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::ArgumentException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::ArgumentNullException, System::ArgumentException);
ORVANE_SCRIPT_CLASS(System::InvalidCastException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::ArithmeticException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::OverflowException, System::ArithmeticException);
ORVANE_SCRIPT_CLASS(System::FormatException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::NotSupportedException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::NotImplementedException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::MemberAccessException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::MissingMemberException, System::MemberAccessException);
ORVANE_SCRIPT_CLASS(System::MissingMethodException, System::MissingMemberException);
ORVANE_SCRIPT_CLASS(System::Runtime::Serialization::SerializationInfo, System::Object, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_STRUCT(System::Runtime::Serialization::StreamingContext, PRIVATE_FIELD(m_additionalContext),
                     PRIVATE_FIELD(m_state));
ORVANE_SCRIPT_CLASS(System::Security::SecurityException, System::SystemException);
ORVANE_SCRIPT_CLASS(System::EventArgs, System::Object);
ORVANE_SCRIPT_CLASS(System::UnhandledExceptionEventArgs, System::EventArgs, PRIVATE_FIELD(_exception),
                    METHOD(get_ExceptionObject));
// The script base is MulticastDelegate, while the C++ class derives from the DelegateType
// template, which supplies the typed signature of sender and arguments.
ORVANE_SCRIPT_CLASS(System::UnhandledExceptionEventHandler, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
// The C++ interface classes are empty, so there is no member to take a signature from. Name and
// signature are therefore spelled out for each abstract method.
ORVANE_SCRIPT_INTERFACE(System::IDisposable, ABSTRACT_METHOD(Dispose, void()));
ORVANE_SCRIPT_INTERFACE(System::Collections::IEnumerator, ABSTRACT_METHOD(MoveNext, bool()),
                        ABSTRACT_METHOD(get_Current, ScriptObject*()), ABSTRACT_METHOD(Reset, void()));

namespace {

using InstantiateCopy = OrvaneEngine::Object*(OrvaneEngine::Object*);
using ObjectsOfType = ScriptArray*(System::Type*);
using FirstObjectOfType = OrvaneEngine::Object*(System::Type*);

}  // namespace

// Three entries give a function type along with the name, through the aliases above. Instantiate,
// for instance, is the form that takes one Object* and returns an Object*. If such a method
// changes its parameters or result, its alias has to change too.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Object, System::Object, PRIVATE_FIELD(instanceId), PRIVATE_FIELD(nativeObject),
                    METHOD(CompareBaseObjectsInternal), METHOD(CompareBaseObjects), METHOD(op_Equality),
                    METHOD(op_Inequality), METHOD(op_Implicit), METHOD(Equals), METHOD(GetHashCode),
                    METHOD(GetObjectId), METHOD(Internal_CloneSingle), STATIC_METHOD_SIG(Instantiate, InstantiateCopy),
                    METHOD(Destroy), METHOD(DestroyObject),
                    METHOD(DestroyImmediate), METHOD(DontDestroyOnLoad),
                    STATIC_METHOD_SIG(FindObjectsOfType, ObjectsOfType),
                    STATIC_METHOD_SIG(FindFirstObjectOfType, FirstObjectOfType), METHOD(get_name), METHOD(set_name), METHOD(set_hideFlags),
                    METHOD(ToString));
namespace OrvaneEngine {

namespace {

constexpr const char* kDefaultOrvaneExceptionMessage = "An engine operation failed.";

}  // namespace

// The only way of making this exception that fills in the default text; the New functions keep the
// message they are given, even a null one.
OrvaneException::OrvaneException()
{
    _message = ScriptString::NewUtf8(kDefaultOrvaneExceptionMessage);
    _HResult = kResultCode;
}

// Sets the result code as well as the message, since the field would not otherwise be certain to
// hold kResultCode.
OrvaneException* OrvaneException::New(ScriptString* message)
{
    OrvaneException* exception = NewScriptObject<OrvaneException>();
    exception->_message = message;
    exception->_HResult = kResultCode;
    return exception;
}

OrvaneException* OrvaneException::New(ScriptString* message, System::Exception* innerException)
{
    // Goes through the shorter form so that message and result code are set in one place.
    OrvaneException* exception = New(message);
    exception->_innerException = innerException;
    return exception;
}

// The deserialising form. It reads nothing from info and ignores the context, so the new exception
// has no message, only the result code.
OrvaneException* OrvaneException::New(System::Runtime::Serialization::SerializationInfo* info,
                                      System::Runtime::Serialization::StreamingContext)
{
    // Checked before the allocation, so a null info raises ArgumentNullException and no exception
    // object is created for it.
    if (info == nullptr)
        ScriptRuntime::Get().Raise(ScriptRuntime::Get().CorlibImage(), "System", "ArgumentNullException", "info");
    OrvaneException* exception = NewScriptObject<OrvaneException>();
    exception->_message = nullptr;
    exception->_HResult = kResultCode;
    return exception;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::OrvaneException, System::Exception);
ORVANE_SCRIPT_CLASS(OrvaneEngine::SerializeField, System::Attribute);

OrvaneEngine::Serialization::FormerlySerializedAsAttribute::FormerlySerializedAsAttribute(const char* oldName)
    : m_oldName(ScriptString::NewUtf8(oldName))
{
}

ORVANE_SCRIPT_CLASS(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, System::Attribute,
                    PRIVATE_FIELD(m_oldName), METHOD(get_oldName));

// Lets the engine release its side of the coroutine when the script object is collected. A null
// m_Ptr means there is nothing to release. The callable is a local static, made on the first call
// and reused for later objects.
void OrvaneEngine::Coroutine::Finalize()
{
    static ScriptCallable<void(ScriptObject*)> release("OrvaneEngine.Coroutine::ReleaseCoroutine");
    if (m_Ptr == nullptr)
        return;
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        release(this);
    }
    catch (const ScriptException&)
    {
    }
}

// The engine function answers with an int32_t, and any value other than 0 counts as done. Nothing
// is caught here, so unlike in the finalizer a script exception reaches the caller.
bool OrvaneEngine::AsyncOperation::get_isDone()
{
    static ScriptCallable<int32_t(ScriptObject*)> isDone("OrvaneEngine.AsyncOperation::get_isDone");
    return isDone(this) != 0;
}

void OrvaneEngine::AsyncOperation::Finalize()
{
    static ScriptCallable<void(ScriptObject*)> destroy("OrvaneEngine.AsyncOperation::InternalDestroy");
    if (m_Ptr == nullptr)
        return;
    // As in Coroutine::Finalize, a script exception must not escape into the collection, so it is
    // dropped and the finalizer ends normally.
    try
    {
        destroy(this);
    }
    catch (const ScriptException&)
    {
    }
}

// The waits for a fixed update and for the end of the frame carry no fields, so their class alone
// tells what is awaited; WaitForSeconds adds its m_Seconds.
ORVANE_SCRIPT_CLASS(OrvaneEngine::WaitInstruction, System::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::WaitForSeconds, OrvaneEngine::WaitInstruction, CLASS_FLAGS(kClassSealed),
                    PRIVATE_FIELD(m_Seconds));
ORVANE_SCRIPT_CLASS(OrvaneEngine::WaitForFixedUpdate, OrvaneEngine::WaitInstruction, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::WaitForEndOfFrame, OrvaneEngine::WaitInstruction, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Coroutine, OrvaneEngine::WaitInstruction, CLASS_FLAGS(kClassSealed),
                    PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::AsyncOperation, OrvaneEngine::WaitInstruction, PRIVATE_FIELD(m_Ptr),
                    METHOD(get_isDone));
