// The views' plain requests and reads: each an atomic or a read-only view of a hand-off,
// so none takes the lock. The copies that do (the MIDI map, the melody phrase) sit with
// their owners' code.

#include "processor/tavrel_processor.h"

namespace tavrel
{

float TavrelAudioProcessor::getUiScale() const { return published.uiScale.load(); }
// Stored as given, without a range check, and uiVersion stays as it is: a view that watches only
// that number does not learn of the new scale.
void TavrelAudioProcessor::setUiScale (float scale) { published.uiScale = scale; }
bool TavrelAudioProcessor::isCompactView() const { return published.compactView.load(); }
void TavrelAudioProcessor::setCompactView (bool compact) { published.compactView = compact; }
bool TavrelAudioProcessor::isCollapsedView() const { return published.collapsedView.load(); }
void TavrelAudioProcessor::setCollapsedView (bool collapsed) { published.collapsedView = collapsed; }

// Only raises a flag, so several requests made before the audio thread takes it count as one.
void TavrelAudioProcessor::requestTailOff() { toAudio.tailOffRequest = true; }
// Holds just the latest value: a wheel moved twice before the audio thread reads it leaves no
// trace of the first position.
void TavrelAudioProcessor::setScreenPitchWheel (float value) { toAudio.screenPitchWheel = value; }
void TavrelAudioProcessor::setScreenModWheel (float value) { toAudio.screenModWheel = value; }

// savePresetFile raises this after writing the preset's name and file, so whoever sees the new
// number finds them in place.
int TavrelAudioProcessor::getUiVersion() const { return published.uiVersion.load(); }
int TavrelAudioProcessor::getGameVersion() const { return published.gameVersion.load(); }
std::uint64_t TavrelAudioProcessor::getCategoryMask() const { return published.categoryMask.load(); }
int TavrelAudioProcessor::getArpPattern() const { return published.arpPattern.load(); }

// A reference into the processor, not a copy: it must not outlive the processor, and what it shows
// changes between reads.
const SpectrumMeter& TavrelAudioProcessor::getSpectrum() const { return fromAudio.spectrum; }
const ChessClock& TavrelAudioProcessor::getChessClock() const { return fromAudio.chessClock; }
float TavrelAudioProcessor::getCpuLoad() const { return fromAudio.cpuLoad.load(); }
double TavrelAudioProcessor::getLoopPosition() const { return fromAudio.loopPosition.load(); }
int TavrelAudioProcessor::getRhythmStep() const { return fromAudio.uiRhythmStep.load(); }
// Unsigned, so the difference of two reads holds across a wrap: 2 - 4294967295 gives 3.
std::uint32_t TavrelAudioProcessor::getCapturedEvents() const { return fromAudio.capture.writeCount(); }

double TavrelAudioProcessor::getMelodyPlayhead() const
{
    // Position 0 is a valid place in the phrase, hence -1 for none. The two loads are separate: a
    // phrase ending between them still yields a position once.
    return fromAudio.phraseActive.load() ? fromAudio.phrasePosition.load() : -1.0;
}

const RenderStates& TavrelAudioProcessor::getRenderStates() const { return renders; }

} // namespace tavrel
