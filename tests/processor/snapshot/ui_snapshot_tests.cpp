#include "tests/support/allocation_counter.h"
#include "tests/support/processor/game_fixture.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

using UiSnapshotTest = test::GameTest;

TEST (UiSnapshotDefaults, ANewSnapshotAsksForItsFirstFill)
{
    const auto snapshot = std::make_unique<UiSnapshot>();
    EXPECT_EQ (snapshot->uiVersion, -1);
    EXPECT_TRUE (snapshot->lastMove.isNone());
    const auto& position = snapshot->position;
    EXPECT_EQ (position.board, ChessPosition {}.board);   // an empty board
    EXPECT_EQ (position.sideToMove, white);
    EXPECT_EQ (position.castlingRights, 15);
    EXPECT_EQ (position.enPassantSquare, -1);
    EXPECT_EQ (position.halfMoveClock, 0);
    EXPECT_EQ (position.fullMoveNumber, 1);
    EXPECT_EQ (snapshot->features.mobility, 0.5f);
    EXPECT_EQ (snapshot->features.phase, 1.0f);
    EXPECT_EQ (snapshot->rhythmMask, 0xFFFF);
    EXPECT_EQ (snapshot->rhythmSteps, 16);
    EXPECT_EQ (snapshot->humanSide, 1);
    EXPECT_EQ (snapshot->keyRoot, 9);
    EXPECT_TRUE (snapshot->keyFromBoard);
    EXPECT_EQ (snapshot->loop.lengthBeats, 16.0);
    EXPECT_EQ (snapshot->loop.count, 0);
    EXPECT_TRUE (snapshot->openingName.isEmpty() && snapshot->keyText.isEmpty());
}

TEST_F (UiSnapshotTest, FollowsTheGameAndItsSound)
{
    auto snapshot = std::make_unique<UiSnapshot>();
    ASSERT_TRUE (userMove ("e2", "e4"));
    opponentMove ("e5");
    ASSERT_TRUE (userMove ("g1", "f3"));
    opponentMove ("Nc6");
    ASSERT_TRUE (userMove ("f1", "b5"));
    processor->selectAbSlot (1);
    const auto start = processor->getGameSounds (false).front();
    processor->loadSound (start);
    update();
    processor->getUiSnapshot (*snapshot);

    EXPECT_EQ (snapshot->uiVersion, processor->published.uiVersion.load());
    EXPECT_EQ (snapshot->plyCount, 5);
    EXPECT_EQ (snapshot->lastMove.to, square ("b5"));
    EXPECT_STREQ (snapshot->san[4].data(), "Bb5");
    EXPECT_EQ (snapshot->openingName, "Ruy Lopez");
    EXPECT_EQ (snapshot->activeAbSlot, 1);
    EXPECT_EQ (snapshot->presetName, start.name);
    EXPECT_TRUE (snapshot->soundPinned);
    EXPECT_EQ (snapshot->soundHash, processor->locked.soundHash);
    EXPECT_EQ (snapshot->soundName, processor->locked.soundName);
    EXPECT_EQ (snapshot->categoryText, processor->locked.soundTexts.categoryText);
    EXPECT_EQ (snapshot->humanSide, white);

    // The patch is the one the synthesizer plays: built from the same design and edits.
    SynthPatch expected;
    buildPlayablePatch (*processor->locked.viewDesign, processor->readSoundEdits(), raw (ParamIds::influence), 1.0f, expected);
    EXPECT_EQ (std::memcmp (&snapshot->patch, &expected, sizeof (SynthPatch)), 0);

    // Back to the start: no last move; the texts beyond the ply count stay as they were.
    processor->takeBack();
    processor->takeBack();
    processor->takeBack();
    processor->getUiSnapshot (*snapshot);
    EXPECT_EQ (snapshot->plyCount, 0);
    EXPECT_TRUE (snapshot->lastMove.isNone());
    EXPECT_STREQ (snapshot->san[4].data(), "Bb5");
    EXPECT_TRUE (snapshot->openingName.isEmpty());
}

TEST_F (UiSnapshotTest, TheKeyTextNamesTheBoardsOrTheUsersKey)
{
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_TRUE (snapshot.keyFromBoard);
    EXPECT_EQ (snapshot.keyText, keyText (snapshot.keyRoot, snapshot.scaleIndex));

    set (ParamIds::root, 10.0f);    // A
    set (ParamIds::scale, 2.0f);    // Harmonic Minor
    set (ParamIds::snap, 1.0f);
    processor->getUiSnapshot (snapshot);
    EXPECT_FALSE (snapshot.keyFromBoard);
    EXPECT_TRUE (snapshot.snap);
    EXPECT_EQ (snapshot.keyText, "A harmonic minor");
    EXPECT_EQ (keyText (9, 0), "A minor");
    EXPECT_EQ (keyText (0, 5), "C major");
    EXPECT_EQ (keyText (1, 4), "C# minor pent.");
}

TEST_F (UiSnapshotTest, CarriesAtMostThreePremovesAndTheArmedTarget)
{
    ASSERT_TRUE (userMove ("e2", "e4"));
    EXPECT_TRUE (premove ("d2", "d4"));
    EXPECT_TRUE (premove ("g1", "f3"));
    EXPECT_TRUE (premove ("f1", "c4"));
    EXPECT_FALSE (premove ("b1", "c3"));
    processor->armMidiLearn ("tone");
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.premoveCount, 3);
    EXPECT_EQ (snapshot.premoves[2].to, square ("c4"));
    EXPECT_EQ (snapshot.learnTarget, "tone");
}

// A full history starts again from the position of its 512th ply, with the ply count back
// at 0 and the game version where it was: the opening named earlier in that game, at the
// same ply count, is not the name of the history that follows.
TEST_F (UiSnapshotTest, TheOpeningNameFollowsAHistoryThatStartedAgain)
{
    auto snapshot = std::make_unique<UiSnapshot>();
    ASSERT_TRUE (userMove ("e2", "e4"));
    processor->getUiSnapshot (*snapshot);
    ASSERT_EQ (snapshot->openingName, "King's Pawn Opening");

    // As after 510 plies more (the positions between play no part here), then one more
    // ply that fills the history and one that starts it again.
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->locked.plyCount = maxPlies - 2;
        processor->locked.positionHistory[(size_t) processor->locked.plyCount] = processor->locked.position;
    }
    opponentMove ("e5");
    ASSERT_EQ (processor->locked.plyCount, maxPlies - 1);
    ASSERT_TRUE (userMove ("g1", "f3"));
    ASSERT_EQ (processor->locked.plyCount, 0);
    opponentMove ("Nc6");
    processor->getUiSnapshot (*snapshot);
    ASSERT_EQ (snapshot->plyCount, 1);
    EXPECT_TRUE (snapshot->openingName.isEmpty()) << snapshot->openingName;
}

// The views fill their snapshot on every other tick even when nothing changed: such a
// fill shares every text and allocates nothing.
TEST_F (UiSnapshotTest, AFillOfAnUnchangedGameAllocatesNothing)
{
    ASSERT_TRUE (userMove ("d2", "d4"));
    auto snapshot = std::make_unique<UiSnapshot>();
    processor->getUiSnapshot (*snapshot);
    const long before = allocationCount();
    processor->getUiSnapshot (*snapshot);
    EXPECT_EQ (allocationCount() - before, 0);
    EXPECT_EQ (snapshot->openingName, "Queen's Pawn Opening");
}

} // namespace
} // namespace tavrel
