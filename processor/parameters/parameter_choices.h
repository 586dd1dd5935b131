#pragma once

// The texts of the choice parameters, in choice order: the parameter layout names its
// choices with them and the views that offer or name a choice show them, so a choice is
// named once. The key and scale choices are with the scales (sound/scales.h), the
// instruments with the archetypes. Free of the framework, like the identifiers.

#include <array>

namespace tavrel::ParamChoices
{

// Where a choice's first entry is "Board" or "Auto", the position decides; entry c > 0
// is then value c - 1 of the derived patch.
inline constexpr std::array<const char*, 9> shape { "Board", "Sine", "Triangle", "Saw", "Square",
                                                    "Hollow", "Organ", "Soft Saw", "Pulse" };
inline constexpr std::array<const char*, 3> source { "White pieces", "Black pieces", "Whole board" };
inline constexpr std::array<const char*, 5> filterType { "Board", "Low pass 24", "Low pass 12", "Band pass", "Off" };
inline constexpr std::array<const char*, 6> delayTime { "Board", "1/8", "1/8.", "1/4", "1/8T", "1/4." };
inline constexpr std::array<const char*, 7> rhythmMode { "Auto", "Gate", "Pump", "Filter", "Pan", "Arp", "Off" };
inline constexpr std::array<const char*, 5> rhythmRate { "Auto", "1/16", "1/8", "1/8T", "1/4" };
inline constexpr std::array<const char*, 6> arpMode { "Auto", "Up", "Down", "Up/Down", "Random", "Played" };
inline constexpr std::array<const char*, 3> voiceMode { "Board", "Poly", "Mono" };
inline constexpr std::array<const char*, 4> glideMode { "Board", "Off", "Legato", "Always" };
inline constexpr std::array<const char*, 5> modTarget { "Vibrato", "Filter", "Drive", "Rhythm", "Off" };
inline constexpr std::array<const char*, 3> vibe { "Hard", "Mixed", "Smooth" };
inline constexpr std::array<const char*, 3> evolve { "Subtle", "Evolve", "Wild" };
inline constexpr std::array<const char*, 4> playMode { "Off", "Melody", "Arp", "Chords" };
inline constexpr std::array<const char*, 2> loopBars { "4 bars", "8 bars" };
inline constexpr std::array<const char*, 3> melBars { "1 bar", "2 bars", "4 bars" };

} // namespace tavrel::ParamChoices
