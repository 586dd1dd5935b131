#include "editor/window/main_view.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/window_menus.h"
#include "editor/theme/colour_themes.h"
#include "editor/look/theme_menu.h"
#include "editor/midi_learn/parameter_reset.h"
#include "editor/window/main_menu.h"
#include "editor/player_strips/player_strip.h"
#include "editor/player_strips/strip_layers.h"
#include "editor/polling/ui_polling.h"
#include "editor/window/view_logic.h"
#include "online/online_client.h"
#include "editor/window/window_size.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"
#include "sound/scales.h"

#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
constexpr int fadeFrames = 12;
constexpr float fadeRisePixels = 10.0f;

constexpr const char* favouriteTooltip = "Favourite this sound (saves it as a preset)";

// The key held with Z for undo and redo, as this platform's keyboards name it.
#if JUCE_MAC
constexpr const char* commandKeyName = "Cmd";
#else
constexpr const char* commandKeyName = "Ctrl";
#endif

// The load-position field holds the FEN of a busy middle game on one line.
constexpr int fenFieldWidth = 520;

bool isStandalone (const TavrelAudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

// A preset file's name as the views compare it with a sound's name.
juce::String presetNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

} // namespace

// ---------------------------------------------------------------- construction
MainView::MainView (TavrelAudioProcessor& owner)
    : processor (owner),
      soundsPanel (owner),
      presetBrowser (owner),
      playAsSwitch (owner.values.parameter (ParamIds::playAs), { "White", "Black" }),
      exportChip (owner),
      board (owner),
      instrumentBar (owner, 7),
      patchArt (owner),
      keyPicker (owner),
      onlinePanel (owner),
      synthPanel (owner),
      fxRack (owner),
      modPanel (owner),
      macroPanel (owner),
      melodyPanel (owner, false),
      editPageView (owner),
      sequencePageView (owner),
      randomPageView (owner),
      settingsPageView (owner),
      pitchWheel (true, owner.toAudio.screenPitchWheel, -1.0f, 1.0f),
      modWheel (false, owner.toAudio.screenModWheel, 0.0f, 1.0f),
      keyboard (owner.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);
    setSize (fullBaseSize.width, fullBaseSize.height);

    addHeader();
    addPlayPage();
    addPagesAndKeyboard();
    nameChildren();

    paintLayer.painter = [this] (juce::Graphics& g) { paintOverlay (g); };
    addAndMakeVisible (paintLayer);

    abStrip.toFront (false);
    soundsPanel.toFront (false);
    presetBrowser.toFront (false);
    addToPlayPage (abStrip);

    // Every press anywhere in the view reaches mouseDown: each gesture is its own undo
    // step, and the A/B strip's right click opens its menu.
    addMouseListener (this, true);

    pollSnapshot();
    resized();
    showPage (playPage);
    // The window opens with its page in full, without the fade of a page change.
    pageFade = 1.0f;
    advancePageFade();
    selectSoundTab (synthTab);
}

MainView::~MainView()
{
    // A menu still open on one of the view's controls would outlive them; any open menu
    // closes when the window does, as it would when the focus left it.
    juce::PopupMenu::dismissAllActiveMenus();
    closeDialogs();
    removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void MainView::addHeader()
{
    for (auto* child : std::initializer_list<juce::Component*> { &pageStrip, &previousPreset, &presetButton, &nextPreset,
                                                                 &favouriteButton, &saveButton, &menuButton, &soundListButton })
        addAndMakeVisible (child);
    addChildComponent (soundsPanel);
    addChildComponent (presetBrowser);
    for (auto* child : std::initializer_list<juce::Component*> { &undoButton, &redoButton, &tailOffButton, &abStrip })
        addAndMakeVisible (child);

    pageStrip.onSelect = [this] (int page) { showPage (page); };
    previousPreset.onClick = [this] { stepPreset (-1); };
    nextPreset.onClick = [this] { stepPreset (+1); };
    presetButton.onClick = [this]
    {
        presetBrowser.rescan();
        showOverlay (presetBrowser);
    };
    saveButton.onClick = [this] { showSaveDialog(); };
    favouriteButton.onClick = [this] { toggleFavourite(); };
    secondFavourite.onClick = [this] { toggleFavourite(); };
    menuButton.onClick = [this] { showMainMenu(); };
    soundListButton.onClick = [this]
    {
        soundsPanel.refresh();
        showOverlay (soundsPanel);
    };
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };
    tailOffButton.onClick = [this] { processor.toAudio.tailOffRequest = true; };
    abStrip.onSelect = [this] (int slot) { processor.selectAbSlot (slot); };
    soundsPanel.onPresetSaved = [this] (const juce::String&) { refreshPresetFiles(); };

    presetButton.setTooltip ("Browse presets: search, tags, favourites");
    favouriteButton.setTooltip (favouriteTooltip);
    soundListButton.setTooltip ("Every sound this game made");
    undoButton.setTooltip ("Undo the last sound edit (" + juce::String (commandKeyName) + "+Z)");
    redoButton.setTooltip ("Redo (" + juce::String (commandKeyName) + "+Shift+Z)");
    tailOffButton.setTooltip ("Tail off: stop every note, echo and reverb tail dead");
    abStrip.setTooltip ("A / B compare. Right-click to copy one onto the other.");
}

