/*
 * Turns a chess move into the description of its sound: the squares give the pitches, the target
 * file gives the pan, and the position after the move gives check and mate. The free functions
 * take key and scale as arguments, while the processor's methods of the same names load the
 * published ones and pass them on. A castling needs the king's event first, because the rook's is
 * a changed copy of it.
 */
#include "processor/game/move_sound_events.h"

#include "processor/tavrel_processor.h"
#include "sound/scales.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>

namespace tavrel
{

namespace
{
    // Octave offsets by piece kind 0..6: rooks sound an octave below the others.
    constexpr std::array<int, 7> pieceOffset { 0, 12, 12, 12, 0, 12, 12 };
}

float squareToPitch (int square, int kind, int keyRoot, int scaleIndex) noexcept
{
    const auto& scale = scaleAt (scaleIndex);
    const int n = scale.size;
    square = std::clamp (square, 0, 63);
    // File plus twice the rank runs from 0 to 21 and is stretched over 3n scale steps. With seven
    // notes, file 4 and rank 3 give a = 10: scale note 3, counted from 0, one octave up.
    const int a = juce::roundToInt ((float) (fileOf (square) + 2 * rankOf (square)) / 21.0f * (float) (3 * n));
    return (float) (36 + keyRoot + pieceOffset[(size_t) std::clamp (kind, 0, 6)] + scale.intervals[(size_t) (a % n)] + 12 * (a / n));
}

MoveSoundEvent makeMoveSoundEvent (const ChessMove& move, const ChessPosition& after, float velocity,
                                   int keyRoot, int scaleIndex) noexcept
{
    MoveSoundEvent event;
    event.kind = kindOf (move.piece);
    event.side = move.piece < 0 ? black : white;
    event.pitchFrom = squareToPitch (move.from, event.kind, keyRoot, scaleIndex);
    event.pitchTo = squareToPitch (move.to, event.kind, keyRoot, scaleIndex);
    event.pan = ((float) fileOf (move.to) - 3.5f) / 3.5f * 0.8f;
    event.velocity = velocity;
    event.captured = kindOf (move.captured);
    event.check = isSquareAttacked (after, kingSquare (after, after.sideToMove), -after.sideToMove);
    event.mate = gameStatus (after) == checkmate;
    event.promotion = move.promotion != 0;
    // Set after the pitches, so a mating move keeps those of the piece that moved.
    if (event.mate)
        event.kind = king;
    return event;
}

MoveSoundEvent makeCastlingRookEvent (const MoveSoundEvent& kingEvent, const ChessMove& move,
                                      int keyRoot, int scaleIndex) noexcept
{
    const auto squares = castlingRookSquares (move);
    auto event = kingEvent;
    event.kind = rook;
    event.pitchFrom = squareToPitch (squares.from, rook, keyRoot, scaleIndex);
    event.pitchTo = squareToPitch (squares.to, rook, keyRoot, scaleIndex);
    return event;
}

float TavrelAudioProcessor::squareToPitch (int square, int kind) const noexcept
{
    return tavrel::squareToPitch (square, kind, published.keyRoot.load(), published.scaleIndex.load());
}

MoveSoundEvent TavrelAudioProcessor::makeMoveSoundEvent (const ChessMove& move, const ChessPosition& after, float velocity) const noexcept
{
    return tavrel::makeMoveSoundEvent (move, after, velocity, published.keyRoot.load(), published.scaleIndex.load());
}

} // namespace tavrel
