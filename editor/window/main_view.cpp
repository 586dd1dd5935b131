// The full view built: its children made, connected and named, laid out on the canvas,
// and its pages and sound panels shown. Its frames are in main_view_frames.cpp, its menus
// and keys in main_view_menus.cpp, its dialogs and presets in main_view_dialogs.cpp, its
// painting in main_view_painting.cpp.

#include "editor/window/main_view.h"

#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_gestures.h"
#include "editor/window/view_logic.h"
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
// Each frame adds a twelfth to the fade, so at 16 ms a frame a page takes about 0.2 s to appear.
constexpr int fadeFrames = 12;
constexpr float fadeRisePixels = 10.0f;

// The key held with Z for undo and redo, as this platform's keyboards name it.
#if JUCE_MAC
constexpr const char* commandKeyName = "Cmd";
#else
constexpr const char* commandKeyName = "Ctrl";
#endif

bool isStandalone (const TavrelAudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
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
      pitchWheel (true, [&owner] (float value) { owner.setScreenPitchWheel (value); }, -1.0f, 1.0f),
      modWheel (false, [&owner] (float value) { owner.setScreenModWheel (value); }, 0.0f, 1.0f),
      keyboard (owner.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
    // Promises JUCE that the view fills its whole area, so nothing behind it is drawn first.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);
    // This already runs resized() once, before the influence rows exist; the call further down
    // places them.
    setSize (fullBaseSize.width, fullBaseSize.height);

    // The order matters: nameChildren numbers the influence rows, which addPlayPage creates.
    addHeader();
    addPlayPage();
    addPagesAndKeyboard();
    nameChildren();

    // The paint layer is added after the controls so that its painting lies over them. The A/B
    // strip, the sound list and the preset browser are then raised above it.
    paintLayer.painter = [this] (juce::Graphics& g) { paintOverlay (g); };
    addAndMakeVisible (paintLayer);

    abStrip.toFront (false);
    soundsPanel.toFront (false);
    presetBrowser.toFront (false);
    // The strip is already a child from addHeader. Adding it here puts it in the Play page's list,
    // so that it hides and fades with that page.
    addToPlayPage (abStrip);

    // Every press anywhere in the view reaches mouseDown: each gesture is its own undo
    // step, and the A/B strip's right click opens its menu.
    addMouseListener (this, true);

    pollSnapshot();
    resized();
    showPage (playPage);
    // The window opens with its page in full, without the fade of a page change.
    pageFade = 1.0f;
    // showPage has just made the Play children transparent. With the fade at 1 but its list not
    // yet empty, this one call does not return early: it makes them opaque, removes their shift
    // and empties the list.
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
    // The look and feel is a member, destroyed before the view's Component base. It must be let go
    // here, as JUCE asserts when one is deleted while still in use.
    setLookAndFeel (nullptr);
}

void MainView::addHeader()
{
    for (auto* child : std::initializer_list<juce::Component*> { &pageStrip, &previousPreset, &presetButton, &nextPreset,
                                                                 &favouriteButton, &saveButton, &menuButton, &soundListButton })
        addAndMakeVisible (child);
    // Added without being made visible: the two overlays and the notice line start hidden.
    addChildComponent (soundsPanel);
    addChildComponent (presetBrowser);
    addChildComponent (noticeLine);
    for (auto* child : std::initializer_list<juce::Component*> { &undoButton, &redoButton, &tailOffButton, &abStrip })
        addAndMakeVisible (child);

    pageStrip.onSelect = [this] (int page) { showPage (page); };
    previousPreset.onClick = [this] { processor.stepPreset (-1); };
    nextPreset.onClick = [this] { processor.stepPreset (+1); };
    presetButton.onClick = [this]
    {
        presetBrowser.rescan();
        showOverlay (presetBrowser);
    };
    saveButton.onClick = [this] { showSaveDialog(); };
    favouriteButton.onClick = [this] { toggleFavourite(); };
    // The second heart sits on the Patch card and joins the view in addPlayPage; it is connected
    // here so both hearts share one action.
    secondFavourite.onClick = [this] { toggleFavourite(); };
    menuButton.onClick = [this] { showMainMenu(); };
    soundListButton.onClick = [this]
    {
        soundsPanel.refresh();
        showOverlay (soundsPanel);
    };
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };
    tailOffButton.onClick = [this] { processor.requestTailOff(); };
    abStrip.onSelect = [this] (int slot) { processor.selectAbSlot (slot); };
    soundsPanel.onSaveAsPreset = [this] (const juce::String& name) { savePreset (name, processor.getPresetSound()); };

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
    // The list keeps plain pointers, which showPage and the fade walk on every page change. A
    // child passed here must therefore live as long as the view, as its members and the influence
    // rows do.
    addAndMakeVisible (child);
    playPageComponents.push_back (&child);
}