void MainView::addToPlayPage (juce::Component& child)
{
    addAndMakeVisible (child);
    playPageComponents.push_back (&child);
}

void MainView::addPlayPage()
{
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousPreset, "action:prevPreset", "Previous preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextPreset, "action:nextPreset", "Next preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousVariation, "action:prevVariation", "Previous variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextVariation, "action:nextVariation", "Next variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, rerollButton, "action:reroll", "Reroll"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, lockButton, "action:lock", "Lock sound"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, tailOffButton, "action:tailOff", "Tail off"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, newGameButton, "action:newGame", "New game"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, strengthSlider, ParamIds::elo, "Strength"));

    for (auto* child : std::initializer_list<juce::Component*> { &opponentCard, &strengthPiece, &playAsCard, &influenceCard,
                                                                 &strengthSlider, &playAsSwitch, &newGameButton,
                                                                 &playOnlineButton, &takeBackButton, &hintButton,
                                                                 &flipButton, &clockButton, &exportChip })
        addToPlayPage (*child);

    strengthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParamIds::elo, strengthSlider);
    strengthSlider.onValueChange = [this] { repaint (20, 72, 376, 210); };

    for (const auto& definition : influenceRowDefinitions)
    {
        auto row = std::make_unique<InfluenceRow> (processor.parameters, definition.parameterId, definition.label, definition.pieceType);
        addToPlayPage (*row);
        influenceRows.push_back (std::move (row));
    }

    newGameButton.onClick = [this]
    {
        if (processor.published.onlineGame.load())
            onlinePanel.open();
        else
            processor.newGame();
    };
    playOnlineButton.onClick = [this] { onlinePanel.open(); };
    playOnlineButton.setTooltip ("Play a friend with a code, or another producer who's online");
    addChildComponent (onlinePanel);
    takeBackButton.onClick = [this] { processor.takeBack(); };
    hintButton.onClick = [this] { board.requestHint(); };
    flipButton.onClick = [this]
    {
        board.flipped = ! board.flipped;
        board.allLayersDirty = true;
        board.repaint();
    };
    flipButton.setTooltip ("Turn the board around");
    clockButton.onClick = [this] { showClockMenu(); };
    clockButton.setTooltip ("Chess clock in bars of your project tempo");
    newGameButton.getProperties().set ("primary", true);

    for (auto* child : std::initializer_list<juce::Component*> { &boardCard, &board, &evalBar, &patchCard, &patchArtCard,
                                                                 &scaleLockCard, &variationCard, &patchView, &instrumentBar,
                                                                 &patchArt, &keyPicker, &keyBox, &scaleBox, &snapButton,
                                                                 &previousVariation, &nextVariation, &rerollButton,
                                                                 &lockButton, &secondFavourite, &soundTabs, &synthPanel,
                                                                 &fxRack, &modPanel, &macroPanel, &melodyPanel })
        addToPlayPage (*child);

    keyBox.addItemList (juce::StringArray (KeyChoices.data(), (int) KeyChoices.size()), 1);
    scaleBox.addItemList (juce::StringArray (ScaleChoices.data(), (int) ScaleChoices.size()), 1);
    keyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, ParamIds::root, keyBox);
    scaleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, ParamIds::scale, scaleBox);
    snapButton.setClickingTogglesState (true);
    snapAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::snap, snapButton);
    snapButton.setTooltip ("Lock to scale: every note you play lands in this key");
    lockButton.setClickingTogglesState (true);
    lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::lock, lockButton);
    rerollButton.getProperties().set ("primary", true);
    keyPicker.setTooltip ("Click a key to set the root");

    previousVariation.onClick = [this] { processor.stepVariation (-1); };
    nextVariation.onClick = [this] { processor.stepVariation (+1); };
    rerollButton.onClick = [this] { processor.rerollSeed(); };
    soundTabs.onSelect = [this] (int tab)
    {
        if (panelsCollapsed)
            setPanelsCollapsed (false);
        selectSoundTab (tab);
    };
    panelsToggle.onClick = [this] { setPanelsCollapsed (! panelsCollapsed); };
    panelsToggle.setTooltip ("Hide or show the sound panels");
    addToPlayPage (panelsToggle);

    panelsCollapsed = processor.published.collapsedView.load();
    panelsToggle.flipped = panelsCollapsed;
}

void MainView::addPagesAndKeyboard()
{
    for (auto* page : std::initializer_list<juce::Component*> { &editPageView, &sequencePageView, &randomPageView, &settingsPageView })
        addChildComponent (page);
    settingsPageView.onResetSoundEdits = [this] { resetSoundEdits(); };
    settingsPageView.onScaleChange = [this] (float scale)
    {
        if (onScaleChange)
            onScaleChange (scale);
    };

    for (auto* child : std::initializer_list<juce::Component*> { &pitchWheel, &modWheel, &keyboard, &scaleLockButton })
        addAndMakeVisible (child);

    keyboard.setAvailableRange (36, 96);
    keyboard.setOctaveForMiddleC (4);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, getCurrentTheme().backgroundBottom);
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colours::transparentBlack);
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    // In a host, typing belongs to the host: the keyboard takes no letters. The view takes
    // the focus when clicked, so its shortcuts work there too; keys it leaves alone go back
    // to the host.
    const bool standalone = isStandalone (processor);
    if (! standalone)
        keyboard.clearKeyMappings();
    keyboard.setWantsKeyboardFocus (standalone);
    setWantsKeyboardFocus (true);

    scaleLockButton.setClickingTogglesState (true);
    scaleLockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::snap, scaleLockButton);
    scaleLockButton.setTooltip ("Scale lock: every note you play lands in the key (set the key in the Key panel)");
}

