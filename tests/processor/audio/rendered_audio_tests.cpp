#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

using test::AudioTest;

float peakOf (const std::vector<float>& samples, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, samples.size()); ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

double rmsOf (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) std::max<size_t> (to - from, 1));
}

bool allFiniteAndBounded (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x) && std::abs (x) <= 0.5f; });
}

juce::MidiBuffer staggeredChord (bool on)
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 60, 64, 67, 71, 74, 79 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), note);
    return midi;
}

// A mono output gets what the left channel of a stereo output gets: the effect chain,
// the volume and the limit included.
TEST_F (AudioTest, MonoOutputIsTheProcessedLeftChannel)
{
    const auto monoProcessor = std::make_unique<TavrelAudioProcessor>();
    auto& mono = *monoProcessor;
    auto layout = mono.getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (mono.setBusesLayout (layout));
    mono.prepareToPlay (sampleRate, 512);
    EXPECT_EQ (mono.getTotalNumOutputChannels(), 1);

    for (const float volume : { 0.0f, -24.0f })
    {
        SCOPED_TRACE (volume);
        for (auto* p : { processor.get(), &mono })
        {
            auto& parameter = *p->parameters.getParameter (ParamIds::volume);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (volume));
        }
        juce::AudioBuffer<float> monoBuffer (1, 512);
        float peak = 0.0f;
        for (int b = 0; b < 200; ++b)
        {
            auto stereoMidi = b == 0 ? staggeredChord (true) : (b == 100 ? staggeredChord (false) : juce::MidiBuffer {});
            auto monoMidi = stereoMidi;
            processor->processBlock (buffer, stereoMidi);
            mono.processBlock (monoBuffer, monoMidi);
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_EQ (monoBuffer.getSample (0, i), buffer.getSample (0, i)) << "block " << b << " sample " << i;
                peak = std::max (peak, std::abs (monoBuffer.getSample (0, i)));
            }
        }
        EXPECT_LE (peak, 0.5f);
        EXPECT_GT (peak, volume < 0.0f ? 0.001f : 0.05f);
    }
}

// A key pressed 0.05 beats after a sixteenth while the host plays waits for the next
// sixteenth: the output is silent until that sample and sounds from it on, and every
// later note of the phrase starts where the phrase says. The effect chain's tape stage
// delays everything by up to 6 ms, which the onsets share.
TEST_F (AudioTest, PhraseNotesSoundAtTheirSamples)
{
    set (ParamIds::category, 28.0f);     // Piano: every note has its own attack
    set (ParamIds::playMode, 1.0f);      // Melody
    set (ParamIds::rhythmMode, 6.0f);    // no rhythm gating
    set (ParamIds::voiceMode, 1.0f);     // poly: no legato
    set (ParamIds::glideMode, 1.0f);
    set (ParamIds::lfoTarget, 1.0f);
    set (ParamIds::release, 0.02f);
    for (const char* id : { ParamIds::fxChorus, ParamIds::fxDelay, ParamIds::fxReverb })
        set (id, 0.0f);
    run (50);   // the first sound's patch settles

    playHead.playing = true;
    playHead.ppq = 10.0;
    recording = true;
    const int pressed = 1200;            // 0.05 beats at 120 bpm and 48 kHz
    const int firstNote = 6000;          // beat 10.25
    run (1, 8192, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), pressed));
    run (12, 8192);

    EXPECT_EQ (peakOf (left, 0, firstNote), 0.0f);
    EXPECT_EQ (peakOf (right, 0, firstNote), 0.0f);
    size_t firstSound = 0;
    while (firstSound < left.size() && left[firstSound] == 0.0f && right[firstSound] == 0.0f)
        ++firstSound;
    const auto latency = firstSound - (size_t) firstNote;
    EXPECT_LE (latency, (size_t) (0.006 * sampleRate) + 16);

    // Each later note that follows a gap brings a rise of level right at its sample.
    const auto& phrase = processor->locked.melodyPhrase;
    int checked = 0;
    double silentFrom = 0.0;   // where every earlier note has ended, in beats
    for (const auto& note : phrase)
    {
        const auto at = (size_t) firstNote + latency + (size_t) std::llround (note.start * 24000.0);
        if (note.start > 0.0 && note.start - silentFrom >= 0.05 && at + 480 < left.size())
        {
            SCOPED_TRACE (note.start);
            const double before = rmsOf (left, at - 480, at - 16) + rmsOf (right, at - 480, at - 16);
            const double after = rmsOf (left, at + 16, at + 480) + rmsOf (right, at + 16, at + 480);
            EXPECT_GT (after, 2.0 * before + 1.0e-4);
            ++checked;
        }
        silentFrom = std::max (silentFrom, note.start + note.length);
    }
    EXPECT_GT (checked, 2);
    EXPECT_TRUE (allFiniteAndBounded (left) && allFiniteAndBounded (right));
}

TEST_F (AudioTest, TailCutSilencesEvenHeldNotes)
{
    run (40, 512, staggeredChord (true));
    recording = true;
    processor->toAudio.tailOffRequest = true;
    run (40);

    // A 10 ms fade, then nothing: the synthesizer and its effect tails were reset.
    EXPECT_GT (peakOf (left, 0, 100), 0.0f);
    EXPECT_EQ (peakOf (left, 481), 0.0f);
    EXPECT_EQ (peakOf (right, 481), 0.0f);
    EXPECT_FALSE (processor->toAudio.tailOffRequest.load());

    // The "Tail Off" switch asks for the same when it goes on.
    left.clear();
    run (1, 512, staggeredChord (true));
    run (20);
    set (ParamIds::tailOff, 1.0f);
    left.clear();
    run (20);
    EXPECT_EQ (peakOf (left, 481), 0.0f);
}

TEST_F (AudioTest, MoveSoundsPlayAtTheNextBlock)
{
    recording = true;
    run (20);
    EXPECT_EQ (peakOf (left), 0.0f);

    MoveSoundEvent event;
    event.kind = queen;
    event.pitchFrom = 60.0f;
    event.pitchTo = 67.0f;
    processor->pushMoveSoundEvent (event);
    left.clear();
    right.clear();
    run (50);
    EXPECT_GT (peakOf (left, 0, 512), 1.0e-4f);
    EXPECT_EQ (processor->toAudio.moveSoundFifo.numReady(), 0);
    EXPECT_TRUE (allFiniteAndBounded (left) && allFiniteAndBounded (right));
}

// Faulty parameter values from a host never make the output faulty.
TEST_F (AudioTest, NonFiniteParametersStillGiveSound)
{
    for (const char* id : { ParamIds::tone, ParamIds::release, ParamIds::reverb, ParamIds::volume, ParamIds::drive,
                            ParamIds::morph, ParamIds::attack, ParamIds::lfoDepth, ParamIds::fxDist })
        parameter (id).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    update();
    recording = true;
    run (100, 512, staggeredChord (true));
    EXPECT_TRUE (allFiniteAndBounded (left) && allFiniteAndBounded (right));
    EXPECT_GT (peakOf (left), 0.01f);
}

} // namespace
} // namespace tavrel
