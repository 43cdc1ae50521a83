/*
 * Renders the mix in fixed-length blocks and owns what takes part in it: groups, sounds, effect
 * units, reverb zones and channel slots. Init opens an output and starts a mixer thread, which
 * follows a real-time device or renders the blocks Update asks for. Sound goes from a slot into
 * its group's block, up the tree to the master, then past the listener's reverb to the output.
 * m_Lock guards this graph and is recursive, so callbacks may call back in; m_RequestLock guards
 * the block counters and is taken after m_Lock, never before it.
 */
#include "Platform/SoundKit/MixerCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/System/MonotonicClock.h"

namespace SoundKit {

namespace {

constexpr int kMaxChannels = 4093;
// An id has the slot index in its low 16 bits and the slot's use count in the high 16, so the
// channel limit must stay below 65536. Slot 5 at use count 3 has the id 0x00030005.
constexpr uint32_t kIndexMask = 0xFFFF;

uint32_t MakeId(int index, uint16_t useCount) { return static_cast<uint32_t>(index) | (uint32_t{useCount} << 16); }

}  // namespace

MixerCore::MixerCore(System* system) : m_System(system) {}

MixerCore::~MixerCore() { Close(); }

// The list is made again when the output type or the WAV path differs from those it was made for,
// as both go into the listing. The result refers to the cached vector, so a call after such a
// change replaces its contents under earlier holders.
std::vector<OutputDriver>& MixerCore::Drivers() {
    if (!m_DriversListed || m_DriversOutputType != m_Setup.outputType || m_DriversWavPath != m_Setup.wavPath) {
        m_Drivers = ListOutputDrivers(m_Setup.outputType, m_Setup.wavPath);
        m_DriversListed = true;
        m_DriversOutputType = m_Setup.outputType;
        m_DriversWavPath = m_Setup.wavPath;
    }
    return m_Drivers;
}

// ---- Life cycle ---------------------------------------------------------

int32_t MixerCore::Init(int maxChannels, uint32_t, void* driverData) {
    // Held until Init returns, so the mixer thread started at the end cannot render before the
    // set-up is complete.
    std::unique_lock<std::recursive_mutex> lock(m_Lock);
    if (m_Initialized)
        return kErrInitialized;
    if (maxChannels <= 0 || maxChannels > kMaxChannels)
        return kErrInvalidParam;
    if (driverData != nullptr)
        m_Setup.session = *static_cast<const SessionDriverData*>(driverData);
    // A channel count set explicitly wins; zero leaves the choice to the speaker mode.
    m_Channels = m_Setup.outputChannels != 0 ? m_Setup.outputChannels : OutputChannelsOfSpeakerMode(m_Setup.speakerMode);
    // The shared scratch blocks get their memory here, so rendering does not have to allocate
    // them. m_ChainBlocks holds two interleaved stereo blocks, 4 floats a frame: 4096 floats for
    // blocks of 1024 frames.
    if (!m_Left.ResizeFloats(m_Setup.blockLength) || !m_Right.ResizeFloats(m_Setup.blockLength) ||
        !m_Mixed.ResizeFloats(size_t{m_Setup.blockLength} * m_Channels) ||
        !m_ChannelBlock.ResizeFloats(size_t{m_Setup.blockLength} * 2) ||
        !m_ChainBlocks.ResizeFloats(size_t{m_Setup.blockLength} * 4) ||
        !m_SendBlock.ResizeFloats(size_t{m_Setup.blockLength} * 2))
        return kErrMemory;
    m_ListenerReverb = std::make_unique<ReverbProcessor>(m_Setup.sampleRate);
    m_ListenerReverb->SetParameter(0, -10000.0f);  // the reverb's output only: the dry mix is the groups'
    m_ListenerReverbWeight = 0.0f;
    m_ReverbTailBlocks = 0;
    m_Slots.clear();
    m_Slots.resize(static_cast<size_t>(maxChannels));
    // The master has to be the first entry: m_Groups.front() stands for it throughout, and a slot
    // without a group falls back to it.
    m_Groups.push_back(new ChannelGroup(this, "ChannelGroup master"));
    m_DSPClock.store(0);
    const int32_t result = StartOutput();
    // The mixer thread does not run yet, so the master group and the slots can be dropped at once,
    // and a later Init starts with empty lists.
    if (result != kOk) {
        ReleaseAll();
        return result;
    }
    m_Initialized = true;
    // Update measures elapsed time from this reading, and block counts from m_BlocksAtOrigin.
    m_OriginSeconds = MonotonicSecondsSinceStart();
    m_BlocksAtOrigin = 0;
    m_ClockSourceChanges = MonotonicClockSourceChanges();
    StartMixer();
    return kOk;
}

int32_t MixerCore::StartOutput() {
    int32_t type = m_Setup.outputType;
    std::vector<OutputDriver>& drivers = Drivers();
    // Detection falls back to the silent output where no device opens.
    if (type == kOutputAutoDetect && drivers.empty())
        type = kOutputNoSound;
    if ((type == kOutputAlsa || type == kOutputAutoDetect) && drivers.empty())
        return kErrOutputInit;
    // A driver number past the end of the list gives an empty name instead of an access outside
    // the vector.
    const std::string driverName =
        m_Setup.driver < static_cast<int>(drivers.size()) ? drivers[static_cast<size_t>(m_Setup.driver)].name : std::string();
    m_Output = MakeOutput(type, driverName, m_Setup.wavPath);
    if (m_Output == nullptr)
        return kErrOutputInit;
    const int32_t result = m_Output->Open(m_Setup.sampleRate, m_Channels, m_Setup.blockLength, m_Setup.blockCount);
    // An output that did not open is dropped, so StopOutput has nothing to close for it.
    if (result != kOk)
        m_Output.reset();
    return result;
}

// The thread is joined before the output goes away: RunDevice calls Write on it without holding
// m_Lock, so the lock alone would not keep the object alive for it.
void MixerCore::StopOutput() {
    StopMixer();
    if (m_Output != nullptr) {
        m_Output->Close();
        m_Output.reset();
    }
}

// Clears m_Initialized first, so calls arriving meanwhile are refused, then joins the thread and
// deletes the objects. A second Close finds the flag cleared and returns kOk, which lets the
// destructor follow an explicit Close.
int32_t MixerCore::Close() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (!m_Initialized)
            return kOk;
        m_Initialized = false;
    }
    // The mixer thread takes the lock for each block: stopped outside it.
    StopOutput();
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    ReleaseAll();
    return kOk;
}

// Slots are ended first, because EndSlot still reaches into the slot's sound, unit and group and
// would otherwise follow dangling pointers. Pointers to sounds, units, zones and groups that
// callers still hold are dead afterwards.
void MixerCore::ReleaseAll() {
    for (ChannelSlot& slot : m_Slots) {
        if (slot.active)
            EndSlot(slot);
    }
    for (Sound* sound : m_Sounds)
        delete sound;
    m_Sounds.clear();
    for (DSP* unit : m_Units)
        delete unit;
    m_Units.clear();
    for (Reverb3D* reverb : m_Reverbs)
        delete reverb;
    m_Reverbs.clear();
    for (ChannelGroup* group : m_Groups)
        delete group;
    m_Groups.clear();
    m_Slots.clear();
}

int32_t MixerCore::Update() {
    uint64_t due = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (!m_Initialized)
            return kErrUninitialized;
        if (m_Output->IsRealTime())
            return kOk;
        const double now = MonotonicSecondsSinceStart();
        // A clock swapped since (a batch run's simulated clock taking over
        // from the real one): the blocks go on from those asked for so far,
        // due from this reading of the new clock, so the rendering keeps in
        // step with it the same way on every run.
        const uint64_t changes = MonotonicClockSourceChanges();
        if (changes != m_ClockSourceChanges) {
            m_ClockSourceChanges = changes;
            m_OriginSeconds = now;
            m_BlocksAtOrigin = BlocksAskedFor();
        }
        // A reading before the origin counts as no time at all, since a negative value must not
        // reach the unsigned conversion.
        due = m_BlocksAtOrigin + BlocksDueAfter(std::max(0.0, now - m_OriginSeconds));
    }
    // m_Lock is released by now. The mixer thread needs it for each block, so waiting with it held
    // would stop both threads for good.
    RenderThrough(due);
    return kOk;
}

