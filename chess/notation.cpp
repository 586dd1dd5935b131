/*
 * Converts positions to and from FEN, and moves to and from SAN and coordinate text. Writing works
 * directly from the board and the move record. Reading a move goes the other way round: the legal
 * moves are generated and the text is matched against them, so no text can produce a move the
 * rules do not allow. SAN output and input share sanBody, which is why a move written by moveToSan
 * can be found again by comparing strings. Reading a FEN builds a local position and hands it over
 * after the king checks.
 */
#include "chess/notation.h"

namespace tavrel
{

namespace
{
    // The place of a letter encodes the piece: 0 to 5 are White's kinds 1 to 6, and 6 to 11 are
    // Black's in the same order.
    constexpr std::string_view fenPieceLetters = "PNBRQKpnbrqk";
    // The leading blank makes the index equal to the kind, so N is at 2 and K at 6.
    constexpr std::string_view sanPieceLetters = " PNBRQK";

    // Needs a non-zero board value, since kind 0 would give an index below the first letter. For
    // example -2 has kind 2, finds 'N' and is lowered to 'n'.
    char fenLetter (int boardValue)
    {
        const auto letter = fenPieceLetters[(size_t) kindOf (boardValue) - 1];
        return boardValue > 0 ? letter : (char) (letter + ('a' - 'A'));
    }

    // Looks at each king of the side and not just the one kingSquare finds, because FEN text may
    // place several.
    bool anyKingAttacked (const ChessPosition& position, int side, int by) noexcept
    {
        for (int square = 0; square < 64; ++square)
            if (position.board[(size_t) square] == king * side && isSquareAttacked (position, square, by))
                return true;
        return false;
    }

    // SAN without the check suffix.
    std::string sanBody (const ChessMove& move)
    {
        if (move.flags & shortCastleFlag)
            return "O-O";
        if (move.flags & longCastleFlag)
            return "O-O-O";

        std::string san;
        const int kind = kindOf (move.piece);
        if (kind != pawn)
            san += sanPieceLetters[(size_t) kind];
        // Relies on the captured field, not the target square, so en passant is written as a
        // capture as well, as in "exd6".
        if (move.captured != 0)
        {
            if (kind == pawn)
                san += (char) ('a' + fileOf (move.from));
            san += 'x';
        }
        san += squareName (move.to);
        if (move.promotion != 0)
        {
            san += '=';
            san += sanPieceLetters[(size_t) move.promotion];
        }
        return san;
    }

    void appendCheckSuffix (std::string& san, const ChessPosition& before, const ChessMove& move)
    {
        const ChessPosition after = makeMove (before, move);
        // After the move the opponent is to move, so this asks whether the opponent is in check.
        // The costlier mate test, which generates legal moves, runs only when that is so.
        if (isInCheck (after))
            san += gameStatus (after) == checkmate ? '#' : '+';
    }

