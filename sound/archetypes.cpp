/*
 * Builds one table of sound parameter ranges, one SoundArchetype per instrument, and offers ways
 * to look up or choose a row of it. Each row is made in layers: an effect preset for the basses,
 * another for most of the rest, then the columns of two constant tables, and last the instrument's
 * own values; a later layer overwrites an earlier one, so the order decides the result. The table
 * is built once, on first use, and is read-only from then on. Choice works on indices alone: one
 * picker walks weighted shares with a number supplied by the caller, the other hashes a chess
 * position and a seed to pick among the bits of a mask. Every table here is positional, so all of
 * them must list the instruments in the same order.
 */
#include "sound/archetypes.h"

#include "chess/notation.h"

#include <bit>

namespace tavrel
{

namespace
{
    using IntList = ChoiceList<std::int32_t>;
    using RatioList = ChoiceList<float>;
    using Table = std::array<SoundArchetype, numArchetypes>;

    // The discrete side of every instrument, one row per archetype.
    struct DiscreteChoices
    {
        // Goes hand in hand with applyOwnSettings: every row of kind 1 sets fmIndex, fmIndexB and
        // fmDecay there, every row of kind 2 sets the pluck fields, and every row of kind 3 sets a
        // vowel range, while rows of kind 0 set none of these. Changing a row's kind therefore
        // means changing its block there too, or the new kind runs on the SoundArchetype defaults.
        std::int32_t kind;
        // Repeats inside a list are part of the data. Under an even pick, { 2, 2, 3 } yields 2 two
        // times in three, so removing the duplicate would shift the odds.
        IntList wavesA, wavesB, intervalsB;
        // The rows with a nonzero lfoTarget are exactly those that get an lfoDepth and lfoRate in
        // applyOwnSettings. Setting a target on another row without adding both there leaves depth
        // and rate at their defaults.
        std::int32_t filterType, lfoTarget;
        // The mono rows outside the bass family, Synth Lead, Flute, Whistle and Siren, each set a
        // glide range in applyOwnSettings; the basses get theirs from applyBassPreset.
        bool mono;
        // Differs per row from 0.75 for 808 to 2.3 for Sitar. The three rows of kind 2 have the
        // highest values, 2.0 and up.
        float level;
        // The layerIntervals list differs from { 12 } only in the four rows whose own settings
        // give a layerLevel: Rage Lead, Hard Bell, Brass and Orch Hit.
        IntList rhythmModes, rhythmRates, layerIntervals, delayDivisions;
    };

