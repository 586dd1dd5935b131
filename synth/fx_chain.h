#pragma once

// The master effect chain, the last stage of the synthesizer: lofi, drive, chorus, tape
// wobble, a tempo-synced ping-pong delay with ducking, the reverb, the multiband
// compressor, a fixed low-mid dip, a dynamic EQ, low cut with width and Haas, and the
// output gain with a soft clip that never passes 0.5. After each stage it records the
// peak level that the output guard reads.
//
// A non-finite sample never gets through: the input's are replaced by zeros, and a stage
// whose output is not finite is cleared and silenced for the call. Either way the stage
// peak reads as infinite, so the guard still sees the fault.
//
// Silence costs next to nothing: once the input is silent and every line and state that
// could still sound has died away below -160 dB (and the reverb is not frozen), the chain
// rests. A resting call leaves its output silent and only keeps time: the LFO phases, the
// lines' positions, the ducking, the compressor's envelopes and the detectors of the
// equaliser and the width stage run on as they would over silence, so the first sound
// after a rest comes out as if every silent sample had been processed.

#include "synth/engine_controls.h"
#include "synth/biquad.h"
#include "synth/multiband_compressor.h"
#include "synth/reverb.h"
#include "synth/sample_checks.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

// Index into FxChain::stagePeak: the stage after which the peak is measured.
enum FxStage : std::int32_t
{
    inputStage = 0,        // the voices and move sounds, before any effect
    lofiStage = 1,
    driveStage = 2,
    chorusStage = 3,
    tapeStage = 4,
    delayStage = 5,
    reverbStage = 6,
    compressorStage = 7,
    widthStage = 8         // dip, dynamic EQ, low cut and width, before the output gain
};

constexpr int numFxStages = 9;

// The stages' names in the safety log, by FxStage.
inline constexpr std::array<const char*, numFxStages> fxStageLabels {
    "voices", "lofi", "grit", "chorus", "wobble", "delay", "reverb", "ott", "width"
};

// What the chain renders one block with.
struct FxParams
{
    float lofi = 0.0f;             // 0..1
    float lofiBits = 12.0f;
    float chorus = 0.0f;
    float wobble = 0.0f;           // 0..1
    float delayMix = 0.0f;         // 0..0.8
    float delayFeedback = 0.3f;
    float reverbMix = 0.0f;        // 0..1
    float reverbSize = 0.7f;
    float reverbPreDelay = 0.02f;  // s
    float ott = 0.0f;              // multiband compressor amount
    float lowCut = 100.0f;         // Hz
    float width = 0.5f;
    float outputGain = 0.5f;       // linear
    float drive = 0.0f;            // 0..1
    float haas = 0.0f;             // ms
    float userDrive = 0.0f;        // the user's drive edit; softens the dynamic high cut
    float userHaas = 0.0f;         // the user's Haas edit, ms
    float chorusBoost = 0.0f;      // 0..1, the user's chorus amount above neutral
    bool freeze = false;
    bool bassArchetype = false;    // no low-mid dip and no dynamic low cut
    double delayBeats = 0.75;
    double bpm = 120.0;
};

// The chain's settings for one block from the engine's live patch and the block's
// controls; the "Echo" and "Space" macros scale the patch's own delay and reverb.
FxParams makeFxParams (const SynthPatch& live, const EngineControls& controls) noexcept;

class FxChain
{
public:
    // The largest max(|left|, |right|) after each stage since the caller last cleared it.
    std::array<float, numFxStages> stagePeak {};

    // Ready at 44100 Hz for calls of up to 2048 samples until prepared.
    FxChain();

    // Sizes every line and buffer for the sample rate and clears them; the only call
    // that allocates.
    void prepare (double sampleRate, int maxBlock);

    // Clears every line, buffer and state, the reverb and the compressor included, and
    // the stage peaks: the chain then renders as a freshly prepared one.
    void reset() noexcept;

    // Processes n samples of both channels in place; a call longer than the work buffers
    // (maxBlock, at least 2048 samples) is taken in pieces of that length.
    void process (float* left, float* right, int n, const FxParams&) noexcept;

    // Whether the chain may rest over silence (on unless a test compares without it).
    void setSilenceSkipping (bool on) noexcept { skipsSilence = on; }

    // The last call rested throughout: its output is exact silence.
    bool isResting() const noexcept { return restedLastCall; }

private:
    // A circular line: each push stores one sample; reads look back from the next slot.
    struct Line
    {
        std::vector<float> samples;
        std::int32_t next = 0;

        void clear() noexcept;
        void push (float x) noexcept;
        float behind (std::int32_t delay) const noexcept;   // delay 1 .. size
        float behind (float delay) const noexcept;          // linear interpolation, 1 .. size - 1

