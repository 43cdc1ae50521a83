#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/player/InputAxis.h"
#include "Runtime/player/KeyNames.h"

// The project-wide input manager (ClassID 13, manager slot 1): turns the raw
// input the platform layer writes into key states, named axes and buttons.
//
// Per frame: the platform layer writes key states, joystick values and mouse
// data; the player loop calls ProcessInput (axes evaluated), scripts query,
// and InputEndFrame clears the per-frame sets and deltas. Key states are kept
// for codes 1..569; any other code is ignored when written and reads as not
// pressed. Only the axes are serialized ("m_Axes", version 2). Main thread only.
class InputManager : public GlobalGameManager {
public:
    using AxisList = LabeledArray<InputAxis>;
    static constexpr int32_t kJoystickAxisCount = 20;

    // The default axes, clear key sets, zero deltas, positions and joystick
    // values, empty strings, emulateMouseFromTouches on.
    InputManager(MemoryLabel label, ObjectCreationMode mode);
    ~InputManager() override;

    // ResetInputAxes.
    void CheckConsistency() override;
    // Empties the axes and the composition string, then installs the default axes.
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Sets the axis list to the stored count (new entries start as new axes)
    // and reads each entry over its current content.
    void TransferRead(BinaryReadTransfer& transfer) override;
    // The axes hold no references.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Axes ----

    AxisList& GetAxes() { return m_Axes; }
    const AxisList& GetAxes() const { return m_Axes; }
    // Replaces the axes by the 18 default ones.
    void MakeDefaultAxes();
    // Axis values, key sets, joystick values and deltas back to 0; the mouse
    // position, the strings and the flags stay.
    void ResetInputAxes();
    // Asks the player loop to reset the axes at the end of this frame; the
    // GUI repaint withdraws the request.
    void RequestAxesReset() { m_AxesResetRequested = true; }
    void ClearAxesResetRequest() { m_AxesResetRequested = false; }
    bool IsAxesResetRequested() const { return m_AxesResetRequested; }

    // ---- Written by the platform layer ----

    // down: a key not held goes down this frame; up: a held key goes up this frame.
    void SetKeyState(int32_t key, bool down);
    // Ignored for joysticks outside 0..11 and axes outside 0..19.
    void SetJoystickAxis(int32_t joystick, int32_t axisIndex, float value);
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }
    bool GetEmulateMouseFromTouches() const { return m_EmulateMouseFromTouches; }

    // ---- Called by the player loop ----

    // Merges the joysticks into joystick 0 (largest magnitude wins, the lower
    // joystick on ties), then updates every axis in order with the frame's
    // delta time as scripts read it (scaled), from the time manager of
    // manager slot 7, which must exist.
    void ProcessInput();
    // Clears the went-down and went-up sets, the mouse and scroll deltas and the input string.
    void InputEndFrame();

    // ---- Queries ----

    // Held or went down this frame.
    bool GetKey(int32_t key) const;
    bool GetKeyDown(int32_t key) const;
    bool GetKeyUp(int32_t key) const;
    // Over the axes of that exact name, the value of the largest magnitude (the
    // first on ties); 0 when no axis has the name.
    float GetAxis(std::string_view name) const;
    // As GetAxis over InputAxis::GetValueRaw.
    float GetAxisRaw(std::string_view name) const;
    // Whether any button of a type-0 axis of that name went down (up) this frame.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // 0 for joysticks outside 0..11 and axes outside 0..19.
    float GetJoystickAxis(int32_t joystick, int32_t axisIndex) const;

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }
    const CoreString& GetInputString() const { return m_InputString; }
    const CoreString& GetCompositionString() const { return m_CompositionString; }
    // What an input method is composing, as its platform layer reports it
    // (UTF-8; empty when nothing is composed).
    void SetCompositionString(const CoreString& text) { m_CompositionString = text; }

    // ---- Kept for scripts ----

    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // The application's quit request, read by the host after every frame.
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }

    // Whether a person gives this run its input. The host says so when it
    // shows a window and the run is not left to the autopilot (batch mode,
    // -autopilot); until then nobody does. Not serialized.
    bool IsPersonAtControls() const { return m_PersonAtControls; }
    void SetPersonAtControls(bool person) { m_PersonAtControls = person; }

private:
    using KeySet = std::bitset<kKeyCodeCount>;
    using JoystickRow = float[kJoystickAxisCount];

    template <class TransferT>
    void TransferAxes(TransferT& transfer);
    void ReadAxes(BinaryReadTransfer& transfer);
    // The three "Submit"/"Cancel" axes that end the default list.
    void AppendSubmitCancelAxes();
    void MergeJoysticks();
    bool AnyButtonIn(const KeySet& keys, std::string_view name) const;

    AxisList m_Axes;
    KeySet m_KeysHeld;
    KeySet m_KeysDownThisFrame;
    KeySet m_KeysUpThisFrame;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    // Row 0 is the merge of rows 1..11.
    JoystickRow m_JoystickAxes[kJoystickCount] = {};
    CoreString m_InputString;
    CoreString m_CompositionString;
    Vector2f m_CompositionCursorPos;
    int32_t m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_AxesResetRequested = false;
    bool m_PersonAtControls = false;
    bool m_EmulateMouseFromTouches = true;
};

// Register callback: ("InputManager", 13, base GlobalGameManager, concrete).
void DeclareInputManagerClass();
// Class initialise callback: builds the key-name tables.
void InitializeInputManagerClass();
// Class clean-up callback: frees the key-name tables.
void CleanupInputManagerClass();

// The input manager of manager slot 1. Precondition: the slot holds one.
InputManager& InputManagerInstance();
