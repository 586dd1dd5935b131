/*
 * Builds and runs a fixed-size instrument window whose children sit at hand-placed canvas
 * coordinates. Clicks go straight to the processor or open an overlay, while news travels the
 * other way: each frame may copy a snapshot, compare it with what is shown and repaint the areas
 * that depend on it. Painting is split in two, a cached picture below the children and live texts
 * above them. Much of the state on screen is therefore drawn by the view itself and not by a
 * child, so a change to it needs a repaint of the right area here.
 */
#include "editor/window/compact_view.h"

#include "editor/look/drawing.h"
#include "editor/look/fitted_title.h"
#include "editor/look/fonts.h"
#include "editor/look/theme_menu.h"
#include "editor/player_strips/player_strip.h"
#include "editor/player_strips/strip_layers.h"
#include "editor/polling/ui_polling.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "editor/window/frame_cadence.h"
#include "editor/window/main_menu.h"
#include "editor/window/view_logic.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "sound/scales.h"

#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
constexpr int frameMilliseconds = FrameCadence::frameMilliseconds;
constexpr int canvasWidth = 980, canvasHeight = 588;

// Shared by paint, which draws the card here, and showSoundTab, which repaints it.
const juce::Rectangle<int> soundCardArea { 452, 356, 518, 134 };

// The scales' names as the key text writes them, and shorter.
constexpr std::array<const char*, numScales> shortScaleNames { "minor", "harm. minor", "dorian", "phrygian", "minor pent.", "major" };

// The font the look-and-feel writes a text button's label in; the label keeps clear of
// the button's rounded ends by half their radius.
juce::Font buttonFont()
{
    return uiFont (12.5f, true);
}

float scaleLockTextWidth (const juce::Button& button)
{
    // The ends' radius is half the height, so half of it on both sides adds up to half the height:
    // 194 - 24 / 2 = 182 for the scale-lock button.
    return (float) (button.getWidth() - button.getHeight() / 2);
}
} // namespace

// Tries the forms from longest to shortest. The last one is returned even if it is too wide as
// well, so the caller gets a usable text at any width.
juce::String fittedScaleLockLabel (bool snapOn, int keyRoot, int scaleIndex, const juce::Font& font, float width)
{
    // The clamps keep a bad root or scale inside the tables. The + 1 skips the first entry of
    // KeyChoices, so root 0 reads entry 1 and root 14, clamped to 11, reads entry 12.
    const auto shortKey = juce::String (KeyChoices[(size_t) juce::jlimit (0, 11, keyRoot) + 1]) + " "
                        + shortScaleNames[(size_t) juce::jlimit (0, numScales - 1, scaleIndex)];
    const juce::String forms[] { scaleLockLabel (snapOn, keyText (keyRoot, scaleIndex), false),
                                 scaleLockLabel (snapOn, shortKey, false),
                                 (snapOn ? "Locked: " : "Lock: ") + shortKey };
    for (const auto& form : forms)
        if (font.getStringWidthFloat (form) <= width)
            return form;
    return forms[2];
}

juce::String CompactView::strengthWord() const
{
    return strengthTierName (strengthTier (processor.values.integer (ParamIds::elo)));
}

CompactView::CompactView (TavrelAudioProcessor& owner)
    : processor (owner),
      playAsSwitch (owner.values.parameter (ParamIds::playAs), { "White", "Black" }),
      instrumentBar (owner, 4),
      board (owner),
      toneKnob (owner.parameters, ParamIds::tone, "Tone", formatHertz),
      driveKnob (owner.parameters, ParamIds::drive, "Drive", formatPercent),
      spaceKnob (owner.parameters, ParamIds::reverb, "Space", formatPercent),
      morphKnob (owner.parameters, ParamIds::morph, "Morph", formatPercent),
      evolveSwitch (owner.values.parameter (ParamIds::evolve), { "Subtle", "Evolve", "Wild" }),
      playModeSwitch (owner.values.parameter (ParamIds::playMode), { "Off", "Melody", "Arp", "Chords" }),
      melodyPanel (owner, true),
      onlinePanel (owner),
      keyboard (owner.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard),
      presetBrowser (owner)
{
    // An opaque component tells JUCE not to paint what lies behind it, so paint has to fill the
    // whole canvas.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);
    // This calls resized() at once, so the children have their bounds before they are added.
    // showSoundTab comes last because addChildren has just made the knobs visible whatever the
    // tab.
    setSize (canvasWidth, canvasHeight);
    addChildren();
    connectControls();
    setUpKeyboard();
    nameChildren();
    showSoundTab (0);
}

