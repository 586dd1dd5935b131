#pragma once

// The instrument's audio processor: one per plug-in instance or standalone program, the
// one object hosts and views talk to. It owns the parameters, the game, the derived sound
// and its phrases, and everything that joins the audio thread to the other threads. The
// views call its operations and, for the rest, what ViewHost offers (view_host.h); the
// online client sees only OnlineHost.
//
// Its work sits in folders by concern: audio/ the audio thread's (processBlock, the
// output guard, the players, the game timers, the spectrum); game/ the game and its
// engine thread; position_sound/ the sound of a position with its texts, records and
// phrases; parameters/ the parameter table, its choice texts, its checked reads and
// its edits as host gestures; snapshot/ what the views copy of the game and the sound;
// handoffs/ the lock-free crossings between threads and the lock; updates/ the message
// thread's asynchronous update and its duties; user_files/ the presets, favourites and
// tags in the user's folders; exports/ the offline renders and the exported WAV and
// MIDI files; state/ the plug-in state a host keeps; support/ the safety log and the
// numbers read from outside texts.
//
// Threads: the audio thread runs prepareToPlay and processBlock and never takes `lock`;
// the message thread and the engine thread change the game and the sound under `lock`.
// The state is grouped by who may write it (processor_state.h). Operations marked
// "caller holds `lock`" never take it; the others that touch the game take it themselves
// and must not be called with it held.