// Names for finding the children from outside (tests, and anyone reading the tree).
void MainView::nameChildren()
{
    const std::initializer_list<std::pair<juce::Component*, const char*>> names {
        { &pageStrip, "pageStrip" }, { &previousPreset, "previousPreset" }, { &presetButton, "presetButton" },
        { &nextPreset, "nextPreset" }, { &favouriteButton, "favourite" }, { &saveButton, "save" },
        { &menuButton, "mainMenu" }, { &soundListButton, "soundList" }, { &undoButton, "undo" }, { &redoButton, "redo" },
        { &tailOffButton, "tailOff" }, { &panelsToggle, "panelsToggle" }, { &abStrip, "abStrip" },
        { &soundsPanel, "soundsPanel" }, { &presetBrowser, "presetBrowser" }, { &opponentCard, "opponentCard" },
        { &playAsCard, "playAsCard" }, { &influenceCard, "influenceCard" }, { &strengthSlider, "strengthSlider" },
        { &playAsSwitch, "playAsSwitch" }, { &newGameButton, "newGame" }, { &playOnlineButton, "playOnline" },
        { &takeBackButton, "takeBack" }, { &hintButton, "hint" }, { &flipButton, "flip" }, { &clockButton, "clock" },
        { &exportChip, "exportChip" }, { &strengthPiece, "strengthPiece" }, { &boardCard, "boardCard" },
        { &board, "board" }, { &evalBar, "evalBar" }, { &instrumentBar, "instrumentBar" }, { &patchCard, "patchCard" },
        { &patchArtCard, "patchArtCard" }, { &scaleLockCard, "scaleLockCard" }, { &variationCard, "variationCard" },
        { &patchView, "patchView" }, { &patchArt, "patchArt" }, { &keyPicker, "keyPicker" }, { &keyBox, "keyBox" },
        { &scaleBox, "scaleBox" }, { &snapButton, "snap" }, { &previousVariation, "previousVariation" },
        { &nextVariation, "nextVariation" }, { &rerollButton, "reroll" }, { &lockButton, "lock" },
        { &secondFavourite, "secondFavourite" }, { &onlinePanel, "onlinePanel" }, { &soundTabs, "soundTabs" },
        { &synthPanel, "synthPanel" }, { &fxRack, "fxRack" }, { &modPanel, "modPanel" }, { &macroPanel, "macroPanel" },
        { &melodyPanel, "melodyPanel" }, { &editPageView, "editPage" }, { &sequencePageView, "sequencePage" },
        { &randomPageView, "randomPage" }, { &settingsPageView, "settingsPage" }, { &pitchWheel, "pitchWheel" },
        { &modWheel, "modWheel" }, { &keyboard, "keyboard" }, { &scaleLockButton, "scaleLock" },
        { &paintLayer, "paintLayer" }
    };
    for (const auto& [child, name] : names)
        child->setComponentID (name);
    for (size_t i = 0; i < influenceRows.size(); ++i)
        influenceRows[i]->setComponentID ("influenceRow" + juce::String ((int) i));
}

