// Arbitrary SAN texts, one per line, played on a position chosen by the first byte.

#include "chess/notation.h"
#include "tests/fuzz/board_checks.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace tavrel;
    static constexpr const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "4k3/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1",
    };
    // Without a first byte there is no position to pick, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0)
        return 0;

    ChessPosition position;
    positionFromFen (position, positions[data[0] % 4]);
    const int whiteKings = countKings (position, white), blackKings = countKings (position, black);

    std::string_view text ((const char*) data + 1, size - 1);
    while (! text.empty())
    {
        const auto lineEnd = text.find ('\n');
        // Nothing is asked about whether the move was played; either way the board must pass the
        // check below.
        applySanMove (position, text.substr (0, lineEnd));
        checkBoard (position, whiteKings, blackKings);
        // The last line has no newline: npos + 1 is 0, so remove_prefix would take nothing off and
        // the loop would never end.
        if (lineEnd == std::string_view::npos)
            break;
        text.remove_prefix (lineEnd + 1);
    }
    playOn (position, 3);
    return 0;
}