        // Whether the next n reads `delay` behind find only faint samples among those the
        // line holds now (reads past the first `delay` see what those n pushes write).
        bool faintAhead (std::int32_t delay, int n) const noexcept;
        void pushSilence (int n) noexcept;
    };

    // How long a line has been fed nothing above the rest level: once that covers the
    // whole line, nothing it holds can be heard.
    struct QuietRun
    {
        std::int64_t samples = 0;

        void follow (float peak, int n) noexcept { samples = peak <= restLevel ? samples + n : 0; }
        bool covers (const Line& line) const noexcept { return samples >= (std::int64_t) line.samples.size(); }
        void settle (const Line& line) noexcept { samples = (std::int64_t) line.samples.size(); }
    };

    // The one-pole and envelope states of the stages, each cleared at once.
    struct LofiState { float phase = 0.0f, heldL = 0.0f, heldR = 0.0f, smoothL = 0.0f, smoothR = 0.0f; };
    struct DriveState { float smoothL = 0.0f, smoothR = 0.0f; };
    struct DelayState { float lowL = 0.0f, lowR = 0.0f, bassL = 0.0f, bassR = 0.0f; };
    struct DynamicEqState
    {
        double total = 0.0, high = 0.0, low = 0.0;   // smoothed energies: a float would overflow on loud input
        float highDb = 0.0f, lowDb = 0.0f, highSetDb = 0.0f, lowSetDb = 0.0f;
    };
    struct WidthState
    {
        double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;   // smoothed correlation sums
        float sideGain = 1.0f;
        float sideLow = 0.0f, haasLow = 0.0f;
        float cutL1 = 0.0f, cutL2 = 0.0f, cutR1 = 0.0f, cutR2 = 0.0f;   // low-cut integrators
    };

    Biquad dipL, dipR, highBandL, highBandR, lowBandL, lowBandR;
    Biquad highDetector, lowDetector;
    LofiState lofi;
    DriveState drive;
    float chorusPhase = 0.0f, wowPhase = 0.0f, flutterPhase = 0.0f;
    DelayState delay;
    float duckEnvelope = 0.0f;
    float sendLowL = 0.0f, sendLowR = 0.0f;
    DynamicEqState dynamicEq;
    WidthState width;
    Line chorusL, chorusR, tapeL, tapeR, haasLine, delayL, delayR;
    QuietRun chorusFed, tapeFed, haasFed;
    std::vector<float> sendL, sendR, wetL, wetR, duck;
    Reverb reverb;
    MultibandCompressor compressor;
    float sampleRate = 44100.0f;
    bool skipsSilence = true;
    bool resting = false;          // the last piece rested
    bool restedLastCall = false;

    // Returns true when the piece rested.
    bool processPiece (float* left, float* right, int n, const FxParams&) noexcept;
    // Records the stage's peak; returns the call's, infinite when a sample is not finite.
    float measure (FxStage, const float* left, const float* right, int n) noexcept;

    // Resting: whether nothing left in the chain can sound over a silent piece of n
    // samples, the clearing of what is left of the tails when a rest begins, and the
    // time a resting piece keeps.
    bool canRest (int n, const FxParams&) const noexcept;
    void settleTails (const FxParams&) noexcept;
    void keepTime (int n, const FxParams&) noexcept;

    void runLofi (float* left, float* right, int n, float amount, float bits) noexcept;
    void runDrive (float* left, float* right, int n, float amount) noexcept;
    void runChorus (float* left, float* right, int n, float amount) noexcept;
    void runTape (float* left, float* right, int n, float amount) noexcept;
    void runDelay (float* left, float* right, int n, const FxParams&) noexcept;
    void runReverb (float* left, float* right, int n, const FxParams&) noexcept;
    // The equaliser's and the width stage's detectors do not hear a mix whose peak is
    // below -120 dB: a faint tail and silence leave them in the same state.
    void runEqualiser (float* left, float* right, int n, float mixPeak, const FxParams&) noexcept;
    void runWidth (float* left, float* right, int n, float mixPeak, const FxParams&) noexcept;
    void followEqualiser (double sumTotal, double sumHigh, double sumLow, int n, const FxParams&) noexcept;
    float followWidth (double sumLR, double sumLL, double sumRR, int n, const FxParams&) noexcept;
    std::int32_t delayLength (const FxParams&) const noexcept;
    std::int32_t haasDelay (const FxParams&) const noexcept;

    void snapStatesToZero() noexcept;
    void clearChorus() noexcept;
    void clearTape() noexcept;
    void clearDelay() noexcept;
    void clearReverb() noexcept;
    void clearEqualiser() noexcept;
    void clearWidth() noexcept;
};

} // namespace tavrel
