// Arbitrary bytes into the plug-in state reader, as a host hands them back. Whatever it
// accepts must hold playable boards, a game whose plies are legal moves from its start,
// finite numbers within their ranges, capped lists and sound text; written again it must
// read back, and write the same bytes once more.

#include "processor/state/stored_state.h"
#include "chess/notation.h"
#include "processor/support/number_text.h"
#include "tests/fuzz/board_checks.h"
#include "tests/fuzz/text_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace tavrel;

void check (bool holds)
{
    if (! holds)
        std::abort();
}

// The king counts come from the board itself, so checkBoard tests only the piece codes here; the
// counts matter once moves follow, as in playOn.
void checkPosition (const ChessPosition& position)
{
    checkBoard (position, countKings (position, white), countKings (position, black));
    check (position.enPassantSquare >= -1 && position.enPassantSquare <= 63);
    check (position.halfMoveClock >= 0 && position.fullMoveNumber >= 1);
}

void checkGame (const StoredGame& game)
{
    check ((int) game.plies.size() <= maxRecordedPlies);
    checkPosition (game.start);
    auto position = game.start;
    // Replays the game from its start: each stored move must be legal where the replay stands and
    // lead to the stored position, so a wrong ply aborts there and not at the end.
    for (const auto& ply : game.plies)
    {
        check (findLegalMove (position, ply.move.from, ply.move.to).sameMoveAs (ply.move));
        position = makeMove (position, ply.move);
        // A zero in the last place of san means that reading it as a C string ends inside it.
        check (position == ply.after && ply.quality <= 5 && ply.san.back() == '\0');
    }
    // With no plies the replay still stands at the start, so the start and the current position
    // must be equal.
    check (position == game.position);
    playOn (game.position, 2);
}

void checkRecord (const SoundRecord& record)
{
    checkPosition (record.position);
    check (record.ply >= 0 && record.ply <= maxRecordedPlies);
    check (isSoundText (record.name) && isSoundText (record.category) && isSoundText (record.san));
    for (const float value : record.keyValues)
        check (std::isfinite (value));
}

// The tree as the parameter tree will take it: sound text everywhere, capped lists, and
// parameters whose values are finite numbers.
void checkTree (const juce::XmlElement& element, int depth)
{
    // The root comes in at depth 1, so eight levels pass, and an element on the ninth aborts
    // before the recursion goes deeper.
    check (depth <= 8 && ! element.isTextElement());
    check (element.getNumAttributes() <= maxStoredListEntries && element.getNumChildElements() <= maxStoredListEntries);
    // JUCE's ValueTree takes an attribute whose name starts with "base64:" as binary data instead
    // of text, so no such name may be left.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        check (isSoundText (element.getAttributeName (i)) && isSoundText (element.getAttributeValue (i))
               && ! element.getAttributeName (i).startsWith ("base64:"));
    if (element.hasTagName ("PARAM") && element.hasAttribute ("value"))
        check (floatIn (element.getStringAttribute ("value")).has_value());
    for (const auto* child : element.getChildIterator())
        checkTree (*child, depth + 1);
}

void checkState (const StoredState& state)
{
    check (state.tree.hasTagName ("TAVREL"));
    checkTree (state.tree, 1);
    if (state.game)
        checkGame (*state.game);
    if (state.soundPosition)
        checkPosition (*state.soundPosition);
    check (isSoundText (state.presetName));
    check (! state.categoryMask || *state.categoryMask <= maxCategoryMask);
    // 1 << 30 is 1073741824, about half of the 2147483647 a 32-bit int can hold.
    check (state.loopCounter >= 0 && state.loopCounter <= 1 << 30);
    check (! state.uiScale || std::isfinite (*state.uiScale));
    check (state.activeAbSlot == 0 || state.activeAbSlot == 1);

    check ((int) state.midiMap.size() <= maxStoredListEntries);
    // 1 and 64 lie within the range but may not be mapped.
    for (const auto& [number, target] : state.midiMap)
        check (number >= 0 && number <= 127 && number != 1 && number != 64 && target.isNotEmpty() && isSoundText (target));
    for (const auto& slot : state.abSlots)
    {
        if (! slot)
            continue;
        check ((int) slot->values.size() <= maxStoredListEntries && isSoundText (slot->fen));
        for (const auto& [id, value] : slot->values)
            check (isSoundText (id) && std::isfinite (value));
    }
    if (state.morphTarget)
        checkRecord (*state.morphTarget);
    // Pointers, because a braced list of the lists themselves would copy both.
    for (const auto* list : { &state.gameSounds, &state.lastGameSounds })
    {
        check ((int) list->size() <= maxStoredListEntries);
        for (const auto& record : *list)
            checkRecord (record);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    StoredState state;
    const auto result = readStoredState (data, size, state);
    if (result.failed())
    {
        check (result.getErrorMessage().isNotEmpty());
        return 0;
    }
    checkState (state);

    const auto written = writeStoredState (state);
    // A fresh state, so that what the first read left behind cannot stand in for a field the
    // writer leaves out.
    StoredState again;
    check (readStoredState (written.getData(), written.getSize(), again).wasOk());
    checkState (again);
    // Compared with the first writing and not with data, since accepted input may differ in form
    // from what the writer gives.
    check (writeStoredState (again) == written);
    return 0;
}
