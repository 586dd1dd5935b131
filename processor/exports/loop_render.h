#pragma once

// A loop phrase as audio: its notes played with one position's sound, then four beats
// of tail. Notes start and stop on 64-sample boundaries (1.33 ms at 48 kHz).

#include "chess/position.h"
#include "processor/exports/offline_render.h"
#include "sound/phrases.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tavrel
{

// The render sources of the loop render and the MIDI export.
inline constexpr int playedNotesSource = 1;   // the notes the user played; any other value: the loop phrase

// What the loop-render thread renders, copied from the processor when the render began.
struct LoopJob
{
    std::int32_t source = 0;
    LoopPhrase phrase;
    ChessPosition position;     // the sound's
    RenderSound sound;
    juce::String soundName;     // names the file
};

// The length of the job's render: the phrase and four beats, at the job's tempo.
std::int64_t loopRenderSamples (const LoopJob&) noexcept;

// Renders the job into `out` in chunks of 64 samples, asking whether to stop before
// every chunk and reporting progress after it.
RenderEnd renderLoop (const LoopJob&, RenderOutput& out);

} // namespace tavrel
