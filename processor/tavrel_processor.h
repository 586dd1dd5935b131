#pragma once

// The instrument's audio processor: one per plug-in instance or standalone program.
// It owns the parameters, the game position, the derived sound and its phrases, and
// everything that joins the audio thread to the other threads. Its work is split by
// concern: this file's .cpp holds the frame and lifecycle; game_flow.cpp the game;
// engine_thread.cpp the engine's replies and hints; sound_derivation.cpp the sound of a
// position; sound_records.cpp the game's sound lists; processor_phrases.cpp the melody
// and loop; move_sound_events.cpp the move sounds; audio_processing.cpp the audio thread;
// async_update.cpp the parameter listener and the work done on the message thread for
// the other threads; safety_log.cpp and midi_learn.cpp two of those duties.
//
// Threads: the audio thread runs prepareToPlay and processBlock and never takes `lock`;
// the message thread and the engine thread change the game and the sound under `lock`.
// Records reach the audio thread through triple buffers and FIFOs; single values through
// atomics. Operations marked "caller holds `lock`" never take it; the others that touch
// the game take it themselves and must not be called with it held.

#include "chess/position.h"
#include "processor/capture_ring.h"
#include "processor/event_fifo.h"
#include "processor/loop_player.h"
#include "processor/output_guard.h"
#include "processor/parameter_values.h"
#include "processor/parameters.h"
#include "processor/phrase_player.h"
#include "processor/sound_record.h"
#include "processor/sound_texts.h"
#include "processor/spectrum_meter.h"
#include "sound/patch_edits.h"
#include "sound/phrases.h"
#include "sound/sound_design.h"
#include "sound/triple_buffer.h"
#include "synth/move_sound_event.h"
#include "synth/synth_engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tavrel
{

// A controller or program change on its way from the audio thread to the message thread.
struct MidiCcEvent
{
    std::uint8_t type = 0;       // 1 program change, 0 controller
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

// The host's transport at the start of a block, with a tempo the processor can use.
struct HostTransport
{
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
};

// The inputs of the last melody phrase; frozen while the melody lock holds.
struct PhraseContext
{
    std::uint64_t seed = 0;
    BoardFeatures features;
    std::int32_t scaleSize = 7;
};

class TavrelAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater
{
public:
    TavrelAudioProcessor();
    ~TavrelAudioProcessor() override;

    // ---------------------------------------------------------------- the framework's
    const juce::String getName() const override { return "Tavrel"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 5.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    // Any thread: notes the change and asks for an update.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void handleAsyncUpdate() override;

    // Any thread, the audio thread too: asks for handleAsyncUpdate without touching the
    // framework's message queue, which locks and may allocate.
    void requestUpdate() noexcept { updateRequest = true; }

    // Message thread: turns a pending request into the framework's asynchronous update.
    // A timer calls it every few milliseconds.
    void passOnUpdateRequests();

    // The side the user plays: +1 White, -1 Black.
    int getHumanSide() const noexcept;

    // ---------------------------------------------------------------- the game
    // The single way a ply enters the game, whoever played it: history, status, the new
    // sound, its record, the move sound and a chess fill. Caller holds `lock`.
    void commitMove (const ChessMove& move, float velocity, int quality);

    // The user's move from the board: refused (false) unless the game is on, the user is
    // to move and the engine is not thinking, and when the game changed while the move
    // was judged. Wakes the engine.
    bool tryUserMove (int from, int to);

    // Queues a move to play when the user's turn comes (at most three), while the
    // opponent is to move or the engine thinks; it must be pseudo-legal after the
    // queued ones.
    bool addPremove (int from, int to);

    // The position after the queued premoves, the opponent's replies not simulated.
    // Caller holds `lock`.
    ChessPosition positionAfterPremoves() const noexcept;

    // Plays the oldest premove when the user is to move; one that is illegal by then
    // drops the whole queue.
    void playNextPremove();
    void clearPremoves();

    // Back to the user's last turn: removes the opponent's reply and the user's move, or
    // the user's move while the opponent is to move. A game lost on time gets its clock
    // back. Refused in an online game and after a lost rated game.
    void takeBack();

    // A new game from the start position; nothing during an online game.
    void newGame();

    // A game from a FEN text; false for text that is not a valid position, and during an
    // online game.
    bool loadFen (const juce::String& text);
    juce::String getFen();

    // Starts the game anew from `start`. Caller holds `lock`.
    void resetGame (const ChessPosition& start);

    // Copies the side to move, status and ply count into their atomics. Caller holds `lock`.
    void publishGameState() noexcept;

    // Both clocks to the length "clock" gives; atomics only.
    void resetChessClock() noexcept;

    // Ends the save lock of a rated game; after a lost one this game's sounds and the
    // morph target go. Caller holds `lock`.
    void releaseRatedLock();
    juce::String getRatedLockMessage() const;
    void updateRatedLock (bool rated, int result);

    // Tells the engine thread to look at the game.
    void wakeEngine();

    // A move the engine suggests for the user, or the no-move value when the user is not
    // to move, the game is over or an online game runs. Message thread; searches 350 ms.
    ChessMove getHintMove();

    // Appends the current sound to this game's list, unless the sound is pinned.
    // Caller holds `lock`.
    void recordGameSound (const juce::String& label);

    // ---------------------------------------------------------------- message-thread duties
    // Writes a line for the latest guard trip when one has not been logged.
    void writeSafetyLog();

    // One controller or program change that the audio thread passed on.
    void handleMidiCcEvent (const MidiCcEvent& event);

    // ---------------------------------------------------------------- the sound
    // Derives the sound of the game (or pinned) position with the parameters, publishes
    // it to the audio thread and rebuilds both phrases. Caller holds `lock`.
    void derivePatch();

    // The effective key and scale: the parameters', or the board's where they say "Board".
    void resolveKeyAndScale (int boardKey, int boardScale, int& key, int& scale) const noexcept;

    // The user's sound edits and the controls of a block at `bpm`; any thread.
    PatchOverrides readSoundEdits() const noexcept;
    EngineControls getEngineControls (double bpm) const noexcept;

    // The move-sound pitch of a square for a piece kind, in the current key and scale.
    float squareToPitch (int square, int kind) const noexcept;

    // Limits the instruments the board may pick (bit i = archetype i; 0 = all) and shows
    // a single one in "category". Message thread.
    void setCategoryMask (std::uint64_t mask);

    // A new random "seed", or the next or previous "variation", through the host.
    void rerollSeed();
    void stepVariation (int delta);

    // ---------------------------------------------------------------- move sounds
    MoveSoundEvent makeMoveSoundEvent (const ChessMove& move, const ChessPosition& after, float velocity) const noexcept;

    // Queues an event for the audio thread; dropped while 127 wait.
    void pushMoveSoundEvent (const MoveSoundEvent& event) noexcept { moveSoundFifo.push (event); }

    // ---------------------------------------------------------------- phrases
    // New loop or melody for the same sound; they take `lock` themselves.
    void regenerateLoop();
    void regenerateMelody();

    // Rebuild and publish the melody (arpeggio, chords) or the loop. Caller holds `lock`.
    void rebuildMelodyPhrase();
    void buildLoopPhrase();

    // The notes played in the last eight bars as a loop phrase; any thread but the audio one.
    LoopPhrase& getCapturePhrase (LoopPhrase& out) const;

    // ---------------------------------------------------------------- shared members
    // Declared before the parameter tree, which keeps a pointer to it.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    const ParameterValues values { parameters };

    // The on-screen keyboard's model, used on the message thread only: its keys reach
    // the audio thread through `screenKeyFifo`, and the keys played from MIDI come back
    // through `playedKeyFifo` for `showPlayedKeys`.
    juce::MidiKeyboardState keyboardState;

    std::atomic<float> uiScale { 0.86f };
    std::atomic<bool> compactView { true };
    std::atomic<bool> collapsedView { false };

    // The on-screen wheels: pitch -1..1 (x 2 semitones), modulation 0..1.
    std::atomic<float> screenPitchWheel { 0.0f };
    std::atomic<float> screenModWheel { 0.0f };

    // Output-guard trips since construction, and (message thread) how many were logged.
    std::atomic<std::int32_t> guardTrips { 0 };
    std::int32_t guardTripsLogged = 0;
    LatestGuardTrip latestGuardTrip;

    // Start a new game at the next update ("playAs" changed).
    std::atomic<bool> newGameRequest { false };

    // Guards the game, the sound position and every text the views read.
    juce::SpinLock lock;

    // The game keeps at most this many positions: the history restarts when it is full.
    static constexpr int maxPlies = 512;

    // MoveQuality of each ply, and the side that lost on time (0 when none).
    std::array<std::uint8_t, maxPlies> moveQuality {};
    std::int32_t timeLossSide = 0;

    std::vector<SoundRecord> gameSounds, lastGameSounds;

    EventFifo<MidiCcEvent, 256> midiCcFifo;

    // MIDI learn (message thread): controller -> parameter ID or "action:" name, the
    // armed target, and each controller's last value (-1 before any).
    std::map<int, juce::String> midiMap;
    juce::String learnTarget;
    std::array<std::int32_t, 128> lastCcValue {};

    std::atomic<bool> tailOffRequest { false };

    std::unique_ptr<TripleBuffer<SoundDesign>> morphDesigns = std::make_unique<TripleBuffer<SoundDesign>>();
    std::atomic<bool> morphClearRequest { false };

    TripleBuffer<LoopPhrase> loopPhrases;
    LoopPhrase loopPhrase;
    std::int32_t loopCounter = 0;

    TripleBuffer<PhraseBuffer> melodyPhrases;
    PhraseBuffer melodyPhrase;
    std::int32_t melodyCounter = 0;
    bool melodyLockLatch = false;
    PhraseContext phraseContext;
    std::atomic<std::int32_t> arpPattern { 0 };

    // Published by the audio thread for the views.
    std::atomic<bool> phraseActive { false };
    std::atomic<double> phrasePosition { 0.0 };
    std::atomic<double> loopPosition { 0.0 };
    std::atomic<float> cpuLoad { 0.0f };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<std::int32_t> uiRhythmStep { 0 };
    SpectrumMeter spectrum;

    // The chess fill the phrase player plays next: a ChessFill.
    std::atomic<std::int32_t> fillRequest { noFill };

    CaptureRing capture;

    // Published game state, the chess clock (in beats) and the move-quality flashes (bars).
    std::atomic<std::int32_t> sideToMoveAtomic { white };
    std::atomic<std::int32_t> statusAtomic { ongoing };
    std::atomic<std::int32_t> plyCountAtomic { 0 };
    std::array<std::atomic<double>, 2> clockLeft {};
    std::atomic<double> clockLength { 0.0 };
    std::atomic<bool> timeLost { false };
    std::atomic<bool> clockResetRequest { false };
    std::atomic<float> goodMoveFlash { 0.0f };
    std::atomic<float> badMoveFlash { 0.0f };

    // The effective key (0..11, C = 0) and scale (0..5) of the current sound.
    std::atomic<std::int32_t> keyRoot { 9 };
    std::atomic<std::int32_t> scaleIndex { 0 };

    // The game: the live position, the position after each ply (entry 0 the start), the
    // plies, their SAN texts (NUL-terminated) and the game status.
    ChessPosition position;
    std::array<ChessPosition, maxPlies> positionHistory {};
    std::array<ChessMove, maxPlies> moveHistory {};
    std::array<std::array<char, 12>, maxPlies> sanHistory {};
    std::int32_t plyCount = 0;
    std::int32_t status = ongoing;

    // The current sound, for the views (under `lock`).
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

    // The position the sound is pinned to while `soundPinned`.
    ChessPosition soundPosition;
    bool soundPinned = false;

    std::atomic<std::int32_t> uiVersion { 0 };

    // Moves on whenever the game is reset, taken back or lost on time: an engine reply
    // computed for another version is dropped.
    std::atomic<std::int32_t> gameVersion { 0 };

    std::atomic<bool> onlineGame { false };
    std::atomic<std::int32_t> onlineSide { white };

    // The instruments the instrument bar allows, and the "category" value that implied.
    std::atomic<std::int32_t> categoryMaskTime { 0 };
    std::atomic<std::int32_t> categoryFromMask { 0 };
    std::atomic<std::uint64_t> categoryMask { 0 };
    std::atomic<bool> settingCategoryFromMask { false };

    // The save lock of a rated online game: 0 none, 1 running, 2 lost.
    std::atomic<std::int32_t> ratedLock { 0 };

    // The user's queued premoves, oldest first.
    static constexpr int maxPremoves = 3;
    std::vector<ChessMove> premoves;

    // The engine's move-choice generator, seeded from the high-resolution clock; used by
    // the engine thread only.
    std::uint32_t engineRandom = 1;

    // A loaded sound stays until the next move, which asks the update to turn "lock" off.
    std::atomic<bool> lockedUntilMove { false };
    std::atomic<bool> unlockRequest { false };

    // The engine thread is searching.
    std::atomic<bool> engineThinking { false };

    // Message and engine threads to the audio thread.
    EventFifo<MoveSoundEvent, 128> moveSoundFifo;
    std::unique_ptr<TripleBuffer<SoundDesign>> soundDesigns = std::make_unique<TripleBuffer<SoundDesign>>();

    // The loop runs on the processor's own beat clock (the standalone program) instead
    // of following the host's transport.
    std::atomic<bool> internalLoopClock { false };

    // The on-screen keyboard shows the keys played from MIDI; message thread.
    void showPlayedKeys();

    // The built-in opponent's thread ("Tavrel engine"), running from construction to
    // destruction.
    class EngineThread;
    std::unique_ptr<EngineThread> engineThread;

private:
    struct UpdateRequests : juce::Timer
    {
        explicit UpdateRequests (TavrelAudioProcessor& owner) : processor (owner) {}
        void timerCallback() override { processor.passOnUpdateRequests(); }
        TavrelAudioProcessor& processor;
    };

    std::atomic<bool> updateRequest { false };
    std::atomic<bool> soundChangeRequest { false };   // an input of the sound changed
    UpdateRequests updateRequests { *this };

    // The update's duty when a clock ran out: the game is lost on time. Message thread.
    void endGameOnTime();

    // Feeds the on-screen keyboard's own key presses to the audio thread.
    struct ScreenKeys : juce::MidiKeyboardState::Listener
    {
        explicit ScreenKeys (TavrelAudioProcessor& owner) : processor (owner) {}
        void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override;
        void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override;
        TavrelAudioProcessor& processor;
    };

    ScreenKeys screenKeys { *this };
    bool showingPlayedKeys = false;   // message thread: the keyboard is being updated from MIDI
    EventFifo<KeyEvent, 256> screenKeyFifo;
    EventFifo<KeyEvent, 256> playedKeyFifo;

    // Audio thread only.
    SynthEngine synth;
    bool synthHasSound = false;
    float lastScreenPitchWheel = 0.0f;
    LoopPlayer loopPlayer;
    PhrasePlayer phrasePlayer;
    std::unique_ptr<SoundDesign> fadeScratch = std::make_unique<SoundDesign>();
    double sampleRate = 44100.0;
    juce::MidiBuffer blockMidi, sliceMidi, passMidi, mergedMidi, loopMidi, phraseMidi;
    juce::AudioBuffer<float> renderBuffer;
    std::array<std::int32_t, 128> snapOffset {};   // per played key: the note it started minus the key
    float modWheel = 0.0f;                          // the last controller 1 value / 127
    bool tailOffWasOn = false;
    double captureBeat = 0.0;

    // Up to 4096 samples of the block from `offset`.
    void processSlice (juce::AudioBuffer<float>& output, int offset, int length, const HostTransport&) noexcept;
    // Counts the side to move's clock down; returns the time-pressure warning 0..1.
    float runChessClock (double blockBeats) noexcept;
    // Hands the synthesizer the freshest sound and morph sound.
    void takeNewSounds() noexcept;
    // One MIDI event at `sample` of the slice; true when it queued a controller message.
    bool playEvent (const juce::uint8* data, int size, int sample, int length, double blockBeats,
                    double captureBase, const EngineControls& controls) noexcept;
    void cutTailIfAsked (juce::AudioBuffer<float>& rendered) noexcept;
    // The output guard over `length` samples of the host's buffer from `offset`.
    void guardOutput (juce::AudioBuffer<float>& output, int offset, int length, float volumeGain) noexcept;

    OutputGuard guard;   // audio thread only

    // Tests put faults into the audio thread's synthesizer through this.
    friend struct ProcessorInternals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelAudioProcessor)
};

} // namespace tavrel