    // Rows are matched to instruments by position alone; the name at the end of a row is only a
    // comment. A surplus row fails to compile, but a missing one does not: the rows after the gap
    // move up by one and the last entry is filled with empty values. Insert a new instrument at
    // the same place here, in shapeRanges and in the family list.
    constexpr std::array<DiscreteChoices, numArchetypes> discreteChoices { {
        { 0, { 2, 2, 3 }, { 2, 3 }, { 12, 0, 12, -12 }, 0, 0, false, 0.9f,  { 5, 5, 4, 0 }, { 0, 1, 2 },    { 24, 12 },  { 1, 0, 3 } },   // Rage Lead
        { 0, { 2, 3, 6 }, { 3, 2 }, { 12, -12, 0 },     0, 0, true,  1.0f,  { 5, 5, 4 },    { 0, 1, 2 },    { 12 },      { 1, 0, 3 } },   // Synth Lead
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.1f,  { 5, 4, 5 },    { 0, 1, 2 },    { 12, 24 },  { 1, 0, 3 } },   // Hard Bell
        { 0, { 2, 6 },    { 2 },    { -12, -12, 0, 12 }, 0, 0, false, 1.0f, { 5, 5, 0 },    { 1, 2, 3 },    { -12 },     { 1, 0, 3 } },   // Brass
        { 0, { 3, 2, 7 }, { 2, 3 }, { 12, 0, 19, 12 },  0, 0, false, 1.6f,  { 4, 4, 5 },    { 0, 0, 1, 2 }, { 12 },      { 1, 0, 3 } },   // Grit Pluck
        { 2, { 2 },       { 2 },    { 0, 12, 0 },       1, 0, false, 2.0f,  { 5, 5, 4 },    { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Guitar
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.0f,  { 5, 5, 1 },    { 1, 0 },       { 12 },      { 1, 0, 3 } },   // Dark Keys
        { 3, { 2 },       { 7, 3 }, { -12, 0 },         1, 5, false, 0.8f,  { 5, 0, 5 },    { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Choir
        { 0, { 2, 2, 6 }, { 2 },    { 12, 0, -12 },     0, 0, false, 1.0f,  { 5, 5, 0 },    { 1, 0, 3 },    { 12 },      { 1, 0, 3 } },   // Horror Strings
        { 0, { 2, 6, 4 }, { 2, 1 }, { -12, 12, 0 },     0, 2, false, 1.0f,  { 0, 1, 5, 2 }, { 0, 1, 2 },    { 12 },      { 1, 0, 3 } },   // Dark Pad
        { 0, { 0 },       { 1, 4 }, { 12, 0 },          1, 0, true,  1.0f,  { 5 },          { 1, 2 },       { 12 },      { 1, 0, 3 } },   // Flute
        { 2, { 2 },       { 2 },    { 12, 0, 7 },       1, 0, false, 2.3f,  { 5, 5, 4 },    { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Sitar
        { 0, { 2, 2, 6 }, { 2 },    { -12, 12 },        0, 0, false, 0.9f,  { 5 },          { 0, 1 },       { -12, 12 }, { 1, 0, 3 } },   // Orch Hit
        { 3, { 2, 7 },    { 7, 3 }, { 12, 0 },          1, 0, false, 1.1f,  { 4, 0, 5 },    { 0, 1, 2 },    { 12 },      { 1, 0, 3 } },   // Vox Chop
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.0f,  { 4, 5 },       { 0, 1, 2 },    { 12 },      { 0, 1 } },      // Plugg Bell
        { 0, { 2, 6, 4 }, { 2, 1 }, { 12, 19, 12 },     1, 3, false, 1.5f,  { 0, 2, 1, 5 }, { 0, 1, 2 },    { 12 },      { 2, 4, 1 } },   // Air Pad
        { 0, { 0 },       { 0, 1 }, { 0, 12 },          0, 0, true,  0.85f, { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Sub Bass
        { 0, { 0 },       { 1, 0 }, { 12 },             0, 0, true,  0.75f, { 5 },          { 0, 1 },       { 12 },      { 1 } },         // 808
        { 0, { 2, 6 },    { 2 },    { 0, -12 },         0, 2, true,  1.0f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Reese
        { 3, { 2, 3 },    { 3 },    { 0, 12 },          1, 5, true,  1.1f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Growl Bass
        { 0, { 3, 2, 7 }, { 2 },    { 0, 12 },          0, 0, true,  1.4f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Pluck Bass
        { 0, { 3, 7 },    { 2, 3 }, { 0, 12, -12 },     0, 0, true,  0.9f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Fuzz Bass
        { 0, { 2, 6 },    { 2 },    { 12, 0 },          0, 0, false, 0.85f, { 5 },          { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Saw Lead
        { 0, { 0 },       { 1 },    { 12, 0 },          1, 0, true,  1.3f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Whistle
        { 0, { 2, 3 },    { 3 },    { 12, 0 },          0, 1, true,  0.9f,  { 5 },          { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Siren
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.3f,  { 5, 4 },       { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Kalimba
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.2f,  { 5 },          { 0, 1 },       { 12 },      { 1 } },         // Music Box
        { 1, { 2 },       { 2 },    { 0 },              1, 0, false, 1.1f,  { 5 },          { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Piano
        { 0, { 5, 4 },    { 4, 5 }, { 12, 0 },          0, 0, false, 0.9f,  { 5, 1 },       { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Organ
        { 2, { 2 },       { 2 },    { 12, 0 },          1, 0, false, 2.2f,  { 5, 4 },       { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Harp
        { 0, { 2, 3, 6 }, { 2 },    { 7, 12, 0 },       0, 0, false, 1.2f,  { 5 },          { 0, 1 },       { 12 },      { 1, 0, 3 } },   // Stab
        { 3, { 0, 1 },    { 1 },    { 12, 7 },          1, 5, false, 1.0f,  { 5, 0 },       { 1, 2 },       { 12 },      { 1 } },         // Ghost
        { 1, { 2 },       { 2 },    { 0 },              1, 4, false, 0.88f, { 5, 5, 3 },    { 1, 0 },       { 12 },      { 1 } },         // E-Piano
    } };

    // The settings that shape each instrument most.
    struct ShapeRanges
    {
        // All twelve members have the same type, so swapping two columns in a row still compiles
        // and silently exchanges their values. Each pair is written low end first, and a pair with
        // equal ends, such as { 1, 1 }, leaves a single value.
        ValueRange cutoff, attack, decay, sustain, release, resonance, filterEnv, unison, detune, drive, width, lowCut;
    };

    // Some columns depend on each other. The upper lowCut stays below the lower cutoff in each
    // row, closest in Grit Pluck with 300 against 500. Rows with unison fixed at 1 have zero
    // detune, except those of kind 2, which also fix decay at 3 and sustain at 1 and get a
    // pluckDecay range in applyOwnSettings. Rows whose filterEnv can rise above 0 are exactly the
    // ones given a filterDecay there, so opening filterEnv on another row calls for a filterDecay
    // as well.
    constexpr std::array<ShapeRanges, numArchetypes> shapeRanges { {
        { { 6000, 12000 }, { 0.001, 0.004 }, { 0.4, 1 },   { 0.75, 0.9 },  { 0.15, 0.35 }, { 0.05, 0.15 }, { 0.3, 1 },   { 6, 7 }, { 14, 24 }, { 0.35, 0.6 },  { 0.9, 1 },    { 220, 320 } },   // Rage Lead
        { { 3500, 8000 },  { 0.002, 0.006 }, { 0.4, 1 },   { 0.7, 0.85 },  { 0.15, 0.35 }, { 0.15, 0.3 },  { 0.5, 1.5 }, { 2, 3 }, { 6, 12 },  { 0.3, 0.55 },  { 0.45, 0.75 }, { 160, 260 } },  // Synth Lead
        { { 7000, 14000 }, { 0.001, 0.002 }, { 0.9, 2.2 }, { 0, 0.08 },    { 0.5, 1.2 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.25, 0.5 },  { 0.5, 0.8 },  { 220, 350 } },   // Hard Bell
        { { 900, 1800 },   { 0.01, 0.035 },  { 0.4, 0.9 }, { 0.55, 0.75 }, { 0.2, 0.4 },   { 0.1, 0.2 },   { 2.2, 3.6 }, { 3, 5 }, { 7, 13 },  { 0.3, 0.55 },  { 0.6, 0.85 }, { 150, 230 } },   // Brass
        { { 500, 1400 },   { 0.001, 0.002 }, { 0.2, 0.5 }, { 0, 0.15 },    { 0.1, 0.25 },  { 0.2, 0.4 },   { 3, 5 },     { 1, 3 }, { 4, 10 },  { 0.35, 0.65 }, { 0.4, 0.7 },  { 200, 300 } },   // Grit Pluck
        { { 4000, 9000 },  { 0.001, 0.001 }, { 3, 3 },     { 1, 1 },       { 0.2, 0.4 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 3, 7 },   { 0.2, 0.45 },  { 0.5, 0.75 }, { 120, 200 } },   // Guitar
        { { 4000, 9000 },  { 0.002, 0.004 }, { 1.5, 3 },   { 0.2, 0.35 },  { 0.3, 0.6 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.2, 0.45 },  { 0.5, 0.75 }, { 100, 160 } },   // Dark Keys
        { { 3500, 7000 },  { 0.04, 0.15 },   { 1, 1 },     { 0.85, 0.85 }, { 0.6, 1.2 },   { 0, 0 },       { 0, 0 },     { 3, 5 }, { 6, 12 },  { 0.15, 0.35 }, { 0.85, 1 },   { 220, 320 } },   // Choir
        { { 3000, 7000 },  { 0.03, 0.12 },   { 0.8, 1.5 }, { 0.8, 0.9 },   { 0.4, 0.9 },   { 0, 0.15 },    { 0, 0.8 },   { 3, 5 }, { 6, 12 },  { 0.15, 0.35 }, { 0.7, 0.9 },  { 180, 260 } },   // Horror Strings
        { { 1400, 3500 },  { 0.06, 0.25 },   { 1.5, 3 },   { 0.75, 0.9 },  { 0.9, 1.8 },   { 0.1, 0.25 },  { 0, 1 },     { 5, 7 }, { 9, 16 },  { 0.2, 0.4 },   { 0.9, 1 },    { 180, 280 } },   // Dark Pad
        { { 3000, 7000 },  { 0.04, 0.1 },    { 0.5, 1 },   { 0.8, 0.95 },  { 0.15, 0.3 },  { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.1, 0.25 },  { 0.2, 0.4 },  { 220, 320 } },   // Flute
        { { 6000, 12000 }, { 0.001, 0.001 }, { 3, 3 },     { 1, 1 },       { 0.2, 0.4 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 2, 5 },   { 0.15, 0.35 }, { 0.5, 0.8 },  { 150, 250 } },   // Sitar
        { { 2500, 6000 },  { 0.001, 0.003 }, { 0.35, 0.7 }, { 0, 0.1 },    { 0.3, 0.6 },   { 0.05, 0.15 }, { 0.5, 1.5 }, { 5, 7 }, { 8, 14 },  { 0.3, 0.5 },   { 0.8, 1 },    { 120, 200 } },   // Orch Hit
        { { 3500, 8000 },  { 0.002, 0.006 }, { 0.15, 0.4 }, { 0, 0.25 },   { 0.08, 0.2 },  { 0, 0 },       { 0, 0 },     { 1, 2 }, { 3, 8 },   { 0.2, 0.4 },   { 0.5, 0.8 },  { 250, 350 } },   // Vox Chop
        { { 5000, 12000 }, { 0.001, 0.003 }, { 0.8, 2 },   { 0, 0.08 },    { 0.8, 1.5 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0, 0 },       { 0.5, 0.8 },  { 200, 300 } },   // Plugg Bell
        { { 6000, 14000 }, { 0.15, 0.6 },    { 1.5, 3 },   { 0.8, 0.95 },  { 1.5, 3 },     { 0.05, 0.2 },  { 0, 0.6 },   { 5, 7 }, { 9, 16 },  { 0, 0 },       { 0.9, 1 },    { 250, 400 } },   // Air Pad
        { { 700, 1400 },   { 0.002, 0.006 }, { 1, 2 },     { 0.85, 1 },    { 0.08, 0.2 },  { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.05, 0.2 },  { 0, 0.15 },   { 22, 30 } },     // Sub Bass
        { { 1500, 3500 },  { 0.001, 0.002 }, { 1.5, 3 },   { 0.25, 0.55 }, { 0.15, 0.4 },  { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.2, 0.5 },   { 0, 0.15 },   { 22, 30 } },     // 808
        { { 350, 900 },    { 0.003, 0.01 },  { 1, 2 },     { 0.8, 0.95 },  { 0.1, 0.25 },  { 0.1, 0.22 },  { 0, 0 },     { 3, 5 }, { 12, 24 }, { 0.3, 0.55 },  { 0.2, 0.4 },  { 22, 30 } },     // Reese
        { { 1500, 3500 },  { 0.002, 0.006 }, { 1, 1 },     { 0.85, 0.95 }, { 0.08, 0.2 },  { 0, 0 },       { 0, 0 },     { 1, 2 }, { 4, 9 },   { 0.4, 0.7 },   { 0, 0.15 },   { 22, 30 } },     // Growl Bass
        { { 300, 800 },    { 0.001, 0.002 }, { 0.2, 0.45 }, { 0, 0.1 },    { 0.08, 0.15 }, { 0.15, 0.3 },  { 2.5, 4 },   { 1, 2 }, { 4, 8 },   { 0.25, 0.5 },  { 0, 0.15 },   { 22, 30 } },     // Pluck Bass
        { { 700, 1800 },   { 0.002, 0.005 }, { 1, 1 },     { 0.8, 0.95 },  { 0.08, 0.18 }, { 0.05, 0.15 }, { 0, 0 },     { 1, 2 }, { 4, 10 },  { 0.6, 0.9 },   { 0, 0.15 },   { 22, 30 } },     // Fuzz Bass
        { { 7000, 13000 }, { 0.002, 0.005 }, { 0.6, 1.2 }, { 0.75, 0.9 },  { 0.2, 0.4 },   { 0, 0 },       { 0.3, 0.8 }, { 5, 7 }, { 16, 28 }, { 0.2, 0.4 },   { 0.85, 1 },   { 220, 320 } },   // Saw Lead
        { { 6000, 9000 },  { 0.02, 0.05 },   { 1, 1 },     { 0.85, 0.95 }, { 0.15, 0.3 },  { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0, 0.1 },     { 0.3, 0.5 },  { 300, 400 } },   // Whistle
        { { 4000, 8000 },  { 0.01, 0.03 },   { 1, 1 },     { 0.85, 0.95 }, { 0.2, 0.4 },   { 0, 0 },       { 0, 0 },     { 2, 3 }, { 6, 12 },  { 0.25, 0.5 },  { 0.6, 0.9 },  { 160, 260 } },   // Siren
        { { 6000, 10000 }, { 0.001, 0.001 }, { 0.4, 0.9 }, { 0, 0.02 },    { 0.3, 0.6 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.05, 0.2 },  { 0.4, 0.7 },  { 200, 300 } },   // Kalimba
        { { 8000, 12000 }, { 0.001, 0.002 }, { 0.8, 1.6 }, { 0, 0.03 },    { 0.8, 1.2 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0, 0 },       { 0.5, 0.8 },  { 300, 400 } },   // Music Box
        { { 3500, 7000 },  { 0.002, 0.003 }, { 2, 4 },     { 0.1, 0.25 },  { 0.4, 0.7 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0.05, 0.25 }, { 0.5, 0.75 }, { 120, 180 } },   // Piano
        { { 3000, 6000 },  { 0.004, 0.01 },  { 1, 1 },     { 0.9, 1 },     { 0.1, 0.2 },   { 0, 0 },       { 0, 0 },     { 1, 2 }, { 3, 6 },   { 0.2, 0.4 },   { 0.5, 0.8 },  { 150, 220 } },   // Organ
        { { 5000, 7000 },  { 0.001, 0.001 }, { 3, 3 },     { 1, 1 },       { 0.4, 0.8 },   { 0, 0 },       { 0, 0 },     { 1, 1 }, { 2, 5 },   { 0, 0.15 },    { 0.5, 0.75 }, { 150, 220 } },   // Harp
        { { 2500, 6000 },  { 0.001, 0.002 }, { 0.15, 0.35 }, { 0, 0.1 },   { 0.12, 0.25 }, { 0, 0 },       { 1, 2 },     { 4, 6 }, { 10, 18 }, { 0.3, 0.5 },   { 0.7, 0.9 },  { 200, 280 } },   // Stab
        { { 2500, 5000 },  { 0.2, 0.6 },     { 1, 1 },     { 0.85, 0.95 }, { 1, 2 },       { 0, 0 },       { 0, 0 },     { 2, 3 }, { 5, 10 },  { 0, 0 },       { 0.8, 1 },    { 250, 350 } },   // Ghost
        { { 4500, 9000 },  { 0.001, 0.003 }, { 1.8, 3.5 }, { 0.3, 0.55 },  { 0.25, 0.5 },  { 0, 0.1 },     { 0, 0 },     { 1, 1 }, { 0, 0 },   { 0, 0.12 },    { 0.45, 0.7 }, { 50, 90 } },     // E-Piano
    } };

    // Base layer for instruments that are neither basses nor named in takesNoPreset. The two
    // tables are copied in afterwards and carry drive, lowCut, width and delayDivisions
    // themselves, so for those four the table value is the one that stays: Guitar gets drive 0.25
    // to 0.5 here and ends with 0.2 to 0.45. The other fields last unless the instrument's own
    // block replaces them.
    void applyCommonEffects (SoundArchetype& a) noexcept
    {
        a.drive = { 0.25f, 0.5f };
        a.lofi = { 0.0f, 0.1f };
        a.chorus = { 0.05f, 0.2f };
        a.wobble = { 0.0f, 0.08f };
        a.delayMix = { 0.08f, 0.22f };
        a.delayFeedback = { 0.2f, 0.35f };
        a.reverbMix = { 0.15f, 0.3f };
        a.reverbSize = { 0.55f, 0.8f };
        a.reverbPreDelay = { 0.01f, 0.03f };
        a.ott = { 0.5f, 0.8f };
        a.lowCut = { 160.0f, 260.0f };
        a.width = { 0.6f, 0.9f };
        a.lofiBits = { 11.0f, 12.0f };
        a.fxDrive = { 0.4f, 0.7f };
        a.delayDivisions = { 1, 0, 3 };
    }

    // Base layer for the basses, used in place of applyCommonEffects and not on top of it, so
    // lofi, delayFeedback, reverbSize and the like start from the SoundArchetype defaults. None of
    // the bass blocks in applyOwnSettings touches glide, chorus, wobble, delayMix, reverbMix, ott
    // or layerLevel, so an edit to one of those here reaches all the basses at once. For mono,
    // lowCut, width and rhythmModes the table rows have the last word.
    void applyBassPreset (SoundArchetype& a) noexcept
    {
        a.mono = true;
        a.glide = { 0.05f, 0.12f };
        a.chorus = { 0.0f, 0.0f };
        a.wobble = { 0.0f, 0.0f };
        a.delayMix = { 0.0f, 0.0f };
        a.reverbMix = { 0.0f, 0.03f };
        a.ott = { 0.15f, 0.35f };
        a.lowCut = { 22.0f, 30.0f };
        a.width = { 0.0f, 0.15f };
        a.layerLevel = { 0.0f, 0.0f };
        a.rhythmModes = { 5 };
    }

    // Copies every column of both tables, replacing whatever the preset left in those fields. A
    // new column needs three edits: the struct member, a value at the same position in every row,
    // and an assignment here. Without the assignment the preset or default value would stay in
    // place with no error.
    void applyTableRows (SoundArchetype& a, const DiscreteChoices& choices, const ShapeRanges& ranges) noexcept
    {
        a.kind = choices.kind;
        a.wavesA = choices.wavesA;
        a.wavesB = choices.wavesB;
        a.intervalsB = choices.intervalsB;
        a.filterType = choices.filterType;
        a.lfoTarget = choices.lfoTarget;
        a.mono = choices.mono;
        a.level = choices.level;
        a.rhythmModes = choices.rhythmModes;
        a.rhythmRates = choices.rhythmRates;
        a.layerIntervals = choices.layerIntervals;
        a.delayDivisions = choices.delayDivisions;

        a.cutoff = ranges.cutoff;
        a.attack = ranges.attack;
        a.decay = ranges.decay;
        a.sustain = ranges.sustain;
        a.release = ranges.release;
        a.resonance = ranges.resonance;
        a.filterEnv = ranges.filterEnv;
        a.unison = ranges.unison;
        a.detune = ranges.detune;
        a.drive = ranges.drive;
        a.width = ranges.width;
        a.lowCut = ranges.lowCut;
    }

    // The settings each instrument sets beyond its preset and the two tables above.
    void applyOwnSettings (Table& t) noexcept
    {
        {
            // Blocks address their row by enumerator, not by position, so their order is free, and
            // the braces let each reuse the name a. No block writes a field that the two tables
            // carry, which leaves one place to edit for each of those. Assigning a range or list
            // replaces the earlier one whole: here lofiBits goes from the preset's 11 to 12 to 10
            // to 12, and the ott range is the highest of all instruments.
            auto& a = t[rageLead];
            a.boardMixA = { 0.1f, 0.35f }; a.boardMixB = { 0.1f, 0.4f }; a.levelB = { 0.35f, 0.6f };
            a.filterDecay = { 0.2f, 0.5f }; a.lofi = { 0.0f, 0.12f }; a.ott = { 0.65f, 0.9f };
            a.lofiBits = { 10.0f, 12.0f }; a.fxDrive = { 0.5f, 0.8f }; a.layerLevel = { 0.0f, 0.12f };
            a.haas = { 0.0f, 12.0f }; a.density = { 0.45f, 0.75f }; a.rhythmDepth = { 0.7f, 1.0f };
        }
        {
            auto& a = t[synthLead];
            a.boardMixA = { 0.1f, 0.35f }; a.boardMixB = { 0.1f, 0.35f }; a.levelB = { 0.3f, 0.5f };
            a.filterDecay = { 0.2f, 0.5f }; a.vibratoDepth = { 0.06f, 0.14f }; a.vibratoRate = { 5.0f, 5.8f };
            a.vibratoDelay = { 0.25f, 0.4f }; a.glide = { 0.03f, 0.07f }; a.delayMix = { 0.15f, 0.3f };
            a.ott = { 0.5f, 0.75f }; a.fxDrive = { 0.35f, 0.6f }; a.density = { 0.4f, 0.7f };
        }
        {
            auto& a = t[hardBell];
            // All three ratio lists are replaced here. Blocks that set only some of them, as
            // darkKeys, musicBox, piano and ePiano do, keep the SoundArchetype default for the
            // rest.
            a.boardMixA = { 0.0f, 0.25f }; a.fmIndex = { 0.6f, 1.6f }; a.pitchEnv = { 0.0f, 0.6f };
            a.levelB = { 0.1f, 0.3f }; a.fmIndexB = { 0.3f, 1.0f }; a.fmDecay = { 0.25f, 0.8f };
            a.chorus = { 0.1f, 0.25f }; a.delayMix = { 0.15f, 0.3f }; a.delayFeedback = { 0.25f, 0.4f };
            a.reverbMix = { 0.2f, 0.35f }; a.ott = { 0.55f, 0.85f }; a.fxDrive = { 0.45f, 0.75f };
            a.layerLevel = { 0.0f, 0.15f }; a.density = { 0.4f, 0.7f };
            a.fmRatios1 = { 2, 3, 1, 4 }; a.fmRatios2 = { 2, 4, 3 }; a.fmRatios3 = { 1, 2 };
        }
        {
            auto& a = t[brass];
            a.boardMixA = { 0.05f, 0.25f }; a.boardMixB = { 0.05f, 0.25f }; a.levelB = { 0.4f, 0.6f };
            a.filterDecay = { 0.15f, 0.4f }; a.vibratoDepth = { 0.04f, 0.1f }; a.vibratoRate = { 5.0f, 5.6f };
            a.vibratoDelay = { 0.3f, 0.5f }; a.chorus = { 0.1f, 0.25f }; a.delayMix = { 0.0f, 0.12f };
            a.reverbMix = { 0.25f, 0.4f }; a.reverbSize = { 0.7f, 0.85f }; a.ott = { 0.45f, 0.7f };
            a.fxDrive = { 0.45f, 0.7f }; a.layerLevel = { 0.1f, 0.25f }; a.density = { 0.3f, 0.55f };
        }
        {
            auto& a = t[gritPluck];
            // Sets pitchEnv but no pitchEnvTime, so the time stays at its default, as it does for
            // hardBell and voxChop. Only sitar and eightOhEight set both.
            a.boardMixA = { 0.0f, 0.3f }; a.pitchEnv = { 0.0f, 3.0f }; a.boardMixB = { 0.0f, 0.3f };
            a.levelB = { 0.25f, 0.45f }; a.filterDecay = { 0.07f, 0.22f }; a.lofi = { 0.1f, 0.3f };
            a.delayMix = { 0.2f, 0.35f }; a.delayFeedback = { 0.25f, 0.4f }; a.lofiBits = { 9.0f, 12.0f };
            a.fxDrive = { 0.5f, 0.8f }; a.density = { 0.5f, 0.8f }; a.gate = { 0.35f, 0.65f };
        }
        {
            auto& a = t[guitar];
            // The four pluck fields here are set by the kind 2 instruments alone. Fields not
            // named, such as lofi and reverbSize, keep the values from applyCommonEffects, 0 to
            // 0.1 and 0.55 to 0.8.
            a.pluckBrightness = { 0.5f, 0.9f }; a.levelB = { 0.25f, 0.5f }; a.pluckDamping = { 0.2f, 0.5f };
            a.pluckDecay = { 1.5f, 3.5f }; a.pluckPosition = { 0.1f, 0.3f }; a.chorus = { 0.15f, 0.3f };
            a.delayMix = { 0.15f, 0.3f }; a.reverbMix = { 0.2f, 0.35f }; a.ott = { 0.45f, 0.7f };
            a.fxDrive = { 0.3f, 0.55f }; a.density = { 0.45f, 0.75f };
        }
        {
            auto& a = t[darkKeys];
            a.boardMixA = { 0.0f, 0.25f }; a.fmIndex = { 0.8f, 1.6f }; a.levelB = { 0.15f, 0.3f };
            a.fmIndexB = { 0.4f, 1.2f }; a.fmDecay = { 0.4f, 1.0f }; a.lofi = { 0.0f, 0.15f };
            a.chorus = { 0.2f, 0.4f }; a.wobble = { 0.0f, 0.15f }; a.reverbMix = { 0.2f, 0.32f };
            a.ott = { 0.45f, 0.7f }; a.fxDrive = { 0.35f, 0.6f }; a.rhythmDepth = { 0.4f, 0.7f };
            a.fmRatios2 = { 1 }; a.fmRatios3 = { 14, 3 };
        }
        {
            auto& a = t[choir];
            // The vowel range belongs to kind 3, and lfoDepth with lfoRate serves the row's
            // lfoTarget of 5. Keep these in step with the Choir row in discreteChoices.
            a.boardMixA = { 0.0f, 0.2f }; a.levelB = { 0.25f, 0.4f }; a.vowel = { 1.0f, 2.4f };
            a.formantShift = { 0.95f, 1.15f }; a.lfoDepth = { 0.05f, 0.2f }; a.lfoRate = { 0.1f, 0.25f };
            a.chorus = { 0.25f, 0.4f }; a.reverbMix = { 0.35f, 0.5f }; a.reverbSize = { 0.82f, 0.92f };
            a.ott = { 0.35f, 0.6f }; a.noise = { 0.005f, 0.02f }; a.fxDrive = { 0.3f, 0.5f };
            a.density = { 0.45f, 0.75f };
        }
        {
            auto& a = t[horrorStrings];
            a.boardMixA = { 0.05f, 0.3f }; a.boardMixB = { 0.05f, 0.3f }; a.levelB = { 0.4f, 0.65f };
            a.filterDecay = { 0.3f, 0.8f }; a.vibratoDepth = { 0.03f, 0.08f }; a.vibratoRate = { 4.8f, 5.6f };
            a.vibratoDelay = { 0.3f, 0.5f }; a.chorus = { 0.2f, 0.35f }; a.reverbMix = { 0.3f, 0.45f };
            a.reverbSize = { 0.78f, 0.9f }; a.ott = { 0.35f, 0.6f }; a.fxDrive = { 0.3f, 0.5f };
            a.density = { 0.45f, 0.75f };
        }
        {
            auto& a = t[darkPad];
            a.boardMixA = { 0.15f, 0.5f }; a.boardMixB = { 0.15f, 0.5f }; a.levelB = { 0.3f, 0.55f };
            a.filterDecay = { 0.6f, 1.5f }; a.lfoDepth = { 0.1f, 0.3f }; a.lfoRate = { 0.1f, 0.3f };
            a.chorus = { 0.3f, 0.5f }; a.wobble = { 0.0f, 0.15f }; a.reverbMix = { 0.35f, 0.5f };
            a.reverbSize = { 0.82f, 0.92f }; a.ott = { 0.35f, 0.6f }; a.fxDrive = { 0.35f, 0.6f };
            a.density = { 0.45f, 0.75f };
        }
        {
            auto& a = t[flute];
            a.boardMixA = { 0.0f, 0.15f }; a.boardMixB = { 0.1f, 0.3f }; a.levelB = { 0.1f, 0.3f };
            a.vibratoDepth = { 0.12f, 0.22f }; a.vibratoRate = { 4.8f, 5.6f }; a.vibratoDelay = { 0.15f, 0.35f };
            a.glide = { 0.04f, 0.08f }; a.wobble = { 0.0f, 0.15f }; a.reverbMix = { 0.25f, 0.4f };
            a.reverbSize = { 0.7f, 0.85f }; a.ott = { 0.35f, 0.6f }; a.noise = { 0.03f, 0.07f };
            a.fxDrive = { 0.2f, 0.4f };
        }
        {
            auto& a = t[sitar];
            // Besides the pluck fields shared with guitar and harp, this is the only block to set
            // pluckSaturation; the other two leave it at its default.
            a.pluckBrightness = { 0.7f, 0.95f }; a.pitchEnv = { 0.8f, 1.6f }; a.levelB = { 0.15f, 0.3f };
            a.pluckDamping = { 0.1f, 0.3f }; a.pluckDecay = { 2.0f, 4.0f }; a.pluckPosition = { 0.08f, 0.2f };
            a.chorus = { 0.1f, 0.25f }; a.delayMix = { 0.15f, 0.3f }; a.reverbMix = { 0.2f, 0.35f };
            a.ott = { 0.45f, 0.7f }; a.fxDrive = { 0.3f, 0.5f }; a.pluckSaturation = { 0.35f, 0.7f };
            a.pitchEnvTime = { 0.08f, 0.2f }; a.density = { 0.45f, 0.75f };
        }
        {
            auto& a = t[orchHit];
            a.boardMixA = { 0.05f, 0.25f }; a.boardMixB = { 0.05f, 0.25f }; a.levelB = { 0.5f, 0.7f };
            a.filterDecay = { 0.1f, 0.3f }; a.chorus = { 0.1f, 0.2f }; a.delayMix = { 0.0f, 0.1f };
            a.reverbMix = { 0.35f, 0.5f }; a.reverbSize = { 0.8f, 0.9f }; a.ott = { 0.55f, 0.8f };
            a.click = { 0.15f, 0.35f }; a.fxDrive = { 0.5f, 0.75f }; a.layerLevel = { 0.15f, 0.3f };
            a.haas = { 0.0f, 10.0f };
        }
        {
            auto& a = t[voxChop];
            a.boardMixA = { 0.0f, 0.2f }; a.pitchEnv = { 0.0f, 2.0f }; a.levelB = { 0.15f, 0.3f };
            a.vowel = { 0.0f, 4.0f }; a.formantShift = { 1.0f, 1.3f }; a.delayMix = { 0.2f, 0.35f };
            a.reverbMix = { 0.2f, 0.35f }; a.ott = { 0.5f, 0.75f }; a.noise = { 0.01f, 0.02f };
            a.fxDrive = { 0.35f, 0.6f }; a.density = { 0.45f, 0.75f }; a.gate = { 0.35f, 0.6f };
        }
        {
            auto& a = t[pluggBell];
            // This instrument gets no preset, so the block has to state its chorus, delay, reverb
            // and ott ranges in full. The lofi range is not stated and so stays at its
            // SoundArchetype default.
            a.boardMixA = { 0.0f, 0.3f }; a.fmIndex = { 0.3f, 1.1f }; a.levelB = { 0.1f, 0.3f };
            a.fmIndexB = { 0.2f, 0.8f }; a.fmDecay = { 0.3f, 1.0f }; a.vibratoDepth = { 0.05f, 0.12f };
            a.vibratoRate = { 4.5f, 5.5f }; a.vibratoDelay = { 0.15f, 0.35f }; a.chorus = { 0.3f, 0.5f };
            a.wobble = { 0.1f, 0.3f }; a.delayMix = { 0.18f, 0.32f }; a.delayFeedback = { 0.25f, 0.4f };
            a.reverbMix = { 0.3f, 0.5f }; a.reverbSize = { 0.72f, 0.9f }; a.reverbPreDelay = { 0.015f, 0.04f };
            a.ott = { 0.25f, 0.45f }; a.fxDrive = { 0.0f, 0.2f }; a.density = { 0.4f, 0.7f };
            a.fmRatios1 = { 1, 2, 1 }; a.fmRatios2 = { 2, 4, 3 }; a.fmRatios3 = { 1, 2 };
        }
        {
            auto& a = t[airPad];
            a.boardMixA = { 0.2f, 0.6f }; a.boardMixB = { 0.2f, 0.6f }; a.levelB = { 0.3f, 0.5f };
            a.filterDecay = { 1.0f, 3.0f }; a.lfoDepth = { 0.2f, 0.5f }; a.lfoRate = { 0.08f, 0.3f };
            a.chorus = { 0.4f, 0.6f }; a.wobble = { 0.05f, 0.2f }; a.delayMix = { 0.1f, 0.25f };
            a.delayFeedback = { 0.3f, 0.5f }; a.reverbMix = { 0.45f, 0.65f }; a.reverbSize = { 0.88f, 0.96f };
            a.reverbPreDelay = { 0.02f, 0.05f }; a.ott = { 0.2f, 0.35f }; a.noise = { 0.01f, 0.025f };
            a.fxDrive = { 0.0f, 0.15f }; a.density = { 0.4f, 0.75f };
        }
        {
            auto& a = t[subBass];
            // Short because applyBassPreset has already set the effects. Both boardMixA and levelB
            // start at 0, so a sound can come out with either one absent.
            a.boardMixA = { 0.0f, 0.12f }; a.levelB = { 0.0f, 0.12f }; a.fxDrive = { 0.05f, 0.2f };
        }
        {
            auto& a = t[eightOhEight];
            a.boardMixA = { 0.0f, 0.25f }; a.pitchEnv = { 3.0f, 8.0f }; a.levelB = { 0.0f, 0.1f };
            a.click = { 0.02f, 0.06f }; a.fxDrive = { 0.2f, 0.45f }; a.pitchEnvTime = { 0.03f, 0.07f };
        }
        {
            auto& a = t[reese];
            a.boardMixA = { 0.05f, 0.25f }; a.levelB = { 0.4f, 0.6f }; a.lfoDepth = { 0.2f, 0.45f };
            a.lfoRate = { 0.15f, 0.6f }; a.fxDrive = { 0.3f, 0.55f };
        }
        {
            auto& a = t[growlBass];
            a.levelB = { 0.2f, 0.4f }; a.vowel = { 0.5f, 3.0f }; a.lfoDepth = { 0.3f, 0.6f };
            a.lfoRate = { 1.5f, 5.0f }; a.fxDrive = { 0.4f, 0.65f };
        }
        {
            auto& a = t[pluckBass];
            a.levelB = { 0.25f, 0.45f }; a.filterDecay = { 0.08f, 0.2f }; a.fxDrive = { 0.3f, 0.5f };
        }
        {
            auto& a = t[fuzzBass];
            // The bass preset sets neither lofi nor lofiBits, so both ranges have to be given here
            // to differ from the defaults.
            a.levelB = { 0.3f, 0.5f }; a.lofi = { 0.0f, 0.15f }; a.lofiBits = { 9.0f, 12.0f };
            a.fxDrive = { 0.6f, 0.85f };
        }
        {
            auto& a = t[sawLead];
            a.boardMixA = { 0.05f, 0.3f }; a.levelB = { 0.3f, 0.5f }; a.filterDecay = { 0.2f, 0.5f };
            a.delayMix = { 0.15f, 0.3f }; a.reverbMix = { 0.2f, 0.3f }; a.ott = { 0.6f, 0.85f };
        }
        {
            auto& a = t[whistle];
            // With no preset beneath it, whatever this block leaves out, such as chorus, wobble,
            // lofi and reverbSize, stays at its SoundArchetype default.
            a.boardMixA = { 0.0f, 0.1f }; a.levelB = { 0.0f, 0.12f }; a.vibratoDepth = { 0.12f, 0.22f };
            a.vibratoRate = { 5.0f, 6.0f }; a.vibratoDelay = { 0.15f, 0.3f }; a.glide = { 0.06f, 0.1f };
            a.delayMix = { 0.2f, 0.35f }; a.delayFeedback = { 0.3f, 0.45f }; a.reverbMix = { 0.25f, 0.4f };
            a.ott = { 0.2f, 0.4f }; a.noise = { 0.004f, 0.012f }; a.fxDrive = { 0.0f, 0.15f };
        }
        {
            auto& a = t[siren];
            // The lfoDepth range goes with lfoTarget 1, which no other row uses. It reaches 3.5,
            // while no other instrument goes above 0.6, so do not carry these numbers over to a
            // row with another target.
            a.levelB = { 0.3f, 0.45f }; a.lfoDepth = { 1.5f, 3.5f }; a.lfoRate = { 0.2f, 0.6f };
            a.glide = { 0.08f, 0.15f }; a.delayMix = { 0.2f, 0.35f }; a.reverbMix = { 0.25f, 0.35f };
        }
        {
            auto& a = t[kalimba];
            a.fmIndex = { 0.8f, 1.6f }; a.levelB = { 0.05f, 0.2f }; a.fmIndexB = { 0.2f, 0.6f };
            a.fmDecay = { 0.06f, 0.18f }; a.chorus = { 0.05f, 0.15f }; a.delayMix = { 0.15f, 0.3f };
            a.reverbMix = { 0.2f, 0.35f }; a.ott = { 0.35f, 0.6f }; a.fxDrive = { 0.1f, 0.3f };
            a.fmRatios1 = { 4, 5, 7 }; a.fmRatios2 = { 2, 3 }; a.fmRatios3 = { 1, 2 };
        }
        {
            auto& a = t[musicBox];
            a.fmIndex = { 0.4f, 0.9f }; a.levelB = { 0.1f, 0.25f }; a.fmIndexB = { 0.2f, 0.5f };
            a.fmDecay = { 0.2f, 0.5f }; a.chorus = { 0.15f, 0.3f }; a.wobble = { 0.05f, 0.2f };
            a.delayMix = { 0.15f, 0.3f }; a.reverbMix = { 0.3f, 0.45f }; a.reverbSize = { 0.75f, 0.88f };
            a.ott = { 0.2f, 0.4f }; a.fxDrive = { 0.0f, 0.1f };
            a.fmRatios1 = { 4, 8 }; a.fmRatios2 = { 2, 4 };
        }
        {
            auto& a = t[piano];
            a.fmIndex = { 0.6f, 1.2f }; a.levelB = { 0.1f, 0.25f }; a.fmIndexB = { 0.3f, 0.7f };
            a.fmDecay = { 0.6f, 1.2f }; a.lofi = { 0.0f, 0.12f }; a.chorus = { 0.1f, 0.2f };
            a.wobble = { 0.0f, 0.15f }; a.reverbMix = { 0.25f, 0.35f }; a.ott = { 0.3f, 0.55f };
            a.fxDrive = { 0.15f, 0.35f };
            a.fmRatios2 = { 2, 3 }; a.fmRatios3 = { 1, 4 };
        }
        {
            auto& a = t[organ];
            a.boardMixA = { 0.05f, 0.3f }; a.levelB = { 0.3f, 0.5f }; a.chorus = { 0.3f, 0.5f };
            a.wobble = { 0.05f, 0.2f }; a.delayMix = { 0.0f, 0.1f }; a.reverbMix = { 0.2f, 0.3f };
            a.fxDrive = { 0.2f, 0.4f };
        }
        {
            auto& a = t[harp];
            a.pluckBrightness = { 0.6f, 0.8f }; a.levelB = { 0.15f, 0.3f }; a.pluckDamping = { 0.3f, 0.5f };
            a.pluckDecay = { 3.0f, 5.0f }; a.pluckPosition = { 0.15f, 0.3f }; a.chorus = { 0.1f, 0.2f };
            a.delayMix = { 0.15f, 0.3f }; a.reverbMix = { 0.3f, 0.4f }; a.ott = { 0.3f, 0.5f };
            a.fxDrive = { 0.1f, 0.3f };
        }
        {
            auto& a = t[stab];
            a.boardMixA = { 0.05f, 0.3f }; a.levelB = { 0.4f, 0.6f }; a.filterDecay = { 0.1f, 0.25f };
            a.delayMix = { 0.05f, 0.2f }; a.reverbMix = { 0.2f, 0.3f }; a.ott = { 0.6f, 0.85f };
        }
        {
            auto& a = t[ghost];
            // Sets vibratoDepth and vibratoRate but no vibratoDelay, unlike the other blocks with
            // vibrato, so the delay stays at its default.
            a.levelB = { 0.2f, 0.35f }; a.vowel = { 0.0f, 2.0f }; a.vibratoDepth = { 0.03f, 0.08f };
            a.vibratoRate = { 4.0f, 5.0f }; a.lfoDepth = { 0.15f, 0.35f }; a.lfoRate = { 0.08f, 0.25f };
            a.chorus = { 0.25f, 0.4f }; a.delayMix = { 0.2f, 0.3f }; a.reverbMix = { 0.4f, 0.55f };
            a.reverbSize = { 0.85f, 0.92f }; a.ott = { 0.2f, 0.35f }; a.noise = { 0.005f, 0.015f };
            a.fxDrive = { 0.0f, 0.2f };
        }
        {
            auto& a = t[ePiano];
            // Gets no preset, yet delayFeedback is not set, so a delayMix above 0 works with the
            // default feedback. It is the one instrument without a preset that states a lofi
            // range.
            a.boardMixA = { 0.0f, 0.15f }; a.fmIndex = { 0.9f, 1.9f }; a.levelB = { 0.18f, 0.35f };
            a.fmIndexB = { 0.5f, 1.1f }; a.fmDecay = { 0.6f, 1.4f }; a.lfoDepth = { 0.08f, 0.25f };
            a.lfoRate = { 3.5f, 5.5f }; a.lofi = { 0.0f, 0.03f }; a.chorus = { 0.2f, 0.45f };
            a.wobble = { 0.0f, 0.06f }; a.delayMix = { 0.0f, 0.12f }; a.reverbMix = { 0.15f, 0.3f };
            a.reverbSize = { 0.5f, 0.75f }; a.ott = { 0.1f, 0.3f }; a.fxDrive = { 0.0f, 0.08f };
            a.rhythmDepth = { 0.3f, 0.55f };
            a.fmRatios2 = { 1, 2 }; a.fmRatios3 = { 14, 7, 3 };
        }
    }

    // Lists the instruments whose effects start from the SoundArchetype defaults. Each of them
    // sets delayMix, reverbMix, ott and fxDrive in its own block. Taking an index off this list
    // changes its sound even where its block is left alone: Ghost, for one, would gain the common
    // lofi range of 0 to 0.1 and wobble of 0 to 0.08.
    bool takesNoPreset (int index) noexcept
    {
        return index == pluggBell || index == airPad || index == whistle || index == musicBox
            || index == ghost || index == ePiano;
    }

    // Traces as follows for Guitar: delayMix starts at 0.08 to 0.22 from the preset, is in neither
    // table, and ends at 0.15 to 0.3 from its own block. Own settings have to come after the loop,
    // since a preset applied later would put the common values back.
    Table buildSoundArchetypes() noexcept
    {
        // The empty braces give every field its default before any layer is applied, which matters
        // because many fields are written by no layer for a given instrument.
        Table table {};
        for (int index = 0; index < numArchetypes; ++index)
        {
            auto& archetype = table[(size_t) index];
            // The bass test comes first, so an index that also appeared in takesNoPreset would
            // still receive the bass preset.
            if (isBassArchetype (index))
                applyBassPreset (archetype);
            else if (! takesNoPreset (index))
                applyCommonEffects (archetype);

            applyTableRows (archetype, discreteChoices[(size_t) index], shapeRanges[(size_t) index]);
        }
        applyOwnSettings (table);
        return table;
    }
}

// Returns a pointer to the first of numArchetypes consecutive rows. The table has static storage,
// so callers may keep the pointer but must not free it.
const SoundArchetype* getSoundArchetypes() noexcept
{
    // The first call runs the build, and the language guarantees that concurrent first calls wait
    // for that one initialisation to finish. Later calls return the same address.
    static const Table table = buildSoundArchetypes();
    return table.data();
}

// The index goes through clampArchetype before the raw pointer is subscripted, because that
// subscript has no bounds check. The reference points into the static table, so it can be held
// without copying.
const SoundArchetype& soundArchetype (int index) noexcept
{
    return getSoundArchetypes()[clampArchetype (index)];
}

const char* archetypeName (int index) noexcept
{
    return archetypeNames[(size_t) clampArchetype (index)];
}

// Turns gene into an index by running through the cumulative shares of one weight row. With
// weights 2, 0 and 6 the sum is 8 and the running totals are 0.25, 0.25 and 1: gene 0.1 gives the
// first entry, and gene 0.25 gives the third, because the total must be strictly greater than
// gene. The same vibe and gene always give the same answer.
int pickArchetype (int vibe, float gene) noexcept
{
    // Any vibe outside 0 to 2 uses the nearest end row, which keeps the subscript in range.
    const auto& weights = ArchetypeWeights[(size_t) std::clamp (vibe, 0, 2)];
    float sum = 0.0f;
    for (const float weight : weights)
        sum += weight;

    float running = 0.0f;
    for (int i = 0; i < numArchetypes; ++i)
    {
        // Dividing by the sum means the weights need not add up to 1, so one can be changed
        // without rebalancing the others.
        running += weights[(size_t) i] / sum;
        // The second test matters for a gene below 0: the total would already exceed it at a
        // leading entry of weight 0, which must not be chosen.
        if (running > gene && weights[(size_t) i] > 0.0f)
            return i;
    }
    // Reached when no total exceeds gene, as with a large gene or a NaN. A row of only zero
    // weights also lands here, since 0 / 0 is NaN and compares false.
    return 0;
}

// Unlike the two lookups above, this one does not clamp: any index out of range, negative ones
// included, yields "Bass". The result points to a string literal, so it remains valid and must not
// be freed.
const char* archetypeFamilyName (int index) noexcept
{
    // Same order as the tables at the top. With too few entries the last ones would be null
    // pointers, not a compile error.
    constexpr std::array<const char*, numArchetypes> families {
        "Lead", "Lead", "Bell", "Orch", "Pluck", "Pluck", "Keys", "Vocal", "Orch", "Pad", "Lead",
        "Pluck", "Orch", "Vocal", "Bell", "Pad", "Bass", "Bass", "Bass", "Bass", "Bass", "Bass",
        "Lead", "Lead", "Lead", "Bell", "Bell", "Keys", "Keys", "Pluck", "Pluck", "Pad", "Keys"
    };
    return index >= 0 && index < numArchetypes ? families[(size_t) index] : "Bass";
}

// Picks one set bit of the mask, where bit n stands for archetype n. The result depends only on
// the mask, the piece placement and the seed, so the same three inputs repeat the same choice.
// Changing the mask can change the pick even when the earlier one is still allowed, because the
// hash is reduced by the number of set bits.
int pickArchetypeFromMask (std::uint64_t mask, const ChessPosition& position, std::uint32_t seed)
{
    // Drops bits outside allArchetypesMask before counting, so that they do not enlarge the
    // divisor used for k.
    mask &= allArchetypesMask;
    const int allowed = std::popcount (mask);
    // An empty selection is reported as -1, which callers must check for before using the result
    // as an index. Leaving here also avoids a modulo by zero further down.
    if (allowed == 0)
        return -1;

    // The xor with a constant gives seed 0 a nonzero start as well, since its product is 0.
    auto h = ((std::uint64_t) seed * 0x9E3779B97F4A7C15ull) ^ 0x14650FB0739D0383ull;
    const auto fen = positionToFen (position);
    // Only the text before the first space of the FEN is hashed, which is the piece placement.
    // Positions that differ just in side to move, castling rights or move counters therefore give
    // the same pick. If there were no space, find would return npos and substr would take the
    // whole string.
    for (const char c : fen.substr (0, fen.find (' ')))
        h = (h ^ (std::uint8_t) c) * 0x100000001B3ull;
    // A multiplication carries information only towards higher bits, so the low bits of h know
    // nothing of its high ones. The shifts here and in the next statement fold the high half down,
    // which the modulo needs: when allowed is a power of two it looks at the low bits alone.
    const auto g = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    // The modulo is taken on the unsigned 64-bit value, so k lies between 0 and allowed - 1 and
    // the cast to int cannot overflow.
    auto k = (int) ((g ^ (g >> 32)) % (std::uint64_t) allowed);

    // Counts k down over the set bits. With bits 2, 3 and 5 set and k at 1, bit 2 lowers k to 0
    // and bit 3 is returned. The decrement sits inside the bit test so that clear bits are not
    // counted.
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
        if ((mask >> archetype) & 1)
            if (k-- == 0)
                return archetype;
    // Comes into play only if a counted bit lies at or above numArchetypes, where the loop does
    // not look.
    return -1;
}

} // namespace tavrel
