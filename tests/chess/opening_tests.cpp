#include "chess/notation.h"
#include "chess/openings.h"
#include "chess/position.h"
#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavrel
{
namespace
{

// The positions of a game played from `first` by SAN moves: the first position, then one
// per ply. Move numbers such as "1." are skipped, so texts can be given as games are written.
std::vector<ChessPosition> historyOf (const std::string& moves, const ChessPosition& first = startPosition())
{
    std::vector<ChessPosition> history { first };
    std::istringstream words (moves);
    for (std::string san; words >> san;)
    {
        if (std::isdigit ((unsigned char) san[0]))
            continue;
        auto next = history.back();
        EXPECT_TRUE (applySanMove (next, san)) << san << " in " << moves;
        history.push_back (next);
    }
    return history;
}

std::string_view nameOf (const std::vector<ChessPosition>& history, int plyCount)
{
    return openingName (history.data(), plyCount);
}

std::string_view nameOf (const std::vector<ChessPosition>& history)
{
    return nameOf (history, (int) history.size() - 1);
}

// The SAN the game itself writes for each ply: never disambiguated.
std::vector<std::string> sanOf (const std::vector<ChessPosition>& history)
{
    std::vector<std::string> texts;
    for (size_t ply = 1; ply < history.size(); ++ply)
    {
        MoveList moves;
        generateLegalMoves (history[ply - 1], moves);
        for (const auto& move : moves)
            if (makeMove (history[ply - 1], move) == history[ply])
                texts.push_back (moveToSan (history[ply - 1], move));
    }
    return texts;
}

TEST (OpeningTable, EveryRowReachesItsOwnPositionAndName)
{
    std::set<std::string> keys;
    size_t longest = 0;
    for (const auto& row : openingTable())
    {
        SCOPED_TRACE (row.moves);
        const auto history = historyOf (std::string (row.moves));
        keys.insert (openingKey (history.back()));
        longest = std::max (longest, history.size() - 1);

        // Rows that meet in one position carry one name, so every row names its own game.
        EXPECT_EQ (nameOf (history), row.name);
    }
    EXPECT_EQ (openingTable().size(), 295u);
    EXPECT_EQ (keys.size(), 292u);
    EXPECT_EQ (longest, 16u);
}

TEST (OpeningKey, PlacementAndSideOnly)
{
    struct KeyCase
    {
        const char* fen;
        const char* key;
    };
    const KeyCase cases[] = {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w" },
        // Castling rights, en passant and clocks play no part.
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b" },
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - - 7 30",
          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b" },
        { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (openingKey (fromFen (c.fen)), c.key) << c.fen;
}

TEST (OpeningName, TheDeepestTablePositionNamesTheGame)
{
    struct NameCase
    {
        const char* moves;
        const char* name;
    };
    const NameCase cases[] = {
        { "", "" },
        { "e4", "King's Pawn Opening" },
        { "e4 e5 Nf3 Nc6 Bb5 a6 Ba4", "Ruy Lopez: Morphy Defense" },
        { "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6", "Ruy Lopez: Morphy Defense, Columbus Variation" },
        // Leaving the table keeps the last name found.
        { "e4 e5 Nf3 Nc6 Bb5 a6 h3", "Ruy Lopez: Morphy Defense" },
        { "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 h4 h5 d3", "Ruy Lopez: Morphy Defense, Columbus Variation" },
        // Transpositions meet.
        { "c4 Nf6 Nc3 e5", "English Opening: King's English, Two Knights Variation" },
        { "c4 e5 Nc3 Nf6", "English Opening: King's English, Two Knights Variation" },
        { "Nf3 d5 g3 Nf6", "King's Indian Attack" },
        { "e4 e5 Nf3 Nc6 Bb5 Nge7", "Ruy Lopez: Cozio Defense" },
        { "d4 d5 c4 e6 Nc3 Nf6 Nf3 c6 e3 Nbd7", "Semi-Slav Defense: Meran Variation" },
        { "a3 a6 h3 h6", "Anderssen's Opening" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nameOf (historyOf (c.moves)), c.name) << c.moves;
}

TEST (OpeningName, ComesFromThePositionsNotTheirSan)
{
    // Each pair's games write the same SAN, since the game's SAN is never disambiguated,
    // yet only the first reaches the named opening: replaying the texts would play one
    // piece for both.
    struct TwinCase
    {
        const char* played;
        const char* twin;
        const char* playedName;
        const char* twinName;
    };
    const TwinCase cases[] = {
        { "e4 e5 Nf3 Nc6 Bb5 Nge7", "e4 e5 Nf3 Nc6 Bb5 Nce7",
          "Ruy Lopez: Cozio Defense", "Ruy Lopez" },
        { "d4 d5 c4 e6 Nc3 Nf6 Nf3 c6 e3 Nbd7", "d4 d5 c4 e6 Nc3 Nf6 Nf3 c6 e3 Nfd7",
          "Semi-Slav Defense: Meran Variation", "Semi-Slav Defense" },
        // Both rooks reach e1 after the table's last position; the name stays.
        { "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Nc3 b5 Bb3 d6 d3 O-O Be3 Na5 Qd2 c5 Rfe1",
          "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Nc3 b5 Bb3 d6 d3 O-O Be3 Na5 Qd2 c5 Rae1",
          "Ruy Lopez: Closed", "Ruy Lopez: Closed" },
    };
    for (const auto& c : cases)
    {
        const auto played = historyOf (c.played);
        const auto twin = historyOf (c.twin);
        ASSERT_EQ (sanOf (played), sanOf (twin)) << c.played;
        ASSERT_NE (played.back(), twin.back()) << c.played;
        EXPECT_EQ (nameOf (played), c.playedName);
        EXPECT_EQ (nameOf (twin), c.twinName);
    }
}

TEST (OpeningName, PliesAfterTheFortiethChangeNothing)
{
    // Knights out and back nine times, then an open game whose table positions go on
    // past the 40th ply.
    std::string moves;
    for (int round = 0; round < 9; ++round)
        moves += "Nf3 Nf6 Ng1 Ng8 ";
    moves += "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 Nbd2 Bb7 Bc2 Re8";
    const auto history = historyOf (moves);
    ASSERT_EQ (history.size(), 61u);

    EXPECT_EQ (nameOf (history, 39), "King's Knight Opening");
    EXPECT_EQ (nameOf (history, 40), "King's Knight Opening: Normal Variation");
    EXPECT_EQ (nameOf (history, 41), "King's Knight Opening: Normal Variation");
    EXPECT_EQ (nameOf (history, 60), "King's Knight Opening: Normal Variation");
}

TEST (OpeningName, OnlyGamesFromTheStartPositionHaveNames)
{
    struct FirstPositionCase
    {
        const char* fen;
        const char* moves;
        const char* name;
    };
    const FirstPositionCase cases[] = {
        // The start position with other clocks is still the start.
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4 9", "e4 e5", "King's Pawn Game" },
        // Without castling rights it is a set-up position.
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "e4 e5", "" },
        // A game set up after 1. e4 passes through table positions but was not played from the start.
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "e5 Nf3", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nameOf (historyOf (c.moves, fromFen (c.fen))), c.name) << c.fen;
}

TEST (OpeningName, ChosenNamesAgreeWithTheDataSet)
{
    // Names and move orders as the public opening data set gives them.
    struct DataSetCase
    {
        const char* name;
        const char* pgn;
    };
    const DataSetCase cases[] = {
        { "Italian Game: Evans Gambit Accepted", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. b4 Bxb4" },
        { "Ruy Lopez: Berlin Defense, Rio Gambit Accepted", "1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. O-O Nxe4" },
        { "Scotch Game: Mieses Variation", "1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Nxd4 Nf6 5. Nxc6 bxc6 6. e5" },
        { "King's Gambit Accepted: Bishop's Gambit", "1. e4 e5 2. f4 exf4 3. Bc4" },
        { "Danish Gambit", "1. e4 e5 2. d4 exd4 3. c3" },
        { "Sicilian Defense: Smith-Morra Gambit Accepted", "1. e4 c5 2. d4 cxd4 3. c3 dxc3" },
        { "Borg Defense", "1. e4 g5" },
        { "Queen's Gambit Declined: Semi-Tarrasch Defense", "1. d4 Nf6 2. c4 e6 3. Nf3 d5 4. Nc3 c5" },
        { "Semi-Slav Defense: Moscow Variation", "1. d4 d5 2. c4 c6 3. Nf3 Nf6 4. Nc3 e6 5. Bg5 h6 6. Bxf6 Qxf6" },
        { "Benko Gambit Accepted", "1. d4 Nf6 2. c4 c5 3. d5 b5 4. cxb5 a6" },
        { "Englund Gambit", "1. d4 e5" },
        { "Zukertort Opening: Kingside Fianchetto", "1. Nf3 g6" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nameOf (historyOf (c.pgn)), c.name) << c.pgn;
}

TEST (OpeningName, AllocatesNothing)
{
    const auto history = historyOf ("e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 "
                                    "Nbd2 Bb7 Bc2 Re8 Nf1 Bf8 Ng3 g6 a4 c5 d5 c4 Bg5 h6 Be3 Nc5 Qd2 h5 Bg5 Be7");
    ASSERT_FALSE (nameOf (history).empty());

    const long before = allocationCount();
    for (int call = 0; call < 10; ++call)
        nameOf (history);
    EXPECT_EQ (allocationCount() - before, 0);
}

} // namespace
} // namespace tavrel