// ---------------------------------------------------------------- layout
void MainView::resized()
{
    const auto area = getLocalBounds();
    pageStrip.setBounds (432, 16, 388, 34);
    undoButton.setBounds (826, 18, 30, 30);
    redoButton.setBounds (858, 18, 30, 30);
    soundListButton.setBounds (890, 18, 30, 30);
    for (auto* overlay : std::initializer_list<juce::Component*> { &soundsPanel, &presetBrowser, &paintLayer, &onlinePanel })
        overlay->setBounds (area);
    previousPreset.setBounds (924, 18, 28, 30);
    presetButton.setBounds (956, 18, 176, 30);
    nextPreset.setBounds (1136, 18, 28, 30);
    favouriteButton.setBounds (1170, 18, 30, 30);
    saveButton.setBounds (1206, 18, 54, 30);
    menuButton.setBounds (1266, 18, 34, 30);

    opponentCard.setBounds (20, 72, 376, 176);
    strengthPiece.setBounds (246, 74, 148, 128);
    strengthSlider.setBounds (30, 208, 262, 28);
    playAsCard.setBounds (20, 256, 376, 68);
    playAsSwitch.setBounds (36, 284, 344, 30);
    influenceCard.setBounds (20, 332, 376, 232);
    for (size_t i = 0; i < influenceRows.size(); ++i)
        influenceRows[i]->setBounds (36, 360 + 33 * (int) i, 344, 30);
    newGameButton.setBounds (20, 572, 150, 40);
    playOnlineButton.setBounds (178, 572, 106, 40);
    takeBackButton.setBounds (292, 572, 104, 40);
    const std::array<juce::Component*, 4> gameRow { &hintButton, &flipButton, &clockButton, &exportChip };
    for (int i = 0; i < (int) gameRow.size(); ++i)
        gameRow[(size_t) i]->setBounds (20 + 96 * i, 620, 88, 40);

    boardCard.setBounds (408, 72, 568, 588);
    board.setBounds (452, 113, 500, 500);
    evalBar.setBounds (EvalBar::boundsAround ({ 432, 113, 14, 500 }));

    patchCard.setBounds (988, 72, 312, 248);
    abStrip.setBounds (1124, 80, 64, 24);
    lockButton.setBounds (1196, 80, 58, 24);
    secondFavourite.setBounds (1262, 79, 26, 26);
    patchView.setBounds (1004, 108, 280, 42);
    instrumentBar.setBounds (1000, 154, 288, 156);
    patchArtCard.setBounds (988, 328, 312, 158);
    patchArt.setBounds (1000, 352, 288, 126);
    scaleLockCard.setBounds (988, 494, 312, 96);
    keyPicker.setBounds (1004, 526, 160, 30);
    snapButton.setBounds (1172, 528, 112, 26);
    keyBox.setBounds (1004, 562, 80, 22);
    scaleBox.setBounds (1090, 562, 194, 22);
    variationCard.setBounds (988, 598, 312, 62);
    previousVariation.setBounds (1096, 616, 26, 28);
    nextVariation.setBounds (1166, 616, 26, 28);
    rerollButton.setBounds (1200, 614, 88, 32);

    soundTabs.setBounds (20, 668, 700, 30);
    for (auto* panel : std::initializer_list<juce::Component*> { &synthPanel, &fxRack, &modPanel, &macroPanel, &melodyPanel })
        panel->setBounds (20, 704, 1280, 176);
    for (auto* page : std::initializer_list<juce::Component*> { &editPageView, &sequencePageView, &randomPageView, &settingsPageView })
        page->setBounds (20, 72, 1280, 808);
    panelsToggle.setBounds (1268, 668, 32, 30);

    // The keyboard row rises to the panels' place when the Play page hides them.
    const int buttonsTop = currentPage == playPage && panelsCollapsed ? 712 : 900;
    const int keyboardTop = buttonsTop - 8;
    pitchWheel.setBounds (20, keyboardTop, 26, 82);
    modWheel.setBounds (52, keyboardTop, 26, 82);
    keyboard.setBounds (88, keyboardTop, 1084, 82);
    tailOffButton.setBounds (1184, buttonsTop, 44, 44);
    scaleLockButton.setBounds (1238, buttonsTop, 52, 52);

    // 36 white keys from note 36 to 96.
    const float keyWidth = (float) keyboard.getWidth() / 36.0f;
    if (! juce::approximatelyEqual (keyWidth, keyboard.getKeyWidth()))
        keyboard.setKeyWidth (keyWidth);

    onlinePanel.toFront (false);
}

// ---------------------------------------------------------------- pages
void MainView::showPage (int page)
{
    const bool wasTall = baseSizeFor (false, currentPage, panelsCollapsed) == fullBaseSize;
    currentPage = juce::jlimit ((int) playPage, (int) settingsPage, page);
    pageStrip.setSelectedIndex (currentPage);

    for (auto* child : playPageComponents)
        child->setVisible (currentPage == playPage);
    const std::array<juce::Component*, 4> pages { &editPageView, &sequencePageView, &randomPageView, &settingsPageView };
    for (int i = 0; i < (int) pages.size(); ++i)
        pages[(size_t) i]->setVisible (currentPage == i + 1);

    startPageFade();

    if (currentPage == playPage)
    {
        selectSoundTab (soundTab);
    }
    else
    {
        editPageView.update (snapshot);
        sequencePageView.update (snapshot);
        randomPageView.update (snapshot);
        settingsPageView.update (snapshot);
    }

    const bool isTall = baseSizeFor (false, currentPage, panelsCollapsed) == fullBaseSize;
    if (isTall != wasTall)
    {
        resized();
        if (onLayoutChange)
            onLayoutChange();
    }
    repaint();
}

void MainView::selectSoundTab (int tab)
{
    soundTab = juce::jlimit ((int) synthTab, (int) melodyTab, tab);
    soundTabs.setSelectedIndex (soundTab);
    const std::array<juce::Component*, 5> panels { &synthPanel, &fxRack, &modPanel, &macroPanel, &melodyPanel };
    for (int i = 0; i < (int) panels.size(); ++i)
        panels[(size_t) i]->setVisible (currentPage == playPage && ! panelsCollapsed && i == soundTab);
}

void MainView::setPanelsCollapsed (bool collapsed)
{
    panelsCollapsed = collapsed;
    processor.published.collapsedView = collapsed;
    panelsToggle.flipped = collapsed;
    panelsToggle.repaint();
    selectSoundTab (soundTab);
    resized();
    repaint();
    if (onLayoutChange)
        onLayoutChange();
}