uint64_t MixerCore::BlocksDueAfter(double elapsed) const {
    // Frames of a simulated clock often end exactly on a block's end (60 a
    // second and blocks of 1024 samples at 48 kHz meet every 32 frames),
    // where the clock's sum of steps lands a rounding error either side of
    // it, depending on the reading it started from. A block due within a
    // millionth of one is due: the same frame renders it on every run.
    constexpr double kBoundarySlack = 1e-6;
    // At 60 frames a second, 32 frames are 25600 samples, exactly 25 blocks. A sum that lands on
    // 24.9999999 would be cut to 24; with the slack it gives 25.
    return static_cast<uint64_t>(elapsed * m_Setup.sampleRate / m_Setup.blockLength + kBoundarySlack);
}

int32_t MixerCore::MixBlocks(int blockCount) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    if (blockCount < 0 || m_Output->IsRealTime())
        return kErrInvalidParam;
    // Rendered here, on the caller's thread: the mixer thread renders only
    // what Update asks for, and these blocks count as asked for and done.
    for (int i = 0; i < blockCount; ++i)
        RenderBlock();
    // Both counters move together, so the mixer thread finds nothing to do for these blocks. With
    // 10 wanted and 10 done, MixBlocks(3) leaves both at 13, and an Update that finds 12 due then
    // renders nothing.
    std::lock_guard<std::mutex> request(m_RequestLock);
    m_BlocksWanted = std::max(m_BlocksWanted, m_BlocksDone) + static_cast<uint64_t>(blockCount);
    m_BlocksDone = m_BlocksWanted;
    return kOk;
}

uint64_t MixerCore::BlocksAskedFor() {
    std::lock_guard<std::mutex> request(m_RequestLock);
    return std::max(m_BlocksWanted, m_BlocksDone);
}

// Asks for blocks up to a total and waits for them. m_BlocksWanted does not go down here, so a
// caller with a smaller figure cancels nothing that another has requested.
void MixerCore::RenderThrough(uint64_t dueBlocks) {
    std::unique_lock<std::mutex> lock(m_RequestLock);
    m_BlocksWanted = std::max(m_BlocksWanted, dueBlocks);
    const uint64_t target = m_BlocksWanted;
    // Nothing new is due: the mixer thread is not woken for nothing.
    if (m_BlocksDone >= target)
        return;
    m_RequestSignal.notify_all();
    // The stop flag has to end the wait too: after StopMixer the missing blocks are not rendered,
    // and the caller would wait forever.
    m_DoneSignal.wait(lock, [&] { return m_BlocksDone >= target || m_StopMixer; });
}

// The flag is cleared before the thread starts; one left set by an earlier StopMixer would end the
// new thread at once.
void MixerCore::StartMixer() {
    m_StopMixer = false;
    m_BlocksWanted = 0;
    m_BlocksDone = 0;
    m_MixerThread = std::thread([this] {
        if (m_Output->IsRealTime())
            RunDevice();
        else
            RunOnRequest();
    });
}

void MixerCore::StopMixer() {
    {
        // The flag changes under the lock that the waiting threads test it with. Without that, a
        // thread could find it false, miss the notification and sleep on.
        std::lock_guard<std::mutex> guard(m_RequestLock);
        m_StopMixer = true;
    }
    m_RequestSignal.notify_all();
    m_DoneSignal.notify_all();
    if (m_MixerThread.joinable())
        m_MixerThread.join();
}

void MixerCore::RunOnRequest() {
    std::unique_lock<std::mutex> lock(m_RequestLock);
    for (;;) {
        m_RequestSignal.wait(lock, [&] { return m_StopMixer || m_BlocksWanted > m_BlocksDone; });
        if (m_StopMixer)
            return;
        // The request lock is let go before m_Lock is taken. MixBlocks and Update take the two in
        // the opposite order, so holding both here could deadlock. It also lets callers raise
        // m_BlocksWanted while a block renders.
        lock.unlock();
        {
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            RenderBlock();
        }
        lock.lock();
        ++m_BlocksDone;
        // Waiters are woken when the backlog is empty rather than after each block: a target is
        // never above m_BlocksWanted, so it is met by then.
        if (m_BlocksDone >= m_BlocksWanted)
            m_DoneSignal.notify_all();
    }
}

// Renders without being asked, one block after another, until the stop flag is set or Write fails;
// after a failed Write the thread ends and the clock stands still.
void MixerCore::RunDevice() {
    std::vector<float> block;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_RequestLock);
            if (m_StopMixer)
                return;
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            RenderBlock();
            // The block is copied so that Write, which can wait on the device, runs without
            // m_Lock. Holding it there would stall calls from other threads for as long as the
            // device takes.
            block.assign(m_Mixed.Floats(), m_Mixed.Floats() + m_Mixed.FloatCount());
        }
        // The device's pace: Write waits while the device's buffer is full.
        if (m_Output->Write(block.data(), m_Setup.blockLength) != kOk)
            return;
    }
}

// ---- Groups -------------------------------------------------------------

int32_t MixerCore::CreateChannelGroup(const char* name, ChannelGroup** group) {
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *group = nullptr;
    if (!m_Initialized)
        return kErrUninitialized;
    auto* created = new ChannelGroup(this, name != nullptr ? name : "");
    // Mixing starts at the master and follows m_Children, so a group needs a parent to be heard. A
    // new one hangs directly under the master.
    created->m_Parent = m_Groups.front();
    m_Groups.front()->m_Children.push_back(created);
    m_Groups.push_back(created);
    *group = created;
    return kOk;
}

// Compares addresses without following the pointer, so a handle to a group that is already deleted
// can be tested and refused.
bool MixerCore::OwnsGroup(const ChannelGroup* group) const {
    return std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end();
}

// Changes of slot.group have to go through here, or the m_SlotCount of the old and the new group
// go wrong; ReleaseGroup stops its search by that count.
void MixerCore::SetSlotGroup(ChannelSlot& slot, ChannelGroup* group) {
    if (slot.group != nullptr)
        --slot.group->m_SlotCount;
    slot.group = group;
    if (group != nullptr)
        ++group->m_SlotCount;
}

int32_t MixerCore::CountChannelsIn(const ChannelGroup* group, int* count) const {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    const ChannelGroup* master = m_Groups.empty() ? nullptr : m_Groups.front();
    *count = static_cast<int>(std::count_if(m_Slots.begin(), m_Slots.end(), [&](const ChannelSlot& slot) {
        // A slot without a group counts towards the master, the same fallback that rendering uses.
        return slot.active && (slot.group != nullptr ? slot.group : master) == group;
    }));
    return kOk;
}

int32_t MixerCore::ReleaseGroup(ChannelGroup* group) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!OwnsGroup(group))
        return kErrInvalidHandle;
    ChannelGroup* master = m_Groups.front();
    if (group == master)
        return kErrInvalidParam;
    // The children keep their own channels, units and children; only their parent changes. The
    // group's volume, pause and mute stop reaching them from here on.
    for (ChannelGroup* child : group->m_Children) {
        child->m_Parent = master;
        master->m_Children.push_back(child);
    }
    auto& siblings = group->m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    // The search ends once the count reaches zero: with channels in slots 3 and 7, nothing after
    // slot 7 is looked at. A null group then means the master.
    for (size_t i = 0; group->m_SlotCount > 0 && i < m_Slots.size(); ++i) {
        if (m_Slots[i].group == group)
            SetSlotGroup(m_Slots[i], nullptr);
    }
    // The units outlive the group. They stay in the core's list, outside the graph, and can be
    // added to another group.
    for (DSP* unit : group->m_Units)
        unit->m_Group = nullptr;
    m_Groups.erase(std::find(m_Groups.begin(), m_Groups.end(), group));
    delete group;
    return kOk;
}

int32_t MixerCore::GetMasterChannelGroup(ChannelGroup** group) {
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *group = m_Groups.empty() ? nullptr : m_Groups.front();
    // The list is empty before Init and after Close, which is the uninitialized state.
    return m_Groups.empty() ? kErrUninitialized : kOk;
}

