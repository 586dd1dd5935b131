#pragma once

// The whole game as audio: one 4-beat bar per position (the start and one after each
// ply), each with its position's sound, a chord and the move sound of the ply that led
// to it, then two tail bars of the last sound without chord or move sound. Each bar's
// wavetables crossfade from the previous bar's and its patch glides.

#include "chess/position.h"
#include "processor/exports/offline_render.h"
#include "synth/move_sound_event.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

// What the export thread renders, copied from the processor when the export began.
struct ExportJob
{
    std::vector<ChessPosition> positions;   // the start position and the position after each ply
    std::vector<ChessMove> moves;           // the plies, one fewer than the positions
    RenderSound sound;
    std::int32_t root = -1;                 // key 0..11; -1: each bar's sound's own
    std::int32_t scale = -1;                // scale 0..5; -1: each bar's sound's own
    juce::File outputFile;
};

// What one bar plays besides its sound.
struct GameBar
{
    std::int32_t key = 0, scale = 0;              // the bar's: its sound's, or the job's
    std::array<MoveSoundEvent, 2> moveSounds {};  // the ply's, and a castling's rook
    std::int32_t moveSoundCount = 0;
    std::array<std::int32_t, 3> chord {};         // MIDI notes, held for 90 % of the bar
    bool hasChord = false;
};

inline constexpr int gameTailBars = 2;

// Bar `bar` of the job, whose sound is `design`: the move sounds the committing move
// made in the bar's key and scale (none in bar 0 and the tail), and the chord of the bar
// in that key and scale: i, vi, iv and vii in octave 3, over and over (none in the tail).
GameBar planGameBar (const ExportJob&, int bar, const SoundDesign& design) noexcept;

// The length of the job's render: the bars times int (4 beats at the job's tempo).
std::int64_t gameRenderSamples (const ExportJob&) noexcept;

// Renders the job into `out` in slices of at most 512 samples, reporting progress after
// every bar and asking whether to stop before every bar. A job without positions
// renders nothing.
RenderEnd renderGame (const ExportJob&, RenderOutput& out);

} // namespace tavrel
