/*
 * Runs the course of a game: committing moves, queuing premoves, taking back, starting anew, and
 * the clock and rated lock that go with it. A user's move is checked under the lock, judged
 * without it, then checked again and committed; a premove waits in a queue and later takes the
 * same path. Each change of the position ends in a new patch and in publishGameState, which copies
 * the basic state into atomics. The engine is woken only after the lock is released. gameVersion
 * tells work begun before a reset or take-back that its game is gone.
 */
#include "chess/engine.h"
#include "chess/notation.h"
#include "processor/move_sound_events.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <array>

namespace tavrel
{

namespace
{
    // "clock" 0..4: no clock, 8, 16, 32 or 64 bars of four beats.
    constexpr std::array<double, 5> clockBars { 0.0, 8.0, 16.0, 32.0, 64.0 };

    constexpr float userVelocity = 0.9f;

    // The first legal move of `position` from `from` to `to`, or the no-move value.
    ChessMove legalMoveBetween (const ChessPosition& position, int from, int to) noexcept
    {
        // Promotions to different pieces share both squares, so the generator's order decides
        // which one is returned.
        MoveList moves;
        generateLegalMoves (position, moves);
        for (const auto& move : moves)
            if (move.from == from && move.to == to)
                return move;
        return {};
    }

    int castlingRightsOf (int side) noexcept
    {
        return side == white ? (whiteShort | whiteLong) : (blackShort | blackLong);
    }

    // The castling right a rook standing on `square` at the start belongs to, or 0.
    int cornerRight (int square) noexcept
    {
        switch (square)
        {
            case 0: return whiteLong;
            case 7: return whiteShort;
            case 56: return blackLong;
            case 63: return blackShort;
            default: return 0;
        }
    }
}

// The caller holds the lock and passes a move that is legal in the current position. An entry i in
// the move history leads from positionHistory[i] to positionHistory[i + 1].
void TavrelAudioProcessor::commitMove (const ChessMove& move, float velocity, int quality)
{
    // The notation is worked out from the position before the move, so this must come before
    // makeMove.
    const auto san = moveToSan (position, move);
    position = makeMove (position, move);

    // A sound loaded from a list, preset or slot stays until this move, which frees it.
    if (lockedUntilMove.exchange (false))
    {
        unlockRequest = true;
        requestUpdate();
    }

    if (plyCount + 1 < maxPlies)
    {
        const auto index = (size_t) plyCount;
        moveHistory[index] = move;
        auto& text = sanHistory[index];
        text.fill (0);
        // At most size - 1 characters are copied into the zeroed text, so it always ends in a
        // zero.
        std::copy_n (san.begin(), std::min (san.size(), text.size() - 1), text.begin());
        moveQuality[index] = (std::uint8_t) std::clamp (quality, 0, 5);
        ++plyCount;
        positionHistory[(size_t) plyCount] = position;
    }
    else
    {
        // The history is full: it restarts from here, without this move.
        plyCount = 0;
        positionHistory[0] = position;
    }
    status = gameStatus (position);

    // The patch comes from the new position and must be derived before the sound is recorded in
    // the game's list.
    derivePatch();
    recordGameSound (juce::String (san) + moveQualitySuffix (quality));
    publishGameState();

    if (quality == brilliant || quality == great)
        goodMoveFlash = quality == brilliant ? 1.0f : 0.6f;
    if (quality == mistake || quality == blunder)
        badMoveFlash = quality == blunder ? 1.0f : 0.6f;

    // The new sound's key and scale give the move sound its pitches.
    const auto event = makeMoveSoundEvent (move, position, velocity);
    if (values.isOn (ParamIds::melFills) && values.integer (ParamIds::playMode) != 0)
    {
        // One fill per move, the strongest reason first: a brilliant capture that gives check asks
        // for the brilliant fill, an ordinary capture with check for the check fill.
        const int fill = quality == brilliant ? brilliantFill : (event.check ? checkFill : (move.captured != 0 ? captureFill : noFill));
        if (fill != noFill)
            fillRequest = fill;
    }
    pushMoveSoundEvent (event);
    if ((move.flags & (shortCastleFlag | longCastleFlag)) != 0)
        pushMoveSoundEvent (makeCastlingRookEvent (event, move, keyRoot.load(), scaleIndex.load()));
    ++uiVersion;
}

bool TavrelAudioProcessor::tryUserMove (int from, int to)
{
    ChessPosition before;
    ChessMove move;
    int plies = 0, version = 0;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        // While the engine is thinking the user's move is refused, even if it is the user's turn.
        if (status != ongoing || position.sideToMove != getHumanSide() || engineThinking.load())
            return false;
        move = legalMoveBetween (position, from, to);
        if (move.isNone())
            return false;
        before = position;
        plies = plyCount;
        version = gameVersion.load();
    }

