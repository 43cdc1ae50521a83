/*
 * Keeps a list of child objects in step with a template and a count. Refresh does the work in
 * stages: it checks the input, empties the list when there is nothing to show, rebuilds item 0
 * when the template changed, then adds or removes items at the end. Rebuild, Start and Update all
 * go through it. lastTemplate remembers what the list was built from, and templateIsCopy tells
 * DestroyItems whether item 0 may be destroyed.
 */
#include "Scripts/FrontEnd/ListFiller.h"

#include <cstdio>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace FrontEnd {

using OrvaneEngine::Object;

namespace ListFillerSupport {

bool Live(Object* object) { return Object::op_Implicit(object); }

void ReportError(const std::string& text, Object* context)
{
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), context);
}

}  // namespace ListFillerSupport

// The list exists from construction, since Refresh and Rebuild read its count without a null test.
ListFiller::ListFiller() : items(NewScriptObject<ItemList>()) {}

void ListFiller::Refresh()
{
    if (!ListFillerSupport::Live(table))
        table = get_gameObject()->GetComponent<Pelk::PelkTable>();
    if (count < 0 || (ListFillerSupport::Live(template_) && Pelk::PelkTools::IsDescendant(template_->get_transform(), get_transform())))
    {
        // A negative count, or a template this object would copy into itself.
        ListFillerSupport::ReportError("ListFiller \"" + ScriptString::ToUtf8(get_gameObject()->get_name()) +
                        "\": needs a count of 0 or more and a template that is not this object or above it",
                    get_gameObject());
        // Items made earlier stay as they are.
        return;
    }
    if (!ListFillerSupport::Live(template_) || count == 0)
    {
        if (items->get_Count() > 0)
        {
            DestroyItems();
            RepositionTable();
        }
        // Forgetting the template makes the next valid Refresh rebuild item 0, even when the same
        // template comes back.
        lastTemplate = nullptr;
        return;
    }
    if (template_ != lastTemplate)
    {
        lastTemplate = template_;
        // Must run before templateIsCopy changes, because the flag still describes the old list's
        // item 0 here.
        DestroyItems();
        templateIsCopy = false;
        if (template_->get_transform()->get_parent() != get_transform())
        {
            templateIsCopy = true;
            AddCopy(kFirstItemName);
        }
        else
        {
            template_->set_name(ScriptString::NewUtf8(kFirstItemName));
            items->Add(template_);
        }
        RepositionTable();
    }
    const int32_t have = items->get_Count();
    if (have == count)
        return;
    if (have < count)
    {
        // Starts at the first free index: with 1 item and a count of 4 it adds items 1, 2 and 3.
        for (int32_t i = have; i < count; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", kItemPrefix, static_cast<int>(i));
            AddCopy(name);
        }
    }
    else
    {
        // Goes from the end so the remaining indexes stay valid: with 5 items and a count of 3 it
        // removes 4, then 3.
        for (int32_t i = have - 1; i >= count; --i)
        {
            if (ListFillerSupport::Live((*items)[i]))
                Object::DestroyImmediate((*items)[i]);
            (*items)[i] = nullptr;
            // The list is shortened by hand, after the slot was nulled so that its storage keeps
            // no reference to the destroyed object.
            --items->_size;
            ++items->_version;
        }
    }
    RepositionTable();
}

void ListFiller::Rebuild()
{
    if (items->get_Count() > 0)
    {
        DestroyItems();
        RepositionTable();
    }
    // Without this, Refresh would see an unchanged template with an empty list and make item 0 a
    // copy, even where the template itself should be item 0.
    lastTemplate = nullptr;
    Refresh();
}

void ListFiller::Start()
{
    if (fillOnStart)
        Refresh();
}

void ListFiller::Update()
{
    if (!OrvaneEngine::Application::get_isPlaying())
        Refresh();
}

Pelk::PelkTable::TransformList* ListFiller::TableChildren()
{
    if (table == nullptr)
        table = get_gameObject()->GetComponent<Pelk::PelkTable>();
    // Collecting components needs a table, whereas Refresh works without one.
    return Required(table)->GetChildList();
}

void ListFiller::DestroyItems()
{
    // A template picked from among the items themselves is kept.
    for (int32_t i = templateIsCopy ? 0 : 1; i < items->get_Count(); ++i)
        if (ListFillerSupport::Live((*items)[i]) && (*items)[i] != template_)
            Object::DestroyImmediate((*items)[i]);
    items = NewScriptObject<ItemList>();
}

void ListFiller::RepositionTable()
{
    if (ListFillerSupport::Live(table))
        table->set_repositionNow(true);
}

OrvaneEngine::GameObject* ListFiller::AddCopy(const char* name)
{
    GameObject* copy = Pelk::PelkTools::InstantiateChild(get_gameObject(), template_);
    // A failed copy is not added, so the list stays short and the next Refresh tries again.
    if (!ListFillerSupport::Live(copy))
        return nullptr;
    copy->set_name(ScriptString::NewUtf8(name));
    items->Add(copy);
    return copy;
}

}  // namespace FrontEnd

// The field is registered by hand because its script name, template, is a C++ keyword and cannot
// be the member's name.
ORVANE_SCRIPT_CLASS(FrontEnd::ListFiller, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<Pelk::PelkTable*>()),
                    ::ScriptReflection::MakeField<FrontEnd::ListFiller>("template", &FrontEnd::ListFiller::template_,
                                                                        kFieldPublic),
                    FIELD(count), FIELD(items), FIELD(fillOnStart), FIELD(table), FIELD(templateIsCopy),
                    FIELD(lastTemplate), METHOD(Refresh), METHOD(Rebuild), METHOD(Start), METHOD(Update));
