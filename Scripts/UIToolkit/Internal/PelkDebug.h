#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// The toolkit's debug overlay: a short list of log lines and, when asked
// for, the hierarchy path of the object under the pointer (the event
// camera's last ray-cast hit), drawn each frame with the engine's
// immediate-mode GUI by the single overlay object, which is made on first
// use and kept across level loads. Everything but the engine message is
// static. Main thread only.
class PelkDebug : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Internal/Debug";
    static constexpr const char* kObjectName = "_Pelk Debug";
    // Between the texts of Log's objects (the event delegate's list separator).
    static constexpr const char* kListSeparator = ", ";
    // Before the hovered object's path.
    static constexpr const char* kRayHitPrefix = "Last Hit: ";
    // Taken out of the hovered object's path.
    static constexpr const char* kRemovedFromPath = "(Clone)";
    // The most lines kept before an append drops the oldest.
    static constexpr int32_t kMaxLinesBeforeAppend = 20;

    // ---- Statics, in order ----
    static bool showHoverPath;
    static BufferList<ScriptString*>* lines;
    static PelkDebug* instance;

    static BufferList<ScriptString*>* GetLines();

    static bool get_debugRaycast() { return showHoverPath; }
    // In play mode only: stores the flag and, when set, makes the overlay.
    static void set_debugRaycast(bool value);
    // Makes the overlay object when there is none.
    static void CreateInstance();
    // The objects' texts joined by kListSeparator, as one line; a null
    // array or element raises "System"."NullReferenceException".
    static void Log(Array<ScriptObject*>* objects);
    // In play mode: appends the line (dropping the oldest when more than
    // kMaxLinesBeforeAppend are held) and makes the overlay; outside play
    // mode the text goes to the engine log.
    static void AddLogText(ScriptString* text);
    static void Clear();
    // Four red debug lines outlining the box's x-y extent at its centre's z.
    static void ShowBounds(OrvaneEngine::Bounds bounds);

    // The label drawn while there are no lines: kRayHitPrefix and the
    // hovered object's path, when the hover path is shown, the event
    // camera's last ray cast hit an object and the engine is playing; else
    // null.
    static ScriptString* HoverText();

    // ---- Engine messages ----
    // One label per line, oldest first; without lines the HoverText label.
    void OnGUI();
};

}  // namespace Pelk
