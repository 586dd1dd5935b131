#include "chess/engine.h"
#include "chess/notation.h"
#include "chess/premoves.h"
#include "processor/game/move_sound_events.h"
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
    constexpr float opponentVelocity = 0.8f;
}

void TavrelAudioProcessor::commitMove (const ChessMove& move, float velocity, int quality)
{
    const auto san = moveToSan (locked.position, move);
    locked.position = makeMove (locked.position, move);

    // A sound loaded from a list, preset or slot stays until this move, which frees it.
    if (published.lockedUntilMove.exchange (false))
    {
        requests.unlockRequest = true;
        requestUpdate();
    }

    if (makeHistoryRoom())
    {
        const auto index = (size_t) locked.plyCount;
        locked.moveHistory[index] = move;
        auto& text = locked.sanHistory[index];
        text.fill (0);
        std::copy_n (san.begin(), std::min (san.size(), text.size() - 1), text.begin());
        locked.moveQuality[index] = (std::uint8_t) std::clamp (quality, 0, 5);
        ++locked.plyCount;
        locked.positionHistory[(size_t) locked.plyCount] = locked.position;
    }
    else
    {
        // The history is full: it restarts from here, without this move. An online game's
        // fills only past the longest game there is.
        locked.plyCount = 0;
        locked.positionHistory[0] = locked.position;
        ++locked.historyRestarts;
    }
    locked.status = gameStatus (locked.position);

    derivePatch();
    recordGameSound (juce::String (san) + moveQualitySuffix (quality));
    publishGameState();

    if (quality == brilliant || quality == great)
        fromAudio.moveFlashes.request (true, quality == brilliant ? 1.0f : 0.6f);
    if (quality == mistake || quality == blunder)
        fromAudio.moveFlashes.request (false, quality == blunder ? 1.0f : 0.6f);

    // The new sound's key and scale give the move sound its pitches.
    const auto event = makeMoveSoundEvent (move, locked.position, velocity);
    if (values.isOn (ParamIds::melFills) && values.integer (ParamIds::playMode) != playModeOff)
    {
        const int fill = quality == brilliant ? brilliantFill : (event.check ? checkFill : (move.captured != 0 ? captureFill : noFill));
        if (fill != noFill)
            toAudio.fillRequest = fill;
    }
    pushMoveSoundEvent (event);
    if ((move.flags & (shortCastleFlag | longCastleFlag)) != 0)
        pushMoveSoundEvent (makeCastlingRookEvent (event, move, published.keyRoot.load(), published.scaleIndex.load()));
    ++published.uiVersion;
}

bool TavrelAudioProcessor::makeHistoryRoom()
{
    const int room = published.onlineGameOnBoard.load() ? maxOnlinePlies : maxPlies;
    const int needed = locked.plyCount + 2;
    if (needed > room)
        return false;
    if (needed > (int) locked.positionHistory.size())
    {
        // Doubled, so that a long game grows its lists a few times only.
        const auto size = (size_t) std::min (room, 2 * (int) locked.positionHistory.size());
        locked.positionHistory.resize (size);
        locked.moveHistory.resize (size);
        locked.sanHistory.resize (size);
        locked.moveQuality.resize (size);
    }
    return true;
}

bool TavrelAudioProcessor::tryUserMove (int from, int to)
{
    ChessPosition before;
    ChessMove move;
    int plies = 0, version = 0;
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.status != ongoing || locked.position.sideToMove != getHumanSide() || published.engineThinking.load()
            || isAwaitingOnlineOpponent())
            return false;
        move = findLegalMove (locked.position, from, to);
        if (move.isNone())
            return false;
        before = locked.position;
        plies = locked.plyCount;
        version = published.gameVersion.load();
    }

    // Judging searches, so it runs outside the lock; the game may change meanwhile.
    const int quality = published.onlineGame.load() ? (int) ordinary : (int) judgeMove (before, move);
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.plyCount != plies || published.gameVersion.load() != version || locked.status != ongoing)
            return false;
        commitMove (move, userVelocity, quality);
    }
    wakeEngine();
    return true;
}

bool TavrelAudioProcessor::addPremove (int from, int to)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.status != ongoing || (int) locked.premoves.size() >= maxPremoves || isAwaitingOnlineOpponent())
            return false;
        if (locked.position.sideToMove == getHumanSide() && ! published.engineThinking.load())
            return false;

        const auto premove = findPremove (positionAfterPremoves(), from, to);
        if (premove.isNone())
            return false;
        locked.premoves.push_back (premove);
    }
    ++published.uiVersion;
    return true;
}

ChessPosition TavrelAudioProcessor::positionAfterPremoves() const noexcept
{
    return tavrel::positionAfterPremoves (locked.position, locked.premoves, getHumanSide());
}

