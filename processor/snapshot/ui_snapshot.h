#pragma once

// Everything a view shows of the game and the sound, copied in one go under the
// processor's lock: the views never read the processor's game and sound state directly.
// Each view owns one, fills it when `uiVersion` moved, and paints from its copy.

#include "chess/position.h"
#include "processor/position_sound/sound_texts.h"
#include "sound/phrases.h"
#include "sound/sound_design.h"
#include "sound/synth_patch.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tavrel
{

// A new snapshot holds the defaults below until its first fill.
struct UiSnapshot
{
    ChessPosition position = [] { ChessPosition empty; empty.castlingRights = 15; return empty; }();
    ChessMove lastMove;                               // the no-move value at ply 0
    std::int32_t status = ongoing;
    std::int32_t plyCount = 0;
    std::int32_t gameVersion = -1;                    // moves on when the game is replaced
    bool awaitingOpponent = false;                    // an online game whose opponent has not joined
    // The SAN texts and move qualities of the last `keptPlies` plies (all of a game's but a
    // long online one's), each at its ply modulo `keptPlies`: read them through sanOf and
    // qualityOf.
    static constexpr int keptPlies = 512;
    std::array<std::array<char, 12>, keptPlies> san {};
    BoardFeatures features;
    WavePreview wavePreview {};
    juce::String oscText, layerText, fxText, categoryText, rhythmText;
    std::int32_t rhythmMask = 0xFFFF;
    std::int32_t rhythmSteps = 16;
    bool soundPinned = false;
    ChessPosition soundPosition = position;           // the position the sound comes from
    std::array<float, 50> genesNow {};
    std::array<float, 50> genesBefore {};
    std::uint64_t soundHash = 0;
    juce::String soundName;
    bool engineThinking = false;
    std::int32_t humanSide = 1;
    std::int32_t uiVersion = -1;                      // never a real version: the first poll fills
    std::array<std::uint8_t, keptPlies> moveQuality {};
    bool clockOn = false;
    double clockLeftWhite = 0.0, clockLeftBlack = 0.0;   // beats
    double clockLength = 0.0;
    std::int32_t timeLossSide = 0;
    // The game on the board was played online (during the game and after it ended), and
    // how the server decided it when the board's own rules did not.
    bool playedOnline = false;
    juce::String onlineEndReason;
    std::int32_t onlineWinner = 0;
    SynthPatch patch;                                 // the sound as the synthesizer plays it
    std::int32_t waveA = 0, waveB = 0, kind = 0;
    juce::String presetName;
    // The sound goes by `presetName`: it is pinned to a stored sound, or it is the one
    // saved last as a preset and has not changed since.
    bool namedByPreset = false;
    std::int32_t guardTrips = 0;
    juce::String keyText;                             // "A minor"
    std::int32_t keyRoot = 9;
    std::int32_t scaleIndex = 0;
    bool keyFromBoard = true;
    bool snap = false;
    juce::String openingName;
    LoopPhrase loop;
    juce::String morphTargetName;
    std::int32_t activeAbSlot = 0;
    juce::String learnTarget;
    std::array<ChessMove, 3> premoves {};
    std::int32_t premoveCount = 0;
    // The processor's last notice for the window's notice line, and how many it has
    // posted: a view shows each new one once.
    juce::String notice;
    std::int32_t noticeSerial = 0;

    // Whether ply `ply` (0 the first) is among the kept ones, and its SAN and quality.
    bool keeps (int ply) const noexcept { return ply >= 0 && ply < plyCount && ply >= plyCount - keptPlies; }
    const char* sanOf (int ply) const noexcept { return keeps (ply) ? san[(size_t) (ply % keptPlies)].data() : ""; }
    int qualityOf (int ply) const noexcept { return keeps (ply) ? moveQuality[(size_t) (ply % keptPlies)] : 0; }
};

// "A minor": the key's name, a blank and the scale's name in lower case.
const juce::String& keyText (int keyRoot, int scaleIndex);

} // namespace tavrel