void MainView::addPlayPage()
{
    // The buttons are registered under "action:" names, even the Lock button, which is also
    // attached to a parameter. The Strength slider goes by its parameter ID.
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousPreset, "action:prevPreset", "Previous preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextPreset, "action:nextPreset", "Next preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousVariation, "action:prevVariation", "Previous variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextVariation, "action:nextVariation", "Next variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, rerollButton, "action:reroll", "Reroll"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, lockButton, "action:lock", "Lock sound"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, tailOffButton, "action:tailOff", "Tail off"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, newGameButton, "action:newGame", "New game"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, strengthSlider, ParamIds::elo, "Strength"));

    // JUCE draws later children over earlier ones, so each card is listed before the controls that
    // lie on it.
    for (auto* child : std::initializer_list<juce::Component*> { &opponentCard, &strengthPiece, &playAsCard, &influenceCard,
                                                                 &strengthSlider, &playAsSwitch, &newGameButton,
                                                                 &playOnlineButton, &takeBackButton, &hintButton,
                                                                 &flipButton, &clockButton, &exportChip })
        addToPlayPage (*child);

    // The attachment brings the slider to the parameter's value before the callback below is set,
    // so this first update causes no repaint.
    strengthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParamIds::elo, strengthSlider);
    // The view, not the slider, draws the Opponent card's figures, so a new value must repaint
    // them. The 210 rows from y 72 reach 282, past the card's end at 248.
    strengthSlider.onValueChange = [this] { repaint (20, 72, 376, 210); };

    for (const auto& definition : influenceRowDefinitions)
    {
        // The row's address is stored in the Play list before its ownership moves to
        // influenceRows. Moving the unique_ptr leaves the row where it is, so the stored pointer
        // stays good.
        auto row = std::make_unique<InfluenceRow> (processor.parameters, definition.parameterId, definition.label, definition.pieceType);
        addToPlayPage (*row);
        influenceRows.push_back (std::move (row));
    }

    newGameButton.onClick = [this] { processor.newGame(); };
    playOnlineButton.onClick = [this] { onlinePanel.open(); };
    playOnlineButton.setTooltip ("Play a friend with a code, or another producer who's online");
    // Kept out of the Play page's list, so a page change neither hides nor fades it.
    addChildComponent (onlinePanel);
    takeBackButton.onClick = [this] { processor.takeBack(); };
    hintButton.onClick = [this] { board.requestHint(); };
    flipButton.onClick = [this]
    {
        board.flipped = ! board.flipped;
        // A turned board changes every square's place, so all its layers are marked before the
        // repaint is asked for.
        board.allLayersDirty = true;
        board.repaint();
    };
    flipButton.setTooltip ("Turn the board around");
    clockButton.onClick = [this] { showClockMenu(); };
    applyButtonState (clockButton, clockControlState (false));
    newGameButton.getProperties().set ("primary", true);

    for (auto* child : std::initializer_list<juce::Component*> { &boardCard, &board, &evalBar, &patchCard, &patchArtCard,
                                                                 &scaleLockCard, &variationCard, &patchView, &instrumentBar,
                                                                 &patchArt, &keyPicker, &keyBox, &scaleBox, &snapButton,
                                                                 &previousVariation, &nextVariation, &rerollButton,
                                                                 &lockButton, &secondFavourite, &soundTabs, &synthPanel,
                                                                 &fxRack, &modPanel, &macroPanel, &melodyPanel })
        addToPlayPage (*child);

    // IDs start at 1 because JUCE keeps 0 for "nothing selected"; choice 0 therefore has ID 1.
    keyBox.addItemList (juce::StringArray (KeyChoices.data(), (int) KeyChoices.size()), 1);
    scaleBox.addItemList (juce::StringArray (ScaleChoices.data(), (int) ScaleChoices.size()), 1);
    // The attachments come after the items: they pick an entry by its place in the list, and with
    // an empty box the first value could not be shown.
    keyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, ParamIds::root, keyBox);
    scaleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, ParamIds::scale, scaleBox);
    // Without this a click would leave the toggle state as it was, and the attachment would have
    // no change to pass to the parameter.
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
        // A tab pressed while the panels are hidden also brings them back. That call shows the
        // previously chosen panel, and selectSoundTab then swaps in the pressed one.
        if (panelsCollapsed)
            setPanelsCollapsed (false);
        selectSoundTab (tab);
    };
    panelsToggle.onClick = [this] { setPanelsCollapsed (! panelsCollapsed); };
    panelsToggle.setTooltip ("Hide or show the sound panels");
    addToPlayPage (panelsToggle);

    // The stored choice is copied straight in instead of going through setPanelsCollapsed: the
    // constructor still has its layout and first page to do, and both read this flag.
    panelsCollapsed = processor.isCollapsedView();
    panelsToggle.flipped = panelsCollapsed;
}

