#include "server/chess_rules.h"

namespace tavrel::server
{

namespace
{
    int squareFromText (char file, char rank)
    {
        if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
            return -1;
        return squareAt (file - 'a', rank - '1');
    }

    int promotionFromLetter (char letter)
    {
        switch (letter)
        {
            case 'q': case 'Q': return queen;
            case 'r': case 'R': return rook;
            case 'b': case 'B': return bishop;
            case 'n': case 'N': return knight;
            default: return -1;
        }
    }

    char letterOfPromotion (int kind)
    {
        switch (kind)
        {
            case queen: return 'q';
            case rook: return 'r';
            case bishop: return 'b';
            case knight: return 'n';
            default: return 0;
        }
    }

    std::string textOf (const ChessMove& move)
    {
        std::string text { (char) ('a' + fileOf (move.from)), (char) ('1' + rankOf (move.from)),
                           (char) ('a' + fileOf (move.to)), (char) ('1' + rankOf (move.to)) };
        if (move.promotion != 0)
            text += letterOfPromotion (move.promotion);
        return text;
    }
}

std::string playCoordinateMove (ChessPosition& position, std::string_view text)
{
    if (text.size() != 4 && text.size() != 5)
        return {};
    const int from = squareFromText (text[0], text[1]);
    const int to = squareFromText (text[2], text[3]);
    if (from < 0 || to < 0)
        return {};
    const int wanted = text.size() == 5 ? promotionFromLetter (text[4]) : 0;
    if (wanted < 0)
        return {};

    MoveList legal;
    generateLegalMoves (position, legal);
    for (const auto& move : legal)
    {
        if (move.from != from || move.to != to)
            continue;
        // The rules promote to what movegen offers; no letter means that piece.
        if (move.promotion == 0 ? wanted != 0 : (wanted != 0 && wanted != move.promotion))
            continue;
        position = makeMove (position, move);
        return textOf (move);
    }
    return {};
}

GameEnd gameEndAfterMove (const ChessPosition& after)
{
    const int mover = -after.sideToMove;
    switch (gameStatus (after))
    {
        case checkmate: return { colourName (mover), "checkmate" };
        case stalemate: return { "", "stalemate" };
        case draw: return { "", after.halfMoveClock >= 100 ? "fifty" : "insufficient" };
        default: return {};
    }
}

bool hasOnlyKing (const ChessPosition& position, int side)
{
    for (const auto square : position.board)
        if (square != 0 && colourOf (square) == side && kindOf (square) != king)
            return false;
    return true;
}

std::string illegalMoveIn (const ChessPosition& position)
{
    // Candidates that are well formed; the first that is not legal here is returned.
    static constexpr const char* candidates[] = { "e2e5", "e7e4", "a1h8", "h8a1", "d1d8", "b1b8", "g8g1" };
    for (const char* candidate : candidates)
    {
        ChessPosition copy = position;
        if (playCoordinateMove (copy, candidate).empty())
            return candidate;
    }
    return "a1a1";
}

} // namespace tavrel::server
