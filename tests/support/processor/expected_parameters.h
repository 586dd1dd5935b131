/*
 * Two constant tables, with no functions and no mutable state. The first gives the id and kind of
 * all 101 parameters, where the position in the array is itself an expected value; the second
 * spells out names, ranges, defaults, skews and choice texts for a selection of them. The id links
 * the two: each detailed row names a parameter that also stands in the order table, with the same
 * kind. A change to a listed parameter's kind therefore has to be made in both places. A parameter
 * that is added, removed or moved changes the order table, whose length is part of its type.
 */
#pragma once

// What the instrument's parameters must look like from outside, written down on its
// own: the processor's tests hold the layout against it, and the host test holds what
// a host sees of the built plug-in against it.

#include <array>
#include <vector>

namespace tavrel::test
{

// Tells how a parameter's numbers are to be read: a boolean is 0 or 1, a choice is an index into
// its texts, an integer has whole-number bounds such as -2 to 2 for "octave", and a real may take
// fractions and a skew. The order matters in one way: an entry that leaves its kind out is
// value-initialised to the first enumerator, boolean, without an error.
enum class Kind { boolean, choice, integer, real };

// The short form, which holds nothing but literals so that the whole order table can be constexpr.
// The array's fixed length guards one direction only: a 102nd entry does not compile until the
// count is raised, but a count raised without a new entry compiles and leaves a last element with
// a null id.
struct ExpectedParameter
{
    // Points at a string literal, so nothing owns or frees it. Compare it as text, because == on
    // two such pointers compares addresses.
    const char* id;
    // Must agree with the detailed row of the same id, if there is one.
    Kind kind;
};

// Every parameter, in the order a host lists them.
inline constexpr std::array<ExpectedParameter, 101> expectedParameterOrder { {
    { "elo", Kind::integer }, { "playAs", Kind::choice }, { "tone", Kind::real }, { "release", Kind::real },
    { "reverb", Kind::real }, { "delay", Kind::real }, { "influence", Kind::real }, { "mutation", Kind::real },
    { "rhythm", Kind::real }, { "attack", Kind::real }, { "drive", Kind::real }, { "width", Kind::real },
    { "octave", Kind::integer }, { "rhythmMode", Kind::choice }, { "rhythmRate", Kind::choice },
    { "arpMode", Kind::choice }, { "seed", Kind::integer }, { "moves", Kind::real }, { "volume", Kind::real },
    { "category", Kind::choice }, { "lock", Kind::boolean }, { "clock", Kind::choice }, { "snap", Kind::boolean },
    { "vibe", Kind::choice }, { "shapeA", Kind::choice }, { "shapeB", Kind::choice }, { "srcA", Kind::choice },
    { "srcB", Kind::choice }, { "octA", Kind::integer }, { "octB", Kind::integer }, { "octL", Kind::integer },
    { "semiA", Kind::integer }, { "semiB", Kind::integer }, { "semiL", Kind::integer }, { "detuneA", Kind::real },
    { "fineB", Kind::real }, { "levelA", Kind::real }, { "levelB", Kind::real }, { "layerAdd", Kind::real },
    { "filterType", Kind::choice }, { "res", Kind::real }, { "decay", Kind::real }, { "sustain", Kind::real },
    { "fenvAmt", Kind::real }, { "fdecay", Kind::real }, { "pitchAmt", Kind::real }, { "pitchTime", Kind::real },
    { "fxChorus", Kind::boolean }, { "fxDelay", Kind::boolean }, { "fxReverb", Kind::boolean },
    { "fxDist", Kind::boolean }, { "fxComp", Kind::boolean }, { "chorusAmt", Kind::real }, { "delayFb", Kind::real },
    { "size", Kind::real }, { "lofiAdd", Kind::real }, { "wobbleAdd", Kind::real }, { "ottAmt", Kind::real },
    { "delayTime", Kind::choice }, { "haasAdd", Kind::real }, { "lfoTarget", Kind::choice }, { "lfoRate", Kind::real },
    { "lfoDepth", Kind::real }, { "vibrato", Kind::real }, { "glide", Kind::real }, { "voiceMode", Kind::choice },
    { "infMaterial", Kind::real }, { "infSpace", Kind::real }, { "infKing", Kind::real },
    { "infMobility", Kind::real }, { "infCenter", Kind::real }, { "infActivity", Kind::real },
    { "variation", Kind::integer }, { "hits", Kind::integer }, { "rotate", Kind::integer }, { "gate", Kind::real },
    { "swing", Kind::real }, { "velBright", Kind::real }, { "velDrive", Kind::real }, { "modTarget", Kind::choice },
    { "glideMode", Kind::choice }, { "freeze", Kind::boolean }, { "tailOff", Kind::boolean }, { "morph", Kind::real },
    { "loop", Kind::boolean }, { "loopBars", Kind::choice }, { "playMode", Kind::choice },
    { "melFills", Kind::boolean }, { "melBars", Kind::choice }, { "melDensity", Kind::real },
    { "melRange", Kind::real }, { "melTriplets", Kind::real }, { "melOctave", Kind::real },
    { "melGhost", Kind::real }, { "melSwing", Kind::real }, { "melLock", Kind::boolean },
    { "melRoot", Kind::boolean }, { "eco", Kind::boolean }, { "evolve", Kind::choice }, { "root", Kind::choice },
    { "scale", Kind::choice },
} };

// log (0.5) / log ((1 - 0.25) / (4 - 0.25)): the skew of a 0.25..4 range centred on 1.
constexpr float centredOnOneSkew = 0.430677f;

// A parameter checked in full. Ranges and defaults are in real units: a choice's
// range is the indices of its texts and its default an index, a bool's 0 or 1.
struct ExpectedRow
{
    // The key to use when looking a row up. The fields' order is binding from here on, since the
    // rows use designated initialisers, which must follow the order of declaration.
    const char* id;
    // The displayed name, which can't serve as a key: "seed" and "variation" are both called
    // "Variation" and differ in range, 0 to 9999 against 0 to 7.
    const char* name;
    // Decides which of the fields below carry meaning for the row.
    Kind kind;
    // Together with the maximum's default this gives 0 to 1, so booleans and plain amounts such as
    // "reverb" leave both out.
    float min = 0.0f;
    // Choice rows leave this at 1, which is not their upper bound. Theirs is the number of texts
    // less one: "rhythmMode" has seven texts, so its indices run from 0 to 6.
    float max = 1.0f;
    // In real units, not the normalised 0 to 1. A row may leave it out only if 0 is the expected
    // default and lies within the range, as for "volume" in -36 to 6; "tone" starts at 150 and so
    // has to state its 2500. For a choice it selects a text: 1 in "srcB" means "Black pieces".
    float defaultValue = 0.0f;
    // The exponent on the way from value to normalised position: ((value - min) / (max - min)) to
    // the power of skew. 1 is linear, and less than 1 gives the low values more of the travel. For
    // "attack" at 1 in 0.25 to 4 the fraction is 0.75 / 3.75 = 0.2, and 0.2 to the power of 0.5 is
    // about 0.447, so its default sits a little below the middle.
    float skew = 1.0f;
    // Filled for choices and empty for the other kinds. The order is part of the expectation,
    // because a text's place is its index: a text inserted at the front would make every default
    // index point at a different text. Being a vector, it is also why the table of rows is const
    // and not constexpr.
    std::vector<const char*> texts {};
};

// Rows of every kind, with every special case: skewed and centred floats, signed and
// odd ranges, non-zero choice defaults, bools on by default and the two "Variation"s.
inline const std::vector<ExpectedRow> representativeRows {
    { .id = "elo", .name = "Opponent Elo", .kind = Kind::integer, .min = 400, .max = 2400, .defaultValue = 1200 },
    { .id = "octave", .name = "Octave", .kind = Kind::integer, .min = -2, .max = 2 },
    { .id = "seed", .name = "Variation", .kind = Kind::integer, .min = 0, .max = 9999 },
    { .id = "semiB", .name = "Osc B Semi", .kind = Kind::integer, .min = -12, .max = 12 },
    { .id = "variation", .name = "Variation", .kind = Kind::integer, .min = 0, .max = 7 },
    { .id = "hits", .name = "Rhythm Hits", .kind = Kind::integer, .min = 0, .max = 16 },

    { .id = "lock", .name = "Lock Sound", .kind = Kind::boolean },
    { .id = "fxChorus", .name = "Chorus On", .kind = Kind::boolean, .defaultValue = 1 },
    { .id = "tailOff", .name = "Tail Off", .kind = Kind::boolean },
    { .id = "melFills", .name = "Chess Fills", .kind = Kind::boolean, .defaultValue = 1 },
    { .id = "melRoot", .name = "Root First", .kind = Kind::boolean, .defaultValue = 1 },

    { .id = "playAs", .name = "Play As", .kind = Kind::choice, .texts = { "White", "Black" } },
    { .id = "rhythmMode", .name = "Rhythm Mode", .kind = Kind::choice,
      .texts = { "Auto", "Gate", "Pump", "Filter", "Pan", "Arp", "Off" } },
    { .id = "arpMode", .name = "Arp Mode", .kind = Kind::choice,
      .texts = { "Auto", "Up", "Down", "Up/Down", "Random", "Played" } },
    { .id = "clock", .name = "Chess Clock", .kind = Kind::choice,
      .texts = { "No clock", "8 bars", "16 bars", "32 bars", "64 bars" } },
    { .id = "shapeB", .name = "Osc B Shape", .kind = Kind::choice,
      .texts = { "Board", "Sine", "Triangle", "Saw", "Square", "Hollow", "Organ", "Soft Saw", "Pulse" } },
    { .id = "srcB", .name = "Osc B Source", .kind = Kind::choice, .defaultValue = 1,
      .texts = { "White pieces", "Black pieces", "Whole board" } },
    { .id = "delayTime", .name = "Delay Time", .kind = Kind::choice,
      .texts = { "Board", "1/8", "1/8.", "1/4", "1/8T", "1/4." } },
    { .id = "modTarget", .name = "Mod Wheel Target", .kind = Kind::choice,
      .texts = { "Vibrato", "Filter", "Drive", "Rhythm", "Off" } },
    { .id = "melBars", .name = "Melody Length", .kind = Kind::choice, .defaultValue = 1,
      .texts = { "1 bar", "2 bars", "4 bars" } },
    { .id = "evolve", .name = "Change Amount", .kind = Kind::choice, .defaultValue = 1,
      .texts = { "Subtle", "Evolve", "Wild" } },
    { .id = "root", .name = "Key", .kind = Kind::choice,
      .texts = { "Board", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } },
    { .id = "scale", .name = "Scale", .kind = Kind::choice,
      .texts = { "Board", "Minor", "Harmonic Minor", "Dorian", "Phrygian", "Minor Pent.", "Major" } },

    { .id = "tone", .name = "Tone", .kind = Kind::real, .min = 150, .max = 16000, .defaultValue = 2500, .skew = 0.3f },
    { .id = "release", .name = "Release", .kind = Kind::real, .min = 0.02f, .max = 5, .defaultValue = 0.5f, .skew = 0.4f },
    { .id = "reverb", .name = "Space", .kind = Kind::real, .defaultValue = 0.5f },
    { .id = "delay", .name = "Echo", .kind = Kind::real, .defaultValue = 0.5f },
    { .id = "influence", .name = "Board Influence", .kind = Kind::real, .defaultValue = 1 },
    { .id = "attack", .name = "Attack", .kind = Kind::real, .min = 0.25f, .max = 4, .defaultValue = 1, .skew = 0.5f },
    { .id = "width", .name = "Width", .kind = Kind::real, .min = 0, .max = 1.5f, .defaultValue = 1 },
    { .id = "volume", .name = "Volume", .kind = Kind::real, .min = -36, .max = 6 },
    { .id = "fineB", .name = "Osc B Fine", .kind = Kind::real, .min = -50, .max = 50 },
    { .id = "res", .name = "Resonance", .kind = Kind::real, .min = -0.3f, .max = 0.4f },
    { .id = "decay", .name = "Decay", .kind = Kind::real, .min = 0.25f, .max = 4, .defaultValue = 1, .skew = centredOnOneSkew },
    { .id = "lfoRate", .name = "LFO Rate", .kind = Kind::real, .min = 0.25f, .max = 4, .defaultValue = 1, .skew = centredOnOneSkew },
    { .id = "haasAdd", .name = "Haas Width", .kind = Kind::real, .min = 0, .max = 25 },
    { .id = "infKing", .name = "King Safety Influence", .kind = Kind::real, .defaultValue = 0.6f },
    { .id = "swing", .name = "Swing", .kind = Kind::real, .min = 0, .max = 0.45f },
    { .id = "velBright", .name = "Velocity > Brightness", .kind = Kind::real, .defaultValue = 0.5f },
    { .id = "morph", .name = "Morph A-B", .kind = Kind::real },
    { .id = "melRange", .name = "Melody Range", .kind = Kind::real, .defaultValue = 0.45f },
};

} // namespace tavrel::test