int32_t MixerCore::GetChannelsPlaying(int* count) const {
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *count = static_cast<int>(std::count_if(m_Slots.begin(), m_Slots.end(), [](const ChannelSlot& slot) {
        return slot.active;
    }));
    return kOk;
}

// ---- Channels -----------------------------------------------------------

ChannelSlot* MixerCore::SlotOf(uint32_t id) {
    // An id resolves while its slot is active and still on the same use. Once EndSlot has moved
    // slot 5 from use 3 to use 4, the id 0x00030005 gives null, even if slot 5 already plays
    // something else.
    const size_t index = id & kIndexMask;
    if (index >= m_Slots.size())
        return nullptr;
    ChannelSlot& slot = m_Slots[index];
    return slot.active && slot.useCount == (id >> 16) ? &slot : nullptr;
}

Channel MixerCore::HandleOf(const ChannelSlot& slot) {
    // The index comes from pointer subtraction, so the slot must be an element of m_Slots and not
    // a copy.
    const int index = static_cast<int>(&slot - m_Slots.data());
    return Channel(this, MakeId(index, slot.useCount));
}

// Gives the first idle slot or ends a playing one, so it always has an answer while m_Slots is not
// empty, which Init ensures. With priorities 128, 200 and 200 and play orders 1, 5 and 3, the
// third slot is taken over. The caller marks the slot active.
int MixerCore::FreeSlotIndex() {
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        if (!m_Slots[i].active)
            return static_cast<int>(i);
    }
    // Every channel plays: the least important one (the highest priority
    // number, the oldest of equals) is taken over.
    int victim = 0;
    for (size_t i = 1; i < m_Slots.size(); ++i) {
        const ChannelSlot& slot = m_Slots[i];
        const ChannelSlot& chosen = m_Slots[static_cast<size_t>(victim)];
        if (slot.priority > chosen.priority || (slot.priority == chosen.priority && slot.playOrder < chosen.playOrder))
            victim = static_cast<int>(i);
    }
    EndSlot(m_Slots[static_cast<size_t>(victim)]);
    return victim;
}

// Brings a slot back to its defaults, whatever it played. The stream's channel index and the
// unit's playing channel point back at this slot, so they are cleared while the slot still knows
// its sound and unit.
void MixerCore::EndSlot(ChannelSlot& slot) {
    if (slot.sound != nullptr && slot.sound->m_State->kind == SoundState::kStream) {
        SoundState& state = *slot.sound->m_State;
        if (state.streamChannel == &slot - m_Slots.data())
            state.streamChannel = -1;
    }
    if (slot.unit != nullptr)
        slot.unit->m_PlayingChannel = Channel();
    // The use count survives the reset, one higher, so that handles to the finished playback stop
    // matching. The pending buffer survives too, and its memory serves the next decoded sound on
    // this slot.
    const uint16_t useCount = static_cast<uint16_t>(slot.useCount + 1);
    KitBuffer pending = std::move(slot.pending);
    // Has to come before the reset, which would drop the group pointer without lowering that
    // group's count.
    SetSlotGroup(slot, nullptr);
    slot = ChannelSlot();
    slot.useCount = useCount;
    slot.pending = std::move(pending);
}

void MixerCore::StopSlot(ChannelSlot& slot) { EndSlot(slot); }