void TavrelAudioProcessor::playNextPremove()
{
    ChessMove next;
    bool legal = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.premoves.empty() || locked.status != ongoing || locked.position.sideToMove != getHumanSide())
            return;
        next = locked.premoves.front();
        locked.premoves.erase (locked.premoves.begin());
        legal = ! findLegalMove (locked.position, next.from, next.to).isNone();
        if (! legal)
            locked.premoves.clear();   // the moves behind it were planned on it
    }

    if (! legal)
        ++published.uiVersion;
    else if (! tryUserMove (next.from, next.to))
        clearPremoves();
}

void TavrelAudioProcessor::clearPremoves()
{
    bool cleared = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        cleared = ! locked.premoves.empty();
        locked.premoves.clear();
    }
    if (cleared)
        ++published.uiVersion;
}

void TavrelAudioProcessor::takeBack()
{
    // An online game's moves stand, also once it has ended, until the board is the
    // computer's again.
    if (published.onlineGameOnBoard.load() || ! mayTakeBack (getRatedLock()))
        return;
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.plyCount == 0)
            return;
        ++published.gameVersion;
        locked.premoves.clear();

        const int human = getHumanSide();
        do
            --locked.plyCount;
        while (locked.plyCount > 0 && locked.positionHistory[(size_t) locked.plyCount].sideToMove != human);

        // A game lost on time runs again: its clock starts anew, or the side to move
        // would lose again at once on its empty clock. So does a game whose clock ran
        // out just now, before the update could end it.
        const auto& clock = fromAudio.chessClock;
        const bool clockRanOut = clock.length() > 0.0 && (clock.timeLeft (white) <= 0.0 || clock.timeLeft (black) <= 0.0);
        const bool newClock = locked.status == lostOnTime || clockRanOut;
        if (newClock)
            locked.timeLossSide = 0;
        // A loss the audio thread reported meanwhile was on the clock this resets.
        fromAudio.timeLost = false;

        locked.position = locked.positionHistory[(size_t) locked.plyCount];
        locked.status = gameStatus (locked.position);
        derivePatch();
        publishGameState();
        // Only now: the audio thread must not count the new clock for the old game.
        if (newClock)
            resetChessClock();
        ++published.uiVersion;
    }
    wakeEngine();
}

void TavrelAudioProcessor::newGame()
{
    if (published.onlineGame.load())
        return;
    {
        const ProcessorLock::ScopedLockType held (lock);
        published.onlineGameOnBoard = false;
        releaseRatedLock();
        resetGame (startPosition());
    }
    wakeEngine();
}

bool TavrelAudioProcessor::loadFen (const juce::String& text)
{
    ChessPosition start;
    if (! positionFromFen (start, text.trim().toStdString()) || published.onlineGame.load())
        return false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        published.onlineGameOnBoard = false;
        releaseRatedLock();
        resetGame (start);
    }
    wakeEngine();
    return true;
}

juce::String TavrelAudioProcessor::getFen()
{
    const ProcessorLock::ScopedLockType held (lock);
    return positionToFen (locked.position);
}

void TavrelAudioProcessor::resetGame (const ChessPosition& start)
{
    locked.premoves.clear();

    // A game of one sound (no move) does not replace the last game's list.
    if (locked.gameSounds.size() >= 2)
        std::swap (locked.gameSounds, locked.lastGameSounds);
    locked.gameSounds.clear();

    locked.position = start;
    locked.positionHistory[0] = start;
    locked.plyCount = 0;
    locked.status = gameStatus (start);
    std::fill (locked.moveQuality.begin(), locked.moveQuality.end(), std::uint8_t (0));
    locked.timeLossSide = 0;
    locked.onlineEndReason.clear();
    locked.onlineWinner = 0;
    ++published.gameVersion;

    derivePatch();
    recordGameSound ("Start");

    publishGameState();
    // A time loss the old game reported does not end this one.
    fromAudio.timeLost = false;
    resetChessClock();
    ++published.uiVersion;
}

void TavrelAudioProcessor::publishGameState() noexcept
{
    published.sideToMoveAtomic.exchange (locked.position.sideToMove);
    published.statusAtomic.exchange (locked.status);
    published.plyCountAtomic.exchange (locked.plyCount);
}

void TavrelAudioProcessor::resetChessClock() noexcept
{
    fromAudio.chessClock.requestReset (clockBars[(size_t) std::clamp (values.integer (ParamIds::clock), 0, 4)] * 4.0);
}

