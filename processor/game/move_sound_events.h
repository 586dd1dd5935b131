#pragma once

// What a committed move sounds like: the MoveSoundEvent of a move, its pitches from
// the squares the piece travelled between, and the second event of a castling's rook.

#include "chess/position.h"
#include "synth/move_sound_event.h"

namespace tavrel
{

// The MIDI note a square sounds for a piece kind in a key (0..11, C = 0) and scale
// (index 0..5): the squares climb through three octaves of the scale from a1 to h8,
// rooks an octave below the other pieces.
float squareToPitch (int square, int kind, int keyRoot, int scaleIndex) noexcept;

// The event of `move`, `after` being the position it leads to; `velocity` is 0.9 for
// the user's moves, 0.8 for the opponent's and 0 for silent replays.
MoveSoundEvent makeMoveSoundEvent (const ChessMove& move, const ChessPosition& after, float velocity,
                                   int keyRoot, int scaleIndex) noexcept;

// The rook's event of a castling, from the king's: the same pan, velocity and flags,
// the rook's kind and squares.
MoveSoundEvent makeCastlingRookEvent (const MoveSoundEvent& kingEvent, const ChessMove& move,
                                      int keyRoot, int scaleIndex) noexcept;

} // namespace tavrel