int32_t MixerCore::PlaySound(Sound* sound, bool paused, Channel* channel) {
    if (channel == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *channel = Channel();
    if (!m_Initialized)
        return kErrUninitialized;
    if (std::find(m_Sounds.begin(), m_Sounds.end(), sound) == m_Sounds.end())
        return kErrInvalidHandle;
    SoundState& state = *sound->m_State;
    // A stream plays once at a time: a new playback takes over from the last.
    if (state.kind == SoundState::kStream && state.streamChannel >= 0)
        EndSlot(m_Slots[static_cast<size_t>(state.streamChannel)]);
    // A stream's old channel was ended above, so its slot is among the free ones again. The slot
    // comes back with default values, and the fields not set below, such as the group, keep them.
    const int index = FreeSlotIndex();
    ChannelSlot& slot = m_Slots[static_cast<size_t>(index)];
    // A compressed sample gets a decoder for each playback, reading the sound's one set of encoded
    // bytes, so several channels can be at different places in it.
    if (state.kind == SoundState::kCompressedSample) {
        DataSource source;
        source.kind = DataSource::kMemory;
        source.data = state.encoded.Bytes();
        source.size = state.encoded.SizeBytes();
        const int32_t result = OpenDecoder(source, state.decodeType, state.rawFrequency, state.rawChannels,
                                           &slot.decoder, state.rawFormat);
        if (result != kOk) {
            // The slot is not marked active yet, so it would count as free anyway; the reset
            // clears its decoder and moves the use count on.
            EndSlot(slot);
            return result;
        }
    }
    if (state.kind == SoundState::kStream) {
        state.streamChannel = index;
        state.stream->SetLooping((state.mode & kModeLoopNormal) != 0);
        state.stream->Restart(0);
    }
    slot.active = true;
    slot.playOrder = ++m_PlayCounter;
    slot.sound = sound;
    slot.frequency = state.defaultFrequency;
    slot.volume = state.defaultVolume;
    slot.pan = state.defaultPan;
    slot.priority = state.defaultPriority;
    slot.mode = state.mode;
    slot.paused = paused;
    *channel = HandleOf(slot);
    return kOk;
}

// Replaces one bit of a pair with the other and keeps the current one when the request names
// neither. If it names both, looping and 3D win. A looping 2D channel asked for kMode3D ends up
// looping and 3D; other requested bits are ignored.
uint32_t MergeModeBits(uint32_t current, uint32_t requested) {
    if (requested & kModeLoopNormal)
        current = (current & ~kModeLoopOff) | kModeLoopNormal;
    else if (requested & kModeLoopOff)
        current = (current & ~kModeLoopNormal) | kModeLoopOff;
    if (requested & kMode3D)
        current = (current & ~kMode2D) | kMode3D;
    else if (requested & kMode2D)
        current = (current & ~kMode3D) | kMode2D;
    return current;
}

void MixerCore::SetSlotMode(ChannelSlot& slot, uint32_t mode) {
    slot.mode = MergeModeBits(slot.mode, mode);
    if (slot.sound == nullptr)
        return;
    SoundState& state = *slot.sound->m_State;
    // A stream loops on its own side and has to be told. Samples need no call, as their mixing
    // reads slot.mode in every block.
    if (state.kind == SoundState::kStream)
        state.stream->SetLooping((slot.mode & kModeLoopNormal) != 0);
}

namespace {

// A position in a unit as a frame of a sound.
bool FramesOfPosition(uint32_t position, uint32_t timeUnit, const SoundState& state, uint64_t* frame) {
    // At least one channel and 8 bits are assumed, so the divisor is never zero. For 16-bit stereo
    // a frame is 4 bytes, and byte 10 falls in frame 2. In milliseconds, 1500 at 44100 Hz is frame
    // 66150, multiplied in 64 bits before the division.
    const uint64_t bytesPerFrame = uint64_t(std::max(state.format.channels, 1)) * std::max(state.format.bits, 8) / 8;
    switch (timeUnit) {
        case kTimeUnitPCM: *frame = position; return true;
        case kTimeUnitMs: *frame = uint64_t{position} * static_cast<uint64_t>(state.format.frequency) / 1000; return true;
        case kTimeUnitPCMBytes: *frame = position / bytesPerFrame; return true;
        default: return false;
    }
}

// The way back, also rounding down: frame 66150 at 44100 Hz is 1500 ms, and frame 2 of 16-bit
// stereo is byte 8. A result beyond 32 bits is held at 0xFFFFFFFF instead of wrapping.
bool PositionOfFrames(uint64_t frame, uint32_t timeUnit, const SoundState& state, uint32_t* position) {
    const uint64_t bytesPerFrame = uint64_t(std::max(state.format.channels, 1)) * std::max(state.format.bits, 8) / 8;
    uint64_t value = 0;
    switch (timeUnit) {
        case kTimeUnitPCM: value = frame; break;
        case kTimeUnitMs:
            value = state.format.frequency > 0 ? frame * 1000 / static_cast<uint64_t>(state.format.frequency) : 0;
            break;
        case kTimeUnitPCMBytes: value = frame * bytesPerFrame; break;
        default: return false;
    }
    *position = static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return true;
}

}  // namespace

int32_t MixerCore::SetSlotPosition(ChannelSlot& slot, uint32_t position, uint32_t timeUnit) {
    // A unit played as the source has no position to go to.
    if (slot.sound == nullptr)
        return kErrUnsupported;
    SoundState& state = *slot.sound->m_State;
    uint64_t frame = 0;
    if (!FramesOfPosition(position, timeUnit, state, &frame))
        return kErrInvalidParam;
    const uint32_t length = state.LengthFrames();
    // The frame has to lie before the end: frame 1000 of a sound with 1000 frames is refused. With
    // an unknown or zero length there is nothing to compare against, and the position goes
    // through.
    if (length != kUnknownLength && frame >= length && length > 0)
        return kErrInvalidPosition;
    // A slot position is fixed point, with the frame in the upper 32 bits and the fraction in the
    // lower. Plain samples count from the start of the sound. Decoded sounds count from
    // pendingStart, so a seek throws the buffered frames away and makes the new frame the start of
    // the buffer.
    switch (state.kind) {
        case SoundState::kSample: slot.position = frame << 32; break;
        case SoundState::kCompressedSample: {
            // The decoder moves first, so that a failed seek leaves the slot's position and
            // buffered frames alone.
            const int32_t result = slot.decoder->Seek(static_cast<uint32_t>(frame));
            if (result != kOk)
                return result;
            slot.position = 0;
            slot.pendingFrames = 0;
            slot.pendingStart = frame;
            slot.sourceEnded = false;
            break;
        }
        case SoundState::kStream:
            state.stream->Restart(static_cast<uint32_t>(frame));
            slot.position = 0;
            slot.pendingFrames = 0;
            slot.pendingStart = frame;
            slot.sourceEnded = false;
            break;
    }
    return kOk;
}

int32_t MixerCore::GetSlotPosition(const ChannelSlot& slot, uint32_t* position, uint32_t timeUnit) const {
    if (position == nullptr)
        return kErrInvalidParam;
    if (slot.sound == nullptr) {
        *position = 0;
        return kOk;
    }
    const SoundState& state = *slot.sound->m_State;
    // For a decoded sound the buffer's first frame has to be added: a pendingStart of 4096 and a
    // position of 10.5 frames report frame 4106.
    const uint64_t frame =
        state.kind == SoundState::kSample ? slot.position >> 32 : slot.pendingStart + (slot.position >> 32);
    return PositionOfFrames(frame, timeUnit, state, position) ? kOk : kErrInvalidParam;
}

// ---- Rendering ----------------------------------------------------------

bool MixerCore::EffectivelyPaused(const ChannelSlot& slot) const {
    if (slot.paused)
        return true;
    // The walk ends after the master, whose parent is null. A held channel is not rendered at all,
    // so its position stays where it is and playback resumes from there.
    for (const ChannelGroup* group = slot.group != nullptr ? slot.group : m_Groups.front(); group != nullptr;
         group = group->m_Parent) {
        if (group->m_Paused)
            return true;
    }
    return false;
}

// Needed for the reverb send, which does not pass through the group blocks and would miss the
// volumes that MixGroup and RenderBlock apply. Groups at 0.5 and 0.8 under a master at 1 give 0.4;
// a mute on the way gives 0.
float MixerCore::GroupGain(const ChannelSlot& slot) const {
    float gain = 1.0f;
    for (const ChannelGroup* group = slot.group != nullptr ? slot.group : m_Groups.front(); group != nullptr;
         group = group->m_Parent) {
        if (group->m_Mute)
            return 0.0f;
        gain *= group->m_Volume;
    }
    return gain;
}

// Makes one block and moves the clock on by its length; the caller holds m_Lock. The order
// matters: the reverb is prepared before the channels, because RenderChannel reads the weight set
// there, and the channels before the groups, because MixGroup sums what they left in the group
// blocks.
void MixerCore::RenderBlock() {
    const uint64_t blockStart = m_DSPClock.load();
    const uint32_t length = m_Setup.blockLength;
    for (ChannelGroup* group : m_Groups)
        group->m_BlockUsed = false;
    const bool reverb = PrepareListenerReverb();
    if (reverb)
        std::fill(m_SendBlock.Floats(), m_SendBlock.Floats() + size_t{length} * 2, 0.0f);
    for (ChannelSlot& slot : m_Slots) {
        if (slot.active && !EffectivelyPaused(slot))
            RenderChannel(slot, blockStart);
    }
    ChannelGroup& master = *m_Groups.front();
    // MixGroup leaves a group's own volume and mute to whoever uses its block, so the master's are
    // applied here. Without a usable block, zeros are written, since m_Left and m_Right still hold
    // the last block.
    if (MixGroup(master) && !master.m_Mute) {
        const float* block = master.m_Block.Floats();
        for (uint32_t i = 0; i < length; ++i) {
            m_Left.Floats()[i] = block[i] * master.m_Volume;
            m_Right.Floats()[i] = block[length + i] * master.m_Volume;
        }
    } else {
        std::fill(m_Left.Floats(), m_Left.Floats() + length, 0.0f);
        std::fill(m_Right.Floats(), m_Right.Floats() + length, 0.0f);
    }
    if (reverb)
        AddListenerReverb();
    float* out = m_Mixed.Floats();
    const float* left = m_Left.Floats();
    const float* right = m_Right.Floats();
    for (uint32_t i = 0; i < length; ++i) {
        float* frame = out + size_t{i} * m_Channels;
        // A mono output gets the mean of both sides, so equal sides at full level stay within
        // range. With more than two channels, those after the first two are silent.
        if (m_Channels == 1) {
            frame[0] = 0.5f * (left[i] + right[i]);
            continue;
        }
        frame[0] = left[i];
        frame[1] = right[i];
        for (int c = 2; c < m_Channels; ++c)
            frame[c] = 0.0f;
    }
    // For a real-time output RunDevice writes the block instead, after m_Lock is released.
    if (!m_Output->IsRealTime())
        m_Output->Write(out, length);
    m_DSPClock.store(blockStart + length);
}

// Hands out the group's planar block, the left half followed by the right, and zeroes it on the
// first request in a block. m_BlockUsed later tells MixGroup whether the group has sound, so idle
// groups cost no clearing. Null means the memory was refused.
float* MixerCore::GroupBlock(ChannelGroup& group) {
    const size_t floats = size_t{m_Setup.blockLength} * 2;
    if (!group.m_BlockUsed) {
        if (group.m_Block.FloatCount() != floats && !group.m_Block.ResizeFloats(floats))
            return nullptr;
        std::fill(group.m_Block.Floats(), group.m_Block.Floats() + floats, 0.0f);
        group.m_BlockUsed = true;
    }
    return group.m_Block.Floats();
}

// Works depth first: a child is complete, its effect chain included, before it is added here at
// its volume. A muted or zero-volume child is still mixed, so its units keep running and their
// tails move on, but it is not added. The result says whether m_Block holds something for the
// caller.
bool MixerCore::MixGroup(ChannelGroup& group) {
    const uint32_t length = m_Setup.blockLength;
    for (ChannelGroup* child : group.m_Children) {
        if (!MixGroup(*child) || child->m_Mute || child->m_Volume == 0.0f)
            continue;
        float* block = GroupBlock(group);
        if (block == nullptr)
            return false;
        const float* from = child->m_Block.Floats();
        const float volume = child->m_Volume;
        for (size_t i = 0; i < size_t{length} * 2; ++i)
            block[i] += from[i] * volume;
    }
    // A chain runs on silence too, so echoes and reverb tails ring out.
    if (!group.m_Units.empty()) {
        float* block = GroupBlock(group);
        if (block != nullptr)
            RunChain(group, block);
    }
    return group.m_BlockUsed;
}

// Units take interleaved frames while group blocks are planar, so the block is converted on the
// way in and back. The two halves of m_ChainBlocks change roles after each unit: three units write
// to the second half, the first and the second again, and current points at the latest output.
void MixerCore::RunChain(ChannelGroup& group, float* block) {
    const uint32_t length = m_Setup.blockLength;
    float* current = m_ChainBlocks.Floats();
    float* next = current + size_t{length} * 2;
    for (uint32_t i = 0; i < length; ++i) {
        current[2 * i] = block[i];
        current[2 * i + 1] = block[length + i];
    }
    // A unit may release itself or another from its read callback: the
    // chain is walked by index.
    for (size_t u = 0; u < group.m_Units.size(); ++u) {
        // A bypassed or inactive unit copies its input to the output, so the swap holds for it
        // too.
        group.m_Units[u]->Process(current, next, length, 2);
        std::swap(current, next);
    }
    for (uint32_t i = 0; i < length; ++i) {
        block[i] = current[2 * i];
        block[length + i] = current[2 * i + 1];
    }
}

void MixerCore::RenderChannel(ChannelSlot& slot, uint64_t blockStart) {
    const uint32_t length = m_Setup.blockLength;
    if (slot.startDelay >= blockStart + length)
        return;
    // A start inside the block leaves a gap at its front. With the block at 2048, a length of 1024
    // and a start at 2500, the offset is 452 and 572 frames are rendered. The early return above
    // means count is at least 1.
    const uint32_t offset = slot.startDelay > blockStart ? static_cast<uint32_t>(slot.startDelay - blockStart) : 0;
    const uint32_t count = length - offset;
    SoundState* state = slot.sound != nullptr ? slot.sound->m_State.get() : nullptr;
    float gain = slot.mute ? 0.0f : slot.volume;
    float pan = slot.pan;
    float doppler = 1.0f;
    if (slot.mode & kMode3D) {
        const float distance = DistanceBetween(slot.placement.position, m_Setup.listener.position);
        float rolloff = DefaultRolloff(slot.placement, m_Setup.settings3D.rolloffScale, distance);
        // A unit has no sound mode to consult, so it uses the callback whenever one is set; a
        // sound has to carry the custom rolloff bit.
        const bool custom = state == nullptr || (state->mode & kMode3DCustomRolloff) != 0;
        if (custom && m_Setup.rolloff != nullptr) {
            rolloff = m_Setup.rolloff(HandleOf(slot), distance);
            // The callback may have stopped the channel.
            if (!slot.active)
                return;
            if (!std::isfinite(rolloff))
                rolloff = 0.0f;
        }
        const Placement placement = Place3D(m_Setup.listener, m_Setup.settings3D, slot.placement, rolloff, slot.pan);
        gain *= placement.gain;
        pan = placement.pan;
        doppler = placement.dopplerFactor;
    }
    // A NaN added to the group's block would spread through the mix and could stay in a unit's
    // feedback, so the channel is silenced for this block instead.
    if (!std::isfinite(gain))
        gain = 0.0f;
    ChannelGroup& group = slot.group != nullptr ? *slot.group : *m_Groups.front();
    float* block = GroupBlock(group);
    if (block == nullptr)
        return;
    const float direct = MillibelGain(static_cast<float>(slot.reverb.direct));
    const float send = m_ListenerReverbWeight > 0.0f ? MillibelGain(static_cast<float>(slot.reverb.room)) : 0.0f;
    // A channel that feeds the reverb is rendered on its own first, then
    // added to its group and to the send.
    float* target = block;
    if (send > 0.0f) {
        target = m_ChannelBlock.Floats();
        std::fill(target, target + size_t{length} * 2, 0.0f);
    } else {
        // Without a send there is a single destination, so the direct level is folded into the
        // gain and no second pass is needed.
        gain *= direct;
    }
    // The mixing functions add into these two pointers, so they must be set before any of them
    // runs. Both halves lie in one planar block, right after left.
    m_TargetLeft = target;
    m_TargetRight = target + length;
    // A unit has no sound format and renders in stereo, so it takes the stereo pan gains.
    const bool mono = state != nullptr && state->format.channels == 1;
    VoiceGains gains = mono ? MonoPanGains(pan) : StereoPanGains(pan);
    gains.left *= gain;
    gains.right *= gain;
    const double frequency = double{slot.frequency} * doppler;
    // The step carries the speed without its sign; the sign of frequency picks the direction
    // below.
    const uint64_t step = ResampleStep(std::fabs(frequency), m_Setup.sampleRate);
    if (state == nullptr)
        MixUnit(slot, offset, count, gains);
    else if (state->kind == SoundState::kSample && frequency < 0.0)
        MixSampleBackward(slot, offset, count, step, gains);
    else if (state->kind == SoundState::kSample)
        MixSample(slot, offset, count, step, gains);
    else if (frequency >= 0.0)  // decoded sounds do not play backwards: they hold still
        MixDecoded(slot, offset, count, step, gains);
    if (target == block)
        return;
    // The group volumes are multiplied in by hand because the send skips the group blocks. The
    // direct part gets them later, on its way up the tree.
    const float toSend = send * GroupGain(slot);
    float* sendBlock = m_SendBlock.Floats();
    for (size_t i = 0; i < size_t{length} * 2; ++i) {
        block[i] += target[i] * direct;
        sendBlock[i] += target[i] * toSend;
    }
}

// The chain blocks are free as scratch space here, since group chains run after the channels are
// done. Just count frames are rendered, so a delayed start asks the unit for no more than the rest
// of the block.
void MixerCore::MixUnit(ChannelSlot& slot, uint32_t offset, uint32_t count, VoiceGains gains) {
    // The unit renders from silence into the second half of the chain blocks.
    float* silence = m_ChainBlocks.Floats();
    float* rendered = silence + size_t{count} * 2;
    std::fill(silence, silence + size_t{count} * 2, 0.0f);
    slot.unit->Process(silence, rendered, count, 2);
    // Its read callback may have stopped the channel.
    if (!slot.active)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        m_TargetLeft[offset + i] += rendered[2 * i] * gains.left;
        m_TargetRight[offset + i] += rendered[2 * i + 1] * gains.right;
    }
}

