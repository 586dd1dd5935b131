/*
 * Builds the melody and loop phrases and turns recently played notes into a phrase. A regenerate
 * call takes the lock and raises a counter that feeds the seed, so the same settings and sound
 * lead to a new phrase. The build methods take no lock themselves and rely on the caller holding
 * it. Each writes into the buffer slot meant for the audio thread, keeps a copy for the other
 * threads, then publishes the slot.
 */
#include "processor/phrase_building.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <memory>

namespace tavrel
{

namespace
{
    // Starts closer than this count as one onset, which absorbs rounding in the note times.
    constexpr double sameStart = 1.0e-6;

    // "melBars" 0, 1, 2 mean 1, 2 and 4 bars.
    MelodySettings melodySettingsOf (const ParameterValues& values) noexcept
    {
        namespace id = ParamIds;
        MelodySettings settings;
        settings.bars = 1 << std::clamp (values.integer (id::melBars), 0, 2);
        settings.density = values[id::melDensity];
        settings.range = values[id::melRange];
        settings.triplets = values[id::melTriplets];
        settings.octave = values[id::melOctave];
        settings.ghost = values[id::melGhost];
        settings.swing = values[id::melSwing];
        return settings;
    }

    // Every note on the phrase's first onset plays the root.
    void startOnRoot (PhraseBuffer& phrase) noexcept
    {
        // An empty phrase has no earliest note, and the dereference below would read past its end.
        if (phrase.count == 0)
            return;
        // Searches all notes, so the phrase need not be sorted by start.
        const auto earliest = std::min_element (phrase.begin(), phrase.end(),
                                                [] (const PhraseNote& a, const PhraseNote& b) { return a.start < b.start; })->start;
        for (int i = 0; i < phrase.count; ++i)
            if (phrase.notes[(size_t) i].start - earliest < sameStart)
                phrase.notes[(size_t) i].pitch = 0;
    }
}

void TavrelAudioProcessor::regenerateLoop()
{
    const juce::SpinLock::ScopedLockType held (lock);
    ++loopCounter;
    buildLoopPhrase();
    ++uiVersion;
}

void TavrelAudioProcessor::regenerateMelody()
{
    const juce::SpinLock::ScopedLockType held (lock);
    ++melodyCounter;
    // Lets an explicit request through the melody lock: with the latch down, the rebuild takes a
    // fresh context and then sets the latch again.
    melodyLockLatch = false;
    rebuildMelodyPhrase();
    ++uiVersion;
}

void TavrelAudioProcessor::rebuildMelodyPhrase()
{
    // The melody lock keeps the context of the phrase it found, so moves leave it alone.
    const bool melodyLock = values.isOn (ParamIds::melLock);
    // With the lock on, the first rebuild still takes a fresh context and later ones reuse it.
    // Only seed, features and scale size are frozen; the settings below are read anew each time,
    // so density or range still change a locked melody.
    if (! melodyLock || ! melodyLockLatch)
        phraseContext = { melodySeed (melodyCounter, values.integer (ParamIds::seed), soundHash), soundFeatures,
                          scaleAt (scaleIndex.load()).size };
    melodyLockLatch = melodyLock;

    const auto settings = melodySettingsOf (values);
    const auto& context = phraseContext;
    const int playMode = values.integer (ParamIds::playMode);
    auto& phrase = melodyPhrases.writeSlot();
    if (playMode == 2)
    {
        int pattern = 0;
        phrase = writeArpPhrase (context.seed, settings, context.features, context.scaleSize, &pattern);
        // Written only in this mode; the others leave the last arpeggio's pattern standing.
        arpPattern = pattern;
    }
    else if (playMode == 3)
    {
        phrase = writeChordPhrase (context.seed, settings, context.features, context.scaleSize);
    }
    else
    {
        phrase = writeMelodyPhrase (context.seed, settings, context.features, context.scaleSize);
    }
    // Chords are left out, since all notes of the first chord share its onset and would collapse
    // onto the root.
    if (playMode != 3 && values.isOn (ParamIds::melRoot))
        startOnRoot (phrase);

    // Copied before publishing, because afterwards the slot may already be in the reader's hands.
    melodyPhrase = phrase;
    melodyPhrases.publishLatest();
}

void TavrelAudioProcessor::buildLoopPhrase()
{
    auto& loop = loopPhrases.writeSlot();
    const int bars = values.integer (ParamIds::loopBars) == 1 ? 8 : 4;
    // Uses the current sound's features rather than the melody's frozen context, so the melody
    // lock has no hold on the loop. The loop's own length is passed beside the melody settings.
    writeLoopPhrase (loopSeedState (loopCounter, values.integer (ParamIds::seed), soundHash), melodySettingsOf (values),
                     soundFeatures, keyRoot.load(), scaleIndex.load(), bars, loop);
    loopPhrase = loop;
    loopPhrases.publishLatest();
}

LoopPhrase& TavrelAudioProcessor::getCapturePhrase (LoopPhrase& out) const
{
    // Too large for the stack of every thread that may ask.
    auto played = std::make_unique<std::array<CaptureNote, CaptureRing::size>>();
    // Only the first `count` entries are handed on, as the ring may hold fewer notes than the
    // array has room for.
    const int count = capture.copyLatest (*played);
    writeCapturePhrase (played->data(), count, keyRoot.load(), scaleIndex.load(), out);
    return out;
}

} // namespace tavrel