void TavrelAudioProcessor::beginOnlineGame (bool playWhite, bool rated, bool opponentSeated)
{
    {
        // A lost rated game's sounds go now, before the new game's lock is set.
        const ProcessorLock::ScopedLockType held (lock);
        published.onlineGame = false;
        releaseRatedLock();
        // Marked under the lock, under which a state being restored asks whether an online
        // game runs: it then leaves the game alone, or restores its own before this one.
        published.onlineSide = playWhite ? white : black;
        // Before the game shows as online: no move may slip in between.
        published.onlineAwaitingOpponent = ! opponentSeated;
        published.onlineGame = true;
        published.onlineGameOnBoard = true;
    }
    takeRatedLock (rated);
    if (rated)
    {
        published.lockedUntilMove = false;
        values.setFromProcessor (ParamIds::lock, 0.0f);
    }
    values.setFromProcessor (ParamIds::playAs, playWhite ? 0.0f : 1.0f);
    // The side changed for this game: no engine game replaces it.
    requests.newGameRequest = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        resetGame (startPosition());
    }
}

void TavrelAudioProcessor::onlineOpponentJoined()
{
    if (published.onlineAwaitingOpponent.exchange (false))
        ++published.uiVersion;
}

bool TavrelAudioProcessor::isAwaitingOnlineOpponent() const noexcept
{
    return published.onlineGame.load() && published.onlineAwaitingOpponent.load();
}

bool TavrelAudioProcessor::replayOnlineMoves (const juce::StringArray& moves)
{
    const ProcessorLock::ScopedLockType held (lock);
    resetGame (startPosition());
    for (const auto& text : moves)
    {
        const auto move = findCoordinateMove (locked.position, text.toStdString());
        if (move.isNone())
            return false;
        commitMove (move, 0.0f, ordinary);
    }
    return true;
}

bool TavrelAudioProcessor::applyOpponentMove (const juce::String& text)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.status != ongoing || locked.position.sideToMove == getHumanSide())
            return false;
        const auto move = findCoordinateMove (locked.position, text.toStdString());
        if (move.isNone())
            return false;
        commitMove (move, opponentVelocity, ordinary);
    }
    // A premove the user queued while waiting is played at once.
    playNextPremove();
    return true;
}

void TavrelAudioProcessor::endOnlineGame (int winner, const juce::String& reason)
{
    published.onlineGame = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        if (locked.status == ongoing && published.onlineGameOnBoard.load())
        {
            locked.premoves.clear();
            const bool aborted = reason == "aborted";
            if (reason == "timeout" && winner != 0)
            {
                locked.status = lostOnTime;
                locked.timeLossSide = -winner;
            }
            else if (winner == 0 && reason.isNotEmpty() && ! aborted && reason != gameGoneFromServer)
            {
                locked.status = draw;
            }
            else
            {
                locked.status = decidedOnline;
                locked.onlineEndReason = reason;
                locked.onlineWinner = aborted ? 0 : juce::jlimit (-1, 1, winner);
            }
            publishGameState();
            ++published.uiVersion;
        }
    }
    wakeEngine();
}

void TavrelAudioProcessor::returnToComputer()
{
    published.onlineGame = false;
    // A game left while it ran goes on against the engine from where it stands; one that
    // has ended makes way for a fresh game.
    bool ended = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        ended = published.onlineGameOnBoard.load() && locked.status != ongoing;
        if (! ended && published.onlineGameOnBoard.exchange (false))
            ++published.uiVersion;
    }
    if (ended)
        newGame();
    else
        wakeEngine();
}

juce::StringArray TavrelAudioProcessor::getMoveList()
{
    juce::StringArray moves;
    const ProcessorLock::ScopedLockType held (lock);
    for (int i = 0; i < locked.plyCount; ++i)
        moves.add (moveToCoordinates (locked.moveHistory[(size_t) i]));
    return moves;
}

bool TavrelAudioProcessor::isOnlineGameRunning() const
{
    return published.onlineGame.load();
}

bool TavrelAudioProcessor::isOnlineGameOnBoard() const
{
    return published.onlineGameOnBoard.load();
}

void TavrelAudioProcessor::withdrawMovesAfter (int plies)
{
    const ProcessorLock::ScopedLockType held (lock);
    if (! published.onlineGameOnBoard.load() || plies < 0 || locked.plyCount <= plies)
        return;
    ++published.gameVersion;
    locked.premoves.clear();
    locked.plyCount = plies;
    locked.position = locked.positionHistory[(size_t) plies];
    locked.status = gameStatus (locked.position);
    derivePatch();
    publishGameState();
    ++published.uiVersion;
}

bool TavrelAudioProcessor::isWhiteToMove() const
{
    return published.sideToMoveAtomic.load() == white;
}

} // namespace tavrel