// ---- The listener's 3D reverb ----------------------------------------------

bool MixerCore::PrepareListenerReverb() {
    // Averages the properties of the active zones in reach, weighted by closeness. Weights 1 and
    // 0.5 with decay times of 2 s and 5 s give (2 + 2.5) / 1.5 = 3 s. The result says whether the
    // reverb has to run in this block.
    double total = 0.0;
    double mix[13] = {};
    for (const Reverb3D* zone : m_Reverbs) {
        if (!zone->m_Active)
            continue;
        const float weight = ReverbZoneWeight(DistanceBetween(zone->m_Position, m_Setup.listener.position),
                                              zone->m_MinDistance, zone->m_MaxDistance);
        if (weight <= 0.0f)
            continue;
        const ReverbProperties& p = zone->m_Properties;
        const double fields[13] = {double(p.room),        double(p.roomHF),     double(p.decayTime),
                                   double(p.decayHFRatio), double(p.reflections), double(p.reflectionsDelay),
                                   double(p.reverb),      double(p.reverbDelay), double(p.diffusion),
                                   double(p.density),     double(p.hfReference), double(p.roomLF),
                                   double(p.lfReference)};
        for (int i = 0; i < 13; ++i)
            mix[i] += weight * fields[i];
        total += weight;
    }
    if (total <= 0.0) {
        m_ListenerReverbWeight = 0.0f;
        // The count was set while a zone was still in reach. A decay of 1 s at 48 kHz with blocks
        // of 1024 frames gives 46 + 2 = 48 further blocks; after that the reverb is no longer run.
        if (m_ReverbTailBlocks == 0)
            return false;
        --m_ReverbTailBlocks;
        std::fill(m_SendBlock.Floats(), m_SendBlock.Floats() + size_t{m_Setup.blockLength} * 2, 0.0f);
        return true;
    }
    // Parameters 1 to 13 of the reverb unit, in its order.
    static constexpr int kParameterOfField[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i) {
        const DSPParameterRange range = m_ListenerReverb->Range(kParameterOfField[i]);
        const float value = std::clamp(static_cast<float>(mix[i] / total), range.minimum, range.maximum);
        // SetParameter makes the reverb recompute what it derives from its values, so unchanged
        // ones are skipped; a listener standing still costs none of that.
        if (m_ListenerReverb->Parameter(kParameterOfField[i]) != value)
            m_ListenerReverb->SetParameter(kParameterOfField[i], value);
    }
    // The weight scales what goes into the reverb. A single zone at weight 0.25 keeps its own
    // properties and feeds a quarter of the send; overlapping zones adding up to 1.5 feed no more
    // than the full send.
    m_ListenerReverbWeight = static_cast<float>(std::min(1.0, total));
    // After the last zone is left, the tail rings for the decay time.
    m_ReverbTailBlocks = static_cast<uint64_t>(m_ListenerReverb->Parameter(3) * m_Setup.sampleRate /
                                               m_Setup.blockLength) + 2;
    return true;
}