CompactView::~CompactView()
{
    // Menus opened from this view's buttons must not outlive them, so they are closed before any
    // member goes.
    juce::PopupMenu::dismissAllActiveMenus();
    // lookAndFeel is a member and is destroyed before the Component base, which would otherwise
    // still refer to it; JUCE asserts when a look-and-feel dies while in use.
    setLookAndFeel (nullptr);
}

void CompactView::addChildren()
{
    // The order of adding is the stacking order, later children lying above earlier ones.
    for (auto* child : std::initializer_list<juce::Component*> { &themeButton, &previousPreset, &presetButton, &nextPreset,
                                                                 &fullViewButton, &strengthPiece, &strengthSlider, &playAsSwitch,
                                                                 &instrumentBar, &board, &evalBar })
        addAndMakeVisible (child);
    for (auto* button : gameButtons())
        addAndMakeVisible (button);
    // A knob with its body and its texts side by side: the cells are too low for both.
    for (auto* knob : knobs())
    {
        knob->setTextPlacement (LabeledKnob::TextPlacement::beside);
        addAndMakeVisible (knob);
    }
    for (auto* child : std::initializer_list<juce::Component*> { &evolveSwitch, &soundTabs, &playModeSwitch, &keyboard })
        addAndMakeVisible (child);
    // addChildComponent leaves the child hidden. showSoundTab later shows the melody panel, and
    // showOverlay the preset browser.
    addChildComponent (melodyPanel);
    addAndMakeVisible (playOnlineButton);
    addChildComponent (onlinePanel);
    addChildComponent (presetBrowser);
    addAndMakeVisible (scaleLockButton);
    addChildComponent (noticeLine);
    // The overlays cover every control, the scale-lock button included.
    presetBrowser.toFront (false);
}

void CompactView::connectControls()
{
    previousPreset.onClick = [this] { processor.stepPreset (-1); };
    nextPreset.onClick = [this] { processor.stepPreset (+1); };
    presetButton.onClick = [this]
    {
        // Rescanned before it is shown, so it opens with a current list; while it stays open,
        // pollSnapshot does the rescanning.
        presetBrowser.rescan();
        showOverlay (presetBrowser);
    };
    presetButton.setTooltip ("Browse presets: search, tags, favourites");
    fullViewButton.onClick = [this]
    {
        if (onFullView)
            onFullView();
    };
    fullViewButton.setTooltip ("Open the full view: every control");
    themeButton.onClick = [this] { showThemeMenu (themeButton); };
    themeButton.setTooltip ("Theme");

    strengthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParamIds::elo, strengthSlider);
    // The Elo number and its word are drawn by paintOverChildren, outside the slider's bounds, so
    // the slider's own repaint would leave them stale. The band from y 60 to 140 holds both.
    strengthSlider.onValueChange = [this] { repaint (0, 60, canvasWidth, 80); };

    newGameButton.onClick = [this] { processor.newGame(); };
    newGameButton.getProperties().set ("primary", true);
    takeBackButton.onClick = [this] { processor.takeBack(); };
    hintButton.onClick = [this] { board.requestHint(); };
    flipButton.onClick = [this]
    {
        // The board holds the one copy of the orientation; paintOverChildren reads it from there
        // for the player strips.
        board.flipped = ! board.flipped;
        board.allLayersDirty = true;
        board.repaint();
    };
    // The attachment passes on the button's toggle state, so without this a click would leave the
    // lock parameter unchanged.
    lockButton.setClickingTogglesState (true);
    lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::lock, lockButton);
    rerollButton.onClick = [this] { processor.rerollSeed(); };
    rerollButton.setTooltip ("A brand new sound for this exact position");

    scaleLockButton.onClick = [this] { showKeyScaleMenu (scaleLockButton, processor); };
    scaleLockButton.setTooltip ("Lock to scale: every note you play lands in the key. Click to turn it on, or set your project's key and scale");
    evolveSwitch.setTooltip ("How far the sound travels with each move");
    soundTabs.onSelect = [this] (int tab) { showSoundTab (tab); };
    playModeSwitch.setTooltip ("Melody: hold a key and Tavrel plays a melody from it, in time and in key");
    playOnlineButton.onClick = [this] { onlinePanel.open(); };
    playOnlineButton.setTooltip ("Play a friend with a code, or another producer who's online");

    midiLearnHooks.push_back (makeMidiLearnHook (processor, rerollButton, "action:reroll", "Reroll"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, lockButton, "action:lock", "Lock sound"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousPreset, "action:prevPreset", "Previous preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextPreset, "action:nextPreset", "Next preset"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, newGameButton, "action:newGame", "New game"));
}

void CompactView::setUpKeyboard()
{
    // resized divides the keyboard's width by the white keys in this range, so the two have to
    // change together.
    keyboard.setAvailableRange (48, 96);
    // Note 60 is labelled C4, which makes the lowest key, note 48, C3.
    keyboard.setOctaveForMiddleC (4);
    keyboard.setScrollButtonsVisible (false);
    // In a host, typing belongs to the host.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        keyboard.clearKeyMappings();
        keyboard.setWantsKeyboardFocus (false);
    }
}

