#pragma once

// Short MIDI messages read straight from their bytes, as the audio thread needs them:
// no MidiMessage (which may allocate), and a message too short for its kind counts as
// nothing. A note-on with velocity 0 is a note-off.

#include <cstdint>

namespace tavrel
{

// The controllers the instrument plays itself instead of passing them on.
namespace MidiControllers
{
    inline constexpr int modulationWheel = 1;
    inline constexpr int sustainPedal = 64;
    inline constexpr int allSoundOff = 120;
    inline constexpr int allNotesOff = 123;
}

enum class MidiKind { noteOn, noteOff, controller, programChange, pitchWheel, other };

struct DecodedMidi
{
    MidiKind kind = MidiKind::other;
    int first = 0;    // key, controller or program number, or the pitch wheel's low 7 bits
    int second = 0;   // velocity, controller value, or the pitch wheel's high 7 bits

    // The controller message silences every note (all sound off, all notes off).
    constexpr bool endsAllNotes() const noexcept
    {
        return kind == MidiKind::controller && (first == MidiControllers::allSoundOff || first == MidiControllers::allNotesOff);
    }

    // The pitch wheel's 14-bit value, 0..16383 (8192 at rest).
    constexpr int pitchWheelValue() const noexcept { return first | (second << 7); }
};

constexpr DecodedMidi decodeMidi (const std::uint8_t* data, int size) noexcept
{
    if (size < 2)
        return {};
    const int first = data[1] & 127;
    const int second = size >= 3 ? data[2] & 127 : 0;
    switch (data[0] & 0xF0)
    {
        case 0x90: return size < 3 ? DecodedMidi {} : DecodedMidi { second > 0 ? MidiKind::noteOn : MidiKind::noteOff, first, second };
        case 0x80: return size < 3 ? DecodedMidi {} : DecodedMidi { MidiKind::noteOff, first, second };
        case 0xB0: return size < 3 ? DecodedMidi {} : DecodedMidi { MidiKind::controller, first, second };
        case 0xC0: return { MidiKind::programChange, first, 0 };
        case 0xE0: return size < 3 ? DecodedMidi {} : DecodedMidi { MidiKind::pitchWheel, first, second };
        default: return {};
    }
}

} // namespace tavrel
