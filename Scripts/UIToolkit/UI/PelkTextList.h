#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

class PelkProgressBar;
class UILabel;

// A history of text paragraphs shown in a label as a scrollable window of
// their wrapped lines. Each addition rewraps every paragraph at the label's
// width; the window shows as many lines as the label's height holds, moved
// by scrollPosition (0: the first lines, 1: the last), and follows a scroll
// bar when one is set (the bar's value is the position; its bar size the
// share of lines shown). The event camera's OnScroll and OnDrag scroll it.
//
// The list is valid (it wraps and shows anything) when it is ready and a
// line is at least one pixel high; otherwise the label shows nothing and
// no row counts as hidden. Main thread only.
class PelkTextList : public OrvaneEngine::ScriptBehaviour {
public:
    enum class ListStyle : int32_t { TopDown = 0, BottomUp = 1 };

    // One added text and its lines as last wrapped.
    class Paragraph : public ScriptObject {
    public:
        ScriptString* sourceText = nullptr;
        Array<ScriptString*>* wrappedLines = nullptr;
    };

    static constexpr const char* kComponentMenu = "Pelk/UI/Text List";
    // Placed between two shown lines.
    static constexpr const char16_t* kLineBreak = u"\n";
    // The row height without a label.
    static constexpr int32_t kDefaultRowHeight = 20;
    // The printer's height while wrapping: no limit.
    static constexpr int32_t kUnlimitedHeight = 1000000;

    // ---- Fields, in scene-data order ----
    UILabel* targetLabel = nullptr;
    // Normally a scroll bar.
    PelkProgressBar* scrollControl = nullptr;
    ListStyle listStyle = ListStyle::TopDown;
    int32_t maxParagraphs = 50;
    // Where wrapped text splits into lines: the line feed.
    Array<char16_t>* lineSeparators;
    // Oldest first.
    BufferList<Paragraph*>* paragraphs;
    float scrollPosition = 0.0f;
    int32_t totalLines = 0;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;

    PelkTextList();

    // A new paragraph at the end (the oldest reused once maxParagraphs are
    // held), then every paragraph rewrapped.
    void Add(ScriptString* text);
    void Clear();
    float get_scrollPosition() { return scrollPosition; }
    // Clamped to 0..1; through the scroll bar when there is one.
    void set_scrollPosition(float value);
    // A label is set and has a font, bitmap or dynamic.
    bool get_ready();
    // The label's font size plus its line spacing; kDefaultRowHeight without label.
    int32_t get_rowHeight();
    // The lines that do not fit in the label; 0 when not valid.
    int32_t get_hiddenRows();
    // Wraps every paragraph into its lines, sizes the scroll bar and shows.
    void Rewrap();
    // Puts the lines of the window into the label.
    void ShowWindow();
    // The scroll bar's change notification: takes the notifying bar's value.
    void OnScrollBarChanged();

    // ---- Engine and UI event messages ----
    void Start();
    void Update();
    void OnScroll(float delta);
    void OnDrag(OrvaneEngine::Vector2 delta);

private:
    ORVANE_SCRIPT_ACCESS;

    // get_ready and a row height of at least one pixel.
    bool IsValid();
    // Lines that fit in the label's height.
    int32_t VisibleRows();
    // The lines of the paragraph's wrapped text.
    void SplitLines(Paragraph* paragraph, ScriptString* wrapped);
};

}  // namespace Pelk
