#pragma once

// The full view: every control of the big window on a fixed 1320 x 990 canvas (the
// editor scales the whole view), in five pages. The Play page holds the board with its
// cards and the sound panels; the Edit, Sequence, Randomize and Settings pages each
// replace all of that with one page. The header and the keyboard row show on every page.
//
// Nothing is created or destroyed when pages change: every child lives as long as the
// view and only its visibility changes. The view owns no game or sound state: its 16 ms
// frames, stepped while the view is visible, copy the processor's snapshot and pass it
// on. Message thread only.

#include "editor/art/patch_art.h"
#include "editor/art/piece_spinner.h"
#include "editor/board/board_component.h"
#include "editor/board/eval_bar.h"
#include "editor/keyboard/key_picker.h"
#include "editor/keyboard/keys.h"
#include "editor/look/notice_line.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/midi_learn/learnable_slider.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/preset_browser.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/pages/edit_page.h"
#include "editor/pages/random_page.h"
#include "editor/pages/sequence_page.h"
#include "editor/pages/settings_page.h"
#include "editor/panels/influence_row.h"
#include "editor/panels/instrument_bar.h"
#include "editor/panels/patch_view.h"
#include "editor/player_strips/strip_layers.h"
#include "editor/sound_tabs/fx_rack.h"
#include "editor/sound_tabs/macro_panel.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/sound_tabs/mod_panel.h"
#include "editor/sound_tabs/synth_panel.h"
#include "editor/widgets/desktop_actions.h"
#include "editor/widgets/export_chip.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tab_strip.h"
#include "editor/widgets/wheel.h"
#include "editor/window/paint_layer.h"
#include "editor/window/view_frames.h"
#include "platform/checked_file_writer.h"
#include "editor/window/window_dialog.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;
struct PresetSound;

// A caption under a control of the keyboard row: its text, and its box's left edge and
// width in the view's base coordinates.
struct KeyboardRowCaption
{
    const char* text;
    int x, width;
};

const std::array<KeyboardRowCaption, 4>& keyboardRowCaptions() noexcept;

class MainView : public juce::Component
{
public:
    enum Page
    {
        playPage = 0,
        editPage = 1,
        sequencePage = 2,
        randomizePage = 3,
        settingsPage = 4
    };

    enum SoundTab
    {
        synthTab = 0,
        fxTab = 1,
        modulationTab = 2,
        macrosTab = 3,
        melodyTab = 4
    };

    explicit MainView (TavrelAudioProcessor&);
    ~MainView() override;

    // Set by the editor: a window size the user picked, the compact view asked for, and
    // a change that may alter the view's height (the sound panels hidden or shown, a
    // page change).
    std::function<void (float)> onScaleChange;
    std::function<void()> onCompactView;
    std::function<void()> onLayoutChange;

    // How "Open presets folder" and "Copy position (FEN)" reach the desktop.
    DesktopActions desktopActions = systemDesktopActions();

    // The message boxes of a refused "Load position".
    static constexpr const char* badFenRefusal = "That FEN didn't look like a legal position.";
    static constexpr const char* onlineFenRefusal = "Positions can't be loaded during an online game.";

    int getCurrentPage() const noexcept { return currentPage; }
    int getSoundTab() const noexcept { return soundTab; }
    Keys& getKeyboard() noexcept { return keyboard; }
    bool arePanelsCollapsed() const noexcept { return panelsCollapsed; }

    // Shows a page: its own children, or on the Play page every Play child and the
    // selected sound panel; the new page fades in. Lays out again when the view's height
    // changes (the Play page without its sound panels is shorter).
    void showPage (int page);

    // Shows sound panel `tab`, only on the Play page and while the panels show.
    void selectSoundTab (int tab);

    // Hides or shows the sound panels; the processor keeps the choice.
    void setPanelsCollapsed (bool collapsed);

    // Every sound edit back to its default.
    void resetSoundEdits();

    // What a choice of the main menu does (its items in main_menu.h).
    void runMainMenuItem (int item);

    // A pasted FEN, as "Load position" takes it: loaded, or refused in a message box.
    // Returns the refusal shown, empty when the position loaded.
    juce::String loadPosition (const juce::String& fen);

    // One frame of the view (tests step it themselves).
    void advanceFrame() { stepFrame(); }
    // One wake: a frame, or two while nothing glides (see FrameCadence).
    void advanceTick() { frames.wakeUp(); }
    // The frames' count, rhythm and snapshots taken, for tests.
    const ViewFrames& getFrames() const noexcept { return frames; }

