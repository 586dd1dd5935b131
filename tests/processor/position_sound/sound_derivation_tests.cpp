/*
 * Checks how a board position and the sound parameters become a sound, its descriptive texts, its
 * waveform preview and the values handed to the engine. The fixture tests change a parameter or
 * the position, let the message-thread update run where one is needed, then compare the results in
 * `locked` and `published`. The hash serves as the sound's identity: equal inputs must repeat it,
 * and a move must change it unless the sound is locked. The `SoundTexts` tests need no processor;
 * they fill a patch by hand and check the exact strings and samples it yields.
 */
#include "processor/position_sound/sound_texts.h"
#include "sound/archetypes.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace tavrel
{
namespace
{

using test::ProcessorTest;

// Everything a derivation leaves for the views and the audio thread, bit for bit.
void expectSameSound (const TavrelAudioProcessor& a, const TavrelAudioProcessor& b)
{
    EXPECT_EQ (a.locked.soundHash, b.locked.soundHash);
    EXPECT_EQ (a.locked.soundName, b.locked.soundName);
    EXPECT_EQ (a.locked.soundTexts.oscText, b.locked.soundTexts.oscText);
    EXPECT_EQ (a.locked.soundTexts.layerText, b.locked.soundTexts.layerText);
    EXPECT_EQ (a.locked.soundTexts.fxText, b.locked.soundTexts.fxText);
    EXPECT_EQ (a.locked.soundTexts.categoryText, b.locked.soundTexts.categoryText);
    EXPECT_EQ (a.locked.soundTexts.rhythmText, b.locked.soundTexts.rhythmText);
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, while a
    // NaN with the same bits counts as equal.
    EXPECT_EQ (std::memcmp (a.locked.wavePreview.data(), b.locked.wavePreview.data(), sizeof (a.locked.wavePreview)), 0);
    EXPECT_EQ (a.locked.genesNow, b.locked.genesNow);
    EXPECT_EQ (a.locked.viewDesign->archetype, b.locked.viewDesign->archetype);
    EXPECT_EQ (a.published.keyRoot.load(), b.published.keyRoot.load());
    EXPECT_EQ (a.published.scaleIndex.load(), b.published.scaleIndex.load());
    EXPECT_EQ (a.locked.rhythmMask, b.locked.rhythmMask);
    // The counts must agree before the loop, which indexes both phrases by the first one's count.
    // A failed ASSERT leaves only this helper, so the calling test carries on, though it is still
    // marked as failed.
    ASSERT_EQ (a.locked.loopPhrase.count, b.locked.loopPhrase.count);
    for (int i = 0; i < a.locked.loopPhrase.count; ++i)
        EXPECT_EQ (a.locked.loopPhrase.notes[(size_t) i].pitch, b.locked.loopPhrase.notes[(size_t) i].pitch);
    ASSERT_EQ (a.locked.melodyPhrase.count, b.locked.melodyPhrase.count);
    for (int i = 0; i < a.locked.melodyPhrase.count; ++i)
        EXPECT_EQ (a.locked.melodyPhrase.notes[(size_t) i].start, b.locked.melodyPhrase.notes[(size_t) i].start);
}

TEST_F (ProcessorTest, SoundSettingsDeriveTheSoundAgain)
{
    const auto hash = processor->locked.soundHash;
    const int version = processor->published.uiVersion.load();
    set (ParamIds::tone, 4000.0f);
    processor->requestUpdate();   // as controllers and the clock do
    update();
    // Tone does not feed the derivation, so even a requested update must keep the hash and must
    // not raise the version, which would report a change that never happened.
    EXPECT_EQ (processor->locked.soundHash, hash);
    EXPECT_EQ (processor->published.uiVersion.load(), version);

    // The update comes on the message thread, not with the change.
    auto& seed = parameter (ParamIds::seed);
    // The host-side setter takes a normalised value, hence the conversion. The fixture's set()
    // would not do here: tests below read derived results straight after it, so it already
    // includes the update that this test needs to hold back.
    seed.setValueNotifyingHost (seed.convertTo0to1 (17.0f));
    EXPECT_EQ (processor->locked.soundHash, hash);
    update();
    EXPECT_NE (processor->locked.soundHash, hash);
    EXPECT_GT (processor->published.uiVersion.load(), version);
}

TEST_F (ProcessorTest, SamePositionAndSettingsGiveTheSameSound)
{
    const auto position = afterMoves ({ "e4", "c5", "Nf3" });
    // A second, independent instance shows that the sound depends on position and settings alone,
    // not on anything one processor has gathered while running.
    const auto otherProcessor = std::make_unique<TavrelAudioProcessor>();
    auto& other = *otherProcessor;
    for (auto* p : { processor.get(), &other })
    {
        auto& variation = *p->parameters.getParameter (ParamIds::variation);
        variation.setValueNotifyingHost (variation.convertTo0to1 (3.0f));
        ASSERT_TRUE (p->loadFen (positionToFen (position)));
    }
    expectSameSound (*processor, other);

    // Deriving again changes nothing either.
    const auto name = processor->locked.soundName;
    // Only the fixture's processor derives again; the other stays as it was and serves as the
    // reference, so any drift from a repeated derivation shows up in the comparison.
    moveTo (position);
    expectSameSound (*processor, other);
    EXPECT_EQ (processor->locked.soundName, name);
}

TEST_F (ProcessorTest, AMoveChangesTheSound)
{
    const auto before = processor->locked.soundHash;
    const auto genes = processor->locked.genesNow;
    moveTo (afterMoves ({ "e4" }));
    EXPECT_NE (processor->locked.soundHash, before);
    // A move shifts the genes along: what was current becomes `genesBefore`, and the new position
    // fills `genesNow`.
    EXPECT_EQ (processor->locked.genesBefore, genes);
    EXPECT_NE (processor->locked.genesNow, genes);
    // The audio thread takes its design from this buffer and not from `locked`, so the two must
    // carry the same hash after a move.
    EXPECT_EQ (processor->toAudio.soundDesigns.acquireLatest()->hash, processor->locked.soundHash);
}

TEST_F (ProcessorTest, LockedSoundStaysWhileTheGameMoves)
{
    set (ParamIds::lock, 1.0f);
    const auto pinned = processor->locked.soundHash;
    moveTo (afterMoves ({ "e4" }));
    EXPECT_TRUE (processor->locked.soundPinned);
    EXPECT_EQ (processor->locked.soundHash, pinned);
    // While the sound is pinned a move must not show as a step between two gene sets, so before
    // and now have to be equal.
    EXPECT_EQ (processor->locked.genesBefore, processor->locked.genesNow);

    set (ParamIds::lock, 0.0f);
    EXPECT_FALSE (processor->locked.soundPinned);
    // No move follows the unlocking: the hash differs because the sound is now derived from the
    // position after e4, which the lock had held back.
    EXPECT_NE (processor->locked.soundHash, pinned);
}

TEST_F (ProcessorTest, ThePickedInstrumentFollowsTheMask)
{
    constexpr int piano = 27;
    processor->setCategoryMask (1ull << piano);
    update();
    EXPECT_EQ (processor->locked.viewDesign->archetype, piano);
    EXPECT_EQ (processor->locked.soundTexts.categoryText, "Piano");
    // Bit n of the mask stands for archetype n, but the parameter is one higher because 0 is taken
    // by "Auto": archetype 27 reads as 28.
    EXPECT_EQ (raw (ParamIds::category), (float) piano + 1.0f);

    // Several instruments show "Auto"; the host echoing that back keeps the mask.
    const std::uint64_t keysAndBells = (1ull << 2) | (1ull << 6) | (1ull << 26);
    // Bit 40 is added to show that the setter drops it: only bits 2, 6 and 26 may reach the
    // published mask. The shifts need 1ull, since a plain int is too narrow for bit 40.
    processor->setCategoryMask (keysAndBells | (1ull << 40));
    EXPECT_EQ (processor->published.categoryMask.load(), keysAndBells);
    EXPECT_EQ (raw (ParamIds::category), 0.0f);
    processor->parameterChanged (ParamIds::category, 0.0f);
    EXPECT_EQ (processor->published.categoryMask.load(), keysAndBells);
    update();
    // Which of the three instruments gets picked is left open; shifting the mask down by the
    // archetype only checks that its bit was set.
    EXPECT_TRUE ((keysAndBells >> processor->locked.viewDesign->archetype) & 1);

    // A different choice from the host replaces the mask by that one instrument.
    set (ParamIds::category, 4.0f);
    // Parameter value 4 means archetype 4 - 1 = 3, so the mask becomes the single bit 3 and the
    // earlier three bits are gone.
    EXPECT_EQ (processor->published.categoryMask.load(), 1ull << 3);
    EXPECT_EQ (processor->locked.viewDesign->archetype, 3);
}

TEST (SoundTexts, NameComesFromTheHash)
{
    // splitmix64 (0) = 0xE220A8397B1DCDAF: adjective 0xAF & 31 = 15, noun 0xCD & 31 = 13.
    EXPECT_EQ (makeSoundName (0), "Electric Opposition");
    std::set<juce::String> names;
    for (std::uint64_t hash = 0; hash < 200; ++hash)
        names.insert (makeSoundName (hash));
    // Repeats are expected: five bits each for adjective and noun allow at most 32 * 32 = 1024
    // names, and 200 evenly spread hashes would hit about 182 of them. The limit of 150 leaves
    // room but still catches a poor spread.
    EXPECT_GT (names.size(), 150u);
}

TEST (SoundTexts, DescribeEachEngine)
{
    const auto designs = makeSoundDesignPair();
    auto& design = designs[0];
    // The design supplies the wave names and the category, the patch supplies the numbers. The FM
    // and string texts below use the same design and must not mention these waves.
    design.waveA = sawWave;
    design.waveB = organWave;
    design.archetype = 27;

    SynthPatch wave;
    wave.unison = 3;
    wave.pitchEnv = 2.0f;
    wave.intervalB = 7;
    wave.levelB = 0.45f;
    auto texts = describeSound (wave, design);
    EXPECT_EQ (texts.oscText, "Saw  x3  punch");
    EXPECT_EQ (texts.layerText, "Organ  +7 st  45%");
    EXPECT_EQ (texts.categoryText, "Piano");

    SynthPatch fm;
    fm.engine = fmKind;
    // The two ratios go to different texts: `fmRatio1` gives the "1:2" of the oscillator,
    // `fmRatio2` the "x1.5" of the layer.
    fm.fmRatio1 = 2.0f;
    fm.fmIndex = 0.5f;
    fm.fmRatio2 = 1.5f;
    fm.levelB = 1.0f;
    texts = describeSound (fm, design);
    EXPECT_EQ (texts.oscText, "FM  1:2  idx 0.5");
    EXPECT_EQ (texts.layerText, "FM  x1.5  100%");

    SynthPatch pluck;
    pluck.engine = pluckKind;
    pluck.pluckBrightness = 0.62f;
    pluck.intervalB = -5;
    pluck.levelB = 0.3f;
    texts = describeSound (pluck, design);
    EXPECT_EQ (texts.oscText, "String  bright 62%");
    EXPECT_EQ (texts.layerText, "String  -5 st  30%");

    SynthPatch vocal;
    vocal.engine = vocalKind;
    // A vowel may lie between two names. Since 3.4 becomes 3 by rounding and by truncation alike,
    // this case does not settle which of them applies.
    vocal.vowel = 3.4f;
    vocal.unison = 2;
    EXPECT_EQ (describeSound (vocal, design).oscText, "Choir 'eh'  x2");
}

TEST (SoundTexts, EffectsAndRhythm)
{
    const auto design = makeSoundDesignPair();
    SynthPatch patch;
    patch.articulation = 1;
    patch.extraMod = 2;
    patch.characterA = 3;
    patch.mono = true;
    patch.drive = 0.5f;
    patch.reverbMix = 0.5f;
    // The reverb's name depends on its size: 0.9 reads "Hall" here and 0.7 reads "Room" below, so
    // the boundary lies between them.
    patch.reverbSize = 0.9f;
    patch.ott = 0.2f;
    patch.rhythmMode = rhythmOff;
    auto texts = describeSound (patch, design[0]);
    EXPECT_EQ (texts.fxText, "Stab  /  Ring  /  Punch  /  Glide  /  Drive 50  /  Hall  /  OTT 20");
    EXPECT_EQ (texts.rhythmText, "Off");

    // An FM sound has no extra modulation to name; a smaller room and the other effects.
    SynthPatch other;
    other.engine = fmKind;
    other.extraMod = 1;
    other.lofi = 0.1f;
    other.lofiBits = 8.0f;
    other.wobble = 0.1f;
    other.chorus = 0.2f;
    other.delayMix = 0.1f;
    // Delay divisions and rhythm rates are numbered differently: "1/8T" is division 3 here but
    // rate 2 below, where rate 3 is "1/4". An index cannot be carried from one to the other.
    other.delayDivision = 3;
    other.reverbMix = 0.1f;
    other.reverbSize = 0.7f;
    other.rhythmMode = arpRhythm;
    other.rhythmRate = 2;
    other.arpMode = 2;
    other.arpOctaves = 2;
    texts = describeSound (other, design[0]);
    EXPECT_EQ (texts.fxText, "Lofi 8bit  /  Tape  /  Chorus  /  Delay 1/8T  /  Room");
    EXPECT_EQ (texts.rhythmText, "Arp  1/8T  Up/Down  2 oct");

    // The arpeggio mode and octaves stay set on purpose; the pump text must leave them out.
    other.rhythmMode = pumpRhythm;
    other.rhythmRate = 3;
    EXPECT_EQ (describeSound (other, design[0]).rhythmText, "Pump  1/4");

    // The tape character, whose wobble is named too, is named once.
    other.characterA = 5;
    // "Tape" now comes first, in the character's place, and the later entry that the wobble would
    // have added is dropped.
    EXPECT_EQ (describeSound (other, design[0]).fxText, "Tape  /  Lofi 8bit  /  Chorus  /  Delay 1/8T  /  Room");
}

TEST (SoundTexts, PreviewsDrawEachEngine)
{
    const auto design = makeSoundDesignPair();
    buildSoundDesign (startPosition(), { .archetype = 27 }, design[0]);
    SynthPatch patch;
    buildPatch (design[0], 1.0f, patch);
    WavePreview preview {};

    patch.engine = wavetableKind;
    drawWavePreview (patch, design[0], preview);
    // The preview holds four runs of 256 samples, one for each table, taken from every eighth
    // table sample: preview sample 37 is table sample 296. Stepping by 37 checks seven samples of
    // each run.
    for (size_t set = 0; set < 4; ++set)
        for (size_t i = 0; i < 256; i += 37)
            EXPECT_EQ (preview[set * 256 + i], design[0].tables[set].levels[0][i * 8]);
    // The two board mix amounts follow the waves, at 4 * 256 = 1024 and the index after it.
    EXPECT_EQ (preview[1024], patch.boardMixA);
    EXPECT_EQ (preview[1025], patch.boardMixB);

    // A plucked string is a triangle peaking at the pluck position.
    patch.engine = pluckKind;
    // A quarter of the 256 samples puts the peak at index 64. The second run must show the same
    // peak at 256 + 64.
    patch.pluckPosition = 0.25f;
    drawWavePreview (patch, design[0], preview);
    EXPECT_FLOAT_EQ (preview[0], -1.0f);
    EXPECT_FLOAT_EQ (preview[64], 1.0f);
    EXPECT_FLOAT_EQ (preview[256 + 64], 1.0f);

    // FM with index 0 is a sine of the carrier.
    patch.engine = fmKind;
    patch.fmIndex = 0.0f;
    drawWavePreview (patch, design[0], preview);
    // One sine cycle fills the 256 samples, so its crest is at a quarter, 64, and its trough at
    // three quarters, 192.
    EXPECT_NEAR (preview[64], 1.0f, 1.0e-6f);
    EXPECT_NEAR (preview[192], -1.0f, 1.0e-6f);
}

TEST_F (ProcessorTest, SoundEditsFromTheParameters)
{
    auto edits = processor->readSoundEdits();
    // A default-constructed set of overrides is the reference: parameters at their defaults must
    // read back the same decay and influences, so a default changed in one place only fails here.
    const PatchOverrides neutral;
    EXPECT_EQ (edits.rhythmMode, -1);
    EXPECT_EQ (edits.hits, -1);
    EXPECT_EQ (edits.rotate, -1);
    EXPECT_EQ (edits.gate, -1.0f);
    EXPECT_EQ (edits.pitchA, 0);
    EXPECT_EQ (edits.lfoTarget, -1);
    EXPECT_EQ (edits.voiceMode, -1);
    EXPECT_TRUE (edits.fxChorus && edits.fxDelay && edits.fxReverb && edits.fxDist && edits.fxComp);
    EXPECT_NEAR (edits.decay, neutral.decay, 1.0e-5f);
    EXPECT_NEAR (edits.infMaterial, neutral.infMaterial, 1.0e-6f);
    EXPECT_NEAR (edits.infKing, neutral.infKing, 1.0e-6f);

    // "Off" is a choice of its own and must arrive as `rhythmOff`, distinct from the -1 read at
    // the default.
    set (ParamIds::rhythmMode, 6.0f);      // "Off"
    set (ParamIds::hits, 5.0f);
    // Rotation is shifted by one, 3 becoming 2, so that a rotation of 0 can be told from the
    // default's -1. Hits are not shifted: 5 stays 5.
    set (ParamIds::rotate, 3.0f);
    // A gate that is set but very short is raised to 0.1; the 0.5 at the end of this test passes
    // through unchanged.
    set (ParamIds::gate, 0.05f);
    set (ParamIds::semiA, 3.0f);
    // Octaves and semitones merge into one offset: 3 + 12 * -1 = -9.
    set (ParamIds::octA, -1.0f);
    set (ParamIds::lfoTarget, 2.0f);       // "Pitch"
    set (ParamIds::voiceMode, 2.0f);       // "Mono"
    set (ParamIds::fxReverb, 0.0f);
    set (ParamIds::haasAdd, 12.0f);
    edits = processor->readSoundEdits();
    EXPECT_EQ (edits.rhythmMode, rhythmOff);
    EXPECT_EQ (edits.hits, 5);
    EXPECT_EQ (edits.rotate, 2);
    EXPECT_EQ (edits.gate, 0.1f);
    EXPECT_EQ (edits.pitchA, -9);
    EXPECT_EQ (edits.lfoTarget, lfoPitch);
    EXPECT_EQ (edits.voiceMode, 1);
    EXPECT_FALSE (edits.fxReverb);
    EXPECT_NEAR (edits.haasAdd, 12.0f, 1.0e-4f);

    set (ParamIds::gate, 0.5f);
    EXPECT_NEAR (processor->readSoundEdits().gate, 0.5f, 1.0e-6f);
}

TEST_F (ProcessorTest, EngineControlsFromTheParameters)
{
    auto controls = processor->getEngineControls (97.0);
    EXPECT_NEAR (controls.volume, 1.0f, 1.0e-6f);
    EXPECT_NEAR (controls.tone, 2500.0f, 0.01f);
    EXPECT_EQ (controls.humanSide, 1.0f);
    EXPECT_EQ (controls.tempo, 97.0);
    EXPECT_NEAR (controls.moves, 0.2f, 1.0e-6f);

    // Volume is set in decibels but handed over as a gain: -20 dB gives 10^(-20/20) = 0.1, and the
    // default's gain of 1 is 0 dB.
    set (ParamIds::volume, -20.0f);
    set (ParamIds::playAs, 1.0f);
    set (ParamIds::modTarget, 3.0f);
    set (ParamIds::freeze, 1.0f);
    controls = processor->getEngineControls (120.0);
    EXPECT_NEAR (controls.volume, 0.1f, 1.0e-6f);
    EXPECT_EQ (controls.humanSide, -1.0f);
    EXPECT_EQ (controls.modTarget, 3);
    EXPECT_TRUE (controls.freeze);
    EXPECT_FALSE (controls.eco);
}

TEST_F (ProcessorTest, VariationStepsWrapAndTheSeedStaysInRange)
{
    // Stepping back from 0 must land on 7, the last of eight variations. A bare % in C++ would
    // give -1 here.
    processor->stepVariation (-1);
    EXPECT_EQ (raw (ParamIds::variation), 7.0f);
    processor->stepVariation (1);
    EXPECT_EQ (raw (ParamIds::variation), 0.0f);
    processor->stepVariation (3);
    EXPECT_EQ (raw (ParamIds::variation), 3.0f);

    // The seed is random, so one draw could pass by luck. Each of the 20 must be a whole number
    // from 0 to 9999; a draw that repeats the last seed is allowed.
    for (int i = 0; i < 20; ++i)
    {
        processor->rerollSeed();
        const float seed = raw (ParamIds::seed);
        EXPECT_TRUE (seed >= 0.0f && seed <= 9999.0f && seed == std::floor (seed)) << seed;
    }
}

TEST_F (ProcessorTest, KeyAndScaleFromTheBoardOrTheParameters)
{
    set (ParamIds::root, 4.0f);     // D#
    set (ParamIds::scale, 6.0f);    // Major
    // Both parameters keep 0 for following the board, so the stored index is one lower: root 4 is
    // key 3 and scale 6 is scale 5. The loop phrase must agree with the published pair.
    EXPECT_EQ (processor->published.keyRoot.load(), 3);
    EXPECT_EQ (processor->published.scaleIndex.load(), 5);
    EXPECT_EQ (processor->locked.loopPhrase.rootKey, 3);
    EXPECT_EQ (processor->locked.loopPhrase.scaleIndex, 5);

    // Starting at -1, which is no valid result, shows that both outputs are written. Root and
    // scale resolve separately: root 0 takes the board's key 7, while the scale parameter, still
    // 6, overrides the board's 2 with 5.
    int key = -1, scale = -1;
    set (ParamIds::root, 0.0f);
    processor->resolveKeyAndScale (7, 2, key, scale);
    EXPECT_EQ (key, 7);
    EXPECT_EQ (scale, 5);
}

} // namespace
} // namespace tavrel
