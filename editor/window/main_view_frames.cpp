// The full view's frames: the snapshot copied and handed to the children that show it,
// and every frame's animations and what the view reads from the processor without a
// snapshot, around what both views do alike (see ViewFrames).

#include "editor/window/main_view.h"

#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/player_strips/player_strip.h"
#include "editor/polling/ui_polling.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/main_menu.h"
#include "editor/window/view_logic.h"
#include "editor/window/window_size.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

void MainView::visibilityChanged()
{
    frames.followVisibility();
}

// What glides a step every frame: the evaluation bar, the tabs and switches, the synth
// panel's scope and tabs, the name's flash, the page fade, the tier flash, the check glow
// and mate ring, the sound's pulse and bars, and whatever glides on the page or sound
// panel shown. What moves by the clock alone (the turning pieces, the turn pulse, a
// scrolling LFO, the effects' glyphs, a "Playing" pulse) keeps its rate at a wake every
// second frame. The overlays keep a wake a frame.
bool MainView::isGliding() const
{
    if (soundsPanel.isVisible() || presetBrowser.isVisible() || onlinePanel.isVisible())
        return true;
    return (evalBar.isVisible() && evalBar.isEasing()) || pageStrip.isGliding() || soundTabs.isGliding()
        || abStrip.isGliding() || playAsSwitch.isGliding() || synthPanel.isGliding() || patchView.getNameFlash() > 0.0f
        || pageFade < 1.0f || ! fadeComponents.empty() || tierFlash > 0.0f || checkGlowFrames > 0 || mateRingFrames > 0
        || pulseEasing || (currentPage == playPage && lastSpectrumSum > 0.0001f) || isShownPageGliding();
}

bool MainView::isShownPageGliding() const
{
    switch (currentPage)
    {
        case editPage: return editPageView.isGliding();
        case sequencePage: return sequencePageView.isGliding();
        case randomizePage: return randomPageView.isGliding();
        case settingsPage: return settingsPageView.isGliding();
        default: break;
    }
    if (panelsCollapsed)
        return false;
    switch (soundTab)
    {
        case modulationTab: return modPanel.isGliding();
        case melodyTab: return melodyPanel.isGliding();
        default: return false;   // the synth panel is asked above; the rack and the macros do not glide
    }
}

void MainView::stepFrame()
{
    frames.countFrame();
    if (frames.isSnapshotDue (2))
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
    const bool favoured = presetNames.contains (shownName);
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
    frames.followGame (currentPage == playPage);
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
    favouriteButton.setTooltip (ratedLockTooltip (processor.getRatedLock(), favouriteTooltip));
    applyButtonState (clockButton, clockControlState (processor.isOnlineGameOnBoard()));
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
    if (frames.getFrame() % (eco ? 6 : 2) == 0)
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
    if (frames.getFrame() % 30 != 0)
        return;
    const int cpuMilli = juce::roundToInt (processor.getCpuLoad() * 1000.0f);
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
        case randomizePage: if (frames.getFrame() % 3 == 0) randomPageView.tick(); break;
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
    const auto& spectrum = processor.getSpectrum();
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

} // namespace tavrel
