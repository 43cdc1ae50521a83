#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine {

class GUIStyle;

// One state of a style (background texture and text colour) over an engine
// record. A state made on its own owns its record and frees it when
// collected; one handed out by a style points into the style's record, owns
// nothing and keeps the style alive. Every member raises
// "System"."NullReferenceException" "GetRef" once the record is gone.
class GUIStyleState : public ScriptObject {
public:
    // The engine record; the first field, as the field serializer expects.
    void* m_Ptr;
    // The style whose record holds this state, or null when it owns its own.
    GUIStyle* m_SourceStyle;
    // The background last read or set.
    Texture2D* m_Background;

    // An own record: no background, text colour (0, 0, 0, 1).
    GUIStyleState();
    // A view into a style's record; reads the background once.
    static GUIStyleState* New(GUIStyle* sourceStyle, void* source);
    void Finalize();

    // Re-reads the engine's background on every call.
    Texture2D* get_background();
    // The engine keeps a persistent reference to the texture (none for null).
    void set_background(Texture2D* value);
    void set_textColor(Color value);

    // ---- Engine calls ----
    void Init();
    void Cleanup();
    Texture2D* GetBackgroundInternal();
    void SetBackgroundInternal(Texture2D* value);
    void INTERNAL_set_textColor(Color* value);
};

}  // namespace OrvaneEngine
