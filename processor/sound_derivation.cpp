/*
 * Derives the sound from a chess position and the parameter values. derivePatch() is the centre:
 * it chooses the source position and an archetype, builds a design in place, copies the results
 * into members and viewDesign, and publishes the design once it is done with it. readSoundEdits()
 * turns parameter values into overrides for both derivePatch() and getEngineControls(), so the two
 * read them by the same rules. squareToPitch() uses the key and scale that the latest derivation
 * stored.
 */
#include "processor/sound_derivation.h"

#include "chess/notation.h"
#include "processor/move_sound_events.h"
#include "processor/tavrel_processor.h"
#include "sound/scales.h"
#include "sound/synth_patch.h"

#include <bit>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr std::uint64_t allArchetypes = (1ull << numArchetypes) - 1;

    // The oscillator source choices "White pieces", "Black pieces", "Whole board" as the
    // side filter of the wavetables: +1, -1, 0.
    int sideOfSource (int choice) noexcept
    {
        return choice == 0 ? white : (choice == 1 ? black : 0);
    }

    // `out` is the caller's own pointer and ends up behind the last value written, so successive
    // calls append. The target must have room for all of them.
    template <size_t count>
    void copyGenes (const std::array<float, count>& genes, float*& out) noexcept
    {
        out = std::copy (genes.begin(), genes.end(), out);
    }
}

// Picks one set bit of the mask by a hash of the seed and the piece placement, so equal inputs
// give an equal pick. Only the FEN text before its first blank is hashed: side to move and
// castling rights do not change the result. An empty mask gives -1.
int pickArchetypeFromMask (std::uint64_t mask, const ChessPosition& position, std::uint32_t seed)
{
    // Bits beyond the archetypes would be counted below but never met by the loop, and the pick
    // could then fall through to -1.
    mask &= allArchetypes;
    const int allowed = std::popcount (mask);
    if (allowed == 0)
        return -1;

    auto h = ((std::uint64_t) seed * 0x9E3779B97F4A7C15ull) ^ 0x14650FB0739D0383ull;
    const auto fen = positionToFen (position);
    for (const char c : fen.substr (0, fen.find (' ')))
        h = (h ^ (std::uint8_t) c) * 0x100000001B3ull;
    const auto g = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    auto k = (int) ((g ^ (g >> 32)) % (std::uint64_t) allowed);

    // Counts k down over the set bits: with mask binary 10110 and k = 1, bit 1 lowers k to 0 and
    // bit 2 is returned.
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
        if ((mask >> archetype) & 1)
            if (k-- == 0)
                return archetype;
    return -1;
}

