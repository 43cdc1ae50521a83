/*
 * Feeds the game object's position, motion and orientation to the kit's listener and routes the
 * object's filter units into the manager's FX group. Enabling records the position, links the node
 * into the manager's list and places the filters; a component added later triggers the placement
 * again through a message handler. Update and FixedUpdate both resolve the velocity mode, but at
 * most one of them runs Update3D for a given mode. Each Update3D derives velocity from
 * m_LastPosition and then replaces it.
 */
#include "Runtime/sound/AudioListener.h"

#include <cmath>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioFilter.h"
#include "Runtime/sound/AudioManager.h"

namespace {

constexpr int32_t kListenerVelocityAuto = 0;
constexpr int32_t kListenerVelocityFixed = 1;
constexpr int32_t kListenerVelocityDynamic = 2;

// The direction normalised, or zero when its length is at most 0.00001.
Vector3f NormalisedOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.00001f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return v * (1.0f / length);
}

}  // namespace

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioListener::~AudioListener()
{
    m_Node.Unlink();
}

ClassID AudioListener::GetClassID() const
{
    return ClassIDs::AudioListener;
}

Vector3f AudioListener::WorldPosition()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void AudioListener::AddToManager()
{
    // Starting from the current position keeps the first velocity from including movement made
    // while the listener was disabled.
    m_LastPosition = WorldPosition();
    if (AudioManager* manager = GetAudioManager())
        manager->AddListener(m_Node);
    ApplyFilters();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManager();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || manager->GetChannelGroupFXIgnoreVolume() == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i) {
        // FilterUnitOf also answers for script components, so their filter units are moved along
        // with the built-in ones.
        SoundKit::DSP* unit = FilterUnitOf(*gameObject->GetComponentAtIndex(i), true);
        if (unit == nullptr)
            continue;
        // The unit is taken out of its present place before being added, so running this again
        // moves units already in the group instead of adding them twice.
        manager->CheckKitResult(unit->Remove(), "");
        manager->CheckKitResult(manager->GetChannelGroupFXIgnoreVolume()->AddDSP(unit), "");
    }
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveListener(m_Node);
    else
        m_Node.Unlink();
}

void AudioListener::ResolveVelocityMode()
{
    // Only the auto mode is resolved, so a resolved fixed or dynamic mode is kept for later calls.
    // Without a game object it stays auto and neither update does any 3D work.
    if (m_VelocityUpdateMode == kListenerVelocityAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(*GetGameObjectPtr());
}

void AudioListener::Update()
{
    ResolveVelocityMode();
    if (m_VelocityUpdateMode == kListenerVelocityDynamic)
        Update3D();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityMode();
    if (m_VelocityUpdateMode == kListenerVelocityFixed)
        Update3D();
}

void AudioListener::Update3D()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // With an inverse delta of 50, a move of 0.5 units since the last call gives a velocity of 25
    // units per second.
    const Vector3f velocity = (position - m_LastPosition) * AudioManager::InverseDeltaTime();
    const Vector3f forward = NormalisedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = NormalisedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerAttributes(position, velocity, forward, up);
    // Stored even without a manager, so a later velocity covers one step and not the whole gap.
    m_LastPosition = position;
}

namespace {

void HandleListenerDidAddComponent(Object* receiver, int32_t, MessagePayload&)
{
    // The whole set is applied again, not just the new component, which keeps the group in
    // component order.
    if (auto* listener = dynamic_cast<AudioListener*>(receiver))
        listener->ApplyFilters();
}

}  // namespace

void DeclareAudioListenerClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioBehaviour);
    Object::AddClassRecord(ClassIDs::AudioListener, ClassIDs::AudioBehaviour, "AudioListener",
                           sizeof(AudioListener), &ProduceObject<AudioListener>, false,
                           ComponentCallbackTraitsOf<AudioListener>());
}

void InitializeAudioListenerClass()
{
    RegisterMessageHandler(ClassIDs::AudioListener, kOnDidAddComponent, &HandleListenerDidAddComponent, 0);
}
