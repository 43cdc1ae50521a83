#pragma once

#include "ScriptRuntime/ScriptObject.h"

class ScriptString;
struct NativeGUIContent;

// The script GUIContent as the engine reads it: text, image (a texture's
// wrapper) and tooltip, in this order after the object header.
struct ScriptGUIContentFields : ScriptObject {
    ScriptString* m_Text;
    ScriptObject* m_Image;
    ScriptString* m_Tooltip;
};

// Converts a script content into the one shared native content, valid until
// the next conversion: text and tooltip borrow the script strings, the image
// is the texture's instance id when it is alive (else 0). A null content
// logs the warning "GUIContent is null. Use GUIContent.none." and gives the
// empty content. Main thread.
NativeGUIContent& GUIContentFromScript(ScriptObject* content);