// The IDs let a child be found with findChildWithID, which returns the first match, so each has to
// be unique among the children. A new child gets no ID until it is listed here.
void CompactView::nameChildren()
{
    const std::initializer_list<std::pair<juce::Component*, const char*>> names {
        { &previousPreset, "previousPreset" }, { &nextPreset, "nextPreset" }, { &presetButton, "presetButton" },
        { &fullViewButton, "fullView" }, { &themeButton, "theme" }, { &strengthPiece, "strengthPiece" },
        { &strengthSlider, "strengthSlider" }, { &playAsSwitch, "playAsSwitch" }, { &instrumentBar, "instrumentBar" },
        { &board, "board" }, { &evalBar, "evalBar" }, { &newGameButton, "newGame" }, { &takeBackButton, "takeBack" },
        { &hintButton, "hint" }, { &flipButton, "flip" }, { &lockButton, "lock" }, { &rerollButton, "reroll" },
        { &scaleLockButton, "scaleLock" }, { &toneKnob, "tone" }, { &driveKnob, "drive" }, { &spaceKnob, "space" },
        { &morphKnob, "morph" }, { &evolveSwitch, "evolve" }, { &soundTabs, "soundTabs" }, { &playModeSwitch, "playMode" },
        { &melodyPanel, "melodyPanel" }, { &playOnlineButton, "playOnline" }, { &onlinePanel, "onlinePanel" },
        { &keyboard, "keyboard" }, { &presetBrowser, "presetBrowser" }, { &noticeLine, "noticeLine" }
    };
    for (const auto& [child, name] : names)
        child->setComponentID (name);
}

// The order is the layout: resized fills rows of three, so New game, Take back and Hint stand
// above Flip, Lock sound and Reroll.
std::array<juce::Button*, 6> CompactView::gameButtons() noexcept
{
    return { &newGameButton, &takeBackButton, &hintButton, &flipButton, &lockButton, &rerollButton };
}

std::array<LabeledKnob*, 4> CompactView::knobs() noexcept
{
    return { &toneKnob, &driveKnob, &spaceKnob, &morphKnob };
}

// The knobs and the evolve switch share their part of the card with the melody panel, so exactly
// one of the two groups shows for tabs 0 and 1. Any other index would hide both.
void CompactView::showSoundTab (int tab)
{
    soundTabs.setSelectedIndex (tab);
    for (auto* knob : knobs())
        knob->setVisible (tab == 0);
    evolveSwitch.setVisible (tab == 0);
    melodyPanel.setVisible (tab == 1);
    // The caption "Change per move" is drawn by the view and comes and goes with the tab, so the
    // card is repainted along with the children.
    repaint (soundCardArea);
}

