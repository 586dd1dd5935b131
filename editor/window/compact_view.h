#pragma once

// The compact view: the instrument on one 980 x 588 canvas, the view a new window opens
// in. The board with its evaluation bar, the opponent's strength, the instrument chips,
// the game and sound buttons, four macro knobs or the compact melody panel, and the
// keyboard; the preset browser and online play open over everything. Its 16 ms frames
// are stepped while it is visible and copy the processor's snapshot on a new version or
// every fourth frame. Message thread only.

#include "editor/art/piece_spinner.h"
#include "editor/board/board_component.h"
#include "editor/board/eval_bar.h"
#include "editor/keyboard/keys.h"
#include "editor/look/notice_line.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/midi_learn/learnable_slider.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/preset_browser.h"
#include "editor/panels/instrument_bar.h"
#include "editor/player_strips/strip_layers.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tab_strip.h"
#include "editor/window/view_frames.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The compact "Lock to scale" button's text where it fits `width` in `font`: the long
// form ("Lock to scale: A# harmonic minor", "Locked to ..."), else the same with the
// scale's short name ("harm. minor"), else that after a plain "Lock:" or "Locked:".
juce::String fittedScaleLockLabel (bool snapOn, int keyRoot, int scaleIndex, const juce::Font&, float width);

class CompactView : public juce::Component
{
public:
    explicit CompactView (TavrelAudioProcessor&);
    ~CompactView() override;

    // Set by the editor: the "Full view" button asks for the full view.
    std::function<void()> onFullView;

    // One frame (tests step it themselves).
    void advanceFrame() { stepFrame(); }
    // One wake: a frame, or two while nothing glides (see FrameCadence).
    void advanceTick() { frames.wakeUp(); }
    // The frames' count, rhythm and snapshots taken, for tests.
    const ViewFrames& getFrames() const noexcept { return frames; }
    const UiSnapshot& getSnapshot() const noexcept { return snapshot; }
    Keys& getKeyboard() noexcept { return keyboard; }

    // The opponent's strength in a word, by the Elo: "Beginner" below 700 ... "Master".
    juce::String strengthWord() const;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    TavrelAudioProcessor& processor;
    TavrelLookAndFeel lookAndFeel;
    UiSnapshot snapshot;

    juce::Image background;
    int backgroundTheme = -1;
    float backgroundScale = 0.0f;

    std::uint64_t lastFingerprint = 0;
    bool overlayShown = false;

    const juce::Rectangle<int> topStrip { 18, 54, 416, 30 }, bottomStrip { 18, 456, 416, 30 };
    PlayerStripLayers strips;

    juce::TextButton previousPreset { "<" }, nextPreset { ">" }, presetButton, fullViewButton { "Full view" };
    IconButton themeButton { IconButton::theme };
    PieceSpinner strengthPiece;
    LearnableSlider strengthSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> strengthAttachment;
    Segmented playAsSwitch;
    InstrumentBar instrumentBar;
    BoardComponent board;
    EvalBar evalBar;
    juce::TextButton newGameButton { "New game" }, takeBackButton { "Take back" }, hintButton { "Hint" }, flipButton { "Flip" },
        lockButton { "Lock sound" }, rerollButton { "Reroll" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lockAttachment;
    juce::TextButton scaleLockButton { "Lock to scale" };
    LabeledKnob toneKnob, driveKnob, spaceKnob, morphKnob;
    Segmented evolveSwitch;
    TabStrip soundTabs { { "Sound", "Melody" }, TabStrip::pills };
    Segmented playModeSwitch;
    MelodyPanel melodyPanel;
    juce::TextButton playOnlineButton { "Play online" };
    OnlinePanel onlinePanel;
    Keys keyboard;
    PresetBrowser presetBrowser;
    NoticeLine noticeLine;
    // Declared after the controls it keeps up to date.
    ViewFrames frames { processor, *this, snapshot,
                        { board, evalBar, instrumentBar, presetButton, strengthSlider, playAsSwitch, newGameButton, takeBackButton,
                          hintButton, lockButton, onlinePanel, keyboard, noticeLine },
                        topStrip, bottomStrip, [this] { stepFrame(); }, [this] { return isGliding(); } };
    // Declared after the controls they watch, so they go first.
    std::vector<std::unique_ptr<MidiLearnHook>> midiLearnHooks;

    void addChildren();
    void connectControls();
    void setUpKeyboard();
    void nameChildren();
    void showSoundTab (int tab);
    void showOverlay (juce::Component&);

    void stepFrame();
    bool isGliding() const;
    void pollSnapshot();
    void showOnlineButton();
    void advanceAnimations();

    std::array<juce::Button*, 6> gameButtons() noexcept;
    std::array<LabeledKnob*, 4> knobs() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompactView)
};

} // namespace tavrel
