#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/TextGenerator.h"

namespace OrvaneEngine::CanvasUI {

const CanvasGraphic::Operations Text::kTextOperations = {};

void Text::set_font(Font* value)
{
    if (get_font() == value)
        return;
    FontRebuildTracker::RemoveText(this);
    m_FontData.set_font(value);
    if (IsEnabledInHierarchy())
        FontRebuildTracker::AddText(this);
    MarkAllDirty();
}

TextGenerator* Text::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
        m_TextCache = TextGenerator::New();
    return m_TextCache;
}

void Text::HandleFontTextureRebuilt()
{
    if (IsDestroyed())
    {
        FontRebuildTracker::RemoveText(this);
        return;
    }
    if (m_DisableFontTextureRebuiltCallback)
        return;
    get_cachedTextGenerator()->ForgetLastResult();
    if (!IsEnabledInHierarchy())
        return;
    if (CanvasRebuildRegistry::InGraphicRebuild() || CanvasRebuildRegistry::InLayoutRebuild())
        RebuildVertices();
    else
        MarkAllDirty();
}

void Text::OnEnable()
{
    CanvasGraphic::OnEnable();
    FontRebuildTracker::AddText(this);
}

void Text::OnDisable()
{
    FontRebuildTracker::RemoveText(this);
    CanvasGraphic::OnDisable();
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Text, OrvaneEngine::CanvasUI::StencilAwareGraphic,
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver), FIELD(m_FontData), PRIVATE_FIELD(m_DisableFontTextureRebuiltCallback), PRIVATE_FIELD(m_TextCache),
                    METHOD(get_font), METHOD(set_font), METHOD(HandleFontTextureRebuilt), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
