#pragma once

// What both views do in their frames with the children they both have, so that the two
// behave alike: copy the processor's snapshot and show the sound's name; show a new game
// on the board, the evaluation bar and the instrument chips; keep the game's buttons, the
// strength slider and the Lock button to the rules of the game on; turn the evaluation
// bar with the board; repaint the player strips for the claim countdown and the turn
// pulse; poll the online panel; show the processor's notices on the notice line; take a
// new theme; show the scale and the keys played on the keyboard. It keeps the frames'
// count and rhythm (see FrameCadence) and the view's tooltips. Each view holds one and
// does its own work around it. Message thread only.

#include "editor/window/frame_cadence.h"
#include "processor/game/rated_lock.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavrel
{

class BoardComponent;
class EvalBar;
class InstrumentBar;
class Keys;
class NoticeLine;
class OnlinePanel;
class SegmentRow;
class TavrelAudioProcessor;

class ViewFrames
{
public:
    // The children both views have that follow the game and the sound.
    struct Children
    {
        BoardComponent& board;
        EvalBar& evalBar;
        InstrumentBar& instrumentBar;
        juce::Button& presetButton;
        juce::Slider& strengthSlider;
        SegmentRow& playAsSwitch;
        juce::Button& newGameButton;
        juce::Button& takeBackButton;
        juce::Button& hintButton;
        juce::Button& lockButton;
        OnlinePanel& onlinePanel;
        Keys& keyboard;
        NoticeLine& noticeLine;
    };

    // `snapshot` is the view's copy, which the view reads between frames; `topStrip` and
    // `bottomStrip` are where the view draws the player strips; `stepFrame` steps one
    // frame of the view, and `isGliding` says whether anything on it moves a step every
    // frame. The buttons start as in a game against the engine with no rated lock, until
    // the first frame reads the game.
    ViewFrames (TavrelAudioProcessor&, juce::Component& view, UiSnapshot& snapshot, Children,
                juce::Rectangle<int> topStrip, juce::Rectangle<int> bottomStrip, std::function<void()> stepFrame,
                std::function<bool()> isGliding);

    // From the view's visibilityChanged: a view shown gets its wakes and, while the
    // pointer is over it, its tooltips; a view hidden gets neither. A view hidden drops
    // its notice, and the processor's notices posted while it was hidden are not shown.
    void followVisibility();
    // One wake: a frame, or two while nothing glides.
    void wakeUp();
    // Counts the frame the view steps now.
    void countFrame() noexcept { ++frame; }
    // Frames since the view was built: a counter, so that the rhythms and the animations
    // timed by it keep their rates however long the window stays open.
    std::int64_t getFrame() const noexcept { return frame; }
    int getFramesShown() const noexcept { return (int) frame; }
    int getFramesPerTick() const noexcept { return cadence.framesPerTick(); }
    int getTickMilliseconds() const noexcept { return cadence.tickMilliseconds(); }

    // Whether this frame copies the snapshot: after any change of the processor's at
    // once, and every `rhythm`-th frame in any case (a host moves parameters without a
    // new version).
    bool isSnapshotDue (int rhythm) const;

    // Copies the snapshot and shows the sound's name in the header, and a notice the
    // processor posted since the last copy on the notice line. A copy that brings the
    // board news (see isQuietSnapshot) is shown on the board, the evaluation bar and the
    // instrument chips, and the board turns over when the user changed sides. Returns
    // whether the copy was quiet.
    bool takeSnapshot();
    int getSnapshotsTaken() const noexcept { return snapshotsTaken; }

    // Every frame: the game's buttons, the strength slider and the Lock button, the
    // evaluation bar's side, visibility and easing, the claim countdown, the turn pulse
    // every fourth frame, a move the server did not take, the online panel and the notice
    // line's ageing. `boardShown`: the view shows its board now (the full view's other pages
    // hide it).
    void followGame (bool boardShown);

    // Whether the theme changed since the last frame; on a change the board's layers are
    // drawn anew and the view and every child repainted.
    bool followTheme();

    // The keyboard marks the scale's notes and shows the keys played anywhere.
    void showKeys();

    // How loud the instrument sounds now for the views' pulses, 0 to 1: the loudest of
    // every fourth band of the output's spectrum.
    float audioLevel() const;

    // The claim countdown's seconds as the last frame read them (0 when there is none):
    // the strips' contents are drawn again when they change.
    int getClaimSeconds() const noexcept { return lastClaimSeconds; }

private:
    TavrelAudioProcessor& processor;
    juce::Component& view;
    UiSnapshot& snapshot;
    Children children;
    const juce::Rectangle<int> topStrip, bottomStrip;
    const std::function<void()> stepFrame;
    const std::function<bool()> isGliding;

    FrameCadence cadence;
    std::int64_t frame = 0;
    // While the view shows: its timer asks where the mouse is a few times a second.
    std::optional<juce::TooltipWindow> tooltipWindow;
    int snapshotsTaken = 0;
    int lastHumanSide = 0;
    int lastClaimSeconds = -1;
    int seenThemeVersion = -1;
    bool onlinePanelPolled = false;
    // The processor's notices already seen; none yet until the first copy after the
    // view was shown, which takes the count without showing the last notice.
    std::optional<int> noticesSeen;
    int seenChangeCounter = -1;
    int seenAnswerSerial = -1;

    void showGame (bool online);
    void followRules (bool online, bool onlineGameOnBoard, int onlineSide, RatedLock ratedLock);
    // A move of the user's that the server did not take is told on the notice line, over the board where it was
    // made; what was answered before the view's first look is not told.
    void tellMoveAnswer();
    void turnEvalBar();

    JUCE_DECLARE_NON_COPYABLE (ViewFrames)
};

} // namespace tavrel
