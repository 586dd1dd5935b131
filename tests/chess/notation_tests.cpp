/*
 * Checks the conversion between positions and FEN text, and between moves and SAN. Reading FEN is
 * lenient about missing or odd trailing fields but strict about the board, and a refused text
 * leaves the caller's position as it was. The SAN writer and reader are not exact mirrors: the
 * writer adds no origin to tell two like pieces apart, while the reader accepts one and otherwise
 * takes the first match in generation order. Squares are numbered from a1 = 0 along the ranks to
 * h8 = 63.
 */
#include "chess/notation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrel
{
namespace
{

TEST (Fen, RoundTrips)
{
    // The texts end in "0 1" because the writer puts out those clocks whatever was read. The last
    // one carries castling rights without kings or rooks at home, which must survive unchanged.
    const char* texts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b Kq - 0 1",
    };
    for (const auto* text : texts)
    {
        ChessPosition position;
        ASSERT_TRUE (positionFromFen (position, text)) << text;
        EXPECT_EQ (positionToFen (position), text);
    }
}

TEST (Fen, LenientReading)
{
    ChessPosition position;
    // The text stops after the side letter, so the missing fields must fall back to no castling
    // rights and no en-passant square. White pieces are positive and black ones negative.
    ASSERT_TRUE (positionFromFen (position, "8/8/8/8/8/8/8/K6k w"));
    EXPECT_EQ (position.board[0], king);
    EXPECT_EQ (position.board[7], -king);
    EXPECT_EQ (position.castlingRights, 0);
    EXPECT_EQ (position.enPassantSquare, -1);

    // Unknown side letters read as white; clocks are never read.
    ASSERT_TRUE (positionFromFen (position, "4k3/8/8/8/8/8/8/4K3 x - - 5 40"));
    EXPECT_EQ (positionToFen (position), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");

    // Rights are stored even when the rooks have left their corners.
    ASSERT_TRUE (positionFromFen (position, "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"));
    // Four rights, one bit each, make 15.
    EXPECT_EQ (position.castlingRights, 15);

    // An en-passant field that names no square of the board reads as none.
    for (const auto* field : { "z~", "i3", "e9", "e0", "E3" })
    {
        ASSERT_TRUE (positionFromFen (position, std::string ("4k3/8/8/8/8/8/8/4K3 w - ") + field + " 0 1")) << field;
        EXPECT_EQ (position.enPassantSquare, -1) << field;
        EXPECT_EQ (positionToFen (position), "4k3/8/8/8/8/8/8/4K3 w - - 0 1") << field;
    }
    ASSERT_TRUE (positionFromFen (position, "4k3/8/8/8/8/8/8/4K3 w - e3 0 1"));
    // e3 is file 4 on the third rank: 2 * 8 + 4 = 20. The field is stored although no pawn stands
    // near it.
    EXPECT_EQ (position.enPassantSquare, 20);
}

TEST (Fen, RefusesBadText)
{
    const char* texts[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",     // no blank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ",    // nothing after the blank
        "8/8/8/8/8/8/8/8 w - - 0 1",                        // no kings
        "4k3/8/8/8/8/8/8/8 w - - 0 1",                      // no white king
        "4k3/8/8/8/8/8/8/4K3P w - - 0 1",                   // ninth file
        "4k3/8/8/8/8/8/8/4K3/P7 w - - 0 1",                 // ninth rank
        "4k3/9/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4X3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4QK2 w - - 0 1",                   // Black, not to move, in check
    };
    for (const auto* text : texts)
    {
        // Starting from a known position shows whether a refused text was partly written before
        // the error was found.
        ChessPosition position = startPosition();
        EXPECT_FALSE (positionFromFen (position, text)) << text;
        EXPECT_EQ (position, startPosition()) << "written on failure: " << text;
    }
}

TEST (San, ChecksMatesCapturesAndPromotions)
{
    ChessPosition position;
    ASSERT_TRUE (positionFromFen (position, "rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"));
    MoveList moves;
    generateLegalMoves (position, moves);
    // Stays false both when the move is not generated and when its text is wrong, so one check
    // covers both.
    bool sawMate = false;
    for (const auto& move : moves)
        if (squareName (move.from) == "d1" && squareName (move.to) == "h5")
            sawMate = moveToSan (position, move) == "Qh5#";
    EXPECT_TRUE (sawMate);

    // The rook checks along the eighth rank, but the king can step to the seventh, so the mark is
    // a plus and not a mate sign.
    ASSERT_TRUE (positionFromFen (position, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    generateLegalMoves (position, moves);
    for (const auto& move : moves)
        if (squareName (move.to) == "a8")
        {
            EXPECT_EQ (moveToSan (position, move), "Ra8+");
        }

    ASSERT_TRUE (positionFromFen (position, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1"));
    generateLegalMoves (position, moves);
    std::vector<std::string> sans;
    for (const auto& move : moves)
        sans.push_back (moveToSan (position, move));
    // The rook on b8 stands between the new queen on a8 and the king, so this promotion carries no
    // check mark. Capturing that rook opens the rank to e8 and does give check.
    EXPECT_NE (std::find (sans.begin(), sans.end(), "a8=Q"), sans.end());
    EXPECT_NE (std::find (sans.begin(), sans.end(), "axb8=Q+"), sans.end());
}

TEST (San, DisambiguationByGenerationOrder)
{
    // Knights on b1 (square 1) and f3 (square 21) can both reach d2.
    const auto knights = [] {
        ChessPosition p;
        positionFromFen (p, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1");
        return p;
    }();

    MoveList moves;
    generateLegalMoves (knights, moves);
    for (const auto& move : moves)
        if (kindOf (move.piece) == knight && squareName (move.to) == "d2")
        {
            EXPECT_EQ (moveToSan (knights, move), "Nd2");   // never disambiguated
        }

    struct Case { const char* san; int from; };
    // Without an origin the reader takes the b1 knight, which is generated first. A file or a rank
    // letter picks the other one: f and 3 name square 21, b and 1 name square 1.
    for (const auto& c : { Case { "Nd2", 1 }, Case { "Nbd2", 1 }, Case { "Nfd2", 21 }, Case { "N3d2", 21 }, Case { "N1d2", 1 } })
    {
        auto position = knights;
        ASSERT_TRUE (applySanMove (position, c.san)) << c.san;
        // Square 11 is d2. It holds a knight whichever one moved, so the emptied origin tells them
        // apart.
        EXPECT_EQ (position.board[11], knight) << c.san;
        EXPECT_EQ (position.board[(size_t) c.from], 0) << c.san;
    }
}

TEST (San, ApplyIgnoresCheckMarksAndRefusesOtherText)
{
    ChessPosition position;
    ASSERT_TRUE (positionFromFen (position, "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"));

    // Working on copies keeps `position` as it was read, for the capture at the end.
    auto withCheck = position, withoutCheck = position;
    // The d-pawn has left d7, so the bishop really gives check. The mark is optional in the text
    // and must not change the result.
    ASSERT_TRUE (applySanMove (withCheck, "Bb5+"));
    ASSERT_TRUE (applySanMove (withoutCheck, "Bb5"));
    EXPECT_EQ (withCheck, withoutCheck);

    // Lower-case pieces, full origins, coordinates and impossible moves name nothing.
    for (const auto* text : { "bb5", "Bf1b5", "f1b5", "", "O-O", "Kd4", "Nzz9" })
    {
        auto unchanged = position;
        // Castling is refused here because the bishop and knight still stand between king and
        // rook. A refusal must also leave the position untouched.
        EXPECT_FALSE (applySanMove (unchanged, text)) << text;
        EXPECT_EQ (unchanged, position) << text;
    }

    ASSERT_TRUE (applySanMove (position, "exd5"));
    EXPECT_EQ (positionToFen (position), "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

} // namespace
} // namespace tavrel
