#pragma once

// What a committed chess move sounds like: the record the processor pushes to the audio
// thread, which starts a move-sound voice for it.

#include <cstdint>

namespace tavrel
{

struct MoveSoundEvent
{
    std::int32_t kind = 1;         // moving piece 1 pawn .. 6 king; 6 on checkmate; 4 for a castling's rook
    std::int32_t side = 1;         // +1 White moved, -1 Black
    float pitchFrom = 60.0f;       // MIDI note of the origin square
    float pitchTo = 60.0f;         // MIDI note of the target square
    float pan = 0.0f;              // -0.8 on the a-file .. +0.8 on the h-file
    float velocity = 0.8f;
    std::int32_t captured = 0;     // kind of the captured piece, 0 none
    bool check = false;
    bool mate = false;
    bool promotion = false;
};

} // namespace tavrel
