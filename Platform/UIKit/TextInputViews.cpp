/*
 * Keeps the view hierarchy, runs bar buttons and edits the text of inputs, leaving the choice of
 * first responder to the system keyboard. Views and their superviews hold plain pointers to each
 * other without owning, so both ends are updated together whenever a view is added, removed or
 * destroyed.
 */
#include "Platform/UIKit/TextInputViews.h"

#include <algorithm>
#include <utility>

#include "Platform/UIKit/SystemKeyboard.h"

PlainView::~PlainView()
{
    RemoveFromSuperview();
    for (PlainView* subview : m_Subviews)
        subview->m_Superview = nullptr;
}

void PlainView::AddSubview(PlainView& view)
{
    // Leaving first keeps a view in one list at a time, and once in it.
    view.RemoveFromSuperview();
    m_Subviews.push_back(&view);
    view.m_Superview = this;
}

void PlainView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::erase(m_Superview->m_Subviews, this);
    m_Superview = nullptr;
}

PlainView& PlainView::RootView()
{
    PlainView* view = this;
    while (view->m_Superview != nullptr)
        view = view->m_Superview;
    return *view;
}

ViewRect PlainView::ConvertRectFromWindow(const ViewRect& rect) const
{
    ViewRect converted = rect;
    // The topmost view's origin is subtracted too: a y of 288 in a view at 100 under a root at 20
    // becomes 168.
    for (const PlainView* view = this; view != nullptr; view = view->m_Superview) {
        converted.origin.x -= view->m_Frame.origin.x;
        converted.origin.y -= view->m_Frame.origin.y;
    }
    return converted;
}

void Toolbar::SetItems(std::vector<Item> items)
{
    // A custom view that has since moved to another superview is left there. The old items' views
    // must still exist at this point.
    for (const Item& item : m_Items)
        if (item.customView != nullptr && item.customView->Superview() == this)
            item.customView->RemoveFromSuperview();
    m_Items = std::move(items);
    for (const Item& item : m_Items)
        if (item.customView != nullptr)
            AddSubview(*item.customView);
}

bool Toolbar::Tap(int systemItem) const
{
    // A matching button without an action is passed over.
    const auto item = std::find_if(m_Items.begin(), m_Items.end(),
                                   [systemItem](const Item& i) { return i.systemItem == systemItem && i.action; });
    if (item == m_Items.end())
        return false;
    // A copy: the action may change the bar's items.
    const std::function<void()> action = item->action;
    action();
    return true;
}

TextInput::~TextInput()
{
    // Without this the keyboard would keep a pointer to a destroyed input.
    ResignFirstResponder();
}

void TextInput::InsertText(const std::string& text)
{
    if (m_AllSelected)
        m_Text.clear();
    m_AllSelected = false;
    m_Text += text;
}

void TextInput::DeleteBackward()
{
    if (m_AllSelected) {
        m_AllSelected = false;
        m_Text.clear();
        return;
    }
    // Back over the continuation bytes to the start of the last character.
    size_t end = m_Text.size();
    // Continuation bytes have 10 as their top bits. For 0xC3 0xA9 the loop steps over 0xA9, and
    // the resize then drops 0xC3 as well.
    while (end > 0 && (static_cast<unsigned char>(m_Text[end - 1]) & 0xC0) == 0x80)
        --end;
    m_Text.resize(end > 0 ? end - 1 : 0);
}

bool TextInput::BecomeFirstResponder()
{
    TheSystemKeyboard().BecomeFirstResponder(*this);
    return true;
}

bool TextInput::ResignFirstResponder()
{
    if (!IsFirstResponder())
        return false;
    TheSystemKeyboard().ResignFirstResponder(*this);
    return true;
}

bool TextInput::IsFirstResponder() const { return TheSystemKeyboard().FirstResponder() == this; }

// Only the direct superview counts; a bar further up is not found.
const Toolbar* TextInput::InputBar() const { return dynamic_cast<const Toolbar*>(Superview()); }

void TextField::PressReturn()
{
    // The callback's answer is not used.
    if (shouldReturn)
        shouldReturn();
}

const Toolbar* TextView::InputBar() const
{
    return inputAccessoryView != nullptr ? inputAccessoryView : TextInput::InputBar();
}