void CompactView::showOverlay (juce::Component& overlay)
{
    // Raising the overlay puts it above siblings added after it; false leaves the keyboard focus
    // where it was.
    overlay.setVisible (true);
    overlay.toFront (false);
}

// ---------------------------------------------------------------- layout
void CompactView::resized()
{
    themeButton.setBounds (410, 10, 32, 30);
    playOnlineButton.setBounds (282, 10, 120, 30);
    previousPreset.setBounds (452, 10, 28, 30);
    presetButton.setBounds (484, 10, 336, 30);
    nextPreset.setBounds (824, 10, 28, 30);
    fullViewButton.setBounds (860, 10, 110, 30);
    // The bar has the board's top and height, 87 and 366, so its ends line up with the board's
    // edges.
    evalBar.setBounds (EvalBar::boundsAround ({ 34, 87, 12, 366 }));
    board.setBounds (52, 87, 366, 366);
    strengthPiece.setBounds (458, 52, 64, 66);
    strengthSlider.setBounds (640, 70, 190, 30);
    playAsSwitch.setBounds (838, 70, 124, 30);
    instrumentBar.setBounds (452, 126, 518, 102);
    scaleLockButton.setBounds (772, 231, 194, 24);
    const auto buttons = gameButtons();
    // Columns are 175 apart and rows 42: button 4, the lock, is in column 1 of row 1, at x = 452 +
    // 175 = 627 and y = 264 + 42 = 306.
    for (int i = 0; i < (int) buttons.size(); ++i)
        buttons[(size_t) i]->setBounds (452 + (i % 3) * 175, 264 + (i / 3) * 42, 167, 36);
    soundTabs.setBounds (464, 362, 150, 22);
    playModeSwitch.setBounds (720, 362, 238, 22);
    const auto macroKnobs = knobs();
    for (int i = 0; i < (int) macroKnobs.size(); ++i)
        macroKnobs[(size_t) i]->setBounds (464 + i * 123, 390, 123, 64);
    evolveSwitch.setBounds (600, 456, 358, 28);
    // Overlaps the knobs above and the evolve switch, which works because showSoundTab doesn't
    // show them together.
    melodyPanel.setBounds (464, 390, 494, 98);
    keyboard.setBounds (10, 498, 960, 82);
    // 29 white keys from note 48 to 96.
    const float keyWidth = (float) keyboard.getWidth() / 29.0f;
    // 960 / 29 is about 33.1. The width is set on a real change, since a new one makes the
    // keyboard lay out its keys again.
    if (! juce::approximatelyEqual (keyWidth, keyboard.getKeyWidth()))
        keyboard.setKeyWidth (keyWidth);
    onlinePanel.setBounds (getLocalBounds());
    presetBrowser.setBounds (getLocalBounds());
    // Over the bottom of the board, where refusals have always shown.
    noticeLine.setBounds (71, 368, 328, 66);
}

// ---------------------------------------------------------------- painting
// Everything under the children that never moves, kept as the screen shows it: the
// background art (made at a density of at least 1), the logo, the title and the cards.
void CompactView::paint (juce::Graphics& g)
{
    // Physical pixels per canvas unit, display scaling and any transform included. The floor keeps
    // the image sizes and transforms below from collapsing at a scale of zero.
    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Rebuilt on the first paint, after a theme change, or when the scale moves by more than 0.01,
    // as when the window goes to another display. Other paints reuse the picture.
    if (background.isNull() || backgroundTheme != themeVersion() || std::abs (scale - backgroundScale) > 0.01f)
    {
        // At a scale of 0.75 the art is made at density 1 and then converted; at 2 it is made at
        // 2.
        const float artScale = juce::jmax (1.0f, scale);
        auto art = renderWindowBackdrop (juce::Image::ARGB, (float) canvasWidth, (float) canvasHeight, 400.0f, artScale);
        {
            // The inner scope ends this Graphics before the image is read, so nothing is still
            // drawing into it.
            juce::Graphics image (art);
            image.addTransform (juce::AffineTransform::scale (artScale));
            drawHeaderRule (image, (float) canvasWidth, 55.0f);
        }
        background = atScreenDensity (art, artScale, scale);
        juce::Graphics image (background);
        // The logo, title and cards are drawn after the conversion, straight at the screen's
        // density, so they aren't resampled. The transform lets them keep canvas coordinates.
        image.addTransform (juce::AffineTransform::scale (scale));
        drawLogo (image, { 14.0f, 10.0f, 30.0f, 30.0f });
        drawTitleText (image, titleFont (24.0f), "TAVREL", { 50.0f, 4.0f, 180.0f, 42.0f }, juce::Justification::centredLeft, 8.0f);
        for (const auto& card : { juce::Rectangle<float> { 10, 50, 432, 440 }, { 452, 50, 518, 70 }, soundCardArea.toFloat() })
            drawCard (image, card);
        // Records what the picture was made for; without both values the next paint would build it
        // again.
        backgroundTheme = themeVersion();
        backgroundScale = scale;
    }
    drawPixelForPixel (g, background, scale, {});
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
}

