#pragma once

// The Settings page: six cards of what is not sound design. The chess clock with its two
// dials, the output level, move sounds, octave and the live spectrum, the whole-game
// export, the learned MIDI mappings (each with a mark that forgets it), the output
// guard's report, and the window size, eco mode, CPU meter, theme, folders, reset and
// build line.

#include "editor/widgets/export_chip.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/tab_strip.h"
#include "editor/widgets/desktop_actions.h"
#include "editor/widgets/power_toggle.h"
#include "editor/pages/spectrum_bars.h"
#include "editor/widgets/tile_select.h"
#include "processor/snapshot/ui_snapshot.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The window scales of the "75%" ... "150%" tabs.
inline constexpr std::array<float, 4> settingsWindowScales { 0.645f, 0.86f, 1.075f, 1.29f };

// The tab whose size the window has at this scale (the full view's width), -1 for a
// size between the tabs'.
int windowScaleIndexOf (float scale);

// Why the window is not at the size chosen: the screen holds no larger window than the
// one in force ("150% does not fit this screen: 137% is the largest that does"). Empty
// when the size chosen is in force.
juce::String windowSizeNoticeText (float chosen, float inForce);

// A clock dial's time: bars left, then the beat within the bar ("15:3" for 62 beats), as
// the player strips show it; "--" without a clock.
juce::String clockDialText (bool clockOn, double beatsLeft);

// "No incidents this session", or how often the output guard stepped in.
juce::String guardTripsText (int trips);

// "Build Dec 12 2026  20:04  /  VST3  Standalone".
juce::String buildLineText();

class SettingsPage : public juce::Component
{
public:
    explicit SettingsPage (TavrelAudioProcessor&);
    ~SettingsPage() override;

    void update (const UiSnapshot&);
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // Set by the full view: "Reset sound edits", and the window size the user picks.
    std::function<void()> onResetSoundEdits;
    std::function<void (float)> onScaleChange;

    // How the folder buttons show a folder and the export chip its file; tests put in
    // their own, which both reach when clicked.
    DesktopActions desktop = systemDesktopActions();

    // A "forget" mark of a learned mapping and the target it forgets.
    struct MidiRowZone
    {
        juce::Rectangle<int> area;
        juce::String target;
    };
    const std::vector<MidiRowZone>& getMidiRowZones() const { return midiRowZones; }
    float getShownCpuLoad() const { return shownCpuLoad; }

    // Under the size row: why the size chosen is not the window's size, while it is not.
    const juce::String& getWindowSizeNotice() const { return windowSizeNotice; }

    // The time a clock dial shows: side 0 White, 1 Black.
    juce::String getDialText (int side) const;

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    TileSelect clockTiles;
    LabeledKnob volumeKnob, movesKnob, octaveKnob;
    SpectrumBars spectrumBars;
    ExportChip exportChip;
    juce::TextButton presetsFolderButton { "Presets folder" }, exportsFolderButton { "Exports folder" },
        resetEditsButton { "Reset sound edits" }, clearMidiButton { "Clear all" }, themeButton { "Theme" };
    TabStrip windowSizeTabs { { "75%", "100%", "125%", "150%" }, TabStrip::pills };
    PowerToggle ecoToggle;

private:
    TavrelAudioProcessor* processor;
    UiSnapshot snapshot;
    Panel clockCard { "Chess clock" }, outputCard { "Output" }, exportCard { "Export game" },
        midiCard { "MIDI & controls" }, safetyCard { "Safety" }, interfaceCard { "Interface & performance" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> ecoAttachment;

    // The learned mappings in ascending controller order, copied when they may have changed.
    std::vector<std::pair<int, juce::String>> midiMappings;
    std::vector<MidiRowZone> midiRowZones;
    float shownCpuLoad = 0.0f;
    bool cpuLoadEasing = false;
    // Said while the window keeps the size it took in place of the one chosen.
    juce::String windowSizeNotice;
    float noticedScale = 0.0f;

    // The chess clock as the dials show it: from the snapshot, and while the page is shown
    // from the processor's clock on every frame, so a running clock and a new length show
    // at once (neither moves the processor's version).
    struct ClockReading
    {
        bool on = false;
        double white = 0.0, black = 0.0, length = 0.0;   // beats
        bool operator== (const ClockReading&) const = default;
    } clock;

    void readMidiMappings();
    void chooseWindowSize (int tab);
    void markWindowSize();

    void paintClockCard (juce::Graphics&) const;
    void paintClockDial (juce::Graphics&, int side) const;
    void paintExportCard (juce::Graphics&) const;
    void paintMidiCard (juce::Graphics&) const;
    void paintSafetyCard (juce::Graphics&) const;
    void paintInterfaceCard (juce::Graphics&) const;
};

} // namespace tavrel