void TavrelAudioProcessor::derivePatch()
{
    // Switching "lock" on freezes the sound at the position it has now.
    const bool lockOn = values.isOn (ParamIds::lock);
    // Only the step from off to on takes the position, so moves made while the lock stays on leave
    // soundPosition alone. A caller that sets soundPinned beforehand, as setStateInformation()
    // can, keeps the soundPosition it restored.
    if (lockOn && ! soundPinned)
        soundPosition = position;
    soundPinned = lockOn;

    const int seed = values.integer (ParamIds::variation) * 1013 + values.integer (ParamIds::seed);
    const auto& source = soundPinned ? soundPosition : position;
    const int archetype = pickArchetypeFromMask (categoryMask.load(), source, (std::uint32_t) seed);

    auto& design = soundDesigns->writeSlot();
    buildSoundDesign (source, values[ParamIds::mutation], archetype, design, seed, values.integer (ParamIds::vibe),
                      values.integer (ParamIds::shapeA) - 1, values.integer (ParamIds::shapeB) - 1,
                      sideOfSource (values.integer (ParamIds::srcA)), sideOfSource (values.integer (ParamIds::srcB)),
                      values.integer (ParamIds::evolve));

    // Saved before genesNow is overwritten; afterwards both would hold the new genes. The three
    // groups then lie in genesNow in the order white, black, both.
    genesBefore = genesNow;
    auto* genes = genesNow.data();
    copyGenes (design.genesWhite, genes);
    copyGenes (design.genesBlack, genes);
    copyGenes (design.genesBoth, genes);
    soundHash = design.hash;
    soundName = makeSoundName (soundHash);

    // Copied field by field: a field added to the design reaches viewDesign only through a line
    // here.
    viewDesign->genesWhite = design.genesWhite;
    viewDesign->genesBlack = design.genesBlack;
    viewDesign->genesBoth = design.genesBoth;
    viewDesign->hash = design.hash;
    viewDesign->archetype = design.archetype;
    viewDesign->waveA = design.waveA;
    viewDesign->waveB = design.waveB;
    viewDesign->kind = design.kind;
    viewDesign->evolve = design.evolve;
    viewDesign->features = design.features;
    viewDesign->inCheck = design.inCheck;

    // The views' patch; the audio thread builds its own from the published design.
    const auto edits = readSoundEdits();
    const float influence = values[ParamIds::influence];
    SynthPatch patch;
    // The order matters: the overrides go onto the built patch and the board influences onto the
    // edited one. The texts, rhythm and preview below are taken from the finished patch.
    buildPatch (design, influence, patch);
    applyPatchOverrides (patch, edits);
    applyBoardInfluences (patch, design.features, design.inCheck, edits, influence, (float) getHumanSide());

    soundTexts = describeSound (patch, design);
    rhythmMask = patch.rhythmMask;
    rhythmSteps = patch.steps;

    int boardKey = 0, boardScale = 0, key = 0, scale = 0;
    keyAndScaleFromGenes (design, boardKey, boardScale);
    resolveKeyAndScale (boardKey, boardScale, key, scale);
    keyRoot = key;
    scaleIndex = scale;

    drawWavePreview (patch, design, wavePreview);
    soundFeatures = design.features;
    // Comes after the last use of `design` here: the slot was filled in place, and from now on its
    // reader may take it.
    soundDesigns->publishLatest();

    buildLoopPhrase();
    rebuildMelodyPhrase();
}

// Choice 0 takes the board's value and choice n gives n - 1, for root and scale separately: root
// choice 10 gives key 9 while scale choice 0 still follows the board.
void TavrelAudioProcessor::resolveKeyAndScale (int boardKey, int boardScale, int& key, int& scale) const noexcept
{
    const int rootChoice = values.integer (ParamIds::root);
    const int scaleChoice = values.integer (ParamIds::scale);
    key = rootChoice != 0 ? rootChoice - 1 : boardKey;
    scale = scaleChoice != 0 ? scaleChoice - 1 : boardScale;
}

PatchOverrides TavrelAudioProcessor::readSoundEdits() const noexcept
{
    namespace id = ParamIds;
    const auto& v = values;
    // Value 0 ("Board", "Auto", or the board deciding) becomes -1, unset.
    const auto boardAtZero = [&v] (ParamKey key) { return v.integer (key) - 1; };
    const auto pitch = [&v] (ParamKey semitones, ParamKey octaves) { return v.integer (semitones) + 12 * v.integer (octaves); };

    PatchOverrides edits;
    edits.rhythmMode = boardAtZero (id::rhythmMode);
    edits.rhythmRate = boardAtZero (id::rhythmRate);
    edits.arpMode = boardAtZero (id::arpMode);
    // Not shifted by one like its neighbours: 5 stays 5, and anything below 1 is unset.
    edits.hits = v[id::hits] >= 1.0f ? v.integer (id::hits) : -1;
    edits.rotate = boardAtZero (id::rotate);
    // Up to 0.02 counts as unset; above that, 0.05 is raised to 0.1 and 0.5 stays.
    edits.gate = v[id::gate] > 0.02f ? std::clamp (v[id::gate], 0.1f, 1.0f) : -1.0f;
    edits.swing = v[id::swing];
    edits.attack = v[id::attack];
    edits.drive = v[id::drive];
    edits.width = v[id::width];
    edits.pitchA = pitch (id::semiA, id::octA);
    edits.pitchB = pitch (id::semiB, id::octB);
    edits.pitchL = pitch (id::semiL, id::octL);
    edits.detuneA = v[id::detuneA];
    edits.fineB = v[id::fineB];
    edits.levelA = v[id::levelA];
    edits.levelB = v[id::levelB];
    edits.layerAdd = v[id::layerAdd];
    edits.filterType = boardAtZero (id::filterType);
    edits.res = v[id::res];
    edits.decay = v[id::decay];
    edits.sustain = v[id::sustain];
    edits.fenvAmt = v[id::fenvAmt];
    edits.fdecay = v[id::fdecay];
    edits.pitchAmt = v[id::pitchAmt];
    edits.pitchTime = v[id::pitchTime];
    edits.fxChorus = v.isOn (id::fxChorus);
    edits.fxDelay = v.isOn (id::fxDelay);
    edits.fxReverb = v.isOn (id::fxReverb);
    edits.fxDist = v.isOn (id::fxDist);
    edits.fxComp = v.isOn (id::fxComp);
    edits.chorusAmt = v[id::chorusAmt];
    edits.delayFb = v[id::delayFb];
    edits.size = v[id::size];
    edits.lofiAdd = v[id::lofiAdd];
    edits.wobbleAdd = v[id::wobbleAdd];
    edits.ottAmt = v[id::ottAmt];
    edits.haasAdd = v[id::haasAdd];
    edits.delayTime = boardAtZero (id::delayTime);
    // Clamped before the shift, so the result stays within -1 to 4.
    edits.lfoTarget = std::clamp (v.integer (id::lfoTarget), 0, 5) - 1;
    edits.lfoRate = v[id::lfoRate];
    edits.lfoDepth = v[id::lfoDepth];
    edits.vibrato = v[id::vibrato];
    edits.glide = v[id::glide];
    edits.voiceMode = boardAtZero (id::voiceMode);
    edits.infMaterial = v[id::infMaterial];
    edits.infSpace = v[id::infSpace];
    edits.infKing = v[id::infKing];
    edits.infMobility = v[id::infMobility];
    edits.infCenter = v[id::infCenter];
    edits.infActivity = v[id::infActivity];
    return edits;
}

