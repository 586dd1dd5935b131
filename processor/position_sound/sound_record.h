#pragma once

// One generated sound as the sound lists keep it: the position it was derived from and
// the nine parameter values that, with the position, identify it; and an A/B slot, a
// whole setting of the instrument to switch to.

#include "chess/position.h"
#include "processor/parameters/parameter_ids.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>

namespace tavrel
{

class ParameterValues;
struct SoundDesign;

// The parameters that identify a sound besides its position, in record order.
inline constexpr std::array<ParamKey, 9> SoundKeyParameters {
    ParamIds::seed, ParamIds::variation, ParamIds::category, ParamIds::vibe, ParamIds::mutation,
    ParamIds::shapeA, ParamIds::shapeB, ParamIds::srcA, ParamIds::srcB
};

// The key values of a sound in SoundKeyParameters order, as real values.
using SoundKeyValues = std::array<float, SoundKeyParameters.size()>;

// One of the SoundKeyParameters named at compile time: `keyValue (keys, ParamIds::vibe)`
// finds its slot while compiling, and a parameter that is not among them does not compile.
struct SoundKey
{
    size_t slot;

    consteval SoundKey (const char* id) : slot (slotOf (ParamKey (id))) {}

private:
    static consteval size_t slotOf (ParamKey parameter)
    {
        for (size_t i = 0; i < SoundKeyParameters.size(); ++i)
            if (SoundKeyParameters[i].index == parameter.index)
                return i;
        throw "not a key parameter of a sound";
    }
};

constexpr float keyValue (const SoundKeyValues& keys, SoundKey key) noexcept
{
    return keys[key.slot];
}

struct SoundRecord
{
    std::int32_t ply = 0;                 // the game's ply count when the sound was made
    juce::String san;                     // the move's SAN and quality suffix, or "Start"
    juce::String name;
    juce::String category;                // the instrument's name
    ChessPosition position;
    SoundKeyValues keyValues {};          // real values, in SoundKeyParameters order
    std::uint64_t soundHash = 0;
};

// The seed a sound's key values give its design: "variation" x 1013 + "seed".
int soundSeed (const SoundKeyValues&) noexcept;

// The design of a position with a sound's key values (in range), `archetype` (-1: the
// design's own pick) and "evolve".
void designSound (const ChessPosition&, const SoundKeyValues&, int archetype, int evolve, SoundDesign& out) noexcept;

// The design the processor derives for a position: designSound with the instrument the
// allowed ones (`categoryMask`, bit i = archetype i; 0 = all) give.
void deriveSoundDesign (const ChessPosition&, const SoundKeyValues&, std::uint64_t categoryMask, int evolve, SoundDesign& out) noexcept;

// The parameters' key values now.
SoundKeyValues readSoundKeyValues (const ParameterValues&) noexcept;

// The record with every key value as the parameters can take it: a record may come from
// outside (a stored state, a preset file) with values that are not finite or out of range.
SoundRecord saneSoundRecord (SoundRecord record, const ParameterValues& values) noexcept;

struct AbSlot
{
    bool valid = false;
    std::map<juce::String, float> values;   // parameter ID -> real value
    juce::String fen;                        // the stored sound's position
    bool locked = false;                     // the sound was pinned to that position
};

} // namespace tavrel
