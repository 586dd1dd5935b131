// Arbitrary text into the FEN reader; whatever it accepts must be a playable board.

#include "chess/notation.h"
#include "tests/fuzz/board_checks.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace tavrel;
    ChessPosition position;
    if (! positionFromFen (position, std::string_view ((const char*) data, size)))
        return 0;

    positionToFen (position);
    playOn (position, 4);
    return 0;
}
