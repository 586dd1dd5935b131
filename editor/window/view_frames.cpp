/*
 * Carries out the shared part of a view's frame around one snapshot that the view owns.
 * takeSnapshot refreshes that copy and, when it is not quiet, passes the game on to the board and
 * the children beside it; followGame reads the live online state as well and brings buttons,
 * strips and notices into line. Several steps compare a value with the one last seen and act only
 * on a difference, so those remembered values link one frame to the next. A board turned by
 * takeSnapshot reaches the evaluation bar and the strips through the next followGame.
 */
#include "editor/window/view_frames.h"

#include "editor/board/board_component.h"
#include "editor/board/eval_bar.h"
#include "editor/keyboard/keys.h"
#include "editor/look/notice_line.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/online_panel_texts.h"
#include "editor/panels/instrument_bar.h"
#include "editor/player_strips/strip_layers.h"
#include "editor/polling/ui_polling.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/segment_row.h"
#include "editor/window/view_logic.h"
#include "online/online_client.h"
#include "processor/tavrel_processor.h"

#include <utility>

namespace tavrel
{

namespace
{
constexpr const char* keepSoundTooltip = "Keep this sound while the game carries on";
}

ViewFrames::ViewFrames (TavrelAudioProcessor& owner, juce::Component& shownIn, UiSnapshot& copy, Children shared,
                        juce::Rectangle<int> top, juce::Rectangle<int> bottom, std::function<void()> stepViewFrame,
                        std::function<bool()> viewIsGliding)
    : processor (owner), view (shownIn), snapshot (copy), children (shared), topStrip (top), bottomStrip (bottom),
      stepFrame (std::move (stepViewFrame)), isGliding (std::move (viewIsGliding))
{
    followRules (false, false, white, noRatedLock);
}

void ViewFrames::followVisibility()
{
    // A notice speaks of the moment it was given: a view shown again starts without one.
    noticesSeen.reset();
    if (! view.isVisible())
        children.noticeLine.show ({});
    cadence.followVisibility (view, [this] { wakeUp(); }, tooltipWindow);
}

void ViewFrames::wakeUp()
{
    cadence.wakeUp (stepFrame, isGliding);
}

bool ViewFrames::isSnapshotDue (int rhythm) const
{
    // The version test catches a change at once, while the remainder gives the regular copy: with
    // a rhythm of 4, frames 0, 4, 8 and so on. The rhythm divides, so it must not be zero.
    return processor.getUiVersion() != snapshot.uiVersion || frame % rhythm == 0;
}

bool ViewFrames::takeSnapshot()
{
    // Kept before the copy overwrites it, as the quiet test below needs the version the view held
    // until now.
    const int before = snapshot.uiVersion;
    processor.getUiSnapshot (snapshot);
    ++snapshotsTaken;
    children.presetButton.setButtonText (shownSoundName (snapshot));
    // Serials are compared, not texts, so the same words posted again under a new serial are shown
    // again.
    if (noticesSeen.has_value() && *noticesSeen != snapshot.noticeSerial)
        children.noticeLine.show (snapshot.notice);
    noticesSeen = snapshot.noticeSerial;

    // Judged before showGame hands the board the new snapshot, while the board still holds the one
    // it last showed.
    const bool quiet = isQuietSnapshot (before, children.board.getShownSnapshot(), snapshot);
    if (! quiet)
        showGame (processor.isOnlineGameRunning());
    return quiet;
}

void ViewFrames::showGame (bool online)
{
    children.board.update (snapshot);
    // Against a person the engine does not judge.
    if (! online)
        children.evalBar.setPosition (snapshot.position, snapshot.status, snapshot.plyCount);
    children.instrumentBar.showPlaying (snapshot.patch.archetype);

    // The board turns over by itself when the user changes sides.
    if (snapshot.humanSide != lastHumanSide)
    {
        // The side is compared with the last side, not with the board's flag, so a board turned by
        // other means stays turned until the user changes sides.
        lastHumanSide = snapshot.humanSide;
        children.board.flipped = snapshot.humanSide < 0;
        children.board.allLayersDirty = true;
        children.board.repaint();
    }
}

void ViewFrames::followGame (bool boardShown)
{
    const bool online = processor.isOnlineGameRunning();
    followRules (online, processor.isOnlineGameOnBoard(), processor.getHumanSide(), processor.getRatedLock());

    turnEvalBar();
    const bool barShown = boardShown && ! online;
    if (children.evalBar.isVisible() != barShown)
        children.evalBar.setVisible (barShown);
    if (barShown)
        children.evalBar.animate();

    // Without an online game this is 0, which differs from the starting -1, so the first frame
    // repaints both strips once.
    const int claimSeconds = online ? processor.getOnlineClient().getClaimSecondsLeft() : 0;
    if (claimSeconds != lastClaimSeconds)
    {
        lastClaimSeconds = claimSeconds;
        view.repaint (topStrip.expanded (2));
        view.repaint (bottomStrip.expanded (2));
    }
    if (boardShown && snapshot.status == ongoing && frame % 4 == 0)
        repaintTurnPulse (view, topStrip, bottomStrip, processor, snapshot, children.board.flipped);

    tellMoveAnswer();
    children.onlinePanel.poll (onlinePanelPolled);
    children.noticeLine.advance();
}

void ViewFrames::tellMoveAnswer()
{
    auto& client = processor.getOnlineClient();
    // Read before the session: a change that lands between the two reads leaves an older counter
    // here, so the next frame looks again, and the answer's serial keeps it from being told twice.
    const int counter = client.changeCounter.load();
    if (counter == seenChangeCounter)
        return;
    seenChangeCounter = counter;
    const auto answer = client.getSession().answer;
    // Must be taken before the serial is stored below, since a negative serial is the mark that no
    // answer has been looked at yet.
    const bool firstLook = seenAnswerSerial < 0;
    if (answer.serial == seenAnswerSerial)
        return;
    seenAnswerSerial = answer.serial;
    if (! firstLook && answer.request == OnlineRequest::move)
        children.noticeLine.show (answerNoticeText (answer));
}

// Against a person no new game replaces the game, the engine neither judges nor helps,
// nothing is taken back and the side stays (nor after the game, until the board is the
// computer's again) and the computer's strength means nothing (a stray click must not move
// it); while a rated game holds the sounds, none is kept.
void ViewFrames::followRules (bool online, bool onlineGameOnBoard, int onlineSide, RatedLock ratedLock)
{
    applyButtonState (children.newGameButton, newGameButtonState (online));
    applyButtonState (children.takeBackButton, takeBackButtonState (onlineGameOnBoard, ratedLock));
    applyButtonState (children.hintButton, hintButtonState (onlineGameOnBoard));
    applyButtonState (children.playAsSwitch, playAsSwitchState (onlineGameOnBoard, onlineSide));
    applyButtonState (children.strengthSlider, strengthSliderState (online));
    children.lockButton.setEnabled (mayLockSound (ratedLock));
    children.lockButton.setTooltip (ratedLockTooltip (ratedLock, keepSoundTooltip));
}

// White's share stays on White's side of the board.
void ViewFrames::turnEvalBar()
{
    auto& bar = children.evalBar;
    // The flags differ only after a turn, so the repaints below are not made every frame.
    if (bar.flipped == children.board.flipped)
        return;
    bar.flipped = children.board.flipped;
    bar.repaint();
    // The strips change places with the board's sides.
    view.repaint (topStrip.expanded (2));
    view.repaint (bottomStrip.expanded (2));
}

bool ViewFrames::followTheme()
{
    if (themeVersion() == seenThemeVersion)
        return false;
    seenThemeVersion = themeVersion();
    // Marked before the repaint, so that the board does not paint from layers in the old theme's
    // colours.
    children.board.allLayersDirty = true;
    children.board.repaint();
    view.repaint();
    // In the framework a parent's repaint does not renew an image a child has cached of itself, so
    // the children are repainted in their own right.
    for (auto* child : view.getChildren())
        repaintTree (*child);
    return true;
}

void ViewFrames::showKeys()
{
    // The scale comes from the snapshot, so a change of key or scale shows here only once a copy
    // has brought it.
    children.keyboard.setScale (snapshot.keyRoot, snapshot.scaleIndex, snapshot.snap);
    children.keyboard.showChangedKeys();
}

float ViewFrames::audioLevel() const
{
    const auto& spectrum = processor.getSpectrum();
    float loudest = 0.0f;
    // Bands 0, 4, 8 and so on are read, so a peak in band 5 alone goes unnoticed.
    for (int band = 0; band < SpectrumMeter::numBands; band += 4)
        loudest = juce::jmax (loudest, spectrum.band (band));
    // The gain lets the pulse reach its full size below the top of the range: a loudest band of
    // 0.5 gives 0.6, and one of 0.9 would give 1.08 and is held at 1.
    return juce::jlimit (0.0f, 1.0f, 1.2f * loudest);
}

} // namespace tavrel
