#pragma once

// The processor's state, grouped by who may write it. Each record says its rule once;
// a reader of a member knows from the record it sits in which thread may touch it.
//
//   AudioThreadState   the audio thread's own, once prepareToPlay has run
//   LockedState        written and read only while holding the processor's `lock`
//   AudioInputs        lock-free hand-offs the other threads write for the audio thread
//   AudioOutputs       lock-free hand-offs the audio thread writes for the other threads
//   PublishedState     atomics the other threads write for every thread, the audio one too
//   UpdateRequests     flags any thread raises for the asynchronous update
//   RenderStates       how the offline renders stand: their entry points and threads write it

#include "chess/position.h"
#include "processor/audio/game_timers.h"
#include "processor/audio/loop_player.h"
#include "processor/audio/output_guard.h"
#include "processor/audio/phrase_player.h"
#include "processor/audio/spectrum_meter.h"
#include "processor/game/rated_lock.h"
#include "processor/handoffs/capture_ring.h"
#include "processor/handoffs/event_fifo.h"
#include "processor/handoffs/latest_guard_trip.h"
#include "processor/handoffs/processor_lock.h"
#include "processor/position_sound/sound_record.h"
#include "processor/position_sound/sound_texts.h"
#include "processor/state/view_settings.h"
#include "sound/phrases.h"
#include "sound/sound_design.h"
#include "sound/triple_buffer.h"
#include "synth/move_sound_event.h"
#include "synth/synth_engine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel
{

// What a controller-event record carries.
enum class ControllerEventKind : std::uint8_t
{
    controller = 0,
    programChange = 1
};

// A controller or program change on its way from the audio thread to the message thread.
struct MidiCcEvent
{
    ControllerEventKind type = ControllerEventKind::controller;
    std::uint8_t number = 0;     // controller or program number
    std::uint8_t value = 0;      // controller value; 127 for a program change
};

// A key of the on-screen keyboard on its way to the audio thread, or a played key on
// its way to the on-screen keyboard.
struct KeyEvent
{
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;   // 0: released
};

// The inputs of the last melody phrase; frozen while the melody lock holds.
struct PhraseContext
{
    std::uint64_t seed = 0;
    BoardFeatures features;
    std::int32_t scaleSize = 7;
};

// A game against the engine keeps at most this many positions: its history restarts when
// it is full. An online game's grows instead, up to the longest game there is: the server
// numbers every ply, and the user's moves are sent by that number.
inline constexpr int maxPlies = 512;
inline constexpr int maxOnlinePlies = longestGamePlies + 1;
inline constexpr int maxPremoves = 3;

// Written and read only while holding the processor's `lock`, by the message thread,
// the engine thread and the offline threads. The audio thread never touches it.
struct LockedState
{
    // The game: the live position, the position after each ply (entry 0 the start), the
    // plies, their SAN texts (NUL-terminated), their MoveQuality and the game status. The
    // four lists hold `maxPlies` entries, more once an online game outgrows them.
    ChessPosition position;
    std::vector<ChessPosition> positionHistory = std::vector<ChessPosition> (maxPlies);
    std::vector<ChessMove> moveHistory = std::vector<ChessMove> (maxPlies);
    std::vector<std::array<char, 12>> sanHistory = std::vector<std::array<char, 12>> (maxPlies);
    std::vector<std::uint8_t> moveQuality = std::vector<std::uint8_t> (maxPlies);
    std::int32_t plyCount = 0;
    // Counts the times a full history started again from the position of its 512th ply:
    // the ply count goes back to 0 in the same game, under the same game version.
    std::int32_t historyRestarts = 0;
    std::int32_t status = ongoing;
    std::int32_t timeLossSide = 0;   // the side that lost on time, 0 when none
    // How the server decided an online game (status decidedOnline): its reason word
    // ("resigned", "abandoned", "aborted" ...; empty when unknown) and the winner, +1
    // White, -1 Black, 0 none.
    juce::String onlineEndReason;
    std::int32_t onlineWinner = 0;

    // The user's queued premoves, oldest first.
    std::vector<ChessMove> premoves;

    std::vector<SoundRecord> gameSounds, lastGameSounds;

    // The position the sound is pinned to while `soundPinned`, and the name of the
    // preset or stored sound last loaded.
    ChessPosition soundPosition;
    bool soundPinned = false;
    juce::String presetName;
    juce::File presetFile;   // the preset loaded or saved last, where previous and next step from
    // The sound saved last as `presetName`, by its hash, until a load names the sound
    // anew: while the sound is still that one, it goes by the preset's name.
    std::optional<std::uint64_t> savedSoundHash;

    // The A/B slots and the active one (0 A, 1 B); the morph target B.
    std::array<AbSlot, 2> abSlots;
    std::int32_t activeAbSlot = 0;
    SoundRecord morphRecord;
    bool morphValid = false;

    // The opening name of the history as last looked up: a game version, its history's
    // restarts and the ply count name one history.
    struct OpeningCache
    {
        std::int32_t gameVersion = -1;
        std::int32_t historyRestarts = -1;
        std::int32_t plyCount = -1;
        juce::String name;
    } opening;

    // The current sound, for the views.
    BoardFeatures soundFeatures;
    WavePreview wavePreview {};
    SoundTexts soundTexts;
    std::int32_t rhythmMask = 0xFFFF;
    std::int32_t rhythmSteps = 16;
    juce::String soundName;
    std::array<float, 50> genesNow {};
    std::array<float, 50> genesBefore {};
    std::uint64_t soundHash = 0;
    std::unique_ptr<SoundDesign> viewDesign = std::make_unique<SoundDesign>();   // its tables stay empty

    // The phrases as last built, for the views and exports, and what they were built from.
    LoopPhrase loopPhrase;
    std::int32_t loopCounter = 0;
    PhraseBuffer melodyPhrase;
    std::int32_t melodyCounter = 0;
    bool melodyLockLatch = false;
    PhraseContext phraseContext;

    // MIDI learn: controller -> parameter ID or "action:" name, the armed target, and
    // each controller's last value (-1 before any).
    std::map<int, juce::String> midiMap;
    juce::String learnTarget;
    std::array<std::int32_t, 128> lastCcValue {};

    // The full paths of the last game and loop WAV files the render threads kept.
    juce::String lastExportFile, lastLoopFile;

    // The last notice for the window's notice line, and how many were posted: a view
    // shows each new one once.
    juce::String notice;
    std::int32_t noticeSerial = 0;
};

// The morph target as the audio thread takes it: a design, or none once the target is
// cleared. A clear goes through the same buffer as the designs, so it wins over every
// design published before it and gives way to any published after.
struct MorphTargetDesign
{
    SoundDesign design;
    bool present = false;
};

// Lock-free hand-offs into the audio thread. The sounds and phrases are written by
// whichever thread holds `lock`; every other entry names its writer.
struct AudioInputs
{
    explicit AudioInputs (const ProcessorLock& lock) : soundDesigns (lock), morphDesigns (lock), loopPhrases (lock), melodyPhrases (lock) {}

    LockedWriterBuffer<TripleBuffer<SoundDesign>> soundDesigns;
    LockedWriterBuffer<TripleBuffer<MorphTargetDesign>> morphDesigns;
    LockedWriterBuffer<TripleBuffer<LoopPhrase>> loopPhrases;
    LockedWriterBuffer<TripleBuffer<PhraseBuffer>> melodyPhrases;

    // Committed moves (message and engine threads, under `lock`); on-screen keys (message thread).
    EventFifo<MoveSoundEvent, 128> moveSoundFifo;
    EventFifo<KeyEvent, 256> screenKeyFifo;

    // Requests the audio thread takes at its next block.
    std::atomic<bool> tailOffRequest { false };
    std::atomic<std::int32_t> fillRequest { noFill };   // a ChessFill

    // The on-screen wheels (message thread): pitch -1..1 (x 2 semitones), modulation 0..1.
    std::atomic<float> screenPitchWheel { 0.0f };
    std::atomic<float> screenModWheel { 0.0f };

    // The loop runs on the processor's own beat clock (the standalone program) instead
    // of following the host's transport.
    std::atomic<bool> internalLoopClock { false };
};

// Lock-free hand-offs out of the audio thread, which is their only writer: the clock
// and the flashes take requests of their own, and the update clears `timeLost` as it
// takes it.
struct AudioOutputs
{
    ChessClock chessClock;
    MoveFlashes moveFlashes;
    std::atomic<bool> timeLost { false };   // a clock ran out; the update takes it

    // Output-guard trips since construction and the latest one's numbers.
    std::atomic<std::int32_t> guardTrips { 0 };
    LatestGuardTrip latestGuardTrip;

    EventFifo<MidiCcEvent, 256> midiCcFifo;
    EventFifo<KeyEvent, 256> playedKeyFifo;   // for the on-screen keyboard
    CaptureRing capture;
    SpectrumMeter spectrum;

    std::atomic<bool> phraseActive { false };
    std::atomic<double> phrasePosition { 0.0 };
    std::atomic<double> loopPosition { 0.0 };
    std::atomic<float> cpuLoad { 0.0f };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<std::int32_t> uiRhythmStep { 0 };
};

// Atomics written by the message and engine threads (the game's under `lock`) and by
// the parameter listener, which a host may call from any thread; every thread reads
// them without the lock. The audio thread never writes them.
struct PublishedState
{
    // Incremented on every change the views must see.
    std::atomic<std::int32_t> uiVersion { 0 };

    // Moves on whenever the game is reset, taken back or lost on time: an engine reply
    // computed for another version is dropped.
    std::atomic<std::int32_t> gameVersion { 0 };

    std::atomic<std::int32_t> sideToMoveAtomic { white };
    std::atomic<std::int32_t> statusAtomic { ongoing };
    std::atomic<std::int32_t> plyCountAtomic { 0 };

    // Moves on whenever the loop phrase is rebuilt with other notes (a new loop, another
    // sound, length, key or scale), so that what was made from it can tell it is old.
    std::atomic<std::uint32_t> loopPhraseVersion { 0 };

    // The effective key (0..11, C = 0) and scale (0..5) of the current sound, and the
    // arpeggio pattern its phrase chose.
    std::atomic<std::int32_t> keyRoot { 9 };
    std::atomic<std::int32_t> scaleIndex { 0 };
    std::atomic<std::int32_t> arpPattern { 0 };

    std::atomic<bool> engineThinking { false };
    std::atomic<bool> onlineGame { false };
    std::atomic<std::int32_t> onlineSide { white };
    // The game on the board was played online, and stays so after it ended: the engine
    // never plays the absent opponent's side and the local clock never runs in it. A
    // game started locally clears it.
    std::atomic<bool> onlineGameOnBoard { false };
    // The online game has no opponent yet (a friend's game before the friend joins): the
    // board takes no move, or it would be a move ahead of the server's game. Read only
    // together with `onlineGame`.
    std::atomic<bool> onlineAwaitingOpponent { false };
    std::atomic<std::int32_t> ratedLock { noRatedLock };   // a RatedLock; changed in rated_lock.cpp only

    // A loaded sound stays until the next move.
    std::atomic<bool> lockedUntilMove { false };

    // The instruments the instrument bar allows (bit i = archetype i; 0 = all), the
    // "category" value that implied and when it was set.
    std::atomic<std::uint64_t> categoryMask { 0 };
    std::atomic<std::int32_t> categoryFromMask { 0 };
    std::atomic<std::int32_t> categoryMaskTime { 0 };
    std::atomic<bool> settingCategoryFromMask { false };

    // The window's settings, kept with the plug-in's state.
    std::atomic<float> uiScale { defaultUiScale };
    std::atomic<bool> compactView { true };
    std::atomic<bool> collapsedView { false };
};

// Flags any thread raises; the asynchronous update on the message thread clears them.
struct UpdateRequests
{
    std::atomic<bool> updateRequest { false };       // run the update soon
    std::atomic<bool> soundChangeRequest { false };  // an input of the sound changed
    std::atomic<bool> newGameRequest { false };      // "playAs" changed
    std::atomic<bool> unlockRequest { false };       // turn "lock" off
    std::atomic<bool> clockResetRequest { false };   // "clock" changed
};

// How an offline render stands.
enum RenderStatus : std::int32_t
{
    renderNeverRun = 0,
    renderRunning = 1,
    renderFinished = 2,
    renderFailed = 3   // failed or stopped
};

// The offline renders for the views. An entry point on the message thread sets a render
// running before it starts the render's thread; from then until the render ends, its
// thread alone writes.
struct RenderStates
{
    struct Progress
    {
        std::atomic<std::int32_t> status { renderNeverRun };
        std::atomic<float> progress { 0.0f };   // the share done, 0..1
    };

    Progress game, loop;
    std::atomic<std::int32_t> loopSource { 0 };   // of the loop render last started: 1 the notes played, else the loop
    // What the loop render last started was made from: the loop phrase's version, or the
    // count of the notes' events ever captured.
    std::atomic<std::uint32_t> renderedPhraseVersion { 0 };

    // The game the last game export began from: the game's version and its plies then.
    std::atomic<std::int32_t> exportedGameVersion { -1 }, exportedPlies { -1 };
};

// The audio thread's own: touched by nothing else once prepareToPlay has run.
struct AudioThreadState
{
    // Declared before the synthesizer, which points into it during a crossfade.
    std::unique_ptr<SoundDesign> fadeScratch = std::make_unique<SoundDesign>();
    SynthEngine synth;
    bool synthHasSound = false;
    OutputGuard guard;
    LoopPlayer loopPlayer;
    PhrasePlayer phrasePlayer;
    double sampleRate = 44100.0;
    juce::MidiBuffer blockMidi, sliceMidi, passMidi, loopMidi, phraseMidi;
    juce::AudioBuffer<float> renderBuffer;
    std::array<std::int32_t, 128> snapOffset {};   // per played key: the note it started minus the key
    float modWheel = 0.0f;                          // the last controller 1 value / 127
    float lastScreenPitchWheel = 0.0f;
    bool tailOffWasOn = false;
    double captureBeat = 0.0;
};

} // namespace tavrel
