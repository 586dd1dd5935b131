#pragma once

// The plug-in state a host keeps in its projects: the framework's binary wrapper ("VC2!",
// the length, the XML text on one line, a NUL) around the parameter tree TAVREL, to which
// the instrument adds the game, the sound position, the identity of the sound, the view
// settings, the sound lists, the MIDI map, the A/B slots and the morph target. It carries
// no version: readers go by names, and any added piece may be missing.
//
// Reading checks everything: a block that is not such a state is refused whole, and what
// a state holds is read as the instrument can take it (lists capped, numbers finite and
// held to their ranges, the game replayed move by move). Needs only the framework's core,
// so the reader is fuzzed on its own; the processor applies what it reads
// (plugin_state.cpp).

#include "processor/position_sound/sound_record.h"
#include "processor/state/stored_game.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tavrel
{

// The longest list a state gives: sound records, MIDI map entries, slot values, and the
// parameter tree's children and attributes.
inline constexpr int maxStoredListEntries = 512;

// The instruments' mask has a bit per archetype.
inline constexpr std::uint64_t maxCategoryMask = (1ull << 33) - 1;

struct StoredState
{
    // The parameter tree: its attributes and its children other than the ones the
    // instrument adds ("PARAM" children carry a finite value or none).
    juce::XmlElement tree { "TAVREL" };

    // Each piece read is present only when the state gives it in a usable form; one that
    // is missing leaves the instrument's own as it is, or takes the default noted.
    std::optional<StoredGame> game;
    std::optional<ChessPosition> soundPosition;
    bool soundPositionNamed = false;          // "frozenFen" is not empty, valid or not
    juce::String presetName;                  // default empty
    std::optional<bool> lockedUntilMove;
    bool ratedGameLost = false;               // default false
    std::optional<std::uint64_t> categoryMask;
    std::int32_t loopCounter = 0;             // default 0
    std::optional<float> uiScale;
    std::optional<bool> compactView, collapsedView;
    std::int32_t activeAbSlot = 0;            // default 0
    std::map<int, juce::String> midiMap;      // default empty
    std::array<std::optional<AbSlot>, 2> abSlots;
    std::optional<SoundRecord> morphTarget;
    std::vector<SoundRecord> gameSounds, lastGameSounds;   // default empty
};

// What the window says of a block that is no state of ours.
inline constexpr const char* unreadableStateText = "That saved state could not be loaded: it is damaged or not a Tavrel state.";

// The state in `data`, or an error saying why the block is none (nothing written then).
juce::Result readStoredState (const void* data, size_t size, StoredState& out);

// The block for `state`: the tree with the added pieces that are present, written as the
// framework's copyXmlToBinary writes XML. Attributes the tree already has keep their place.
juce::MemoryBlock writeStoredState (StoredState state);

} // namespace tavrel