EngineControls TavrelAudioProcessor::getEngineControls (double bpm) const noexcept
{
    namespace id = ParamIds;
    EngineControls controls;
    controls.edits = readSoundEdits();
    controls.reverb = values[id::reverb];
    controls.delay = values[id::delay];
    controls.influence = values[id::influence];
    const float volumeDb = values[id::volume];
    // Decibels to linear gain: 0 dB gives 1 and -20 dB gives 0.1. At -100 dB and below the gain is
    // exactly 0, not merely tiny.
    controls.volume = volumeDb <= -100.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f);
    controls.tone = values[id::tone];
    controls.release = values[id::release];
    controls.moves = values[id::moves];
    controls.humanSide = (float) getHumanSide();
    controls.rhythm = values[id::rhythm];
    controls.velBright = values[id::velBright];
    controls.velDrive = values[id::velDrive];
    controls.morph = values[id::morph];
    controls.modTarget = values.integer (id::modTarget);
    controls.glideMode = values.integer (id::glideMode);
    controls.freeze = values.isOn (id::freeze);
    controls.eco = values.isOn (id::eco);
    controls.tempo = bpm;
    return controls;
}

float TavrelAudioProcessor::squareToPitch (int square, int kind) const noexcept
{
    return tavrel::squareToPitch (square, kind, keyRoot.load(), scaleIndex.load());
}

void TavrelAudioProcessor::setCategoryMask (std::uint64_t mask)
{
    mask &= allArchetypes;
    categoryMask = mask;
    // A mask with just bit 4 set implies category 5; no bits or several imply 0.
    const int implied = std::popcount (mask) == 1 ? std::countr_zero (mask) + 1 : 0;

    // Raised only around the parameter change, so code that runs inside that call can tell it came
    // from the mask.
    settingCategoryFromMask = true;
    categoryMaskTime = (std::int32_t) juce::Time::getMillisecondCounter();
    categoryFromMask = implied;
    values.setFromProcessor (ParamIds::category, (float) implied);
    settingCategoryFromMask = false;
    soundChangeRequest = true;
    triggerAsyncUpdate();
}

void TavrelAudioProcessor::rerollSeed()
{
    thread_local juce::Random random;
    values.setFromProcessor (ParamIds::seed, (float) random.nextInt (10000));
}

void TavrelAudioProcessor::stepVariation (int delta)
{
    const int variation = values.integer (ParamIds::variation);
    // The second remainder handles negative steps: 0 with -1 gives -1, then 7; 7 with +1 wraps to
    // 0.
    values.setFromProcessor (ParamIds::variation, (float) (((variation + delta) % 8 + 8) % 8));
}

} // namespace tavrel
