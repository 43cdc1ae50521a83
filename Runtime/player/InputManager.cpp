/*
 * Keeps the state of keys, mouse and joysticks and the named axes that are evaluated from it. Key
 * and joystick changes come in through the setters, ProcessInput turns the collected state into
 * axis values, and the queries read the results by name or code. InputEndFrame then drops what
 * belongs to one frame, so it has to follow the frame's queries, while held keys and joystick
 * positions carry over. Several axes may share a name, and the queries combine them.
 */
#include "Runtime/player/InputManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/TimeManager.h"

namespace {

constexpr int32_t kInputManagerVersion = 2;
constexpr int32_t kAxesMetaFlags = 0x800;
// The smallest serialized axis: seven empty strings, three floats, two bools
// padded to 4, three ints.
constexpr size_t kMinSerializedAxisSize = 7 * 4 + 3 * 4 + 4 + 3 * 4;

bool NameEquals(const CoreString& axisName, std::string_view name)
{
    // The sizes are compared first so that memcmp stays within both names. The match is exact,
    // including case.
    return axisName.size() == name.size() && std::memcmp(axisName.data(), name.data(), name.size()) == 0;
}

// Names are resolved to codes once, here, so the frame update tests codes and does no name lookup.
InputAxis KeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                  const char* altNegative)
{
    InputAxis axis(name);
    axis.MakeKeyAxis(KeyNameToCode(positive), KeyNameToCode(negative), KeyNameToCode(altPositive),
                     KeyNameToCode(altNegative));
    return axis;
}

// altPositive null: none.
InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive = nullptr)
{
    InputAxis axis(name);
    axis.MakeButton(KeyNameToCode(positive), altPositive != nullptr ? KeyNameToCode(altPositive) : 0);
    return axis;
}

InputAxis MouseAxis(const char* name, int32_t axisIndex)
{
    InputAxis axis(name);
    axis.MakeMouseAxis(axisIndex);
    return axis;
}

InputAxis JoystickAxis(const char* name, int32_t axisIndex)
{
    InputAxis axis(name);
    axis.MakeJoystickAxis(axisIndex);
    return axis;
}

// Guards the indexing of the joystick table for reading and writing. Joystick 0, the merged row,
// counts as valid.
bool IsValidJoystickAxis(int32_t joystick, int32_t axisIndex)
{
    return joystick >= 0 && joystick < kJoystickCount && axisIndex >= 0 && axisIndex < InputManager::kJoystickAxisCount;
}

}  // namespace

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Axes(LabelAllocator<InputAxis>(MemoryLabel::Input))
{
    // A new manager works with the default axes until stored ones are read.
    MakeDefaultAxes();
}

InputManager::~InputManager() = default;

// Clears the input state and leaves the axis settings alone.
void InputManager::CheckConsistency() { ResetInputAxes(); }

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

ClassID InputManager::GetClassID() const { return ClassIDs::InputManager; }

// Names that appear twice are intended: a key entry and a joystick entry for "Horizontal" answer
// the same query, and the one with the larger deflection wins.
void InputManager::MakeDefaultAxes()
{
    m_Axes.clear();
    m_Axes.push_back(KeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(KeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left cmd", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space"));
    m_Axes.push_back(MouseAxis("Mouse X", 0));
    m_Axes.push_back(MouseAxis("Mouse Y", 1));
    // Index 2 has no case of its own in the mouse update and falls to the default there, vertical
    // scroll.
    m_Axes.push_back(MouseAxis("Mouse ScrollWheel", 2));
    m_Axes.push_back(JoystickAxis("Horizontal", 0));
    m_Axes.push_back(JoystickAxis("Vertical", 1));
    // Applies to the joystick "Vertical" axis just added: a stick reading of -1 gives +1.
    m_Axes.back().invert = true;
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2"));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3"));
    AppendSubmitCancelAxes();
}

// "Submit" needs two entries, because a button axis has room for two positive buttons and four are
// wanted: return, joystick button 0, enter and space.
void InputManager::AppendSubmitCancelAxes()
{
    m_Axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    m_Axes.push_back(ButtonAxis("Submit", "enter", "space"));
    m_Axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValues();
    // Held keys are forgotten without an up event. A key that is reported down again afterwards
    // counts as a new press.
    m_KeysHeld.reset();
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    for (JoystickRow& row : m_JoystickAxes)
        std::fill(std::begin(row), std::end(row), 0.0f);
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
}

// ---- Serialization ----

template <class TransferT>
void InputManager::TransferAxes(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kInputManagerVersion);
    transfer.Transfer(m_Axes, "m_Axes", kAxesMetaFlags);
}

void InputManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    ReadAxes(transfer);
}

void InputManager::ReadAxes(BinaryReadTransfer& transfer)
{
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr)
    {
        // An axis list cannot come from a resource image: the (size, offset)
        // pair is consumed and the axes stay as they are.
        uint32_t count = 0;
        transfer.ReadResourceImageArray(1, count);
        return;
    }
    // The smallest axis takes 28 + 12 + 4 + 12 = 56 bytes; this size is handed over with the
    // request for the count.
    const uint32_t count = transfer.ReadElementCount(kMinSerializedAxisSize);
    m_Axes.resize(count);
    for (InputAxis& axis : m_Axes)
        axis.Transfer(transfer);
}

void InputManager::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // Axes consist of texts, numbers and key codes and refer to no objects, so nothing is visited
    // between push and pop.
    transfer.PushMetaFlags(kAxesMetaFlags);
    transfer.PopMetaFlags();
}

void InputManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferAxes(transfer);
}

// ---- Platform input ----