void CompactView::paintOverChildren (juce::Graphics& g)
{
    // These texts are painted above all children, the overlays included, so they would show
    // through an open overlay.
    if (onlinePanel.isVisible() || presetBrowser.isVisible())
        return;
    const auto& colours = uiColours();
    // Read from the parameter and not from the snapshot, so the number follows the slider without
    // waiting for a poll.
    const int elo = processor.values.integer (ParamIds::elo);
    drawCaption (g, "Opponent", { 526, 58, 120, 12 }, juce::Justification::centredLeft, colours.text.withAlpha ((juce::uint8) 140), 8.0f);
    drawTitleText (g, titleFont (22.0f), juce::String (elo), { 526.0f, 68.0f, 120.0f, 32.0f }, juce::Justification::centredLeft, 6.0f);
    drawCaption (g, strengthWord(), { 526, 100, 120, 12 }, juce::Justification::centredLeft, colours.accent, 8.0f);

    drawTitleText (g, titleFont (fittedTitleHeight (snapshot.soundName, 19.0f, 11.0f, 300.0f)), snapshot.soundName,
                   { 456.0f, 232.0f, 310.0f, 26.0f }, juce::Justification::centredLeft, 6.0f);

    // The caption belongs to the evolve switch, which shows on tab 0.
    if (soundTabs.getSelectedIndex() == 0)
        drawCaption (g, "Change per move", { 468, 462, 130, 12 }, juce::Justification::centredLeft,
                     colours.text.withAlpha ((juce::uint8) 140), 7.5f);
    drawCaption (g, "Hold to play", { 600, 366, 112, 14 }, juce::Justification::centredRight, colours.text.withAlpha ((juce::uint8) 140), 7.5f);

    // The strips' time is counted in frames and not read from a clock: frame 125 gives 125 * 16 /
    // 1000 = 2 seconds. The cast comes first, so the division keeps its fraction.
    strips.draw (g, topStrip, bottomStrip, processor, snapshot, board.flipped, (double) frames.getFrame() * frameMilliseconds / 1000.0,
                 stripContentKey (snapshot, lastFingerprint, board.flipped, frames.getClaimSeconds()));
}

// ---------------------------------------------------------------- the frames
void CompactView::visibilityChanged()
{
    // The first frame after showing takes a fresh snapshot, whatever the version.
    if (isVisible())
        snapshot.uiVersion = -1;
    // Outside the condition, because hiding has to be passed on as well as showing.
    frames.followVisibility();
}

// What moves a step every frame: the evaluation bar easing, a switch gliding, the melody
// panel's switches, and whatever the overlays show.
bool CompactView::isGliding() const
{
    // While this is true the view wakes for every frame; otherwise a wake may step two frames at
    // once. An animation that moves every frame has to be listed here, or at rest it would jump
    // two steps per wake. The bar and the melody panel don't count while hidden.
    return (evalBar.isVisible() && evalBar.isEasing()) || playAsSwitch.isGliding() || evolveSwitch.isGliding()
        || playModeSwitch.isGliding() || soundTabs.isGliding() || (melodyPanel.isVisible() && melodyPanel.isGliding())
        || overlayShown;
}