    // Judging searches, so it runs outside the lock; the game may change meanwhile.
    const int quality = onlineGame.load() ? (int) ordinary : (int) judgeMove (before, move);
    {
        const juce::SpinLock::ScopedLockType held (lock);
        // The ply count alone would miss a take-back or new game followed by moves up to the same
        // count; gameVersion catches that, and the judged move is dropped.
        if (plyCount != plies || gameVersion.load() != version || status != ongoing)
            return false;
        commitMove (move, userVelocity, quality);
    }
    wakeEngine();
    return true;
}

bool TavrelAudioProcessor::addPremove (int from, int to)
{
    {
        const juce::SpinLock::ScopedLockType held (lock);
        if (status != ongoing || (int) premoves.size() >= maxPremoves)
            return false;
        // A user who can move right now has no need of a premove.
        if (position.sideToMove == getHumanSide() && ! engineThinking.load())
            return false;

        MoveList moves;
        // Pseudo-legal moves are enough here, as the opponent's replies are still unknown;
        // playNextPremove tests legality when the turn comes.
        generatePseudoLegalMoves (positionAfterPremoves(), moves);
        const auto found = std::find_if (moves.begin(), moves.end(), [from, to] (const ChessMove& m) { return m.from == from && m.to == to; });
        if (found == moves.end())
            return false;
        premoves.push_back (*found);
    }
    ++uiVersion;
    return true;
}

// Plays the queued moves one after another for the user's side, as if the opponent passed each
// time. The caller holds the lock, since both the position and the queue are read.
ChessPosition TavrelAudioProcessor::positionAfterPremoves() const noexcept
{
    const int side = getHumanSide();
    auto after = position;
    for (const auto& premove : premoves)
    {
        after.sideToMove = side;
        after.enPassantSquare = -1;

        auto& board = after.board;
        const int from = premove.from, to = premove.to;
        board[(size_t) from] = 0;
        if ((premove.flags & enPassantFlag) != 0)
            board[(size_t) (to - 8 * side)] = 0;
        // A promotion is stored without a sign and takes the side's; the piece already carries its
        // own.
        board[(size_t) to] = (std::int8_t) (premove.promotion != 0 ? premove.promotion * side : premove.piece);
        // The king has been placed by now, so only the rook is left to move: with the king from 4,
        // squares 7 and 5 change places, or 0 and 3 for the long castling.
        if ((premove.flags & shortCastleFlag) != 0)
            std::swap (board[(size_t) (from + 3)], board[(size_t) (from + 1)]);
        if ((premove.flags & longCastleFlag) != 0)
            std::swap (board[(size_t) (from - 4)], board[(size_t) (from - 1)]);

        if (kindOf (premove.piece) == king)
            after.castlingRights &= ~castlingRightsOf (side);
        // Both ends count: a rook leaving its corner loses that right, and so does one captured on
        // it.
        after.castlingRights &= ~(cornerRight (from) | cornerRight (to));
        after.enPassantSquare = (premove.flags & doublePushFlag) != 0 ? (from + to) / 2 : -1;
        after.halfMoveClock = kindOf (premove.piece) == pawn || premove.captured != 0 ? 0 : after.halfMoveClock + 1;
        if (side == black)
            ++after.fullMoveNumber;
    }
    after.sideToMove = side;
    after.enPassantSquare = -1;
    return after;
}

void TavrelAudioProcessor::playNextPremove()
{
    ChessMove next;
    bool legal = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        if (premoves.empty() || status != ongoing || position.sideToMove != getHumanSide())
            return;
        next = premoves.front();
        premoves.erase (premoves.begin());
        // The opponent's reply may have made the premove illegal, so it is looked up again in the
        // real position.
        legal = ! legalMoveBetween (position, next.from, next.to).isNone();
        if (! legal)
            premoves.clear();   // the moves behind it were planned on it
    }

    // The lock is released by now because tryUserMove and clearPremoves take it themselves, and it
    // cannot be entered twice by one thread.
    if (! legal)
        ++uiVersion;
    else if (! tryUserMove (next.from, next.to))
        clearPremoves();
}

void TavrelAudioProcessor::clearPremoves()
{
    bool cleared = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        cleared = ! premoves.empty();
        premoves.clear();
    }
    if (cleared)
        ++uiVersion;
}

