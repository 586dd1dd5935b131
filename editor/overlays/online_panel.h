#pragma once

// The online-play overlay: the lobby (a friend's game by code, a quick match rated or
// casual, the offer to rejoin an interrupted game), the wait for a friend or an opponent,
// and during a game the opponent, the draw offer, the chat and the actions. It drives the
// processor's online client and draws the client's session as last copied; the board,
// the moves and the clocks stay on the view beneath. Hidden until opened; while visible
// a 100 ms timer copies the session again whenever the client's change counter moves.

#include "online/online_session.h"
#include "editor/widgets/desktop_actions.h"
#include "editor/overlays/online_panel_texts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;
class OnlineClient;

// Where the card and its content sit in a panel of a size: a card of at most 620 x 470,
// centred, with 12 pixels kept free on each side of a smaller panel.
struct OnlineCardLayout
{
    int x = 0, y = 0, width = 0, height = 0;
    int contentLeft = 0, contentWidth = 0;
    int columnWidth = 0;   // each of the lobby's two columns
    int actionWidth = 0;   // each of the four in-game actions

    static OnlineCardLayout forPanel (int panelWidth, int panelHeight);
    juce::Rectangle<int> card() const { return { x, y, width, height }; }

    // A game's rows under the opponent's: the status line, when it shows, then the
    // opponent's draw offer, then the chat box from `chatTop` down; none overlaps another.
    struct PlayingRows
    {
        juce::Rectangle<int> statusLine, offerRow;
        int chatTop = 0;
    };
    PlayingRows playingRows (bool statusLineShown, bool offerShown) const;
};

class OnlinePanel : public juce::Component,
                    public juce::Timer
{
public:
    explicit OnlinePanel (TavrelAudioProcessor&);

    // Asks for the profile and a game to rejoin, copies the session and shows the panel
    // in front of the view without taking the keyboard focus.
    void open();

    // The owning view's every frame, with a flag it keeps for this panel: the first call
    // asks the server for the profile and a game to rejoin; later ones, while the panel is
    // hidden, open it for a new draw offer from the opponent or a game to rejoin.
    void poll (bool& started);

    // Copies the client's session and shows the children of its phase.
    void refresh();

    const OnlineSession& getSession() const noexcept { return session; }
    const juce::String& getNotice() const noexcept { return notice; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

    // The clipboard the friend code is copied to; tests put in their own.
    DesktopActions desktopActions = systemDesktopActions();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    TavrelAudioProcessor* processor;
    OnlineSession session;
    juce::Rectangle<int> cardBounds;
    int lastRefreshCounter = -1;
    int lastPollCounter = -1;
    // The first click on "Block" was made in the game of `blockRoom`; the second blocks.
    bool blockArmed = false;
    juce::String blockRoom;
    juce::String notice;
    juce::Button* noticeFrom = nullptr;   // the button whose click gave the notice
    NoticeScope noticeScope;
    // The last of the client's answers the panel has told (or found when it opened).
    int answerSerialSeen = 0;
    std::vector<std::pair<juce::Button*, juce::String>> tooltips;
    // The game the chat field's unsent line belongs to (see chatGameOf).
    juce::String chatGame;
    int seenThemeVersion = -1;
    // The name in the user's file, read when the panel opens and when the user changes it
    // (paint reads no files).
    juce::String localName;
    // Why the name in the open name field could not be saved; empty once saved or given up.
    juce::String nameFailure;
    bool serverKnown = true;

    juce::TextEditor codeEditor, chatEditor, nameEditor;
    juce::TextButton createButton { "Create game" }, joinButton { "Join" }, findButton { "Find opponent" },
        cancelButton { "Cancel" }, copyCodeButton { "Copy code" }, sendButton { "Send" }, resignButton { "Resign" },
        reportButton { "Report" }, blockButton { "Block" }, closeButton { "Close" }, backButton { "Back" },
        ratedButton { "Rated" }, casualButton { "Casual" }, rejoinButton { "Rejoin game" }, abandonButton { "Resign it" },
        offerDrawButton { "Offer draw" }, acceptDrawButton { "Accept draw" }, declineButton { "Decline" },
        nameButton { "Change" };

    OnlineClient& client();
    OnlineSession copySession();
    void setUpEditors();
    void setUpButtons();
    void wireActions();
    void applyEditorColours();
    void showChildrenForPhase();
    void close();
    // Takes the keys from a control of the view beneath: one inside the panel (`fromPanel`,
    // as it closes) or one outside it (as it opens over them).
    void leaveKeysToView (bool fromPanel);
    void joinWithTypedCode();
    void sendTypedChat();
    // Tells the client's newest answer to a request made here, once.
    void tellNewAnswer();
    // The button whose click made the request (an OnlineRequest word); null for none.
    juce::Button* buttonOfRequest (const juce::String& request);
    void clickBlock();
    void disarmBlock();
    // A notice about what stands now, said by the click on `from`; with `aboutOwnOffer`, only
    // while the user's draw offer can.
    void setNotice (const juce::String&, juce::Button* from, bool aboutOwnOffer = false);
    // The buttons' tips, each hidden while what its click opened or said is in view.
    void showTooltips();
    void clickNameButton();
    void finishNameEdit (bool keep);
    void tellNameFailure();
    void closeNameEditor();
    bool editingName() const { return nameEditor.isVisible(); }

    void paintResumeOffer (juce::Graphics&, const OnlineCardLayout&) const;
    void paintLobby (juce::Graphics&, const OnlineCardLayout&) const;
    void paintConnecting (juce::Graphics&, const OnlineCardLayout&) const;
    void paintWaitingForFriend (juce::Graphics&, const OnlineCardLayout&) const;
    void paintSearching (juce::Graphics&, const OnlineCardLayout&) const;
    void paintGameHeader (juce::Graphics&, const OnlineCardLayout&) const;
    void paintFinished (juce::Graphics&, const OnlineCardLayout&) const;
    void paintPlaying (juce::Graphics&, const OnlineCardLayout&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlinePanel)
};

} // namespace tavrel