void CompactView::stepFrame()
{
    // Counted first, since the snapshot rhythm and the piece's every-second-frame rhythm depend on
    // the count. The snapshot comes next, so the later steps of this frame work with the newest
    // copy.
    frames.countFrame();
    if (frames.isSnapshotDue (4))
        pollSnapshot();

    const bool overlay = onlinePanel.isVisible() || presetBrowser.isVisible();
    if (overlay != overlayShown)
    {
        // Whether paintOverChildren draws its texts depends on the overlays, so opening or closing
        // one repaints the whole view. isGliding reads this copy, which keeps the full frame rate
        // while an overlay is open.
        overlayShown = overlay;
        repaint();
    }
    frames.followTheme();
    frames.followGame (true);
    showOnlineButton();
    advanceAnimations();
}

void CompactView::pollSnapshot()
{
    const bool quiet = frames.takeSnapshot();
    // The preset browser lists the new version's sound too.
    if (! quiet && presetBrowser.isVisible())
        presetBrowser.rescan();

    const auto lockText = fittedScaleLockLabel (snapshot.snap, snapshot.keyRoot, snapshot.scaleIndex, buttonFont(),
                                                scaleLockTextWidth (scaleLockButton));
    const bool primary = processor.values.isOn (ParamIds::snap);
    // Setting the label on every poll would repaint the button for nothing. A "primary" that was
    // never set reads as false, so the flag needs no starting value.
    if (scaleLockButton.getButtonText() != lockText || (bool) scaleLockButton.getProperties()["primary"] != primary)
    {
        scaleLockButton.setButtonText (lockText);
        scaleLockButton.getProperties().set ("primary", primary);
        // Changing a property doesn't repaint a component by itself.
        scaleLockButton.repaint();
    }

    // Computed on quiet polls too, so a change that the snapshot's result doesn't report still
    // reaches the screen.
    const auto fingerprint = computeUiFingerprint (processor, snapshot);
    if (! quiet || fingerprint != lastFingerprint)
    {
        lastFingerprint = fingerprint;
        instrumentBar.refreshMask();
        for (auto* knob : knobs())
            knob->repaint();
        // Repaints parts of the canvas, not all of it. The area at 452, 226 holds the sound's name
        // and the one at 520, 52 the opponent's caption, Elo and word, so a text moved in
        // paintOverChildren needs its area moved here.
        for (const auto& area : { juce::Rectangle<int> { 0, 140, canvasWidth, 64 }, { 452, 226, 518, 34 }, topStrip, bottomStrip,
                                  { 520, 52, 130, 64 } })
            repaint (area);
    }
}

// The way to online play says whether a game against a person is on.
void CompactView::showOnlineButton()
{
    const bool online = processor.isOnlineGameRunning();
    const auto onlineText = ! online ? "Play online" : processor.isAwaitingOnlineOpponent() ? "Online: waiting" : "Online: in game";
    // Each text goes with one value of online, so comparing the text alone also catches a change
    // of the "primary" flag.
    if (playOnlineButton.getButtonText() != onlineText)
    {
        playOnlineButton.setButtonText (onlineText);
        playOnlineButton.getProperties().set ("primary", online);
        playOnlineButton.repaint();
    }
}

void CompactView::advanceAnimations()
{
    // Piece numbers run one ahead of the tiers: tier 0 shows piece 1.
    const int piece = strengthTier (processor.values.integer (ParamIds::elo)) + 1;
    if (piece != strengthPiece.getPiece())
        strengthPiece.setPiece (piece);

    // One tick every 32 ms. When a wake steps two frames, exactly one of them is even, so the
    // piece keeps its pace at rest.
    if (frames.getFrame() % 2 == 0)
        strengthPiece.tick (frames.audioLevel());

    playAsSwitch.animate();
    evolveSwitch.animate();
    playModeSwitch.animate();
    soundTabs.animate();
    // Matches isGliding, which also leaves the panel out while it is hidden.
    if (melodyPanel.isVisible())
        melodyPanel.tick();
    frames.showKeys();
}

} // namespace tavrel
