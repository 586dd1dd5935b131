#include "processor/state/stored_state.h"
#include "processor/support/number_text.h"
#include "processor/tavrel_processor.h"

#include <algorithm>

namespace tavrel
{

static_assert (maxRecordedPlies == maxPlies - 1);

namespace
{
    std::vector<SoundRecord> saneSoundRecords (const std::vector<SoundRecord>& records, const ParameterValues& values)
    {
        std::vector<SoundRecord> sane;
        sane.reserve (records.size());
        for (const auto& record : records)
            sane.push_back (saneSoundRecord (record, values));
        return sane;
    }

    // Sets each parameter the tree holds to its stored value exactly. The tree's own
    // restore goes through the normalised value, which on a skewed range can miss the
    // value by a step: the state would then not save back as it was saved.
    void holdStoredValues (const juce::XmlElement& tree, const ParameterValues& values)
    {
        for (const auto* parameter : tree.getChildWithTagNameIterator ("PARAM"))
        {
            if (! parameter->hasAttribute ("value"))
                continue;
            const auto& id = parameter->getStringAttribute ("id");
            const auto value = floatIn (parameter->getStringAttribute ("value"));
            if (value && values.accepts (id, *value) && values.valueOf (id) != *value)
                values.setStoredValue (id, *value);
        }
    }
}

void TavrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StoredState state;
    if (const auto tree = parameters.copyState().createXml())
        state.tree = std::move (*tree);

    // The active slot is stored from the live settings, unless the user switched slots
    // while they were read: they may then belong to the other slot.
    int active = 0;
    {
        const ProcessorLock::ScopedLockType held (lock);
        active = locked.activeAbSlot;
    }
    auto live = liveAbSlot();

    // Copied under the lock, written outside it.
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.activeAbSlot == active)
        {
            completeLiveAbSlot (live);
            locked.abSlots[(size_t) active] = std::move (live);
        }
        state.game = storedGame();
        state.soundPosition = locked.soundPosition;
        state.presetName = locked.presetName;
        state.loopCounter = locked.loopCounter;
        state.gameSounds = locked.gameSounds;
        state.lastGameSounds = locked.lastGameSounds;
        state.midiMap = locked.midiMap;
        state.abSlots = { locked.abSlots[0], locked.abSlots[1] };
        state.activeAbSlot = locked.activeAbSlot;
        if (locked.morphValid)
            state.morphTarget = locked.morphRecord;
    }
    state.lockedUntilMove = published.lockedUntilMove.load();
    state.ratedGameLost = restoresAsLost (getRatedLock());
    state.categoryMask = published.categoryMask.load();
    state.uiScale = published.uiScale.load();
    state.compactView = published.compactView.load();
    state.collapsedView = published.collapsedView.load();
    destData = writeStoredState (std::move (state));
}

void TavrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that is no state of ours changes nothing; the window says so (the
    // standalone's "Load a saved state..." with a damaged file).
    StoredState state;
    if (data == nullptr || sizeInBytes <= 0 || readStoredState (data, (size_t) sizeInBytes, state).failed())
    {
        postNotice (unreadableStateText);
        return;
    }

    // The parameters first, by the tree's own rules, then at their stored values exactly.
    // Those settings reach the tree with the undo manager, so once they are in it (a copy
    // takes them there) the history is cleared again. The side just restored starts no
    // new game: the game comes with the state. During an online game the side stays the
    // one the user plays there.
    parameters.replaceState (juce::ValueTree::fromXml (state.tree));
    holdStoredValues (state.tree, values);
    if (published.onlineGame.load())
        values.setFromProcessor (ParamIds::playAs, published.onlineSide.load() == white ? 0.0f : 1.0f);
    parameters.copyState();
    undoManager.clearUndoHistory();
    requests.newGameRequest = false;

    if (state.uiScale)
        published.uiScale = *state.uiScale;
    if (state.compactView)
        published.compactView = *state.compactView;
    if (state.collapsedView)
        published.collapsedView = *state.collapsedView;

    // Everything the message thread changes too is set in one hold of the lock: a move or
    // a switch of slots there never meets half a state.
    const bool lockOn = values.isOn (ParamIds::lock);
    {
        const ProcessorLock::ScopedLockType held (lock);
        // An online game that runs stays as it is, with its sounds and the rated lock it
        // took: the state's game is another. Asked under the lock, under which an online game
        // that begins meanwhile sets its board up.
        const bool onlineGameRuns = published.onlineGame.load();
        locked.midiMap = std::move (state.midiMap);
        for (size_t i = 0; i < locked.abSlots.size(); ++i)
            if (state.abSlots[i])
                locked.abSlots[i] = std::move (*state.abSlots[i]);
        locked.activeAbSlot = state.activeAbSlot;
        if (state.morphTarget)
        {
            locked.morphRecord = saneSoundRecord (*state.morphTarget, values);
            locked.morphValid = true;
            buildMorphTargetDesign();
        }

        // The name stored belongs to no file here: stepping through the presets starts
        // again from the ends of the list.
        locked.presetName = state.presetName;
        locked.presetFile = juce::File();
        locked.savedSoundHash.reset();
        if (state.categoryMask)
            published.categoryMask = *state.categoryMask;
        // A rated game saved while it ran comes back lost: it cannot go on.
        if (! onlineGameRuns)
            restoreRatedLock (state.ratedGameLost);
        published.lockedUntilMove = state.lockedUntilMove.value_or (lockOn && state.presetName.isNotEmpty());
        locked.loopCounter = state.loopCounter;

        // Pinned before the game is restored, whose first sound would otherwise pin the
        // start position.
        if (state.soundPosition)
        {
            locked.soundPosition = *state.soundPosition;
            locked.soundPinned = lockOn;
        }
        if (state.game && ! onlineGameRuns)
            restoreGame (*state.game);
        if (! onlineGameRuns)
            locked.gameSounds = saneSoundRecords (state.gameSounds, values);
        locked.lastGameSounds = saneSoundRecords (state.lastGameSounds, values);
        locked.soundPinned = lockOn && state.soundPositionNamed;

        derivePatch();
        publishGameState();
        ++published.uiVersion;
    }
    wakeEngine();
}

StoredGame TavrelAudioProcessor::storedGame() const
{
    // An online game longer than a stored game holds is stored as its last plies, as if
    // its history had restarted where a game against the engine's does.
    const auto first = (size_t) std::max (0, locked.plyCount - maxRecordedPlies);
    StoredGame game { locked.positionHistory[first], {}, locked.position };
    game.plies.resize ((size_t) locked.plyCount - first);
    for (size_t i = 0; i < game.plies.size(); ++i)
        game.plies[i] = { locked.moveHistory[first + i], locked.moveQuality[first + i], locked.sanHistory[first + i],
                          locked.positionHistory[first + i + 1] };
    return game;
}

void TavrelAudioProcessor::restoreGame (const StoredGame& game)
{
    // Without sounds, events or version changes of its own: the game is as it was saved, a
    // local one, which the engine plays.
    published.onlineGameOnBoard = false;
    resetGame (game.start);
    for (size_t i = 0; i < game.plies.size(); ++i)
    {
        const auto& ply = game.plies[i];
        locked.moveHistory[i] = ply.move;
        locked.moveQuality[i] = ply.quality;
        locked.sanHistory[i] = ply.san;
        locked.positionHistory[i + 1] = ply.after;
    }
    locked.plyCount = (std::int32_t) game.plies.size();
    locked.position = game.position;
    locked.status = gameStatus (locked.position);
}

} // namespace tavrel