// Uses the chain blocks as scratch space, which is possible because the group chains have finished
// by now.
void MixerCore::AddListenerReverb() {
    const uint32_t length = m_Setup.blockLength;
    float* send = m_SendBlock.Floats();
    float* interleaved = m_ChainBlocks.Floats();
    float* wet = interleaved + size_t{length} * 2;
    // Zero during the tail, so the reverb is fed silence and just rings out.
    const float weight = m_ListenerReverbWeight;
    for (uint32_t i = 0; i < length; ++i) {
        interleaved[2 * i] = send[i] * weight;
        interleaved[2 * i + 1] = send[length + i] * weight;
    }
    m_ListenerReverb->Process(interleaved, wet, length, 2);
    // Added after the master volume was applied; the send already carries that volume through
    // GroupGain.
    for (uint32_t i = 0; i < length; ++i) {
        m_Left.Floats()[i] += wet[2 * i];
        m_Right.Floats()[i] += wet[2 * i + 1];
    }
}

void MixerCore::MixSample(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step, VoiceGains gains) {
    const SoundState& state = *slot.sound->m_State;
    const uint32_t channels = static_cast<uint32_t>(state.format.channels);
    const uint32_t frames = static_cast<uint32_t>(state.frames.FloatCount() / channels);
    const bool loop = (slot.mode & kModeLoopNormal) != 0;
    static const float kSilence[8] = {};
    // A loop passes the sample's start as the last field and a one-shot passes zeros. The zero
    // array has 8 floats, enough for a frame of the widest sound allowed.
    VoiceSpan span{state.frames.Floats(), channels, frames, loop ? state.frames.Floats() : kSilence};
    uint32_t done = 0;
    while (done < count) {
        done += MixVoice(span, &slot.position, step, count - done, gains, m_TargetLeft + offset + done,
                         m_TargetRight + offset + done);
        // The end is also checked when the block came out full, so a sample finishing exactly with
        // the block frees its slot now and not a block later.
        if (done < count || (slot.position >> 32) >= frames) {
            // The test for no frames also protects the remainder below from dividing by zero, and
            // the loop from never ending.
            if (!loop || frames == 0) {
                EndSlot(slot);
                return;
            }
            // The remainder keeps the part past the end, so a loop stays in time: 1000.25 in a
            // sample of 1000 frames goes on at 0.25.
            slot.position %= uint64_t{frames} << 32;
        }
    }
}

void MixerCore::MixSampleBackward(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step,
                                  VoiceGains gains) {
    const SoundState& state = *slot.sound->m_State;
    const uint32_t channels = static_cast<uint32_t>(state.format.channels);
    const uint32_t frames = static_cast<uint32_t>(state.frames.FloatCount() / channels);
    const bool loop = (slot.mode & kModeLoopNormal) != 0;
    static const float kSilence[8] = {};
    const VoiceSpan span{state.frames.Floats(), channels, frames, loop ? state.frames.Floats() : kSilence};
    const auto length = static_cast<int64_t>(uint64_t{frames} << 32);
    // The position is signed here, because stepping back past the first frame makes it negative.
    // It is first held to the sample's length.
    auto position = static_cast<int64_t>(std::min<uint64_t>(slot.position, static_cast<uint64_t>(length)));
    uint32_t done = 0;
    while (done < count) {
        done += MixVoiceBackward(span, &position, step, count - done, gains, m_TargetLeft + offset + done,
                                 m_TargetRight + offset + done);
        if (position < 0) {
            // Past the first frame: a loop goes on from the end.
            if (!loop || frames == 0) {
                // Returns without the write at the end of the function, which would put an old
                // position into the slot that was just reset.
                EndSlot(slot);
                return;
            }
            // The remainder of a negative value is negative or zero, so the length is added: -0.5
            // in 1000 frames becomes 999.5. The outer remainder turns the case of exactly one
            // length back into 0.
            position = (length + position % length) % length;
        }
    }
    slot.position = static_cast<uint64_t>(position);
}

int32_t MixerCore::ReadSource(ChannelSlot& slot, float* frames, uint32_t count, uint32_t* read) {
    SoundState& state = *slot.sound->m_State;
    if (state.kind == SoundState::kStream)
        return state.stream->Read(frames, count, read, !m_Output->IsRealTime());
    return slot.decoder->Read(frames, count, read);
}

// Reads until the buffer holds framesNeeded frames or the source ends. False means that this block
// cannot be played yet; the frames read so far stay buffered for the next try. True can still
// leave fewer frames than asked for, with sourceEnded set.
bool MixerCore::FillPending(ChannelSlot& slot, uint32_t framesNeeded) {
    const SoundState& state = *slot.sound->m_State;
    const uint32_t channels = static_cast<uint32_t>(state.format.channels);
    // The buffer grows but is not shrunk here, and growing keeps the frames already in it.
    if (slot.pending.FloatCount() < size_t{framesNeeded} * channels &&
        !slot.pending.ResizeFloats(size_t{framesNeeded} * channels))
        return false;
    const bool loop = (slot.mode & kModeLoopNormal) != 0;
    bool loopedEmpty = false;
    while (slot.pendingFrames < framesNeeded && !slot.sourceEnded) {
        uint32_t read = 0;
        const int32_t result = ReadSource(slot, slot.pending.Floats() + size_t{slot.pendingFrames} * channels,
                                          framesNeeded - slot.pendingFrames, &read);
        slot.pendingFrames += read;
        if (result == kErrNotReady)
            return false;
        // A decoding error is treated as the end of the sound: what was read before it still
        // plays.
        if (result != kOk) {
            slot.sourceEnded = true;
            break;
        }
        if (read > 0) {
            loopedEmpty = false;
            continue;
        }
        // The end: a compressed sample that loops starts again (streams loop on their own thread).
        if (loop && state.kind == SoundState::kCompressedSample && !loopedEmpty && slot.decoder->Seek(0) == kOk) {
            // Set when the decoder was rewound and cleared by the next frame read. A sound that
            // gives nothing even from its start would otherwise rewind forever.
            loopedEmpty = true;
            continue;
        }
        slot.sourceEnded = true;
    }
    return true;
}