void MainView::addPagesAndKeyboard()
{
    // Added hidden; showPage reveals one at a time.
    for (auto* page : std::initializer_list<juce::Component*> { &editPageView, &sequencePageView, &randomPageView, &settingsPageView })
        addChildComponent (page);
    settingsPageView.onResetSoundEdits = [this] { resetSoundEdits(); };
    // The view's own callback is looked up at each call. The editor sets it after construction, so
    // a copy taken here would be empty.
    settingsPageView.onScaleChange = [this] (float scale)
    {
        if (onScaleChange)
            onScaleChange (scale);
    };

    // Left out of the Play page's list, so the keyboard row stays visible on every page.
    for (auto* child : std::initializer_list<juce::Component*> { &pitchWheel, &modWheel, &keyboard, &scaleLockButton })
        addAndMakeVisible (child);

    // Notes 36 to 96 are five octaves and one key, 61 in all. With middle C (note 60) named C4,
    // they run from C2 to C7.
    keyboard.setAvailableRange (36, 96);
    keyboard.setOctaveForMiddleC (4);
    // The key width set in resized() makes the whole range fit, so there is nothing to scroll to.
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
    // A second button on the snap parameter, beside the Snap button on the Scale lock card. Each
    // follows the other because both follow the parameter.
    scaleLockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::snap, scaleLockButton);
    scaleLockButton.setTooltip ("Scale lock: every note you play lands in the key (set the key in the Key panel)");
}

// Names for finding the children from outside (tests, and anyone reading the tree).
void MainView::nameChildren()
{
    // Several IDs differ from the member's name: favouriteButton is "favourite", editPageView is
    // "editPage". Lookups by ID depend on these strings, so renaming a member should leave them
    // alone.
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
        { &paintLayer, "paintLayer" }, { &noticeLine, "noticeLine" }
    };
    for (const auto& [child, name] : names)
        child->setComponentID (name);
    // Rows are numbered from 0 in the order addPlayPage made them, so reordering
    // influenceRowDefinitions moves the IDs to other rows.
    for (size_t i = 0; i < influenceRows.size(); ++i)
        influenceRows[i]->setComponentID ("influenceRow" + juce::String ((int) i));
}

