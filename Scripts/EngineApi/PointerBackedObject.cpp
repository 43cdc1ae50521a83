/*
 * Compares and hashes wrappers by the native pointer they hold, not by wrapper identity. Equals
 * defers to op_Equality, and GetHashCode reads the same pointer, so the three stay consistent.
 */
#include "Scripts/EngineApi/PointerBackedObject.h"

#include "Runtime/scripthost/ScriptApi.h"

namespace OrvaneEngine {

bool PointerBackedObject::op_Equality(PointerBackedObject* x, PointerBackedObject* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    // The both-null case has returned already, so x can be read here.
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool PointerBackedObject::Equals(ScriptObject* other)
{
    PointerBackedObject* that = nullptr;
    // static_cast checks nothing at run time, so the class test must come first.
    if (other != nullptr &&
        ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(other), ScriptClassOf<PointerBackedObject*>()))
        that = static_cast<PointerBackedObject*>(other);
    return op_Equality(that, this);
}

int32_t PointerBackedObject::GetHashCode()
{
    // A 64-bit value hashes as its two halves combined.
    const auto value = reinterpret_cast<uint64_t>(m_Ptr);
    // For example, 0x0000000100000010 gives 0x10 ^ 0x1 = 0x11.
    return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32));
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::PointerBackedObject, System::Object, PRIVATE_FIELD(m_Ptr), METHOD(op_Equality),
                    METHOD(Equals), METHOD(GetHashCode));
