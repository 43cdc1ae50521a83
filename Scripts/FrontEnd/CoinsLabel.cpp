/*
 * Copies the saved coin count into the label by polling the store, so code that changes the coins
 * need not notify it.
 */
#include "Scripts/FrontEnd/CoinsLabel.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

void CoinsLabel::Update()
{
    if (!OrvaneEngine::Object::op_Implicit(label))
    {
        // One error, not one a frame.
        set_enabled(false);
        // Raises, so the text is not touched without a label.
        ComponentErrors::Require(this, label, "label");
    }
    label->set_text(Racing::Text(std::to_string(ProgressStore::GetSaveData()->coins)));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::CoinsLabel, OrvaneEngine::ScriptBehaviour, FIELD(label), METHOD(Update));