void TavrelAudioProcessor::takeBack()
{
    if (onlineGame.load() || ratedLock.load() == 2)
        return;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        if (plyCount == 0)
            return;
        // Makes a move that tryUserMove is still judging fail its second check.
        ++gameVersion;
        premoves.clear();

        const int human = getHumanSide();
        // Goes back at least one ply and on to the user's turn or the start. With the user as
        // White, 4 plies become 2, and so do 3.
        do
            --plyCount;
        while (plyCount > 0 && positionHistory[(size_t) plyCount].sideToMove != human);

        // A game lost on time runs again: its clock starts anew, or the side to move
        // would lose again at once on its empty clock.
        if (status == lostOnTime)
        {
            timeLossSide = 0;
            resetChessClock();
        }
        timeLost = false;

        position = positionHistory[(size_t) plyCount];
        status = gameStatus (position);
        derivePatch();
        publishGameState();
        ++uiVersion;
    }
    wakeEngine();
}

void TavrelAudioProcessor::newGame()
{
    if (onlineGame.load())
        return;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        // Must come before resetGame: a lost rated game's list is emptied here, so it is too short
        // to be kept as the last game's list.
        releaseRatedLock();
        resetGame (startPosition());
    }
    wakeEngine();
}

bool TavrelAudioProcessor::loadFen (const juce::String& text)
{
    ChessPosition start;
    // The text is read into a local position, so a bad one leaves the running game untouched.
    if (! positionFromFen (start, text.trim().toStdString()) || onlineGame.load())
        return false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        releaseRatedLock();
        resetGame (start);
    }
    wakeEngine();
    return true;
}

juce::String TavrelAudioProcessor::getFen()
{
    const juce::SpinLock::ScopedLockType held (lock);
    return positionToFen (position);
}

// The caller holds the lock and has already settled the rated lock.
void TavrelAudioProcessor::resetGame (const ChessPosition& start)
{
    premoves.clear();

    // A game of one sound (no move) does not replace the last game's list.
    if (gameSounds.size() >= 2)
        std::swap (gameSounds, lastGameSounds);
    // After a swap this clears the list from the game before last, otherwise the short one just
    // ended.
    gameSounds.clear();

    position = start;
    positionHistory[0] = start;
    plyCount = 0;
    // A loaded position may already be mate or another ending, so the status is computed, not
    // assumed.
    status = gameStatus (start);
    moveQuality.fill (0);
    timeLossSide = 0;
    ++gameVersion;

    derivePatch();
    recordGameSound ("Start");

    publishGameState();
    // A time loss the old game reported does not end this one.
    timeLost = false;
    clockResetRequest = true;
    requestUpdate();
    ++uiVersion;
}

// Called under the lock once position, status and ply count are all set. The values are stored one
// by one, so a reader without the lock may see them from different moves.
void TavrelAudioProcessor::publishGameState() noexcept
{
    sideToMoveAtomic.exchange (position.sideToMove);
    statusAtomic.exchange (status);
    plyCountAtomic.exchange (plyCount);
}

void TavrelAudioProcessor::resetChessClock() noexcept
{
    // Counted in beats: setting 2 means 16 bars, so 64 beats for each side, and setting 0 gives a
    // length of 0.
    const double length = clockBars[(size_t) std::clamp (values.integer (ParamIds::clock), 0, 4)] * 4.0;
    // The time left first: the audio thread never sees the new length with an old, empty clock.
    for (auto& left : clockLeft)
        left = length;
    clockLength = length;
}

// Does nothing while an online game is on; the caller holds the lock, which guards the sound list.
void TavrelAudioProcessor::releaseRatedLock()
{
    if (ratedLock.load() == 0 || onlineGame.load())
        return;
    // A lost rated game's sounds go to the winner.
    if (ratedLock.load() == 2)
    {
        gameSounds.clear();
        morphClearRequest = true;
    }
    ratedLock = 0;
}

juce::String TavrelAudioProcessor::getRatedLockMessage() const
{
    switch (ratedLock.load())
    {
        case 1: return "Rated game: sounds can't be saved until it's over - the winner keeps them";
        case 2: return "You lost this rated game, so its sounds go to the winner. Start a new game to save sounds again";
        default: return {};
    }
}

void TavrelAudioProcessor::updateRatedLock (bool rated, int result)
{
    // Only a running rated game takes a result, so a second report cannot change an outcome
    // already set.
    if (! rated || ratedLock.load() != 1)
        return;
    // A negative result is a loss and keeps the lock on; any other result frees the sounds at
    // once.
    ratedLock = result < 0 ? 2 : 0;
    ++uiVersion;
}

} // namespace tavrel