void MainView::startPageFade()
{
    for (auto* child : fadeComponents)
    {
        child->setAlpha (1.0f);
        child->setTransform ({});
    }
    fadeComponents.clear();
    if (currentPage == playPage)
        fadeComponents = playPageComponents;
    else
        fadeComponents.push_back (std::array<juce::Component*, 4> { &editPageView, &sequencePageView, &randomPageView,
                                                                    &settingsPageView }[(size_t) currentPage - 1]);
    for (auto* child : fadeComponents)
        child->setAlpha (0.0f);
    pageFade = 0.0f;
}

// A cubic ease-out over twelve frames, each child sliding up ten pixels as it appears.
void MainView::advancePageFade()
{
    if (pageFade >= 1.0f && fadeComponents.empty())
        return;
    pageFade = juce::jmin (1.0f, pageFade + 1.0f / (float) fadeFrames);
    const float remaining = std::pow (1.0f - pageFade, 3.0f);
    for (auto* child : fadeComponents)
    {
        child->setAlpha (1.0f - remaining);
        child->setTransform (remaining > 0.0f ? juce::AffineTransform::translation (0.0f, fadeRisePixels * remaining)
                                              : juce::AffineTransform());
    }
    if (pageFade >= 1.0f)
        fadeComponents.clear();
}

void MainView::resetSoundEdits()
{
    resetToDefaults (processor.parameters, SoundEditParameterIds);
}

// ---------------------------------------------------------------- the frames
void MainView::visibilityChanged()
{
    cadence.followVisibility (*this, [this] { wakeUp(); }, tooltipWindow);
}

void MainView::wakeUp()
{
    cadence.wakeUp ([this] { stepFrame(); }, [this] { return isGliding(); });
}

// What moves a step every frame on the Play page with the synth panel shown: the evaluation
// bar, the strips, the synth panel's scope and tabs, the name's flash, the page fade, the
// tier flash, the check glow and mate ring, and the sound's pulse and bars. Any other page,
// sound panel or overlay keeps a wake a frame.
bool MainView::isGliding() const
{
    if (currentPage != playPage || soundTab != synthTab || soundsPanel.isVisible() || presetBrowser.isVisible()
        || onlinePanel.isVisible())
        return true;
    return (evalBar.isVisible() && evalBar.isEasing()) || pageStrip.isGliding() || soundTabs.isGliding()
        || abStrip.isGliding() || playAsSwitch.isGliding() || synthPanel.isGliding() || patchView.getNameFlash() > 0.0f
        || pageFade < 1.0f || ! fadeComponents.empty() || tierFlash > 0.0f || checkGlowFrames > 0 || mateRingFrames > 0
        || pulseEasing || lastSpectrumSum > 0.0001f;
}

void MainView::stepFrame()
{
    ++frame;
    if (frames.isSnapshotDue (frame, 2))
        pollSnapshot();
    advanceAnimations();
}

void MainView::pollSnapshot()
{
    const bool quiet = frames.takeSnapshot();
    bool changed = true;
    std::uint64_t fingerprint = 0;
    if (quiet)
    {
        fingerprint = computeUiFingerprint (processor, snapshot);
        changed = fingerprint != lastFingerprint || currentPage != lastPaintedPage;
    }
    else
    {
        showNewGameState();
        fingerprint = computeUiFingerprint (processor, snapshot);
    }
    lastFingerprint = fingerprint;
    lastPaintedPage = currentPage;
    if (changed)
        showChanges();
}

// A new version of the game or the sound: every child of this view's own that shows the
// snapshot, and the check glow or the mate ring when the move gave one.
void MainView::showNewGameState()
{
    ++fullUpdates;
    if (soundsPanel.isVisible())
        soundsPanel.refresh();
    patchView.update (snapshot);
    sequencePageView.update (snapshot);
    randomPageView.update (snapshot);
    settingsPageView.update (snapshot);
    patchArt.setSeed (snapshot.soundHash);
    if (snapshot.lastMove.from >= 0 && snapshot.lastMove.from < 64)
        patchArt.setPiece (snapshot.lastMove.piece);

    // The window opening on a game does not replay its last check or mate.
    const bool firstLook = fullUpdates == 1;
    if (! firstLook && snapshot.plyCount > lastPly && snapshot.status == ongoing)
    {
        const int side = snapshot.position.sideToMove;
        if (isSquareAttacked (snapshot.position, kingSquare (snapshot.position, side), -side))
            checkGlowFrames = checkGlowLength;
    }
    if (! firstLook && snapshot.status == checkmate && lastStatus != checkmate)
        mateRingFrames = mateRingLength;
    lastPly = snapshot.plyCount;
    lastStatus = snapshot.status;
}