void InputManager::SetKeyState(int32_t key, bool down)
{
    // The code indexes the key sets below, so an invalid one has to be dropped first.
    if (!IsValidKeyCode(key))
        return;
    if (down)
    {
        // A repeated down report for a held key is not a new press. A key pressed and released
        // within one frame ends up in both the down and the up set, though no longer held.
        if (!m_KeysHeld.test(key))
            m_KeysDownThisFrame.set(key);
        m_KeysHeld.set(key);
    }
    else
    {
        // An up report for a key that was not held leaves no event.
        if (m_KeysHeld.test(key))
            m_KeysUpThisFrame.set(key);
        m_KeysHeld.reset(key);
    }
}

void InputManager::SetJoystickAxis(int32_t joystick, int32_t axisIndex, float value)
{
    if (IsValidJoystickAxis(joystick, axisIndex))
        m_JoystickAxes[joystick][axisIndex] = value;
}

// ---- Per frame ----

void InputManager::MergeJoysticks()
{
    // Row 0 is rebuilt on each call, so a value set directly for joystick 0 does not outlast the
    // next merge.
    JoystickRow& merged = m_JoystickAxes[0];
    std::fill(std::begin(merged), std::end(merged), 0.0f);
    for (int32_t joystick = 1; joystick < kJoystickCount; ++joystick)
    {
        for (int32_t i = 0; i < kJoystickAxisCount; ++i)
        {
            const float value = m_JoystickAxes[joystick][i];
            // Magnitudes are compared but the sign is kept: 0.3 and -0.8 merge to -0.8. On a tie
            // the lower joystick number wins.
            if (std::fabs(value) > std::fabs(merged[i]))
                merged[i] = value;
        }
    }
}

void InputManager::ProcessInput()
{
    const float deltaTime = TimeManagerInstance().GetDeltaTime();
    // Must come before the axis updates, because axes with joyNum 0 read the merged row.
    MergeJoysticks();
    for (InputAxis& axis : m_Axes)
        axis.Update(deltaTime, *this);
}

void InputManager::InputEndFrame()
{
    // Held keys and joystick positions are not cleared: they last until a setter changes them,
    // whereas presses, releases, deltas and typed text count for one frame.
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
    m_InputString.clear();
}

// ---- Queries ----

bool InputManager::GetKey(int32_t key) const
{
    // The down set is tested too, so a key tapped within a single frame reads as pressed for that
    // frame even though it is no longer held.
    return IsValidKeyCode(key) && (m_KeysHeld.test(key) || m_KeysDownThisFrame.test(key));
}

bool InputManager::GetKeyDown(int32_t key) const { return IsValidKeyCode(key) && m_KeysDownThisFrame.test(key); }

bool InputManager::GetKeyUp(int32_t key) const { return IsValidKeyCode(key) && m_KeysUpThisFrame.test(key); }

float InputManager::GetAxis(std::string_view name) const
{
    // With a key axis at 0.4 and a joystick axis at -0.7 under the same name, the result is -0.7.
    // An unknown name gives 0, just like an axis at rest.
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (NameEquals(axis.m_Name, name) && std::fabs(axis.GetValue()) > std::fabs(best))
            best = axis.GetValue();
    return best;
}

float InputManager::GetAxisRaw(std::string_view name) const
{
    // The comparison uses the raw values, so another axis can win than in GetAxis: a key axis that
    // has only climbed to 0.1 already counts as 1 here.
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (NameEquals(axis.m_Name, name) && std::fabs(axis.GetValueRaw()) > std::fabs(best))
            best = axis.GetValueRaw();
    return best;
}

bool InputManager::AnyButtonIn(const KeySet& keys, std::string_view name) const
{
    // Button codes are plain settings that can hold any number, so they are checked before they
    // index the set.
    const auto in = [&keys](int32_t key) { return IsValidKeyCode(key) && keys.test(key); };
    for (const InputAxis& axis : m_Axes)
    {
        // Mouse and joystick axes do not count as buttons, even under a matching name.
        if (axis.type != InputAxis::kKeyOrButton || !NameEquals(axis.m_Name, name))
            continue;
        if (in(axis.positiveButton) || in(axis.negativeButton) || in(axis.altPositiveButton) ||
            in(axis.altNegativeButton))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(std::string_view name) const { return AnyButtonIn(m_KeysDownThisFrame, name); }

// One released button is enough: the result is true even while another button of the same name is
// still held.
bool InputManager::GetButtonUp(std::string_view name) const { return AnyButtonIn(m_KeysUpThisFrame, name); }

float InputManager::GetJoystickAxis(int32_t joystick, int32_t axisIndex) const
{
    // An axis whose joystick or axis number is out of range reads 0 and so stays at rest.
    return IsValidJoystickAxis(joystick, axisIndex) ? m_JoystickAxes[joystick][axisIndex] : 0.0f;
}

// ---- Class registration ----

void DeclareInputManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::InputManager, ClassIDs::GlobalGameManager, "InputManager", sizeof(InputManager),
                           &ProduceObject<InputManager>, false);
}

// The default axes and the axis transfer translate between key names and codes, which is what
// these tables serve.
void InitializeInputManagerClass() { BuildKeyNameTables(); }

void CleanupInputManagerClass() { DestroyKeyNameTables(); }

InputManager& InputManagerInstance()
{
    GameManager* manager = ManagerFromSlot(kInputManagerSlot);
    // Callers must know that a manager is loaded. Code that can run without one tests the slot
    // itself, as SnapshotTouchesAtFrameStart does.
    assert(manager != nullptr && "manager slot 1 holds no input manager");
    return static_cast<InputManager&>(*manager);
}