    std::string withoutCharacters (std::string_view text, std::string_view unwanted)
    {
        std::string result;
        for (const char c : text)
            if (unwanted.find (c) == std::string_view::npos)
                result += c;
        return result;
    }
}

std::string squareName (int square)
{
    // Expects a square from 0 to 63. Square 28 gives 28 % 8 = 4, 'e', and 28 / 8 = 3, '4'.
    return { (char) ('a' + square % 8), (char) ('1' + square / 8) };
}

std::string moveToCoordinates (const ChessMove& move)
{
    auto text = squareName (move.from) + squareName (move.to);
    const int kind = move.promotion < 0 ? -move.promotion : move.promotion;
    if (kind > 0 && kind <= 6)
        text += " pnbrqk"[kind];
    return text;
}

ChessMove findCoordinateMove (const ChessPosition& position, std::string_view text) noexcept
{
    // The length test also keeps the reads of characters 0 to 3 below, and of character 4, inside
    // the text.
    if (text.size() != 4 && text.size() != 5)
        return {};
    const auto square = [text] (size_t i)
    {
        const int file = text[i] - 'a', rank = text[i + 1] - '1';
        return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? squareAt (file, rank) : -1;
    };
    const int from = square (0), to = square (2);
    if (from < 0 || to < 0)
        return {};
    const auto move = findLegalMove (position, from, to);
    // With four characters a promotion is accepted as it is. With five, "e7e8q" fits, while
    // "e7e8n" and "e2e4q" yield no move.
    const bool letterFits = text.size() == 4 || (move.promotion != 0 && (text[4] == 'q' || text[4] == 'Q'));
    return letterFits ? move : ChessMove {};
}

FenBoardAndSide fenBoardAndSide (const ChessPosition& position) noexcept
{
    FenBoardAndSide fen;
    const auto append = [&fen] (char c) { fen.text[fen.length++] = c; };
    for (int rank = 7; rank >= 0; --rank)
    {
        int emptyRun = 0;
        for (int file = 0; file < 8; ++file)
        {
            const int piece = position.board[(size_t) squareAt (file, rank)];
            if (piece == 0)
            {
                ++emptyRun;
                continue;
            }
            // A run of empty squares is written when a piece or the end of the rank closes it, so
            // a rank with one white pawn on e4 becomes "4P3".
            if (emptyRun > 0)
                append ((char) ('0' + emptyRun));
            emptyRun = 0;
            append (fenLetter (piece));
        }
        if (emptyRun > 0)
            append ((char) ('0' + emptyRun));
        if (rank > 0)
            append ('/');
    }
    append (' ');
    append (position.sideToMove == black ? 'b' : 'w');
    return fen;
}

std::string positionToFen (const ChessPosition& position)
{
    std::string fen (fenBoardAndSide (position).view());
    fen += ' ';

    const auto lengthBefore = fen.size();
    if (position.castlingRights & whiteShort) fen += 'K';
    if (position.castlingRights & whiteLong)  fen += 'Q';
    if (position.castlingRights & blackShort) fen += 'k';
    if (position.castlingRights & blackLong)  fen += 'q';
    // FEN needs a dash when no right is left; the unchanged length shows that none was written.
    if (fen.size() == lengthBefore)
        fen += '-';

    fen += ' ';
    fen += position.enPassantSquare < 0 ? std::string ("-") : squareName (position.enPassantSquare);
    fen += ' ' + std::to_string (position.halfMoveClock) + ' ' + std::to_string (position.fullMoveNumber);
    return fen;
}

bool positionFromFen (ChessPosition& out, std::string_view fen)
{
    if (fen.empty())
        return false;

    ChessPosition position;
    position.sideToMove = white;

    const auto firstBlank = fen.find (' ');
    int file = 0, rank = 7;
    // Without a blank this walks the whole text, which is then refused below for want of a side
    // letter.
    for (const char c : fen.substr (0, firstBlank))
    {
        if (c == '/')
        {
            --rank;
            file = 0;
        }
        else if (c >= '1' && c <= '8')
        {
            // A run may carry file past 7; that is refused when a piece follows on the same rank.
            // Squares not mentioned stay as the fresh position has them.
            file += c - '0';
        }
        else
        {
            const auto index = fenPieceLetters.find (c);
            // The bounds are tested before the board is written, so surplus ranks or files cannot
            // reach outside it. The digits 0 and 9 end up here too and fail as unknown letters.
            if (index == std::string_view::npos || rank < 0 || file > 7)
                return false;
            // 'N' has index 1 and gives kind 2; 'n' has index 7, gives 7 - 5 = 2 and is stored as
            // -2.
            const int kind = (int) index < 6 ? (int) index + 1 : (int) index - 5;
            position.board[(size_t) squareAt (file, rank)] = (std::int8_t) ((int) index < 6 ? kind : -kind);
            ++file;
        }
    }

    if (firstBlank == std::string_view::npos || firstBlank + 1 >= fen.size())
        return false;

    position.sideToMove = fen[firstBlank + 1] == 'b' ? black : white;

    // Stays at the end of the text when there is no castling field, which makes the en-passant
    // test below fail without reading further.
    auto fieldEnd = fen.size();
    // The side letter is one character between two blanks, so the castling field starts three
    // places after the first blank.
    if (firstBlank + 3 < fen.size())
    {
        fieldEnd = fen.find (' ', firstBlank + 3);
        if (fieldEnd == std::string_view::npos)
            fieldEnd = fen.size();
        for (const char c : fen.substr (firstBlank + 3, fieldEnd - (firstBlank + 3)))
        {
            switch (c)
            {
                case 'K': position.castlingRights |= whiteShort; break;
                case 'Q': position.castlingRights |= whiteLong;  break;
                case 'k': position.castlingRights |= blackShort; break;
                case 'q': position.castlingRights |= blackLong;  break;
                default: break;
            }
        }
    }

    // An en-passant field that names no square of the board is read as none: a square
    // off the board would be written back as bytes that are no text.
    if (fieldEnd + 2 < fen.size() && fen[fieldEnd + 1] >= 'a' && fen[fieldEnd + 1] <= 'h'
        && fen[fieldEnd + 2] >= '1' && fen[fieldEnd + 2] <= '8')
        position.enPassantSquare = (fen[fieldEnd + 2] - '1') * 8 + (fen[fieldEnd + 1] - 'a');

    if (kingSquare (position, white) < 0 || kingSquare (position, black) < 0)
        return false;

    // With the side not to move in check, the mover could capture a king.
    if (anyKingAttacked (position, -position.sideToMove, position.sideToMove))
        return false;

    out = position;
    return true;
}

std::string moveToSan (const ChessPosition& before, const ChessMove& move)
{
    auto san = sanBody (move);
    appendCheckSuffix (san, before, move);
    return san;
}

bool applySanMove (ChessPosition& position, std::string_view san)
{
    const auto text = withoutCharacters (san, "+#");

    MoveList legal;
    generateLegalMoves (position, legal);

    for (const auto& move : legal)
    {
        // Compares without check marks on either side, so a text with a missing or wrong mark
        // still finds its move.
        if (sanBody (move) == text)
        {
            // The move belongs to the separate legal list, so replacing the position here does not
            // disturb it. Returning at once keeps a second match from being played.
            position = makeMove (position, move);
            return true;
        }
    }

    // A piece move disambiguated by its origin's file or rank, such as Nbd2 or R1e2.
    const auto bare = withoutCharacters (text, "x");
    // With the capture sign gone, "Nbxd2" and "Nbd2" are both four characters long. Pawn moves are
    // excluded by the letter, and castling texts by their length.
    if (bare.size() != 4 || std::string_view ("NBRQK").find (bare[0]) == std::string_view::npos)
        return false;

    const int kind = (int) sanPieceLetters.find (bare[0]);
    // For "R1e2" the target is 4 + 1 * 8 = 12, and the origin '1' asks for a rook from rank index
    // 0.
    const int target = (bare[2] - 'a') + (bare[3] - '1') * 8;
    const char origin = bare[1];
    const bool byFile = origin >= 'a' && origin <= 'h';

    for (const auto& move : legal)
    {
        if (kindOf (move.piece) != kind || move.to != target)
            continue;
        const bool originMatches = byFile ? fileOf (move.from) == origin - 'a'
                                          : rankOf (move.from) == origin - '1';
        if (originMatches)
        {
            position = makeMove (position, move);
            return true;
        }
    }
    return false;
}

} // namespace tavrel