    // What the frames keep, for tests: full updates made since the view opened, the edge
    // glow after a check and the ring after a mate (1 down to 0).
    int getFullUpdates() const noexcept { return fullUpdates; }
    float getCheckGlow() const noexcept { return (float) checkGlowFrames / (float) checkGlowLength; }
    float getMateRing() const noexcept { return (float) mateRingFrames / (float) mateRingLength; }
    // How often the background has been drawn anew (after a theme or screen-scale change).
    int getBackgroundRenders() const noexcept { return backgroundRenders; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    // ---------------------------------------------------------------- state
    PaintLayer paintLayer;
    TavrelAudioProcessor& processor;
    TavrelLookAndFeel lookAndFeel;
    UiSnapshot snapshot;

    std::uint64_t lastFingerprint = 0;
    int lastPaintedPage = -1;
    int lastPly = 0, lastStatus = 0;
    // The edge glow after a check and the ring after a mate, as frames left to show.
    static constexpr int checkGlowLength = 40, mateRingLength = 160;
    int checkGlowFrames = 0, mateRingFrames = 0;
    float tierFlash = 0.0f;
    int lastTier = -1;
    juce::String learnTargetLabel;
    int lastCpuMilli = -1;
    float lastSpectrumSum = 1.0f;
    float pulseAtLastRepaint = 0.0f;
    bool pulseEasing = false;
    juce::String shownLearnTarget;
    int fullUpdates = 0;
    float pageFade = 1.0f;
    std::vector<juce::Component*> fadeComponents;

    int currentPage = playPage;
    int soundTab = synthTab;
    bool panelsCollapsed = false;
    std::vector<juce::Component*> playPageComponents;
    juce::StringArray presetNames;     // see presetNamesOf
    juce::String presetFilesReadFor;   // the sound name shown when presetNames was read

    // The background with its grain, at the screen's pixel density but never below 1:
    // drawn again only when the theme or that density changes. The cache holds it as the
    // screen shows it, made again also when the screen's density alone changes.
    juce::Image backgroundArt, backgroundCache;
    int cacheThemeVersion = -1;
    float artScale = 0.0f, cacheScale = 0.0f;
    int backgroundRenders = 0;

    // ---------------------------------------------------------------- the header
    TabStrip pageStrip { { "Play", "Edit", "Sequence", "Randomize", "Settings" }, TabStrip::underline };
    juce::TextButton previousPreset { "<" }, nextPreset { ">" }, presetButton, saveButton { "Save" };
    IconButton favouriteButton { IconButton::favourite }, menuButton { IconButton::menu },
        soundListButton { IconButton::soundList }, undoButton { IconButton::undo }, redoButton { IconButton::redo },
        tailOffButton { IconButton::tailOff }, panelsToggle { IconButton::panelToggle };
    TabStrip abStrip { { "A", "B" }, TabStrip::pills };
    SoundsPanel soundsPanel;
    PresetBrowser presetBrowser;
    NoticeLine noticeLine;

    // ---------------------------------------------------------------- the Play page
    Panel opponentCard { "Opponent" }, playAsCard { "Play as" }, influenceCard { "Position influence" };
    LearnableSlider strengthSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    Segmented playAsSwitch;
    juce::TextButton newGameButton { "New game" }, playOnlineButton { "Play online" }, takeBackButton { "Take back" },
        hintButton { "Hint" }, flipButton { "Flip" }, clockButton { "Clock" };
    ExportChip exportChip;
    PieceSpinner strengthPiece;
    Panel boardCard { {} };
    BoardComponent board;
    EvalBar evalBar;
    InstrumentBar instrumentBar;
    Panel patchCard { "Patch" }, patchArtCard { "Patch visualization" }, scaleLockCard { "Scale lock" },
        variationCard { "Variation" };
    PatchView patchView;
    PatchArt patchArt;
    KeyPicker keyPicker;
    juce::ComboBox keyBox, scaleBox;
    juce::TextButton snapButton { "Snap" }, previousVariation { "<" }, nextVariation { ">" }, rerollButton { "Reroll" },
        lockButton { "Lock" };
    IconButton secondFavourite { IconButton::favourite };
    OnlinePanel onlinePanel;
    TabStrip soundTabs { { "Synth", "FX", "Modulation", "Macros", "Melody" }, TabStrip::underline };
    SynthPanel synthPanel;
    FxRack fxRack;
    ModPanel modPanel;
    MacroPanel macroPanel;
    MelodyPanel melodyPanel;

    // ---------------------------------------------------------------- the other pages
    EditPage editPageView;
    SequencePage sequencePageView;
    RandomPage randomPageView;
    SettingsPage settingsPageView;

    // ---------------------------------------------------------------- the keyboard row
    Wheel pitchWheel, modWheel;
    Keys keyboard;
    IconButton scaleLockButton { IconButton::scaleLock };

    // ---------------------------------------------------------------- bindings
    std::vector<std::unique_ptr<InfluenceRow>> influenceRows;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> strengthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> keyAttachment, scaleAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> snapAttachment, lockAttachment,
        scaleLockAttachment;
    // Declared after the controls they watch, so they go first.
    std::vector<std::unique_ptr<MidiLearnHook>> midiLearnHooks;

    // Dialogs open on the view; closed when the view goes.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;

    // ---------------------------------------------------------------- construction
    void addHeader();
    void addPlayPage();
    void addPagesAndKeyboard();
    void nameChildren();
    void addToPlayPage (juce::Component&);

    // ---------------------------------------------------------------- the frames
    void stepFrame();
    bool isGliding() const;
    bool isShownPageGliding() const;
    void pollSnapshot();
    void showNewGameState();
    void showChanges();
    void repaintPlayRegions();
    void advanceAnimations();
    void updateControlStates();
    void tickPlayPageArt();
    void followLearnTarget();
    void followStrengthTier();
    void followTheme();
    void followCpuLoad();
    void tickShownPage();
    void showKeyAndScale();
    void tickSoundPanels();
    void animateTabsAndSwitches();
    void followAudio();
    void fadeFlashes();
    void advancePageFade();
    void startPageFade();

    // ---------------------------------------------------------------- painting
    static constexpr double frameSeconds = 0.016;
    // The player strips above and below the board.
    const juce::Rectangle<int> topStripArea { 420, 76, 544, 34 }, bottomStripArea { 420, 616, 544, 34 };
    PlayerStripLayers strips;
    // The Opponent card's figures (the Elo, its tier, the dots), kept while they stay the
    // same: the strength piece turns beneath them.
    const juce::Rectangle<int> opponentFiguresArea { 20, 72, 376, 180 };
    FrameImage opponentFigures;
    int figuresElo = -1;
    float figuresFlash = -1.0f;
    void paintOverlay (juce::Graphics&);
    void paintOpponentCard (juce::Graphics&);
    void paintOpponentFigures (juce::Graphics&, int elo);

    // What both views do in their frames; declared after every child it keeps up to date.
    ViewFrames frames { processor, *this, snapshot,
                        { board, evalBar, instrumentBar, presetButton, strengthSlider, playAsSwitch, newGameButton, takeBackButton,
                          hintButton, lockButton, onlinePanel, keyboard, noticeLine },
                        topStripArea, bottomStripArea, [this] { stepFrame(); }, [this] { return isGliding(); } };

    // ---------------------------------------------------------------- commands
    static constexpr const char* favouriteTooltip = "Favourite this sound (saves it as a preset)";
    void refreshPresetFiles();
    // Says on the notice line why a rated game keeps the sounds; false when none does.
    bool refuseWhileRatedLock();
    void toggleFavourite();
    // The one way the view's hearts save a sound (the header's two and the sound list's):
    // refused while a rated game holds the sounds, asked first when a preset of that name
    // exists, and a failure said.
    void savePreset (const juce::String& name, const PresetSound& sound);
    // Saves the sound as a preset of this name, replacing a preset of that name only when
    // the user said so: one made meanwhile (by another instance) is asked about first.
    // Says why a save failed.
    void writePreset (const juce::String& name, const PresetSound& sound, ExistingFile existing);
    // Asks whether to replace the preset; `replace` runs only on a yes.
    void askToReplace (const juce::File& preset, std::function<void()> replace);
    void showOverlay (juce::Component& overlay);
    void showMainMenu();
    void showClockMenu();
    void showAbMenu();
    void exportGame();
    void showSaveDialog();
    void showLoadPositionDialog();
    void showRefusal (const juce::String& title, const juce::String& text);
    WindowDialog& openDialog (const juce::String& title, const juce::String& message,
                              std::function<void (int, juce::AlertWindow&)> onClose,
                              juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon);
    void closeDialogs();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};

} // namespace tavrel
