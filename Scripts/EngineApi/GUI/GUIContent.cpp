/*
 * Makes contents and hands out shared scratch ones. The four shared contents are made together on
 * first need, and the methods here that use them ask for that first. A scratch content is a single
 * object that the next call of its kind overwrites, so code that keeps one needs a copy, as
 * GUIAutoLayoutWrappedItem makes.
 */
#include "Scripts/EngineApi/GUI/GUIContent.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GUIContent* GUIContent::s_Empty = nullptr;
GUIContent* GUIContent::s_Text = nullptr;
GUIContent* GUIContent::s_Image = nullptr;
GUIContent* GUIContent::s_TextImage = nullptr;

GUIContent::GUIContent()
{
    m_Text = ScriptString::NewUtf8("");
    m_Tooltip = ScriptString::NewUtf8("");
}

GUIContent* GUIContent::New()
{
    GUIContent* content = NewScriptObject<GUIContent>();
    content->m_Text = ScriptString::NewUtf8("");
    content->m_Tooltip = ScriptString::NewUtf8("");
    return content;
}

GUIContent* GUIContent::New(ScriptString* text)
{
    GUIContent* content = New();
    // Stored as given: a null text replaces the default one.
    content->m_Text = text;
    return content;
}

GUIContent* GUIContent::New(GUIContent* other)
{
    if (other == nullptr)
        RaiseScriptException(nullptr);
    GUIContent* content = New();
    // The references are copied, so a later set_text on the other does not reach this content,
    // while the texture is shared.
    content->m_Text = other->m_Text;
    content->m_Image = other->m_Image;
    content->m_Tooltip = other->m_Tooltip;
    return content;
}

Array<GUIContent*>* GUIContent::FromTexts(Array<ScriptString*>* texts)
{
    if (texts == nullptr)
        return nullptr;
    Array<GUIContent*>* contents = Array<GUIContent*>::New(static_cast<intptr_t>(texts->Length()));
    // Equal texts still get a content each, and an empty array gives an empty array.
    for (uintptr_t index = 0; index < texts->Length(); ++index)
        (*contents)[index] = New((*texts)[index]);
    return contents;
}

void GUIContent::EnsureClassInitialised()
{
    // The four are set together here, so this one stands for all of them.
    if (s_Empty != nullptr)
        return;
    s_Empty = New(ScriptString::NewUtf8(""));
    s_Text = New();
    s_Image = New();
    s_TextImage = New();
}

GUIContent* GUIContent::Scratch(ScriptString* text)
{
    EnsureClassInitialised();
    // Only the text is written; the image and tooltip stay as they were.
    s_Text->m_Text = text;
    return s_Text;
}

GUIContent* GUIContent::Scratch(Texture* image)
{
    EnsureClassInitialised();
    s_Image->m_Image = image;
    return s_Image;
}

void GUIContent::ClearScratchContents()
{
    EnsureClassInitialised();
    // The texts become null rather than the string New() stores, and the tooltips are left alone.
    s_Text->m_Text = nullptr;
    s_Image->m_Image = nullptr;
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

// The scratch overloads' signatures, named for the registration below.
using ScratchOfText = GUIContent*(ScriptString*);
using ScratchOfImage = GUIContent*(Texture*);

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIContent, System::Object, PRIVATE_FIELD(m_Text), PRIVATE_FIELD(m_Image),
                    PRIVATE_FIELD(m_Tooltip), STATIC_FIELD(s_Empty), STATIC_FIELD(s_Text), STATIC_FIELD(s_Image),
                    STATIC_FIELD(s_TextImage), METHOD(get_text), METHOD(set_text),
                    STATIC_METHOD_SIG(Scratch, OrvaneEngine::ScratchOfText),
                    STATIC_METHOD_SIG(Scratch, OrvaneEngine::ScratchOfImage), METHOD(ClearScratchContents), METHOD(FromTexts));
