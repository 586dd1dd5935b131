#include "processor/game/engine_thread.h"

#include "chess/engine.h"
#include "chess/search.h"

namespace tavrel
{

namespace
{
    constexpr int idleWaitMilliseconds = 150;
    constexpr int holdPollMilliseconds = 15;

    constexpr int hintDepth = 4;
    constexpr int hintMilliseconds = 350;
    constexpr std::uint32_t hintSeed = 0x9E3779B9u;
}

TavrelAudioProcessor::EngineThread::EngineThread (TavrelAudioProcessor& owner, std::uint32_t seed)
    : juce::Thread ("Tavrel engine"), processor (owner), engineRandom (seed != 0 ? seed : 1u)
{
}

void TavrelAudioProcessor::EngineThread::run()
{
    while (! threadShouldExit())
    {
        // Woken after every change that may give the engine the move; the time-out also
        // finds work that nobody signalled.
        wait (idleWaitMilliseconds);
        if (threadShouldExit())
            return;
        // Nor after an online game ended: the opponent left the board, not to the engine.
        if (! processor.published.onlineGame.load() && ! processor.published.onlineGameOnBoard.load())
            reply();
    }
}

void TavrelAudioProcessor::EngineThread::reply()
{
    auto& p = processor;
    ChessPosition before;
    int version = 0, plies = 0;
    {
        const ProcessorLock::ScopedLockType held (p.lock);
        if (p.locked.status != ongoing || p.locked.position.sideToMove == p.getHumanSide())
            return;
        before = p.locked.position;
        version = p.published.gameVersion.load();
        plies = p.locked.plyCount;
    }

    p.published.engineThinking = true;
    ++p.published.uiVersion;
    const double start = juce::Time::getMillisecondCounterHiRes();

    // A take-back, a new game or a loss on time moves the game version on and voids
    // the search, the hold and the reply.
    const auto stale = [this, &p, version] { return threadShouldExit() || p.published.gameVersion.load() != version; };
    const auto move = chooseEngineMove (before, p.values.integer (ParamIds::elo), engineRandom, stale);
    const int quality = ! move.isNone() && ! stale() ? (int) judgeMove (before, move) : (int) ordinary;
    while (! stale() && juce::Time::getMillisecondCounterHiRes() - start < minimumReplyMilliseconds)
        sleep (holdPollMilliseconds);

    {
        const ProcessorLock::ScopedLockType held (p.lock);
        const bool stillThisGame = ! stale() && p.locked.status == ongoing && p.locked.position.sideToMove != p.getHumanSide()
                                && p.locked.plyCount == plies && p.locked.position == before;
        if (stillThisGame && ! move.isNone())
            p.commitMove (move, 0.8f, quality);
    }
    p.published.engineThinking = false;
    ++p.published.uiVersion;

    // A premove queued while the engine thought is played at once.
    p.playNextPremove();
}

void TavrelAudioProcessor::wakeEngine()
{
    engineThread->notify();
}

ChessMove TavrelAudioProcessor::getHintMove()
{
    return findHint().move;
}

TavrelAudioProcessor::Hint TavrelAudioProcessor::findHint (const std::function<bool()>& cancelled)
{
    Hint hint;
    {
        const ProcessorLock::ScopedLockType held (lock);
        hint.position = locked.position;
        if (published.onlineGame.load() || locked.status != ongoing || locked.position.sideToMove != getHumanSide())
            return hint;
    }

    EngineSearch search;
    std::uint32_t random = hintSeed;
    hint.move = searchRoot (search, hint.position, hintDepth, hintMilliseconds, 0.0f, random, cancelled).move;
    if (cancelled && cancelled())
        hint.move = {};
    return hint;
}

} // namespace tavrel