// The fingerprint or the page moved: the panels that follow the parameters and the texts.
void MainView::showChanges()
{
    instrumentBar.refreshMask();
    synthPanel.update (snapshot);
    fxRack.update (snapshot);
    modPanel.updateLfo (snapshot);
    if (currentPage == editPage)
        editPageView.update (snapshot);

    const auto shownName = shownSoundName (snapshot);
    // The folder is read again when another sound shows (and after a save of ours), not on
    // every new version: a knob being dragged makes one every frame.
    if (shownName != presetFilesReadFor)
    {
        presetFilesReadFor = shownName;
        refreshPresetFiles();
    }
    const bool favoured = isFavourite (shownName);
    if (favouriteButton.active != favoured || secondFavourite.active != favoured)
    {
        for (auto* heart : { &favouriteButton, &secondFavourite })
        {
            heart->active = favoured;
            heart->repaint();
        }
    }

    snapButton.setButtonText (scaleLockLabel (processor.values.isOn (ParamIds::snap), snapshot.keyText, true));
    const int clockChoice = juce::jlimit (0, 4, processor.values.integer (ParamIds::clock));
    const auto clockText = clockButtonText (clockChoice);
    if (clockButton.getButtonText() != clockText)
        clockButton.setButtonText (clockText);
    clockButton.setToggleState (processor.values.isOn (ParamIds::clock), juce::dontSendNotification);

    // Each influence row's second bar: how much of it the sound's position holds.
    const auto amounts = influenceAmounts (snapshot.features);
    for (size_t i = 0; i < influenceRows.size(); ++i)
        influenceRows[i]->setBoardAmount (amounts[i]);

    repaint (0, 0, fullBaseSize.width, 66);
    if (currentPage == playPage)
        repaintPlayRegions();
}

// The Play page's regions that the overlay painter fills from the snapshot.
void MainView::repaintPlayRegions()
{
    for (const auto& region : { juce::Rectangle<int> { 408, 72, 568, 42 }, { 408, 612, 568, 44 }, { 988, 598, 312, 64 },
                                { 20, 72, 376, 180 }, { 1060, 500, 230, 22 }, { 300, 208, 90, 28 } })
        repaint (region);
}

// Every frame: the animations and what the view reads from the processor without a
// snapshot, in this order (the strength piece turns by the pulse of the frame before).
void MainView::advanceAnimations()
{
    frames.followGame (frame, currentPage == playPage);
    updateControlStates();
    tickPlayPageArt();
    followLearnTarget();
    followStrengthTier();
    followTheme();
    followCpuLoad();
    tickShownPage();
    showKeyAndScale();
    advancePageFade();
    tickSoundPanels();
    animateTabsAndSwitches();
    followAudio();
    fadeFlashes();
}

// The buttons of this view's own whose state follows the game, the undo history and the
// active slot.
void MainView::updateControlStates()
{
    favouriteButton.setTooltip (ratedLockTooltip (processor.published.ratedLock.load(), favouriteTooltip));
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());
    if (abStrip.getSelectedIndex() != snapshot.activeAbSlot)
    {
        abStrip.setSelectedIndex (snapshot.activeAbSlot);
        abStrip.repaint();
    }
}

// The patch's name flash, the export chip's progress and the turning art: the art every
// second frame, every sixth in the eco mode.
void MainView::tickPlayPageArt()
{
    patchView.tick();
    if (currentPage != playPage)
        return;
    exportChip.followExport();
    const bool eco = processor.values.isOn (ParamIds::eco);
    if (frame % (eco ? 6 : 2) == 0)
    {
        patchArt.tick();
        strengthPiece.tick (lookAndFeel.audioPulse);
    }
}

// The MIDI-learn banner names the control that waits for a message.
void MainView::followLearnTarget()
{
    if (snapshot.learnTarget == shownLearnTarget)
        return;
    shownLearnTarget = snapshot.learnTarget;
    learnTargetLabel = shownLearnTarget.isEmpty() ? juce::String() : midiLearnTargetLabel (processor, shownLearnTarget);
    repaint();
}

// The Opponent card's tier word flashes when the strength crosses into another tier.
void MainView::followStrengthTier()
{
    const int tier = strengthTier (processor.values.integer (ParamIds::elo));
    if (tier == lastTier)
        return;
    lastTier = tier;
    tierFlash = 1.0f;
    strengthPiece.setPiece (tier + 1);
}

void MainView::followTheme()
{
    if (frames.followTheme())
        keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, getCurrentTheme().backgroundBottom);
}

// The header's CPU figure, read twice a second.
void MainView::followCpuLoad()
{
    if (frame % 30 != 0)
        return;
    const int cpuMilli = juce::roundToInt (processor.fromAudio.cpuLoad.load() * 1000.0f);
    if (cpuMilli != lastCpuMilli)
    {
        lastCpuMilli = cpuMilli;
        repaint (260, 34, 190, 16);
    }
}

// The page other than Play that shows, if any; the Randomize page every third frame.
void MainView::tickShownPage()
{
    switch (currentPage)
    {
        case editPage: editPageView.tick(); break;
        case sequencePage: sequencePageView.tick(); break;
        case randomizePage: if (frame % 3 == 0) randomPageView.tick(); break;
        case settingsPage: settingsPageView.tick(); break;
        default: break;
    }
}

void MainView::showKeyAndScale()
{
    if (snapshot.keyRoot != keyPicker.root || snapshot.scaleIndex != keyPicker.scaleIndex)
    {
        keyPicker.root = snapshot.keyRoot;
        keyPicker.scaleIndex = snapshot.scaleIndex;
        keyPicker.repaint();
    }
    frames.showKeys();
}

