/*
 * Describes CallArguments to script reflection: a serializable class whose private fields are all
 * marked for serialization, with its getters exposed as methods.
 */
#include "Scripts/EngineApi/CallArguments.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

// The former names let data saved under an older name still reach its field, for example
// "intArgument" into m_IntArgument. Changing one of these strings would cut off data stored under
// it. m_BoolArgument has no former name, so it is matched by its present name only.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CallArguments, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(m_ObjectArgument, SerializeField,
                                  ATTRIBUTE(FormerlySerializedAsAttribute, "objectArgument")),
                    PRIVATE_FIELD(m_ObjectArgumentTypeName, SerializeField,
                                  ATTRIBUTE(FormerlySerializedAsAttribute, "objectArgumentAssemblyTypeName")),
                    PRIVATE_FIELD(m_IntArgument, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "intArgument")),
                    PRIVATE_FIELD(m_FloatArgument, SerializeField,
                                  ATTRIBUTE(FormerlySerializedAsAttribute, "floatArgument")),
                    PRIVATE_FIELD(m_StringArgument, SerializeField,
                                  ATTRIBUTE(FormerlySerializedAsAttribute, "stringArgument")),
                    PRIVATE_FIELD(m_BoolArgument, SerializeField), METHOD(get_objectValue),
                    METHOD(get_objectTypeName), METHOD(get_intValue), METHOD(get_floatValue), METHOD(get_stringValue),
                    METHOD(get_boolValue));