#include "online/online_host.h"
#include "processor/parameters/parameter_values.h"
#include "processor/parameters/parameters.h"
#include "processor/processor_state.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/view_host.h"
#include "sound/patch_edits.h"
#include "synth/engine_controls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tavrel
{

struct StoredGame;
struct PresetSound;
class OnlineClient;

// The host's transport at the start of a block, with a tempo the processor can use.
struct HostTransport
{
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
};

class TavrelAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater,
                             public OnlineHost,
                             public ViewHost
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
    // Hosts list the one program by name and fail an empty one. It is named after the
    // instrument, not the sound: a host is never told that a program's name changed, and
    // choosing the program changes nothing, so a sound's name there would soon be stale.
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    // The whole instrument as a host keeps it in a project (processor/state/): the
    // parameters, the game, the sounds, the MIDI map, the A/B slots, the morph target and
    // the view settings. Any thread. Saving stores the current sound into the active A/B
    // slot first; a block that is no state of this instrument changes nothing.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    // Any thread: notes the change and asks for an update.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void handleAsyncUpdate() override;

    // Any thread, the audio thread too: asks for handleAsyncUpdate without touching the
    // framework's message queue, which locks and may allocate.
    void requestUpdate() noexcept { requests.updateRequest = true; }

    // Message thread: turns a pending request into the framework's asynchronous update.
    // A timer calls it every few milliseconds.
    void passOnUpdateRequests();

    // The side the user plays: +1 White, -1 Black.
    int getHumanSide() const noexcept;

    // ---------------------------------------------------------------- the game
    // The single way a ply enters the game, whoever played it: history, status, the new
    // sound, its record, the move sound and a chess fill. Caller holds `lock`.
    void commitMove (const ChessMove& move, float velocity, int quality);

    // Whether the history has room for one more ply, which it makes when an online game
    // outgrows it; false when it is full and restarts. Caller holds `lock`.
    bool makeHistoryRoom();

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
    void clearPremoves() override;

    // Back to the user's last turn: removes the opponent's reply and the user's move, or
    // the user's move while the opponent is to move. A game lost on time gets its clock
    // back. Refused while an online game is on the board, also once it has ended, and
    // after a lost rated game.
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

    // Asks the audio thread to set both clocks to the length "clock" gives.
    void resetChessClock() noexcept;

    // ---------------------------------------------------------------- online play
    // The online client, created on first use and kept until the processor goes; it
    // calls the operations below (its OnlineHost) on the message thread, all but
    // `onlineOpponentJoined`, which touches atomics only. Message thread.
    OnlineClient& getOnlineClient();

    // Starts an online game at the user's side (the online client's new-game handler):
    // the engine rests, a rated game locks the sound's saving, and the game starts anew.
    // A game whose opponent has not joined takes no move of the user's until
    // `onlineOpponentJoined`.
    void beginOnlineGame (bool playWhite, bool rated, bool opponentSeated = true) override;
    void onlineOpponentJoined() override;
    bool isAwaitingOnlineOpponent() const noexcept;

    // The server's moves (coordinate texts) played silently from the start position;
    // false at the first one the local rules cannot find, the game left at the moves
    // before it.
    bool replayOnlineMoves (const juce::StringArray& moves) override;

    // The opponent's move (origin and target compared, a promotion letter ignored),
    // then the user's next premove; false when it is not the opponent's turn in a game
    // that runs, or no legal move matches.
    bool applyOpponentMove (const juce::String& text) override;

    // The game's moves as coordinate texts, first ply first.
    juce::StringArray getMoveList() override;

    bool isOnlineGameRunning() const override;
    bool isOnlineGameOnBoard() const override;
    bool isWhiteToMove() const override;

    // The moves of the online game after its first `plies`, which the server never took,
    // leave the board as a take-back would remove them.
    void withdrawMovesAfter (int plies) override;

    // The online game is over as the server decided it (`winner` +1 White, -1 Black, 0
    // none; `reason` the server's word, empty when unknown): the position stays, ended, and
    // takes no more moves. A game the board's own rules ended keeps its own ending.
    void endOnlineGame (int winner, const juce::String& reason) override;

    // Online play was left or cancelled: the board plays the computer again. An online
    // game that was still on goes on against the engine from where it stands; one that
    // has ended makes way for a fresh game.
    void returnToComputer() override;

    // ---------------------------------------------------------------- the rated lock
    // A rated online game locks the saving of sounds while it runs (ratedGameRunning);
    // lost, its sounds go to the winner at the next new game (ratedGameLost).

    // Ends the save lock of a rated game; after a lost one, or one whose end the server has
    // not told (left unconfirmed), this game's sounds and the morph target go. Caller holds
    // `lock`.
    void releaseRatedLock();
    // The server's result for the user (below 0 lost) of a game that was `rated`: a lost
    // rated game keeps the lock, any other result ends it.
    void updateRatedLock (bool rated, int result) override;
    // The rated game that runs ends without a result: the lock goes, the sounds stay.
    void callOffRatedGame() override;

    // Tells the engine thread to look at the game.
    void wakeEngine();

    // A move the engine suggests for the user, or the no-move value when the user is not
    // to move, the game is over or an online game runs. Searches up to 350 ms.
    ChessMove getHintMove();

    // The same with the position it was searched on, so that a view can tell whether it
    // still shows that position; the search gives up, with no move, once `cancelled`
    // returns true. Any thread but the audio thread.
    struct Hint
    {
        ChessMove move;
        ChessPosition position;
    };
    Hint findHint (const std::function<bool()>& cancelled = {});

    // ---------------------------------------------------------------- sound records, A/B, morph
    // Appends the current sound to this game's list, unless the sound is pinned (at
    // most 512 a game). Caller holds `lock`.
    void recordGameSound (const juce::String& label);

    // The sound now playing (no label), and a copy of this game's or the last game's list.
    SoundRecord getCurrentSound();
    std::vector<SoundRecord> getGameSounds (bool lastGame);

    // Pins a recorded sound: its position and nine settings, "lock" on until the next move.
    void loadSound (const SoundRecord& record);

    // The A/B slots: store the live settings into a slot, recall one, switch to one (the
    // first switch to an empty slot starts it from the active one), copy one onto the other.
    void storeAbSlot (int slot);
    void recallAbSlot (int slot);
    void selectAbSlot (int slot);
    void copyAbSlot (int from, int to);

    // A copy of a slot, taken under the lock (the state writer's and the views' way in).
    AbSlot getAbSlot (int slot);

    // The morph target B: a recorded sound the synthesizer morphs toward under "morph".
    void setMorphTarget (const SoundRecord& record);
    void clearMorphTarget();
    bool morphTargetValid();

    // Builds the morph target's design and hands it to the audio thread. Caller holds `lock`.
    void buildMorphTargetDesign();

    // Forgets the morph target and hands the audio thread its absence. Caller holds `lock`.
    void dropMorphTarget();

    // Fills the views' copy of the game and the sound, under the lock. Message thread.
    void getUiSnapshot (UiSnapshot& out);

    // Says on the window's notice line, when a view is open, why an operation the user
    // started failed where the processor or one of its threads learnt it (a controller,
    // a program change, a state loaded, an export): the snapshot carries the last notice.
    // Any thread but the audio thread; the lock not held.
    void postNotice (const juce::String& text);

    // ---------------------------------------------------------------- the views' requests and reads
    // What the views ask besides the operations here (view_host.h says each call's thread).
    float getUiScale() const override;
    void setUiScale (float scale) override;
    bool isCompactView() const override;
    void setCompactView (bool compact) override;
    bool isCollapsedView() const override;
    void setCollapsedView (bool collapsed) override;
    void requestTailOff() override;
    void setScreenPitchWheel (float value) override;
    void setScreenModWheel (float value) override;
    std::vector<std::pair<int, juce::String>> getMidiMappings() override;
    void clearMidiMap() override;
    int getUiVersion() const override;
    int getGameVersion() const override;
    RatedLock getRatedLock() const override;
    std::uint64_t getCategoryMask() const override;
    int getArpPattern() const override;
    void copyMelodyPhrase (PhraseBuffer& out) override;
    const SpectrumMeter& getSpectrum() const override;
    const ChessClock& getChessClock() const override;
    float getCpuLoad() const override;
    double getMelodyPlayhead() const override;
    double getLoopPosition() const override;
    int getRhythmStep() const override;
    std::uint32_t getCapturedEvents() const override;
    const RenderStates& getRenderStates() const override;

    // ---------------------------------------------------------------- presets
    // Every preset file in the list's order; installs the factory presets on the first call.
    juce::Array<juce::File> getPresetFiles();

    // The sound now playing as a preset save writes it, read in one hold of the lock.
    PresetSound getPresetSound();

    // Writes `sound` as a user preset under the typed `name` made a file's name
    // (presetFileFor), replacing a file of that name, and makes it the preset the sound is
    // known by under that name (while the sound is still that one). Refused while a
    // rated game locks saving; a file that could not be written keeps the old one. A
    // failure says why, in words for the user.
    juce::Result savePresetFile (const juce::String& name, const PresetSound& sound);
    // The same for the sound now playing.
    juce::Result savePresetFile (const juce::String& name);

    // Makes the preset the current sound, pinned until the next move and named as the
    // file is (presetNameOf). A file that is not a whole preset changes nothing: the
    // result says why, in words for the user.
    juce::Result loadPresetFile (const juce::File& file);

    // The preset loaded last, where previous and next step from; none before the first.
    juce::File getLoadedPresetFile();

    // Loads the preset after (+1) or before (-1) the one loaded last, wrapping round; the
    // first or the last when none was loaded. A file that is refused is passed over for
    // the next one that loads; a notice names the first passed over and why. The one
    // step of the on-screen arrows, the keys and the learned controllers.
    void stepPreset (int delta);

    // ---------------------------------------------------------------- message-thread duties
    // Writes a line for the latest guard trip when one has not been logged.
    void writeSafetyLog();

    // One controller or program change that the audio thread passed on.
    void handleMidiCcEvent (const MidiCcEvent& event);

    // Arms MIDI learn for a parameter ID or "action:" name: the next controller moved
    // (other than the modulation wheel and the sustain pedal) is mapped to it.
    void armMidiLearn (const juce::String& target);
    void cancelMidiLearn();

    // The armed target, empty when none.
    juce::String getArmedMidiLearnTarget();

    // Removes every controller mapped to the target.
    void clearMidiMappingsFor (const juce::String& target);

    // The lowest controller mapped to the target, -1 when none.
    int getMidiCcFor (const juce::String& target);

    // One of the actions a controller, a key or a button can run ("nextVariation",
    // "reroll", "ab", ...); other names do nothing.
    void runAction (const juce::String& name);

    // The on-screen keyboard shows the keys played from MIDI.
    void showPlayedKeys();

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
    void pushMoveSoundEvent (const MoveSoundEvent& event) noexcept { toAudio.moveSoundFifo.push (event); }

    // ---------------------------------------------------------------- phrases
    // New loop or melody for the same sound; they take `lock` themselves.
    void regenerateLoop();
    void regenerateMelody();

    // Rebuild and publish the melody (arpeggio, chords) or the loop. Caller holds `lock`.
    void rebuildMelodyPhrase();
    void buildLoopPhrase();

    // The notes played in the last eight bars as a loop phrase; any thread but the audio one.
    LoopPhrase& getCapturePhrase (LoopPhrase& out) const;

    // ---------------------------------------------------------------- exports
    // Into the Exports folder, each under a name of its own: a file already there is
    // never replaced. During a rated game (and after a lost one) every export is refused;
    // a source of 1 means the notes played, any other the loop phrase. Why an export was
    // refused or failed is posted as a notice (postNotice), from the render thread for a
    // render that failed.

    // Starts rendering the whole game to a WAV file, one bar per position, on the export
    // thread; false when refused: while an export runs and for a game without plies.
    bool exportGameAsWav();

    // Starts rendering the loop phrase or the notes played with the current sound to a WAV
    // file on the loop-render thread; false when refused: while a loop render runs and
    // when no note was played.
    bool startLoopRender (int source);

    // Writes the loop phrase or the notes played as a MIDI file at once: its full path,
    // or empty when refused (no note played) or when it could not be written.
    juce::String exportMidiFile (int source);

    // The last game and loop WAV files kept (finished or stopped); empty before the first.
    juce::String getExportedGameFile();
    juce::String getRenderedLoopFile();

    // Whether the game on the board is the one the last game export began from: no new
    // game, take-back or move since. Any thread.
    bool isExportedGameOnBoard() const noexcept;

    // Whether the notes the last loop render was made from are still the user's: the loop
    // not rebuilt with other notes since, or no note played since. Any thread.
    bool isRenderedPhraseCurrent() const noexcept;

    // Asks both renders to stop; each keeps what it wrote so far. Does not wait.
    void cancelRenders();

    // ---------------------------------------------------------------- the state
    // Declared before the parameter tree, which keeps a pointer to it.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    const ParameterValues values { parameters };

    // The on-screen keyboard's model, used on the message thread only: its keys reach
    // the audio thread through `toAudio.screenKeyFifo`, and the keys played from MIDI
    // come back through `fromAudio.playedKeyFifo` for `showPlayedKeys`.
    juce::MidiKeyboardState keyboardState;

    // Guards `locked`, and makes the writers of the sounds and phrases take turns.
    ProcessorLock lock;

    PublishedState published;
    UpdateRequests requests;
    AudioInputs toAudio { lock };
    AudioOutputs fromAudio;
    LockedState locked;

    // The built-in opponent's thread ("Tavrel engine"), running from construction to
    // destruction.
    class EngineThread;
    std::unique_ptr<EngineThread> engineThread;

    // The offline renders' threads ("Tavrel export", "Tavrel loop render"), each running
    // while it renders a job, and how their renders stand.
    class ExportThread;
    class LoopThread;
    std::unique_ptr<ExportThread> exportThread;
    std::unique_ptr<LoopThread> loopThread;
    RenderStates renders;

private:
    // Created by getOnlineClient; deleted first when the processor goes, before the
    // threads and the state its handlers touch.
    std::unique_ptr<OnlineClient> onlineClient;

    struct UpdateTimer : juce::Timer
    {
        explicit UpdateTimer (TavrelAudioProcessor& owner) : processor (owner) {}
        void timerCallback() override { processor.passOnUpdateRequests(); }
        TavrelAudioProcessor& processor;
    };

    // Feeds the on-screen keyboard's own key presses to the audio thread.
    struct ScreenKeys : juce::MidiKeyboardState::Listener
    {
        explicit ScreenKeys (TavrelAudioProcessor& owner) : processor (owner) {}
        void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override;
        void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override;
        TavrelAudioProcessor& processor;
    };

    // The message thread's own.
    UpdateTimer updateTimer { *this };
    ScreenKeys screenKeys { *this };
    bool showingPlayedKeys = false;       // the keyboard is being updated from MIDI
    std::int32_t guardTripsLogged = 0;

    // The lock a new online game takes (running when `rated`, else none), and the lock a
    // stored state brings back (lost, or none).
    void takeRatedLock (bool rated);
    void restoreRatedLock (bool lost);

    // Declared last: the synthesizer points into the sounds of `toAudio`.
    AudioThreadState audio;

    // The update's duty when a clock ran out: the game is lost on time.
    void endGameOnTime();
    // The update's duty when "playAs" changed while an online game is on the board: it
    // goes back to the side the user plays there.
    void holdOnlineSide();

    // An export's refusal: posts why as a notice and returns false. Lock not held.
    bool refuseExport (const juce::String& why);

    // The sound now playing, as a record without a label. Caller holds `lock`.
    SoundRecord getCurrentSoundLocked() const;

    // A slot of the live settings: the parameters, read without the lock; then, with the
    // lock held, the position and whether it is pinned.
    AbSlot liveAbSlot() const;
    void completeLiveAbSlot (AbSlot& live) const;

    // Recalling a slot: its pinned position (caller holds `lock`), then its values
    // through the host (lock not held).
    void pinAbSlotPosition (const AbSlot& slot);
    void setAbSlotValues (const AbSlot& slot);

    // The game's history as the state stores it, and a stored game made the live one
    // (as a new game from its start, then its plies). Caller holds `lock`.
    StoredGame storedGame() const;
    void restoreGame (const StoredGame& game);

    // Pins a stored sound (a record, a preset): its position, the values `setValues`
    // puts through the host, "lock" on until the next move, and its name; `file` is the
    // preset it came from, if any. Message thread, lock not held.
    void pinStoredSound (const ChessPosition& position, const juce::String& name, const juce::File* file,
                         const std::function<void()>& setValues);

    // The audio thread's steps of a block: a slice of up to 4096 samples from `offset`.
    void processSlice (juce::AudioBuffer<float>& output, int offset, int length, const HostTransport&) noexcept;
    // Hands the synthesizer the freshest sound and morph sound.
    void takeNewSounds() noexcept;
    // One MIDI event of the slice, at its sample; true when it queued a controller message.
    bool playEvent (const juce::MidiMessageMetadata& event, int length, double blockBeats,
                    double captureBase, const EngineControls& controls, SynthEngine::NoteFrom from) noexcept;
    void cutTailIfAsked (juce::AudioBuffer<float>& rendered) noexcept;
    // The output guard over `length` samples of the host's buffer from `offset`.
    // `silent`: the slice is exactly silent and need not be read.
    void guardOutput (juce::AudioBuffer<float>& output, int offset, int length, float volumeGain, bool silent) noexcept;

    // Tests put faults into the audio thread's synthesizer through this.
    friend struct ProcessorInternals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelAudioProcessor)
};

} // namespace tavrel