// The synth panel on every page, the other sound panels while they show.
void MainView::tickSoundPanels()
{
    synthPanel.tick();
    if (currentPage != playPage)
        return;
    if (soundTab == fxTab)
        fxRack.tick();
    else if (soundTab == melodyTab && ! panelsCollapsed)
        melodyPanel.tick();
    else if (soundTab == modulationTab)
        modPanel.tick();
}

void MainView::animateTabsAndSwitches()
{
    pageStrip.animate();
    soundTabs.animate();
    abStrip.animate();
    playAsSwitch.animate();
}

// The knobs' pulse and the opponent card's bars follow the output spectrum.
void MainView::followAudio()
{
    auto& pulse = lookAndFeel.audioPulse;
    const float pulseTarget = frames.audioLevel();
    pulse += (pulseTarget - pulse) * 0.2f;
    pulseEasing = std::abs (pulseTarget - pulse) > 0.001f;
    if (std::abs (pulse - pulseAtLastRepaint) > 0.01f)
    {
        pulseAtLastRepaint = pulse;
        if (currentPage == playPage && soundTab == macrosTab)
            macroPanel.repaint();
        else if (currentPage == playPage && soundTab == synthTab)
            synthPanel.repaint();
    }

    if (currentPage != playPage)
        return;
    const auto& spectrum = processor.fromAudio.spectrum;
    float sum = 0.0f;
    for (int band = 0; band <= 50; band += 2)
        sum += spectrum.band (band);
    if (sum > 0.0001f || lastSpectrumSum > 0.0001f)
        repaint (20, 150, 376, 46);
    lastSpectrumSum = sum;
}

// The tier word's flash, the check glow and the mate ring count down to nothing.
void MainView::fadeFlashes()
{
    if (tierFlash > 0.0f)
    {
        tierFlash = juce::jmax (0.0f, tierFlash - 1.0f / 18.0f);
        repaint (20, 110, 376, 26);
    }
    if (checkGlowFrames > 0 || mateRingFrames > 0)
    {
        checkGlowFrames = juce::jmax (0, checkGlowFrames - 1);
        mateRingFrames = juce::jmax (0, mateRingFrames - 1);
        repaint();
    }
}

// ---------------------------------------------------------------- mouse and keys
void MainView::mouseDown (const juce::MouseEvent& event)
{
    processor.undoManager.beginNewTransaction();
    // A press on a child that takes no focus itself gives it to the view, so its keys work.
    if (isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
    if (event.eventComponent == &abStrip && event.mods.isRightButtonDown())
        showAbMenu();
}

bool MainView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
    const bool commandOnly = mods.isCommandDown() && ! mods.isAltDown();

    if (key.getKeyCode() == 'Z' || key.getKeyCode() == 'z')
    {
        if (! commandOnly)
            return false;
        if (mods.isShiftDown())
            processor.undoManager.redo();
        else
            processor.undoManager.undo();
        return true;
    }
    if (! plain)
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::rightKey)
        processor.runAction ("nextVariation");
    else if (code == juce::KeyPress::leftKey)
        processor.runAction ("prevVariation");
    else if (code == juce::KeyPress::upKey)
        stepPreset (-1);
    else if (code == juce::KeyPress::downKey)
        stepPreset (+1);
    else if (code == juce::KeyPress::escapeKey)
    {
        soundsPanel.setVisible (false);
        presetBrowser.setVisible (false);
        processor.cancelMidiLearn();
    }
    else
        return false;
    return true;
}

// ---------------------------------------------------------------- commands
void MainView::refreshPresetFiles()
{
    presetFiles = processor.getPresetFiles();
}

bool MainView::isFavourite (const juce::String& name) const
{
    for (const auto& file : presetFiles)
        if (presetNameOf (file) == name)
            return true;
    return false;
}

bool MainView::refuseWhileRatedLock()
{
    const int ratedLock = processor.published.ratedLock.load();
    if (ratedLock == noRatedLock)
        return false;
    board.showMessage (TavrelAudioProcessor::ratedLockMessage (ratedLock));
    return true;
}

void MainView::toggleFavourite()
{
    if (refuseWhileRatedLock())
        return;
    const auto name = snapshot.soundName;
    const auto file = presetFileFor (getPresetsFolder(), name);
    if (file.existsAsFile())
        askToReplace (file, [this, name] { writePreset (name); });
    else
        writePreset (name);
}

void MainView::writePreset (const juce::String& name)
{
    if (const auto saved = processor.savePresetFile (name); saved.failed())
        showRefusal ("Save preset", saved.getErrorMessage());
    else
        refreshPresetFiles();
}

// Replacing a preset loses the sound it held: only when the user says so. The safe answer
// has the keys, so Return gives it as Escape does.
void MainView::askToReplace (const juce::File& preset, std::function<void()> replace)
{
    auto& question = openDialog ("Save preset", "A preset named " + preset.getFileNameWithoutExtension() + " exists. Replace it?",
                                 [replace] (int result, juce::AlertWindow&)
                                 {
                                     if (result == 1)
                                         replace();
                                 });
    question.addButton ("Replace", 1);
    question.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    question.setKeyboardButton (0);
}

