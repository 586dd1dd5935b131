#pragma once

// What both views do in their frames with the children they both have, so that the two
// behave alike: copy the processor's snapshot and show the sound's name; show a new game
// on the board, the evaluation bar and the instrument chips; keep the game's buttons, the
// strength slider and the Lock button to the rules of the game on; turn the evaluation
// bar with the board; repaint the player strips for the claim countdown and the turn
// pulse; poll the online panel; take a new theme; show the scale and the keys played on
// the keyboard. Each view holds one and does its own work around it. Message thread only.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace tavrel
{

class BoardComponent;
class EvalBar;
class InstrumentBar;
class Keys;
class OnlinePanel;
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
        juce::Button& takeBackButton;
        juce::Button& hintButton;
        juce::Button& lockButton;
        OnlinePanel& onlinePanel;
        Keys& keyboard;
    };

    // `snapshot` is the view's copy, which the view reads between frames; `topStrip` and
    // `bottomStrip` are where the view draws the player strips. The buttons start as in a
    // game against the engine with no rated lock, until the first frame reads the game.
    ViewFrames (TavrelAudioProcessor&, juce::Component& view, UiSnapshot& snapshot, Children,
                juce::Rectangle<int> topStrip, juce::Rectangle<int> bottomStrip);

    // Whether frame `frame` copies the snapshot: after any change of the processor's at
    // once, and every `rhythm`-th frame in any case (a host moves parameters without a
    // new version).
    bool isSnapshotDue (std::int64_t frame, int rhythm) const;

    // Copies the snapshot and shows the sound's name in the header. A copy that brings
    // the board news (see isQuietSnapshot) is shown on the board, the evaluation bar and
    // the instrument chips, and the board turns over when the user changed sides.
    // Returns whether the copy was quiet.
    bool takeSnapshot();
    int getSnapshotsTaken() const noexcept { return snapshotsTaken; }

    // Every frame: the game's buttons, the strength slider and the Lock button, the
    // evaluation bar's side, visibility and easing, the claim countdown, the turn pulse
    // every fourth frame and the online panel. `boardShown`: the view shows its board
    // now (the full view's other pages hide it).
    void followGame (std::int64_t frame, bool boardShown);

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

    int snapshotsTaken = 0;
    int lastHumanSide = 0;
    int lastClaimSeconds = -1;
    int seenThemeVersion = -1;
    bool onlinePanelPolled = false;

    void showGame (bool online);
    void followRules (bool online, int ratedLock);
    void turnEvalBar();

    JUCE_DECLARE_NON_COPYABLE (ViewFrames)
};

} // namespace tavrel
