/*
 * Refills one static native content from the script object on each call; both paths write text,
 * tooltip and image, so nothing of the previous conversion is left over.
 */
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"

NativeGUIContent& GUIContentFromScript(ScriptObject* content)
{
    static NativeGUIContent s_Content;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        // Fresh buffers let go of whatever strings the previous call borrowed.
        s_Content.text = TextBuffer();
        s_Content.tooltip = TextBuffer();
        s_Content.image = 0;
        return s_Content;
    }
    const auto& fields = *static_cast<ScriptGUIContentFields*>(content);
    s_Content.text.BorrowScriptString(fields.m_Text);
    s_Content.tooltip.BorrowScriptString(fields.m_Tooltip);
    Object* image = ScriptWrapperToObject(fields.m_Image, ClassIDs::Texture);
    // Kept as an id, so no texture pointer is held.
    s_Content.image = image != nullptr ? image->GetInstanceID() : 0;
    return s_Content;
}