void MainView::stepPreset (int delta)
{
    if (const auto passedOver = processor.stepPreset (delta); passedOver.isNotEmpty())
        board.showMessage (passedOver);
}

void MainView::showOverlay (juce::Component& overlay)
{
    overlay.setVisible (true);
    overlay.toFront (false);
}

void MainView::showMainMenu()
{
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildMainMenu (panelsCollapsed), menuButton, [view] (int item)
                    {
                        if (view != nullptr)
                            view->runMainMenuItem (item);
                    });
}

void MainView::runMainMenuItem (int item)
{
    switch (item)
    {
        case playOnlineItem: onlinePanel.open(); break;
        case compactViewItem: if (onCompactView) onCompactView(); break;
        case themeItem: showThemeMenu (menuButton); break;
        case togglePanelsItem: setPanelsCollapsed (! panelsCollapsed); break;
        case loadPositionItem: showLoadPositionDialog(); break;
        case copyPositionItem: desktopActions.copyText (processor.getFen()); break;
        case exportGameItem: exportGame(); break;
        case openPresetsFolderItem: desktopActions.revealFile (getPresetsFolder()); break;
        case resetSoundEditsItem: resetSoundEdits(); break;
        default: break;
    }
}

void MainView::showClockMenu()
{
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildClockMenu (processor.values.integer (ParamIds::clock)), clockButton, [view] (int item)
                    {
                        if (view != nullptr && item >= firstClockItem)
                            setParameterValue (view->processor, ParamIds::clock, (float) (item - firstClockItem));
                    });
}

void MainView::showAbMenu()
{
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildAbMenu(), abStrip, [view] (int item)
                    {
                        if (view == nullptr || item == 0)
                            return;
                        if (item == 1)
                            view->processor.copyAbSlot (0, 1);
                        else
                            view->processor.copyAbSlot (1, 0);
                    });
}

void MainView::exportGame()
{
    if (refuseWhileRatedLock())
        return;
    processor.exportGameAsWav();
    pageStrip.setSelectedIndex (settingsPage);
    showPage (settingsPage);
}

// A dialog in the window's look, modal, deleting itself when dismissed; `onClose` gets the
// button's result while the dialog still stands, and only while the view does.
WindowDialog& MainView::openDialog (const juce::String& title, const juce::String& message,
                                    std::function<void (int, juce::AlertWindow&)> onClose,
                                    juce::MessageBoxIconType icon)
{
    auto* dialog = new WindowDialog (title, message, icon, *this, lookAndFeel);
    openDialogs.emplace_back (dialog);
    juce::Component::SafePointer<MainView> view (this);
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([view, window, onClose] (int result)
                             {
                                 if (view != nullptr && window != nullptr)
                                     onClose (result, *window);
                             }), true);
    return *dialog;
}

void MainView::closeDialogs()
{
    for (auto& dialog : openDialogs)
        dialog.deleteAndZero();
    openDialogs.clear();
}

// Named as the header names the sound: the loaded preset's name, so that saving an edit
// of a preset offers to replace it.
void MainView::showSaveDialog()
{
    if (refuseWhileRatedLock())
        return;
    auto& dialog = openDialog ("Save preset", "Name this sound", [this] (int result, juce::AlertWindow& window)
    {
        if (result == 1)
            writePreset (window.getTextEditorContents ("name"));
    });
    dialog.addField ("name", shownSoundName (snapshot));
    dialog.addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // A name a preset has is asked about over the dialog, which stays open for another
    // name when the answer is no.
    juce::Component::SafePointer<WindowDialog> saveDialog (&dialog);
    dialog.setButtonAction (1, [this, saveDialog]
    {
        const auto file = presetFileFor (getPresetsFolder(), saveDialog->getTextEditorContents ("name"));
        if (! file.existsAsFile())
        {
            saveDialog->exitModalState (1);
            return;
        }
        askToReplace (file, [saveDialog]
        {
            if (saveDialog != nullptr)
                saveDialog->exitModalState (1);
        });
    });
}

void MainView::showLoadPositionDialog()
{
    auto& dialog = openDialog ("Load position",
                               "Paste a position as FEN text: any chess site's analysis board or game viewer can copy one for you.",
                               [this] (int result, juce::AlertWindow& window)
    {
        if (result == 1)
            loadPosition (window.getTextEditorContents ("fen"));
    });
    dialog.addField ("fen", processor.getFen(), fenFieldWidth);
    dialog.addButton ("Load", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

juce::String MainView::loadPosition (const juce::String& fen)
{
    // The processor refuses both the same way; the user is told which it was.
    const juce::String refusal = processor.published.onlineGame.load() ? onlineFenRefusal
                               : processor.loadFen (fen.trim())         ? ""
                                                                        : badFenRefusal;
    if (refusal.isNotEmpty())
        showRefusal ("Load position", refusal);
    return refusal;
}

void MainView::showRefusal (const juce::String& title, const juce::String& text)
{
    auto& dialog = openDialog (title, text, [] (int, juce::AlertWindow&) {}, juce::MessageBoxIconType::WarningIcon);
    dialog.addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
}

} // namespace tavrel
