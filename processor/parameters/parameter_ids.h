/*
 * Fixes the parameter names as compile-time text and derives from them the lists that other code
 * walks. AllParameterIds gives each name its number, and ParamKey turns a name into that number
 * while compiling, so indexed access at run time needs no text comparison. The remaining arrays
 * select and order subsets for storing, resetting and listening; their positions are their own and
 * are not parameter numbers. A new parameter needs its constant, its entry in AllParameterIds, a
 * higher count and a matching place in the layout, and then an entry in each subset it belongs to.
 */
#pragma once

// The identifiers of the instrument's 101 parameters: the shared vocabulary of the
// processor, the editor's attachments, presets, A/B slots, the plug-in state and MIDI
// learn. Code names them through ParamIds, never by string literals. Free of the
// framework, so the readers of stored files can be built and fuzzed alone.

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrel
{

// Sizes both AllParameterIds and the table inside ParameterValues. Raising it without adding a
// name would leave a null pointer at the end of AllParameterIds, which the searches and look-ups
// cannot take; adding a name without raising it does not compile.
constexpr int numParameters = 101;

// Parameter identifiers, in the order the host lists the parameters.
namespace ParamIds
{
    // The text is what trees and stored records are matched by, so changing it cuts the link to
    // values saved under the old text. The constant's own name can change freely as long as its
    // uses follow.
    inline constexpr const char* elo = "elo";
    inline constexpr const char* playAs = "playAs";
    // Runs from 150 to 16000 on a skewed range, so half of the normalised travel is far below half
    // of the real range.
    inline constexpr const char* tone = "tone";
    inline constexpr const char* release = "release";
    // The host shows this one as "Space" and delay as "Echo"; the titles are separate from the
    // identifiers and play no part in look-ups.
    inline constexpr const char* reverb = "reverb";
    inline constexpr const char* delay = "delay";
    inline constexpr const char* influence = "influence";
    inline constexpr const char* mutation = "mutation";
    inline constexpr const char* rhythm = "rhythm";
    // Has the same ends and default as decay, 0.25 to 4 and 1, but a fixed skew of 0.5, so its
    // normalised middle is 1.1875 and not 1.
    inline constexpr const char* attack = "attack";
    inline constexpr const char* drive = "drive";
    inline constexpr const char* width = "width";
    inline constexpr const char* octave = "octave";
    inline constexpr const char* rhythmMode = "rhythmMode";
    inline constexpr const char* rhythmRate = "rhythmRate";
    inline constexpr const char* arpMode = "arpMode";
    // A whole number from 0 to 9999. Its host title is "Variation", which the parameter variation
    // (0 to 7) also carries, so the identifier is what tells them apart.
    inline constexpr const char* seed = "seed";
    inline constexpr const char* moves = "moves";
    inline constexpr const char* volume = "volume";
    // Index 0 is "Auto" and the archetype names follow, so index c > 0 stands for archetype name c
    // - 1.
    inline constexpr const char* category = "category";
    inline constexpr const char* lock = "lock";
    // Index 0 is "No clock"; each later choice doubles the one before, from 8 bars at index 1 to
    // 64 bars at index 4.
    inline constexpr const char* clock = "clock";
    inline constexpr const char* snap = "snap";
    inline constexpr const char* vibe = "vibe";
    inline constexpr const char* shapeA = "shapeA";
    inline constexpr const char* shapeB = "shapeB";
    inline constexpr const char* srcA = "srcA";
    // Starts at index 1, "Black pieces", while srcA starts at index 0, so a reset to defaults does
    // not mean zero here.
    inline constexpr const char* srcB = "srcB";
    inline constexpr const char* octA = "octA";
    inline constexpr const char* octB = "octB";
    inline constexpr const char* octL = "octL";
    inline constexpr const char* semiA = "semiA";
    inline constexpr const char* semiB = "semiB";
    inline constexpr const char* semiL = "semiL";
    inline constexpr const char* detuneA = "detuneA";
    inline constexpr const char* fineB = "fineB";
    inline constexpr const char* levelA = "levelA";
    inline constexpr const char* levelB = "levelB";
    inline constexpr const char* layerAdd = "layerAdd";
    inline constexpr const char* filterType = "filterType";
    inline constexpr const char* res = "res";
    // One of five parameters from 0.25 to 4 whose normalised middle is exactly their default, 1;
    // the others are fdecay, pitchTime, lfoRate and glide.
    inline constexpr const char* decay = "decay";
    inline constexpr const char* sustain = "sustain";
    inline constexpr const char* fenvAmt = "fenvAmt";
    inline constexpr const char* fdecay = "fdecay";
    inline constexpr const char* pitchAmt = "pitchAmt";
    inline constexpr const char* pitchTime = "pitchTime";
    // The five fx switches default to on. Like the other switches they are read as floats, and
    // ParameterValues::isOn takes a value above 0.5 as on.
    inline constexpr const char* fxChorus = "fxChorus";
    inline constexpr const char* fxDelay = "fxDelay";
    inline constexpr const char* fxReverb = "fxReverb";
    inline constexpr const char* fxDist = "fxDist";
    inline constexpr const char* fxComp = "fxComp";
    inline constexpr const char* chorusAmt = "chorusAmt";
    inline constexpr const char* delayFb = "delayFb";
    inline constexpr const char* size = "size";
    inline constexpr const char* lofiAdd = "lofiAdd";
    inline constexpr const char* wobbleAdd = "wobbleAdd";
    inline constexpr const char* ottAmt = "ottAmt";
    inline constexpr const char* delayTime = "delayTime";
    inline constexpr const char* haasAdd = "haasAdd";
    inline constexpr const char* lfoTarget = "lfoTarget";
    inline constexpr const char* lfoRate = "lfoRate";
    inline constexpr const char* lfoDepth = "lfoDepth";
    inline constexpr const char* vibrato = "vibrato";
    inline constexpr const char* glide = "glide";
    inline constexpr const char* voiceMode = "voiceMode";
    inline constexpr const char* infMaterial = "infMaterial";
    inline constexpr const char* infSpace = "infSpace";
    inline constexpr const char* infKing = "infKing";
    inline constexpr const char* infMobility = "infMobility";
    inline constexpr const char* infCenter = "infCenter";
    inline constexpr const char* infActivity = "infActivity";
    inline constexpr const char* variation = "variation";
    inline constexpr const char* hits = "hits";
    inline constexpr const char* rotate = "rotate";
    inline constexpr const char* gate = "gate";
    // Ends at 0.45, whereas melSwing uses the full range from 0 to 1, so a value cannot be copied
    // from one to the other unchecked.
    inline constexpr const char* swing = "swing";
    inline constexpr const char* velBright = "velBright";
    inline constexpr const char* velDrive = "velDrive";
    inline constexpr const char* modTarget = "modTarget";
    inline constexpr const char* glideMode = "glideMode";
    inline constexpr const char* freeze = "freeze";
    inline constexpr const char* tailOff = "tailOff";
    inline constexpr const char* morph = "morph";
    inline constexpr const char* loop = "loop";
    inline constexpr const char* loopBars = "loopBars";
    // Holds a PlayMode number. Neither this nor the parameters starting with "mel" are in the
    // preset or A/B lists, so recalling either by those lists leaves them as they are.
    inline constexpr const char* playMode = "playMode";
    inline constexpr const char* melFills = "melFills";
    inline constexpr const char* melBars = "melBars";
    inline constexpr const char* melDensity = "melDensity";
    inline constexpr const char* melRange = "melRange";
    inline constexpr const char* melTriplets = "melTriplets";
    inline constexpr const char* melOctave = "melOctave";
    inline constexpr const char* melGhost = "melGhost";
    inline constexpr const char* melSwing = "melSwing";
    inline constexpr const char* melLock = "melLock";
    inline constexpr const char* melRoot = "melRoot";
    inline constexpr const char* eco = "eco";
    inline constexpr const char* evolve = "evolve";
    // Near the end in host order, but straight after category in a preset, at positions 18 and 19
    // with scale. An index from one list therefore must not be used in another.
    inline constexpr const char* root = "root";
    inline constexpr const char* scale = "scale";
}

// The choices of "playMode": what held keys play.
enum PlayMode : int
{
    // The numbers are the indices of the texts in ParamChoices::playMode, so the two must be
    // reordered together. Index 2, for example, is "Arp" there and playArp here.
    playModeOff = 0,   // the keys play themselves
    playMelody = 1,
    playArp = 2,
    playChords = 3
};

// Every parameter identifier in host order: entry i is the parameter the host lists at i.
inline constexpr std::array<const char*, numParameters> AllParameterIds {
    ParamIds::elo, ParamIds::playAs, ParamIds::tone, ParamIds::release, ParamIds::reverb,
    ParamIds::delay, ParamIds::influence, ParamIds::mutation, ParamIds::rhythm, ParamIds::attack,
    ParamIds::drive, ParamIds::width, ParamIds::octave, ParamIds::rhythmMode, ParamIds::rhythmRate,
    ParamIds::arpMode, ParamIds::seed, ParamIds::moves, ParamIds::volume, ParamIds::category,
    ParamIds::lock, ParamIds::clock, ParamIds::snap, ParamIds::vibe, ParamIds::shapeA,
    ParamIds::shapeB, ParamIds::srcA, ParamIds::srcB, ParamIds::octA, ParamIds::octB, ParamIds::octL,
    ParamIds::semiA, ParamIds::semiB, ParamIds::semiL, ParamIds::detuneA, ParamIds::fineB,
    ParamIds::levelA, ParamIds::levelB, ParamIds::layerAdd, ParamIds::filterType, ParamIds::res,
    ParamIds::decay, ParamIds::sustain, ParamIds::fenvAmt, ParamIds::fdecay, ParamIds::pitchAmt,
    ParamIds::pitchTime, ParamIds::fxChorus, ParamIds::fxDelay, ParamIds::fxReverb, ParamIds::fxDist,
    ParamIds::fxComp, ParamIds::chorusAmt, ParamIds::delayFb, ParamIds::size, ParamIds::lofiAdd,
    ParamIds::wobbleAdd, ParamIds::ottAmt, ParamIds::delayTime, ParamIds::haasAdd, ParamIds::lfoTarget,
    ParamIds::lfoRate, ParamIds::lfoDepth, ParamIds::vibrato, ParamIds::glide, ParamIds::voiceMode,
    ParamIds::infMaterial, ParamIds::infSpace, ParamIds::infKing, ParamIds::infMobility,
    ParamIds::infCenter, ParamIds::infActivity, ParamIds::variation, ParamIds::hits, ParamIds::rotate,
    ParamIds::gate, ParamIds::swing, ParamIds::velBright, ParamIds::velDrive, ParamIds::modTarget,
    ParamIds::glideMode, ParamIds::freeze, ParamIds::tailOff, ParamIds::morph, ParamIds::loop,
    ParamIds::loopBars, ParamIds::playMode, ParamIds::melFills, ParamIds::melBars,
    ParamIds::melDensity, ParamIds::melRange, ParamIds::melTriplets, ParamIds::melOctave,
    ParamIds::melGhost, ParamIds::melSwing, ParamIds::melLock, ParamIds::melRoot, ParamIds::eco,
    ParamIds::evolve, ParamIds::root, ParamIds::scale
};

// A parameter named at compile time: `values[ParamIds::tone]` finds the slot while
// compiling, and an identifier that is not a parameter does not compile.
struct ParamKey
{
    // Position in AllParameterIds. ParameterValues fills its entries in the same order, so this
    // number indexes that table directly, without a bounds check: the constructor gives no number
    // outside 0 to 100.
    int index;

    // Left implicit on purpose of the call syntax: a ParamIds constant passed where a ParamKey is
    // wanted converts by itself. Being consteval, it takes constants alone, so a name read from a
    // file at run time has to go through the calls that accept a string.
    consteval ParamKey (const char* id) : index (indexOf (id)) {}

private:
    // Searches in host order and returns the first match, so a name listed twice would leave the
    // later position unreachable. "tone" compares unequal to "elo" and "playAs" and gives 2.
    static consteval int indexOf (const char* id)
    {
        // string_view makes this a comparison of characters; comparing the pointers would ask
        // whether two literals share storage, which is not a usable constant expression.
        for (int i = 0; i < numParameters; ++i)
            if (std::string_view (AllParameterIds[(size_t) i]) == std::string_view (id))
                return i;
        // Nothing is thrown at run time. Reaching a throw stops the evaluation from being
        // constant, and the compiler then rejects the call and points at this line.
        throw "not a parameter identifier";
    }
};

// The 80 parameters a preset stores, in file order.
inline constexpr std::array<const char*, 80> PresetParameterIds {
    ParamIds::tone, ParamIds::release, ParamIds::reverb, ParamIds::delay, ParamIds::influence,
    ParamIds::mutation, ParamIds::rhythm, ParamIds::attack, ParamIds::drive, ParamIds::width,
    ParamIds::octave, ParamIds::rhythmMode, ParamIds::rhythmRate, ParamIds::arpMode, ParamIds::seed,
    ParamIds::moves, ParamIds::volume, ParamIds::category, ParamIds::root, ParamIds::scale,
    ParamIds::snap, ParamIds::vibe, ParamIds::shapeA, ParamIds::shapeB, ParamIds::srcA, ParamIds::srcB,
    ParamIds::octA, ParamIds::octB, ParamIds::octL, ParamIds::semiA, ParamIds::semiB, ParamIds::semiL,
    ParamIds::detuneA, ParamIds::fineB, ParamIds::levelA, ParamIds::levelB, ParamIds::layerAdd,
    ParamIds::filterType, ParamIds::res, ParamIds::decay, ParamIds::sustain, ParamIds::fenvAmt,
    ParamIds::fdecay, ParamIds::pitchAmt, ParamIds::pitchTime, ParamIds::fxChorus, ParamIds::fxDelay,
    ParamIds::fxReverb, ParamIds::fxDist, ParamIds::fxComp, ParamIds::chorusAmt, ParamIds::delayFb,
    ParamIds::delayTime, ParamIds::size, ParamIds::lofiAdd, ParamIds::wobbleAdd, ParamIds::ottAmt,
    ParamIds::haasAdd, ParamIds::lfoTarget, ParamIds::lfoRate, ParamIds::lfoDepth, ParamIds::vibrato,
    ParamIds::glide, ParamIds::voiceMode, ParamIds::infMaterial, ParamIds::infSpace, ParamIds::infKing,
    ParamIds::infMobility, ParamIds::infCenter, ParamIds::infActivity, ParamIds::variation,
    ParamIds::hits, ParamIds::rotate, ParamIds::gate, ParamIds::swing, ParamIds::velBright,
    ParamIds::velDrive, ParamIds::modTarget, ParamIds::glideMode, ParamIds::evolve
};

// The edits of the sound pages that "Reset all sound edits" puts back to their defaults,
// in the order it resets them.
inline constexpr std::array<const char*, 46> SoundEditParameterIds {
    ParamIds::shapeA, ParamIds::shapeB, ParamIds::srcA, ParamIds::srcB, ParamIds::octA, ParamIds::octB,
    ParamIds::octL, ParamIds::semiA, ParamIds::semiB, ParamIds::semiL, ParamIds::detuneA, ParamIds::fineB,
    ParamIds::levelA, ParamIds::levelB, ParamIds::layerAdd, ParamIds::filterType, ParamIds::res,
    ParamIds::decay, ParamIds::sustain, ParamIds::fenvAmt, ParamIds::fdecay, ParamIds::pitchAmt,
    ParamIds::pitchTime, ParamIds::fxChorus, ParamIds::fxDelay, ParamIds::fxReverb, ParamIds::fxDist,
    ParamIds::fxComp, ParamIds::chorusAmt, ParamIds::delayFb, ParamIds::size, ParamIds::lofiAdd,
    ParamIds::wobbleAdd, ParamIds::ottAmt, ParamIds::haasAdd, ParamIds::lfoTarget, ParamIds::lfoRate,
    ParamIds::lfoDepth, ParamIds::vibrato, ParamIds::glide, ParamIds::voiceMode, ParamIds::tone,
    ParamIds::attack, ParamIds::release, ParamIds::drive, ParamIds::width
};

// What an A/B slot stores: the preset's parameters and eight more ("volume" and "moves"
// are among the preset's already, so a slot holds 86 distinct values).
inline constexpr auto AbSlotParameterIds = []
{
    // Has 80 + 8 = 88 places. The 8 must equal the number of names in the second loop: a name too
    // many writes past the end, which constant evaluation rejects, while a name too few leaves a
    // null pointer that compiles.
    std::array<const char*, PresetParameterIds.size() + 8> ids {};
    size_t i = 0;
    for (const auto* id : PresetParameterIds)
        ids[i++] = id;
    // Fills places 80 to 87. The last two, volume and moves, already stand at 16 and 15 from the
    // preset part, so code that walks the list meets those two twice and must not treat entries as
    // unique keys.
    for (const auto* id : { ParamIds::lock, ParamIds::morph, ParamIds::freeze, ParamIds::loop,
                            ParamIds::loopBars, ParamIds::eco, ParamIds::volume, ParamIds::moves })
        ids[i++] = id;
    // The lambda is called on the spot to initialise a constexpr variable, so the list is complete
    // before the program runs and follows changes to the preset list.
    return ids;
}();

// The parameters whose changes the processor listens to, in the order it registers
// for them (and removes itself again when it is destroyed).
inline constexpr std::array<const char*, 31> ListenedParameterIds {
    ParamIds::playAs, ParamIds::mutation, ParamIds::influence, ParamIds::lock, ParamIds::category,
    ParamIds::seed, ParamIds::arpMode, ParamIds::rhythmRate, ParamIds::rhythmMode, ParamIds::vibe,
    ParamIds::variation, ParamIds::srcB, ParamIds::srcA, ParamIds::shapeB, ParamIds::shapeA,
    ParamIds::scale, ParamIds::root, ParamIds::snap, ParamIds::clock, ParamIds::loopBars,
    ParamIds::evolve, ParamIds::melBars, ParamIds::melDensity, ParamIds::melRange,
    ParamIds::melTriplets, ParamIds::melOctave, ParamIds::melGhost, ParamIds::melSwing,
    ParamIds::melLock, ParamIds::melRoot, ParamIds::playMode
};

} // namespace tavrel
