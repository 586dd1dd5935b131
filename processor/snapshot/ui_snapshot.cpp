/*
 * Gives the views one copy of everything they draw, so they need not hold the processor's lock
 * while painting. getUiSnapshot prepares its lookup tables first, then copies the game, sound,
 * clock and settings under the lock, and finally derives the playable patch, key text and opening
 * name. The opening is cached in the locked state and looked up again only when the history
 * changes. postNotice stores a message there and raises the UI version so that the views fetch it.
 */
#include "processor/snapshot/ui_snapshot.h"

#include "chess/openings.h"
#include "processor/tavrel_processor.h"
#include "sound/scales.h"

#include <algorithm>

namespace tavrel
{

const juce::String& keyText (int keyRoot, int scaleIndex)
{
    // Made once, so that a snapshot copies a shared text instead of building one.
    static const auto texts = []
    {
        std::array<std::array<juce::String, numScales>, 12> made;
        // Choice 0 leaves the key or scale to the board, hence the + 1: key 9 reads
        // KeyChoices[10].
        for (int key = 0; key < 12; ++key)
            for (int scale = 0; scale < numScales; ++scale)
                made[(size_t) key][(size_t) scale] = juce::String (KeyChoices[(size_t) key + 1]) + " "
                                                   + juce::String (ScaleChoices[(size_t) scale + 1]).toLowerCase();
        return made;
    }();
    return texts[(size_t) std::clamp (keyRoot, 0, 11)][(size_t) std::clamp (scaleIndex, 0, numScales - 1)];
}

void TavrelAudioProcessor::getUiSnapshot (UiSnapshot& out)
{
    // Both tables are built on first use: never inside the spin lock.
    keyText (0, 0);
    prepareOpeningNames();

    // Held to the end, so the position, move lists, sound and patch all belong to the same moment.
    const ProcessorLock::ScopedLockType held (lock);
    const auto& game = locked;
    out.position = game.position;
    out.lastMove = game.plyCount > 0 ? game.moveHistory[(size_t) game.plyCount - 1] : ChessMove {};
    out.status = game.status;
    out.plyCount = game.plyCount;
    out.gameVersion = published.gameVersion.load();
    out.awaitingOpponent = isAwaitingOnlineOpponent();
    // Copies only the newest plies, each to its number modulo keptPlies, and a reader must index
    // the same way. Were keptPlies 16 and plyCount 20, plies 4 to 19 would be copied and ply 18
    // would sit in entry 2. Other entries keep what the caller's snapshot held before.
    for (int ply = std::max (0, game.plyCount - UiSnapshot::keptPlies); ply < game.plyCount; ++ply)
    {
        const auto kept = (size_t) (ply % UiSnapshot::keptPlies);
        out.san[kept] = game.sanHistory[(size_t) ply];
        out.moveQuality[kept] = game.moveQuality[(size_t) ply];
    }
    out.features = game.soundFeatures;
    out.wavePreview = game.wavePreview;
    out.oscText = game.soundTexts.oscText;
    out.layerText = game.soundTexts.layerText;
    out.fxText = game.soundTexts.fxText;
    out.categoryText = game.soundTexts.categoryText;
    out.rhythmText = game.soundTexts.rhythmText;
    out.rhythmMask = game.rhythmMask;
    out.rhythmSteps = game.rhythmSteps;
    out.soundPinned = game.soundPinned;
    out.soundPosition = game.soundPinned ? game.soundPosition : game.position;
    out.genesNow = game.genesNow;
    out.genesBefore = game.genesBefore;
    out.soundHash = game.soundHash;
    out.soundName = game.soundName;
    out.engineThinking = published.engineThinking.load();
    out.humanSide = getHumanSide();
    out.uiVersion = published.uiVersion.load();
    // The clock belongs to the audio thread and is not covered by the lock, so it can move on
    // between these reads.
    const auto& clock = fromAudio.chessClock;
    out.clockLength = clock.length();
    out.clockOn = out.clockLength > 0.0;
    out.clockLeftWhite = clock.timeLeft (white);
    out.clockLeftBlack = clock.timeLeft (black);
    out.timeLossSide = game.timeLossSide;
    out.playedOnline = published.onlineGameOnBoard.load();
    out.onlineEndReason = game.onlineEndReason;
    out.onlineWinner = game.onlineWinner;
    out.waveA = game.viewDesign->waveA;
    out.waveB = game.viewDesign->waveB;
    out.kind = game.viewDesign->kind;
    out.presetName = game.presetName;
    // An empty savedSoundHash equals no hash, so without a saved sound only pinning makes this
    // true.
    out.namedByPreset = game.soundPinned || game.savedSoundHash == game.soundHash;
    out.guardTrips = fromAudio.guardTrips.load();
    out.keyRoot = published.keyRoot.load();
    out.scaleIndex = published.scaleIndex.load();
    out.loop = game.loopPhrase;
    // The record may still hold an old name after the target is cleared, so the flag decides.
    out.morphTargetName = game.morphValid ? game.morphRecord.name : juce::String();
    out.activeAbSlot = game.activeAbSlot;
    out.learnTarget = game.learnTarget;
    // Limited by both the queue and the snapshot's array, so the copy below overruns neither;
    // clearing the array first removes premoves left from an earlier call.
    out.premoveCount = std::min ((int) game.premoves.size(), (int) out.premoves.size());
    out.premoves = {};
    std::copy_n (game.premoves.begin(), out.premoveCount, out.premoves.begin());
    out.notice = game.notice;
    out.noticeSerial = game.noticeSerial;

    // The sound as the audio thread will hear it.
    buildPlayablePatch (*game.viewDesign, readSoundEdits(), values[ParamIds::influence], (float) out.humanSide, out.patch);

    out.keyText = keyText (out.keyRoot, out.scaleIndex);
    // True only when both are left to the board; fixing either one makes it false.
    out.keyFromBoard = values.integer (ParamIds::root) == 0 && values.integer (ParamIds::scale) == 0;
    out.snap = values.isOn (ParamIds::snap);

    // The game's opening from its own positions, looked up again only when it changed.
    auto& opening = locked.opening;
    const int version = published.gameVersion.load();
    // The ply count alone is not enough: taking back a move and playing another reaches the same
    // count with a different history, but under a new game version.
    if (opening.gameVersion != version || opening.historyRestarts != game.historyRestarts || opening.plyCount != game.plyCount)
    {
        const auto name = openingName (game.positionHistory.data(), game.plyCount);
        // The length is passed along, so the name needs no terminating NUL.
        opening = { version, game.historyRestarts, game.plyCount, juce::String::fromUTF8 (name.data(), (int) name.size()) };
    }
    out.openingName = opening.name;
}

void TavrelAudioProcessor::postNotice (const juce::String& text)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.notice = text;
        // Counting posts lets a view notice the same text posted twice.
        ++locked.noticeSerial;
    }
    // Raised after the text is stored, so a view that sees the new version also finds the new
    // notice.
    ++published.uiVersion;
}

} // namespace tavrel
