/*
 * Writes the melody, arpeggio, chord and loop phrases and hands them to the audio thread. Each
 * rebuild fills a write slot, keeps a copy in the locked state, then publishes the slot. The seeds
 * come from a counter, the "seed" parameter and the sound's hash, so asking for a new phrase only
 * has to raise the counter. The captured phrase takes another path, from the notes played to the
 * caller's buffer.
 */
#include "processor/parameters/sound_controls.h"
#include "processor/tavrel_processor.h"
#include "sound/loop_phrases.h"

#include <algorithm>
#include <memory>

namespace tavrel
{

namespace
{
    constexpr double sameStart = 1.0e-6;

    // Every note on the phrase's first onset plays the root.
    void startOnRoot (PhraseBuffer& phrase) noexcept
    {
        // min_element on an empty phrase returns the end, which must not be read.
        if (phrase.count == 0)
            return;
        const auto earliest = std::min_element (phrase.begin(), phrase.end(),
                                                [] (const PhraseNote& a, const PhraseNote& b) { return a.start < b.start; })->start;
        for (int i = 0; i < phrase.count; ++i)
            if (phrase.notes[(size_t) i].start - earliest < sameStart)
                phrase.notes[(size_t) i].pitch = 0;
    }
}

void TavrelAudioProcessor::regenerateLoop()
{
    const ProcessorLock::ScopedLockType held (lock);
    ++locked.loopCounter;
    buildLoopPhrase();
    ++published.uiVersion;
}

void TavrelAudioProcessor::regenerateMelody()
{
    const ProcessorLock::ScopedLockType held (lock);
    ++locked.melodyCounter;
    // Clearing the latch makes the rebuild take a fresh context even while the melody lock is on.
    locked.melodyLockLatch = false;
    rebuildMelodyPhrase();
    ++published.uiVersion;
}

void TavrelAudioProcessor::rebuildMelodyPhrase()
{
    // The melody lock keeps the context of the phrase it found, so moves leave it alone.
    const bool melodyLock = values.isOn (ParamIds::melLock);
    if (! melodyLock || ! locked.melodyLockLatch)
        locked.phraseContext = { melodySeed (locked.melodyCounter, values.integer (ParamIds::seed), locked.soundHash),
                                 locked.soundFeatures, scaleAt (published.scaleIndex.load()).size };
    locked.melodyLockLatch = melodyLock;

    // Settings and play mode are read anew even under the melody lock, which holds only the seed,
    // the features and the scale size.
    const auto settings = readMelodySettings (values);
    const auto& context = locked.phraseContext;
    const int playMode = values.integer (ParamIds::playMode);
    auto& phrase = toAudio.melodyPhrases.writeSlot();
    if (playMode == playArp)
    {
        int pattern = 0;
        phrase = writeArpPhrase (context.seed, settings, context.features, context.scaleSize, &pattern);
        published.arpPattern = pattern;
    }
    else if (playMode == playChords)
    {
        phrase = writeChordPhrase (context.seed, settings, context.features, context.scaleSize);
    }
    else
    {
        phrase = writeMelodyPhrase (context.seed, settings, context.features, context.scaleSize);
    }
    // Chord notes that start together would all become the root, so chords are left out.
    if (playMode != playChords && values.isOn (ParamIds::melRoot))
        startOnRoot (phrase);

    // Copied before publishing, while the slot is still this side's to read.
    locked.melodyPhrase = phrase;
    toAudio.melodyPhrases.publishLatest();
}

void TavrelAudioProcessor::copyMelodyPhrase (PhraseBuffer& out)
{
    const ProcessorLock::ScopedLockType held (lock);
    out = locked.melodyPhrase;
}

void TavrelAudioProcessor::buildLoopPhrase()
{
    auto& loop = toAudio.loopPhrases.writeSlot();
    // Choice 1 gives 8 bars, any other value 4.
    const int bars = values.integer (ParamIds::loopBars) == 1 ? 8 : 4;
    writeLoopPhrase (loopSeedState (locked.loopCounter, values.integer (ParamIds::seed), locked.soundHash), readMelodySettings (values),
                     locked.soundFeatures, published.keyRoot.load(), published.scaleIndex.load(), bars, loop);
    // Compared before the old copy is overwritten, so the version rises only when the loop
    // differs.
    if (! sameLoopPhrase (loop, locked.loopPhrase))
        ++published.loopPhraseVersion;
    locked.loopPhrase = loop;
    toAudio.loopPhrases.publishLatest();
}

LoopPhrase& TavrelAudioProcessor::getCapturePhrase (LoopPhrase& out) const
{
    // Too large for the stack of every thread that may ask.
    auto played = std::make_unique<std::array<CaptureNote, CaptureRing::size>>();
    const int count = fromAudio.capture.copyLatest (*played);
    // The key and scale are those at the time of this call, not of the moment the notes were
    // played.
    writeCapturePhrase (played->data(), count, published.keyRoot.load(), published.scaleIndex.load(), out);
    return out;
}

} // namespace tavrel
