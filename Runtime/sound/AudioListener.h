#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/sound/AudioBehaviour.h"
#include "Runtime/sound/AudioListNode.h"

// The component that hears (ClassID 81): its game object's transform is the
// kit's 3D listener 0. Several may be enabled; the one enabled last is the
// active listener the sources measure distances to. Serialized: only the
// behaviour's "m_Enabled". The audio manager calls Update and FixedUpdate
// for every linked listener, oldest first. Its filters stay in
// "FX_IgnoreVol" after it is disabled. Main thread.
class AudioListener : public AudioBehaviour {
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;

    ClassID GetClassID() const override;
    // The 3D update in the dynamic velocity mode (resolved on first use).
    void Update() override;
    // The 3D update in the fixed velocity mode.
    void FixedUpdate() override;
    // Takes the current position as the last one and links into the
    // manager's listener list (becoming the active listener).
    void AddToManager() override;
    void RemoveFromManager() override;

    // Position, velocity from the position change, forward and up to kit
    // listener 0; the last position becomes the current one.
    void Update3D();
    // Moves the units of the game object's built-in filters (made when
    // missing) into the manager's "FX_IgnoreVol" group, in component order.
    void ApplyFilters();
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    AudioListNode& GetListNode() { return m_Node; }

private:
    void ResolveVelocityMode();
    Vector3f WorldPosition();

    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    int32_t m_VelocityUpdateMode = 0;
    AudioListNode m_Node{this};
};

// Register callback: ("AudioListener", 81, base AudioBehaviour, concrete).
void DeclareAudioListenerClass();
// Initialise callback: a component added to a listener's game object has
// its filters applied again.
void InitializeAudioListenerClass();