void MixerCore::MixDecoded(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step, VoiceGains gains) {
    const SoundState& state = *slot.sound->m_State;
    const uint32_t channels = static_cast<uint32_t>(state.format.channels);
    // The frames needed run up to the last position used and one beyond, to interpolate towards.
    // From position 0.5 with step 1.5 and 4 output frames, the last position is 5.0, so 7 frames
    // are needed. RenderChannel never passes a count of 0, which count - 1 depends on.
    const uint64_t lastPosition = slot.position + step * (count - 1);
    const uint64_t needed = (lastPosition >> 32) + 2;
    // A step this large would ask for an enormous buffer and overflow the 32-bit count, so the
    // channel is ended instead.
    if (needed > 0x10000000u) {
        EndSlot(slot);
        return;
    }
    // A source without data yet plays silence and is read again next block.
    if (!FillPending(slot, static_cast<uint32_t>(needed)))
        return;
    static const float kSilence[8] = {};
    VoiceSpan span{slot.pending.Floats(), channels, slot.pendingFrames, kSilence};
    const uint32_t done =
        MixVoice(span, &slot.position, step, count, gains, m_TargetLeft + offset, m_TargetRight + offset);
    // Whole frames already passed are dropped from the buffer, and the position keeps its
    // fraction: at 6.5 with 7 frames buffered, 6 are dropped, one stays, the position becomes 0.5
    // and pendingStart grows by 6. The sum that GetSlotPosition reports stays the same.
    const uint32_t consumed = static_cast<uint32_t>(std::min<uint64_t>(slot.position >> 32, slot.pendingFrames));
    if (consumed > 0) {
        float* data = slot.pending.Floats();
        std::memmove(data, data + size_t{consumed} * channels, size_t{slot.pendingFrames - consumed} * channels * sizeof(float));
        slot.pendingFrames -= consumed;
        slot.pendingStart += consumed;
        slot.position -= uint64_t{consumed} << 32;
    }
    // The end of the source alone is not enough, as buffered frames may still be waiting. The
    // channel ends when they ran short in this block or none is left.
    if (slot.sourceEnded && (done < count || slot.pendingFrames == 0))
        EndSlot(slot);
}

}  // namespace SoundKit

// ---- Sounds -------------------------------------------------------------

namespace SoundKit {

namespace {

// Decoded samples larger than this many floats (1 GiB) are refused.
constexpr size_t kMaxSampleFloats = size_t{1} << 28;
constexpr uint32_t kDecodeChunkFrames = 4096;
// The zero frames handed to the voice mixer have 8 floats, so a higher limit needs larger arrays
// there too.
constexpr int kMaxSoundChannels = 8;

// Writes the lead byte with the length mark, then 6 bits per following byte: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A path given as UTF-16 (ending in a 16-bit zero), as UTF-8.
std::string PathFromUtf16(const char* name) {
    std::string path;
    for (size_t i = 0;; i += 2) {
        // The units are put together from bytes, low byte first, so the text needs no 16-bit
        // alignment.
        uint32_t unit = static_cast<uint8_t>(name[i]) | (uint32_t{static_cast<uint8_t>(name[i + 1])} << 8);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit < 0xDC00) {
            // Looking one unit ahead stays within the text: the current unit is not zero, so at
            // least the terminator follows. The pair D83D DE00 gives 0x1F600. A high half without
            // its partner becomes 0xFFFD, and the unit after it is read in the next round.
            const uint32_t low = static_cast<uint8_t>(name[i + 2]) | (uint32_t{static_cast<uint8_t>(name[i + 3])} << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                unit = 0xFFFD;
            }
        }
        AppendUtf8(path, unit);
    }
    return path;
}

int32_t ReadFileBytes(const std::string& path, uint64_t offset, uint64_t length, KitBuffer* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return kErrFileNotFound;
    int32_t result = kOk;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        result = kErrFileBad;
    } else {
        const long size = std::ftell(file);
        // An offset at or past the end counts as end of file, which covers an empty file as well.
        if (size < 0 || static_cast<uint64_t>(size) <= offset) {
            result = kErrFileEOF;
        } else {
            const uint64_t available = static_cast<uint64_t>(size) - offset;
            // A length of 0 means up to the end of the file, and a length that runs past the end
            // is shortened to what is there.
            const uint64_t count = length == 0 ? available : std::min(length, available);
            if (count > 0xFFFFFFF0u || !bytes->ResizeBytes(static_cast<size_t>(count)))
                result = kErrMemory;
            else if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
                     std::fread(bytes->Bytes(), 1, static_cast<size_t>(count), file) != count)
                result = kErrFileBad;
        }
    }
    std::fclose(file);
    return result;
}

// Decodes to the end of the data whatever length the format claims; that length serves to size the
// buffer in advance and to refuse oversized sounds early.
int32_t DecodeWhole(SoundDecoder& decoder, KitBuffer* frames) {
    const DecodedFormat& format = decoder.Format();
    const size_t channels = static_cast<size_t>(format.channels);
    size_t total = 0;
    if (format.lengthFrames != kUnknownLength && format.lengthFrames > 0) {
        if (size_t{format.lengthFrames} * channels > kMaxSampleFloats ||
            !frames->ResizeFloats((size_t{format.lengthFrames} + 1) * channels))
            return kErrMemory;
    }
    for (;;) {
        // Each read needs room for a full chunk. For 1000 stereo frames the buffer starts at 2002
        // floats and grows to 8192 before the first read. Doubling larger buffers keeps the number
        // of copies low.
        if (frames->FloatCount() < (total + kDecodeChunkFrames) * channels) {
            const size_t grown = std::max((total + kDecodeChunkFrames) * channels, frames->FloatCount() * 2);
            if (grown > kMaxSampleFloats || !frames->ResizeFloats(grown))
                return kErrMemory;
        }
        uint32_t read = 0;
        const int32_t result = decoder.Read(frames->Floats() + total * channels, kDecodeChunkFrames, &read);
        total += read;
        if (result != kOk)
            return result;
        if (read == 0)
            break;
    }
    // Data that opened but gave no frames is refused, so a decoded sample has at least one frame.
    if (total == 0)
        return kErrFileEOF;
    // Trims the spare room, because the size of this buffer is what defines the sample's length
    // later.
    frames->ResizeFloats(total * channels);
    return kOk;
}

}  // namespace

int32_t MixerCore::CreateSound(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound) {
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    auto state = std::make_unique<SoundState>();
    state->core = this;
    // The state belongs to the unique_ptr until the build has succeeded, so a failure part way
    // frees the buffers, files and stream already made.
    const int32_t result = BuildSound(name, mode, info != nullptr ? *info : CreateSoundInfo(), *state);
    if (result != kOk)
        return result;
    Sound* created = new Sound(std::move(state));
    m_Sounds.push_back(created);
    *sound = created;
    return kOk;
}