// ---------------------------------------------------------------- layout
void MainView::resized()
{
    // All positions are fixed canvas coordinates. Besides a change of size, showPage and
    // setPanelsCollapsed call this directly, because the keyboard row's place depends on the page
    // and the panels.
    const auto area = getLocalBounds();
    pageStrip.setBounds (432, 16, 388, 34);
    undoButton.setBounds (826, 18, 30, 30);
    redoButton.setBounds (858, 18, 30, 30);
    soundListButton.setBounds (890, 18, 30, 30);
    // These cover the whole view, so what lies above what among them is settled by their order as
    // children, not by their bounds.
    for (auto* overlay : std::initializer_list<juce::Component*> { &soundsPanel, &presetBrowser, &paintLayer, &onlinePanel })
        overlay->setBounds (area);
    previousPreset.setBounds (924, 18, 28, 30);
    presetButton.setBounds (956, 18, 176, 30);
    nextPreset.setBounds (1136, 18, 28, 30);
    favouriteButton.setBounds (1170, 18, 30, 30);
    saveButton.setBounds (1206, 18, 54, 30);
    menuButton.setBounds (1266, 18, 34, 30);
    // Over the bottom of the board, where the Play page's refusals have always shown.
    noticeLine.setBounds (471, 528, 462, 66);

    opponentCard.setBounds (20, 72, 376, 176);
    strengthPiece.setBounds (246, 74, 148, 128);
    strengthSlider.setBounds (30, 208, 262, 28);
    playAsCard.setBounds (20, 256, 376, 68);
    playAsSwitch.setBounds (36, 284, 344, 30);
    influenceCard.setBounds (20, 332, 376, 232);
    // Rows are 30 high at steps of 33. The card ends at y 564, which leaves room for six: the
    // sixth would end at 555, a seventh at 588.
    for (size_t i = 0; i < influenceRows.size(); ++i)
        influenceRows[i]->setBounds (36, 360 + 33 * (int) i, 344, 30);
    newGameButton.setBounds (20, 572, 150, 40);
    playOnlineButton.setBounds (178, 572, 106, 40);
    takeBackButton.setBounds (292, 572, 104, 40);
    // Four buttons of 88 at steps of 96 leave gaps of 8, and the last ends at 396, flush with the
    // cards above.
    const std::array<juce::Component*, 4> gameRow { &hintButton, &flipButton, &clockButton, &exportChip };
    for (int i = 0; i < (int) gameRow.size(); ++i)
        gameRow[(size_t) i]->setBounds (20 + 96 * i, 620, 88, 40);

    boardCard.setBounds (408, 72, 568, 588);
    board.setBounds (452, 113, 500, 500);
    // The bar's column runs beside the board with the same top and height, ending at x 446, six
    // pixels short of the board.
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
    // All five panels share one place, since selectSoundTab shows at most one of them.
    for (auto* panel : std::initializer_list<juce::Component*> { &synthPanel, &fxRack, &modPanel, &macroPanel, &melodyPanel })
        panel->setBounds (20, 704, 1280, 176);
    // The pages take the place of the cards and the panels together: from y 72 down to 880, where
    // the panels end too.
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

    // The constructor lays out after raising the other overlays, so this puts the online panel
    // above them and the paint layer.
    onlinePanel.toFront (false);
}

