#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// What a control shows: a text, an image and a tooltip, handed to the
// engine's drawing and measuring (which reads the three fields in this
// order).
class GUIContent : public ScriptObject {
public:
    ScriptString* m_Text;
    Texture* m_Image;
    ScriptString* m_Tooltip;

    // The empty content, compared by identity: a group opened with it and
    // the empty style draws no box.
    static GUIContent* s_Empty;
    // Scratch contents the controls fill instead of making one per call.
    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;

    // Text and tooltip "", no image.
    GUIContent();
    static GUIContent* New();
    static GUIContent* New(ScriptString* text);
    // A copy of the other's text, image and tooltip; null raises
    // "System"."NullReferenceException".
    static GUIContent* New(GUIContent* other);
    // A new content per text, in order; null gives null.
    static Array<GUIContent*>* FromTexts(Array<ScriptString*>* texts);

    // The text scratch content holding the text, or the image scratch
    // content holding the image; valid until the next call of the same kind.
    static GUIContent* Scratch(ScriptString* text);
    static GUIContent* Scratch(Texture* image);

    ScriptString* get_text() { return m_Text; }
    void set_text(ScriptString* value) { m_Text = value; }

    // Empties the scratch contents so that they hold nothing between GUI
    // passes.
    static void ClearScratchContents();

    // The class initialiser: the empty content, then the three scratch
    // contents.
    static void EnsureClassInitialised();
};

}  // namespace OrvaneEngine
