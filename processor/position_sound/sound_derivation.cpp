/*
 * Turns a position and a sound's key values into a design, and derives from it what the views, the
 * audio thread and the phrase writers need. deriveSoundDesign picks the instrument from the
 * allowed ones and passes it to designSound, which fills the settings and builds the design.
 * derivePatch does this for the live or pinned position, updates the locked and published state,
 * publishes the design and rebuilds the phrases last. It writes locked state but takes no lock
 * itself.
 */
#include "processor/tavrel_processor.h"
#include "sound/archetypes.h"
#include "sound/scales.h"
#include "sound/synth_patch.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // The oscillator source choices "White pieces", "Black pieces", "Whole board" as the
    // side filter of the wavetables: +1, -1, 0.
    int sideOfSource (int choice) noexcept
    {
        return choice == 0 ? white : (choice == 1 ? black : 0);
    }

    template <size_t count>
    void copyGenes (const std::array<float, count>& genes, float*& out) noexcept
    {
        // `out` is a reference that moves on past the copy, so calls in a row pack their genes end
        // to end.
        out = std::copy (genes.begin(), genes.end(), out);
    }

    // The shape choices count from "Board" (0), which keeps the archetype's waves.
    SoundSettings settingsOf (const SoundKeyValues& keys, int archetype, int evolve) noexcept
    {
        return { .mutation = keyValue (keys, ParamIds::mutation),
                 .archetype = archetype,
                 .seed = soundSeed (keys),
                 .vibe = (int) keyValue (keys, ParamIds::vibe),
                 .shapeA = (int) keyValue (keys, ParamIds::shapeA) - 1,
                 .shapeB = (int) keyValue (keys, ParamIds::shapeB) - 1,
                 .srcA = sideOfSource ((int) keyValue (keys, ParamIds::srcA)),
                 .srcB = sideOfSource ((int) keyValue (keys, ParamIds::srcB)),
                 .evolve = evolve };
    }
}

int soundSeed (const SoundKeyValues& keys) noexcept
{
    // Variation 2 with seed 5 gives 2031. Two pairs can share a result: variation 1 with seed 0
    // equals variation 0 with seed 1013.
    return (int) keyValue (keys, ParamIds::variation) * 1013 + (int) keyValue (keys, ParamIds::seed);
}

void designSound (const ChessPosition& position, const SoundKeyValues& keys, int archetype, int evolve, SoundDesign& out) noexcept
{
    buildSoundDesign (position, settingsOf (keys, archetype, evolve), out);
}

void deriveSoundDesign (const ChessPosition& position, const SoundKeyValues& keys, std::uint64_t categoryMask, int evolve, SoundDesign& out) noexcept
{
    // One seed drives both the instrument pick and the design. An empty mask gives -1, the
    // design's own pick.
    designSound (position, keys, pickArchetypeFromMask (categoryMask, position, (std::uint32_t) soundSeed (keys)), evolve, out);
}

SoundKeyValues readSoundKeyValues (const ParameterValues& values) noexcept
{
    SoundKeyValues keys;
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = values[SoundKeyParameters[i]];
    return keys;
}

void TavrelAudioProcessor::derivePatch()
{
    // Switching "lock" on freezes the sound at the position it has now.
    const bool lockOn = values.isOn (ParamIds::lock);
    // Only the change to locked copies the live position: a sound already pinned by a slot or a
    // stored record keeps the position it came with.
    if (lockOn && ! locked.soundPinned)
        locked.soundPosition = locked.position;
    locked.soundPinned = lockOn;

    const auto& source = locked.soundPinned ? locked.soundPosition : locked.position;
    auto& design = toAudio.soundDesigns.writeSlot();
    deriveSoundDesign (source, readSoundKeyValues (values), published.categoryMask.load(), values.integer (ParamIds::evolve), design);

    // The old genes move aside before the new ones overwrite them.
    locked.genesBefore = locked.genesNow;
    auto* genes = locked.genesNow.data();
    copyGenes (design.genesWhite, genes);
    copyGenes (design.genesBlack, genes);
    copyGenes (design.genesBoth, genes);
    locked.soundHash = design.hash;
    locked.soundName = makeSoundName (locked.soundHash);

    // The views get copies, because the slot is given up once it is published.
    locked.viewDesign->genesWhite = design.genesWhite;
    locked.viewDesign->genesBlack = design.genesBlack;
    locked.viewDesign->genesBoth = design.genesBoth;
    locked.viewDesign->hash = design.hash;
    locked.viewDesign->archetype = design.archetype;
    locked.viewDesign->waveA = design.waveA;
    locked.viewDesign->waveB = design.waveB;
    locked.viewDesign->kind = design.kind;
    locked.viewDesign->evolve = design.evolve;
    locked.viewDesign->features = design.features;
    locked.viewDesign->inCheck = design.inCheck;

    // The views' patch; the audio thread builds its own from the published design.
    SynthPatch patch;
    buildPlayablePatch (design, readSoundEdits(), values[ParamIds::influence], (float) getHumanSide(), patch);

    locked.soundTexts = describeSound (patch, design);
    locked.rhythmMask = patch.rhythmMask;
    locked.rhythmSteps = patch.steps;

    int boardKey = 0, boardScale = 0, key = 0, scale = 0;
    keyAndScaleFromGenes (design, boardKey, boardScale);
    resolveKeyAndScale (boardKey, boardScale, key, scale);
    published.keyRoot = key;
    published.scaleIndex = scale;

    drawWavePreview (patch, design, locked.wavePreview);
    locked.soundFeatures = design.features;
    toAudio.soundDesigns.publishLatest();

    // These come last because they use the hash, features, key and scale set above, and would
    // otherwise follow the previous sound.
    buildLoopPhrase();
    rebuildMelodyPhrase();
}

void TavrelAudioProcessor::resolveKeyAndScale (int boardKey, int boardScale, int& key, int& scale) const noexcept
{
    const int rootChoice = values.integer (ParamIds::root);
    const int scaleChoice = values.integer (ParamIds::scale);
    // Choice 0 keeps the board's value and the others count from 1, so a root choice of 3 gives
    // key 2.
    key = rootChoice != 0 ? rootChoice - 1 : boardKey;
    scale = scaleChoice != 0 ? scaleChoice - 1 : boardScale;
}

} // namespace tavrel
