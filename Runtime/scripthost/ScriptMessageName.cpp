/*
 * Encodes names of up to 42 units into the inline buffer, where m_Text already points; null and
 * longer names go through m_Long.
 */
#include "Runtime/scripthost/ScriptMessageName.h"

#include "ScriptRuntime/ScriptString.h"

ScriptMessageName::ScriptMessageName(ScriptString* name)
{
    if (name == nullptr || static_cast<size_t>(name->Length()) > kInlineUnits) {
        m_Long = ScriptString::ToUtf8(name);
        m_Text = m_Long.c_str();
        return;
    }
    // 42 units take at most 126 bytes, leaving the 127th for the zero.
    const size_t written = ScriptString::EncodeUtf8(name->Chars(), static_cast<size_t>(name->Length()),
                                                    reinterpret_cast<unsigned char*>(m_Inline));
    m_Inline[written] = '\0';
}