// ---------------------------------------------------------------- pages
void MainView::showPage (int page)
{
    // Worked out before currentPage changes, to be compared with the new page's height at the end.
    const bool wasTall = baseSizeFor (false, currentPage, panelsCollapsed) == fullBaseSize;
    // A page outside the range goes to the nearest one: -1 to Play, 7 to Settings.
    currentPage = juce::jlimit ((int) playPage, (int) settingsPage, page);
    pageStrip.setSelectedIndex (currentPage);

    // On the Play page this makes all five sound panels visible at once; the selectSoundTab call
    // below hides all but the chosen one again.
    for (auto* child : playPageComponents)
        child->setVisible (currentPage == playPage);
    const std::array<juce::Component*, 4> pages { &editPageView, &sequencePageView, &randomPageView, &settingsPageView };
    // The array starts at the Edit page, so entry i is page i + 1. On the Play page no entry
    // matches and all four are hidden.
    for (int i = 0; i < (int) pages.size(); ++i)
        pages[(size_t) i]->setVisible (currentPage == i + 1);

    startPageFade();

    if (currentPage == playPage)
    {
        selectSoundTab (soundTab);
    }
    else
    {
        // The pages get the view's latest snapshot at once, so the new one does not fade in with
        // old contents while it waits for a frame.
        editPageView.update (snapshot);
        sequencePageView.update (snapshot);
        randomPageView.update (snapshot);
        settingsPageView.update (snapshot);
    }

    const bool isTall = baseSizeFor (false, currentPage, panelsCollapsed) == fullBaseSize;
    // Needed when the sound panels are hidden: going from Play to Edit then makes the view taller
    // and sends the keyboard row back down from 704 to 892. Between two pages of full height
    // nothing moves. The callback may be empty, as it is during construction.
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
    // The choice is kept even when no panel may show, so it is still there when the Play page
    // returns or the panels are brought back.
    soundTab = juce::jlimit ((int) synthTab, (int) melodyTab, tab);
    soundTabs.setSelectedIndex (soundTab);
    const std::array<juce::Component*, 5> panels { &synthPanel, &fxRack, &modPanel, &macroPanel, &melodyPanel };
    for (int i = 0; i < (int) panels.size(); ++i)
        panels[(size_t) i]->setVisible (currentPage == playPage && ! panelsCollapsed && i == soundTab);
}

void MainView::setPanelsCollapsed (bool collapsed)
{
    // Set first because selectSoundTab and resized() both read it.
    panelsCollapsed = collapsed;
    // The processor outlasts the view, so the next view built starts with this choice.
    processor.setCollapsedView (collapsed);
    panelsToggle.flipped = collapsed;
    panelsToggle.repaint();
    selectSoundTab (soundTab);
    resized();
    repaint();
    // Called last, when the children already have their new places, and also when the value did
    // not change.
    if (onLayoutChange)
        onLayoutChange();
}

void MainView::startPageFade()
{
    // Finishes a fade that a quick page change cut short. Otherwise the old children would stay
    // half transparent and shifted when their page came back.
    for (auto* child : fadeComponents)
    {
        child->setAlpha (1.0f);
        child->setTransform ({});
    }
    fadeComponents.clear();
    // The whole list is copied, hidden sound panels included, so a tab changed during the fade
    // shows a panel at the same stage as the rest.
    if (currentPage == playPage)
        fadeComponents = playPageComponents;
    else
        fadeComponents.push_back (std::array<juce::Component*, 4> { &editPageView, &sequencePageView, &randomPageView,
                                                                    &settingsPageView }[(size_t) currentPage - 1]);
    // Only the opacity is set here. The shift comes with the first frame, which is unseen until
    // then because the children are fully transparent.
    for (auto* child : fadeComponents)
        child->setAlpha (0.0f);
    pageFade = 0.0f;
}

// A cubic ease-out over twelve frames, each child sliding up ten pixels as it appears.
void MainView::advancePageFade()
{
    // Both conditions count: a fade at 1 with children still listed has yet to put them in their
    // final state.
    if (pageFade >= 1.0f && fadeComponents.empty())
        return;
    pageFade = juce::jmin (1.0f, pageFade + 1.0f / (float) fadeFrames);
    // The cube makes most of the change come early. After one frame 0.77 remains, so a child is
    // 23% opaque and 7.7 pixels low; after six, 0.125 remains, giving 87.5% and 1.25 pixels.
    const float remaining = std::pow (1.0f - pageFade, 3.0f);
    for (auto* child : fadeComponents)
    {
        child->setAlpha (1.0f - remaining);
        child->setTransform (remaining > 0.0f ? juce::AffineTransform::translation (0.0f, fadeRisePixels * remaining)
                                              : juce::AffineTransform());
    }
    // Emptying the list ends the fade: later frames return at the top and no longer touch the
    // children.
    if (pageFade >= 1.0f)
        fadeComponents.clear();
}

void MainView::resetSoundEdits()
{
    // Only the parameters in this list go back; the others keep their values. The Settings page's
    // reset arrives here too.
    resetToDefaults (processor.parameters, SoundEditParameterIds);
}

} // namespace tavrel