// Fills the state in three steps: find the bytes, open a decoder to learn the format, then keep
// what the kind of sound needs. For memory modes name is the data itself and not a path.
int32_t MixerCore::BuildSound(const char* name, uint32_t mode, const CreateSoundInfo& info, SoundState& state) {
    if (name == nullptr && info.fileOpen == nullptr)
        return kErrInvalidParam;
    // The stream flag wins when both creation flags are given, and a sound with neither is decoded
    // completely.
    state.kind = (mode & kModeCreateStream)             ? SoundState::kStream
                 : (mode & kModeCreateCompressedSample) ? SoundState::kCompressedSample
                                                        : SoundState::kSample;
    if (state.kind == SoundState::kStream)
        state.encoded = KitBuffer(kMemoryStreamFile);
    int32_t type = info.suggestedSoundType == kSoundTypeHardwareDecoder ? kSoundTypeMPEG : info.suggestedSoundType;
    if (mode & kModeOpenRaw)
        type = kSoundTypeRaw;
    state.rawFrequency = info.defaultFrequency;
    state.rawChannels = info.channels;
    state.rawFormat = info.format;
    state.userData = info.userData;

    DataSource source;
    const bool memory = (mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0;
    if (info.fileOpen != nullptr) {
        state.files = std::make_unique<UserFileBridge>(name, info);
        // A stream goes on reading through the user's callbacks, so the bridge stays in the state
        // for it. The other kinds read everything now and drop the bridge.
        if (state.kind == SoundState::kStream) {
            source.kind = DataSource::kCallbacks;
            source.callbacks = state.files->Callbacks();
            source.userData = state.files.get();
        } else {
            const int32_t read = state.files->ReadAll(&state.encoded);
            state.files.reset();
            if (read != kOk)
                return read;
        }
    } else if (memory) {
        if (info.length == 0)
            return kErrInvalidParam;
        // A stream in this mode reads straight from the caller's memory, which therefore has to
        // stay valid as long as the sound exists. In the other cases the bytes are copied, and the
        // caller may free them after the call.
        if ((mode & kModeOpenMemoryPoint) && state.kind == SoundState::kStream) {
            source.kind = DataSource::kMemory;
            source.data = reinterpret_cast<const uint8_t*>(name);
            source.size = info.length;
        } else {
            if (!state.encoded.ResizeBytes(info.length))
                return kErrMemory;
            std::memcpy(state.encoded.Bytes(), name, info.length);
        }
    } else {
        const std::string path = (mode & kModeUnicode) ? PathFromUtf16(name) : std::string(name);
        if (state.kind == SoundState::kStream) {
            source.kind = DataSource::kPath;
            source.path = path;
            source.fileOffset = info.fileOffset;
            source.length = info.length;
        } else {
            const int32_t read = ReadFileBytes(path, info.fileOffset, info.length, &state.encoded);
            if (read != kOk)
                return read;
        }
    }
    // Sources that were loaded into state.encoded arrive here without a pointer. It is set after
    // loading, because resizing the buffer moves its data.
    if (source.kind == DataSource::kMemory && source.data == nullptr) {
        source.data = state.encoded.Bytes();
        source.size = state.encoded.SizeBytes();
    }

    std::unique_ptr<SoundDecoder> decoder;
    const int32_t opened = OpenDecoder(source, type, state.rawFrequency, state.rawChannels, &decoder, state.rawFormat);
    if (opened != kOk)
        return opened;
    state.format = decoder->Format();
    // The channel count is used as a divisor and for the 8-float frames of the mixer, so one
    // outside 1 to 8 is refused before it is stored for playback.
    if (state.format.channels < 1 || state.format.channels > kMaxSoundChannels || state.format.frequency <= 0)
        return kErrFormat;
    // PlaySound opens decoders with this type: the detected one, or raw when raw data was asked
    // for.
    state.decodeType = type == kSoundTypeRaw ? kSoundTypeRaw : state.format.type;
    state.defaultFrequency = static_cast<float>(state.format.frequency);
    // Reduced to one bit of each pair plus the custom rolloff bit, so channels start with a
    // definite mode: looping off and 2D unless asked otherwise.
    state.mode = ((mode & kModeLoopNormal) ? kModeLoopNormal : kModeLoopOff) | ((mode & kMode3D) ? kMode3D : kMode2D) |
                 (mode & kMode3DCustomRolloff);

    switch (state.kind) {
        case SoundState::kSample: {
            const int32_t decoded = DecodeWhole(*decoder, &state.frames);
            // The encoded bytes are not needed after decoding, whether it worked or not; the
            // decoder over them is not read again.
            state.encoded.Clear();
            if (decoded != kOk)
                return decoded;
            // The real number of frames replaces the length the format claimed, and position
            // checks use this one.
            state.format.lengthFrames = static_cast<uint32_t>(state.frames.FloatCount() / state.format.channels);
            return kOk;
        }
        // The decoder opened above has served to check the data and learn the format; PlaySound
        // opens one per playback from the bytes kept in the state.
        case SoundState::kCompressedSample: return kOk;
        case SoundState::kStream: {
            const uint32_t bufferBytes = info.decodeBufferSize != 0 ? info.decodeBufferSize : 16384;
            state.stream = std::make_unique<StreamBuffer>(std::move(decoder), bufferBytes);
            return state.stream->Start();
        }
    }
    return kOk;
}

int32_t MixerCore::ReleaseSound(Sound* sound) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    auto found = std::find(m_Sounds.begin(), m_Sounds.end(), sound);
    if (found == m_Sounds.end())
        return kErrInvalidHandle;
    // The channels are ended before the sound is deleted, since their slots point at it and at its
    // bytes.
    for (ChannelSlot& slot : m_Slots) {
        if (slot.active && slot.sound == sound)
            EndSlot(slot);
    }
    m_Sounds.erase(found);
    delete sound;
    return kOk;
}

}  // namespace SoundKit

// ---- Effect units and reverb zones -------------------------------------

namespace SoundKit {

int32_t MixerCore::CreateDSP(int32_t type, const DSPDescription* description, DSP** unit) {
    if (unit == nullptr)
        return kErrInvalidParam;
    *unit = nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    std::unique_ptr<DSPProcessor> processor;
    // Without a description the type selects a built-in unit, and an unknown type is refused
    // before anything is created. With one, the type is ignored and the unit reports
    // kDSPTypeUnknown.
    if (description == nullptr) {
        processor = DSPProcessor::Create(type, m_Setup.sampleRate);
        if (processor == nullptr)
            return kErrInvalidParam;
    }
    auto* created = new DSP(this, description != nullptr ? kDSPTypeUnknown : type,
                            description != nullptr ? *description : DSPDescription{});
    created->m_Processor = std::move(processor);
    m_Units.push_back(created);
    *unit = created;
    return kOk;
}

bool MixerCore::OwnsUnit(const DSP* unit) const {
    return std::find(m_Units.begin(), m_Units.end(), unit) != m_Units.end();
}

int32_t MixerCore::ReleaseDSP(DSP* unit) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // The pointer is looked up before it is used, so releasing a unit twice answers
    // kErrInvalidHandle.
    auto found = std::find(m_Units.begin(), m_Units.end(), unit);
    if (found == m_Units.end())
        return kErrInvalidHandle;
    // A group's chain or a slot may still point at the unit, so it leaves both before the delete.
    DetachUnit(*unit);
    m_Units.erase(found);
    delete unit;
    return kOk;
}

// Takes the unit out of its chain or ends the channel playing it, which keeps it in one place at a
// time; AddUnitToGroup and PlayDSP call this first for that reason. For a unit outside the graph
// it does nothing.
void MixerCore::DetachUnit(DSP& unit) {
    if (unit.m_Group != nullptr) {
        auto& chain = unit.m_Group->m_Units;
        chain.erase(std::remove(chain.begin(), chain.end(), &unit), chain.end());
        unit.m_Group = nullptr;
    }
    if (!unit.m_PlayingChannel.IsNull()) {
        if (ChannelSlot* slot = SlotOf(unit.m_PlayingChannel.m_Id))
            EndSlot(*slot);
        unit.m_PlayingChannel = Channel();
    }
}

int32_t MixerCore::AddUnitToGroup(ChannelGroup* group, DSP* unit) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!OwnsGroup(group) || !OwnsUnit(unit))
        return kErrInvalidParam;
    // Detaching comes first even within one group, so adding a unit again moves it to the end: A,
    // B, C with A added becomes B, C, A.
    DetachUnit(*unit);
    group->m_Units.push_back(unit);
    unit->m_Group = group;
    return kOk;
}

int32_t MixerCore::PlayDSP(DSP* unit, bool paused, Channel* channel) {
    if (channel == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *channel = Channel();
    if (!m_Initialized)
        return kErrUninitialized;
    if (!OwnsUnit(unit))
        return kErrInvalidHandle;
    // Detached before the slot search, so the slot of its previous channel can be used again.
    DetachUnit(*unit);
    const int index = FreeSlotIndex();
    ChannelSlot& slot = m_Slots[static_cast<size_t>(index)];
    slot.active = true;
    slot.playOrder = ++m_PlayCounter;
    slot.unit = unit;
    // A unit renders at the mixer's own rate, so this is the frequency its channel reports.
    slot.frequency = static_cast<float>(m_Setup.sampleRate);
    slot.mode = kModeLoopOff | kMode2D;
    slot.paused = paused;
    unit->m_PlayingChannel = HandleOf(slot);
    *channel = HandleOf(slot);
    return kOk;
}

int32_t MixerCore::CreateReverb(Reverb3D** reverb) {
    if (reverb == nullptr)
        return kErrInvalidParam;
    *reverb = nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    auto* created = new Reverb3D(this);
    m_Reverbs.push_back(created);
    *reverb = created;
    return kOk;
}

bool MixerCore::OwnsReverb(const Reverb3D* reverb) const {
    return std::find(m_Reverbs.begin(), m_Reverbs.end(), reverb) != m_Reverbs.end();
}

// The zone leaves the list under m_Lock, so the next PrepareListenerReverb no longer sees it; if
// it was the last one in reach, the tail still rings out.
int32_t MixerCore::ReleaseReverb(Reverb3D* reverb) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    auto found = std::find(m_Reverbs.begin(), m_Reverbs.end(), reverb);
    if (found == m_Reverbs.end())
        return kErrInvalidHandle;
    m_Reverbs.erase(found);
    delete reverb;
    return kOk;
}

}  // namespace SoundKit
