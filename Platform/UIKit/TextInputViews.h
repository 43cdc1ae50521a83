#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/ViewGeometry.h"

// The views of text input: plain views in a hierarchy, bars of buttons, and
// the single-line field and multi-line view the on-screen keyboard types
// into (Platform/UIKit/SystemKeyboard.h). Frames are in points in the
// superview's coordinates; the topmost view of a hierarchy stands for the
// window, its frame's origin being where it sits in the window. Main thread
// only.

// A view: a frame, hidden or shown, and its place in a hierarchy. A view
// that goes leaves its superview, and its subviews are left without one.
class PlainView {
public:
    PlainView() = default;
    explicit PlainView(ViewRect frame) : m_Frame(frame) {}
    virtual ~PlainView();
    PlainView(const PlainView&) = delete;
    PlainView& operator=(const PlainView&) = delete;

    const ViewRect& Frame() const { return m_Frame; }
    void SetFrame(const ViewRect& frame) { m_Frame = frame; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }

    // Adds the view on top of the subviews, first taking it from its
    // superview (when it is already here it moves to the top).
    void AddSubview(PlainView& view);
    void RemoveFromSuperview();
    PlainView* Superview() const { return m_Superview; }
    const std::vector<PlainView*>& Subviews() const { return m_Subviews; }
    // The topmost view above this one (this one without a superview).
    PlainView& RootView();
    // A rectangle in the window's coordinates in this view's.
    ViewRect ConvertRectFromWindow(const ViewRect& rect) const;

private:
    ViewRect m_Frame;
    bool m_Hidden = false;
    PlainView* m_Superview = nullptr;
    std::vector<PlainView*> m_Subviews;
};

// A bar of buttons. A button is a system item (Done, Cancel) with an action,
// or a view of the bar's own (which becomes a subview of the bar).
class Toolbar : public PlainView {
public:
    enum SystemItem : int { kDone = 0, kCancel = 1, kCustomView = -1 };
    struct Item {
        int systemItem = kCustomView;
        PlainView* customView = nullptr;
        std::function<void()> action;
    };

    using PlainView::PlainView;
    void SetItems(std::vector<Item> items);
    const std::vector<Item>& Items() const { return m_Items; }
    // Runs the action of the first button of that system item; false when
    // the bar has none.
    bool Tap(int systemItem) const;

private:
    std::vector<Item> m_Items;
};

// A view the keyboard types into: its text and how the keyboard behaves for
// it. Becoming the first responder brings the keyboard up (the system
// keyboard's next turn); resigning takes it down.
class TextInput : public PlainView {
public:
    using PlainView::PlainView;
    ~TextInput() override;

    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    // Replaces the selected part of the text (the whole text when all of it
    // is selected, else nothing: the caret stays at the end) and appends
    // `text` there.
    void InsertText(const std::string& text);
    // Selects the whole text, from its beginning to its end.
    void SelectAll() { m_AllSelected = true; }
    // Removes the selection, or the last character (a whole UTF-8 sequence).
    void DeleteBackward();

    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secureTextEntry = false;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    float fontSize = 0.0f;

    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;
    // What the return key does; the base appends a line break.
    virtual void PressReturn() { InsertText("\n"); }
    // The bar shown above the keyboard for this input: its accessory view,
    // else the bar it sits in; null for neither.
    virtual const Toolbar* InputBar() const;

private:
    std::string m_Text;
    bool m_AllSelected = false;
};

// A single-line field. The return key asks the delegate (ShouldReturn)
// and inserts nothing.
class TextField : public TextInput {
public:
    using TextInput::TextInput;

    std::string placeholder;
    int borderStyle = 0;
    int clearButtonMode = 0;
    std::function<bool()> shouldReturn;

    void PressReturn() override;
};

// A multi-line view, with the accessory bar the keyboard shows above itself.
class TextView : public TextInput {
public:
    using TextInput::TextInput;

    Toolbar* inputAccessoryView = nullptr;
    const Toolbar* InputBar() const override;
};
