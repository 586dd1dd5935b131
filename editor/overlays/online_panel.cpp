#include "editor/overlays/online_panel.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "online/online_client.h"
#include "online/online_identity.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

namespace
{
    constexpr int timerMs = 100;
    constexpr int ratedRadioGroup = 4711;
    constexpr int maxCodeLength = 16;
    constexpr int maxChatLength = 140;
    const char* const codeCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789- ";
    const char* const reportReason = "Reported from Tavrel";
    const char* const nameNotSaved = "Your name wasn't saved. ";
    const juce::Colour failureRed { 0xFFFF6B6Bu };

    bool isLobbyPhase (int phase) { return phase == OnlinePhase::Idle || phase == OnlinePhase::Error; }

    // `wanted`, held to the room there is; a card too small for its content (the panel
    // before its owner sizes it, a tiny window) leaves no room rather than a negative one.
    int widthWithin (int room, int wanted) { return juce::jmax (0, juce::jmin (room, wanted)); }

    const ThemeRecord& theme() { return getCurrentTheme(); }
    juce::Colour textAt (float alpha) { return theme().text.withAlpha (alpha); }
    juce::Colour textAt (juce::uint8 alpha) { return theme().text.withAlpha (alpha); }

    void drawLines (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
                    juce::Colour colour, float size, bool semibold, int maxLines)
    {
        g.setColour (colour);
        g.setFont (uiFont (size, semibold));
        g.drawFittedText (text, area, justification, maxLines);
    }

    // The chat line: at most its length, and a tab (or a pasted line break) is a space in it.
    class ChatLineFilter : public juce::TextEditor::InputFilter
    {
    public:
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
        {
            juce::String text;
            for (const auto c : newInput)
                text += c < ' ' || c == 0x7f ? juce::juce_wchar (' ') : c;
            const int room = maxChatLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
            return text.substring (0, juce::jmax (0, room));
        }
    };

    // The name field takes only what the name rule keeps, up to its length, and says what it
    // refused: the panel shows it, so that nothing is dropped unseen.
    class NameFilter : public juce::TextEditor::InputFilter
    {
    public:
        juce::String refused;
        std::function<void()> onRefusal;

        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
        {
            // Every letter refused since the edit began stays named, until the name is saved
            // or the edit given up: the next keystroke would otherwise hide the warning.
            for (const auto c : newInput.removeCharacters (DisplayNameRule::allowedCharacters))
                if (! refused.containsChar (c))
                    refused += juce::String::charToString (c);
            const int room = DisplayNameRule::maxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
            if (onRefusal != nullptr)
                onRefusal();
            return newInput.retainCharacters (DisplayNameRule::allowedCharacters).substring (0, juce::jmax (0, room));
        }
    };

    NameFilter* nameFilterOf (const juce::TextEditor& editor) { return dynamic_cast<NameFilter*> (editor.getInputFilter()); }

    // One line, shortened with an ellipsis when too long.
    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
                   juce::Colour colour, float size, bool semibold)
    {
        g.setColour (colour);
        g.setFont (uiFont (size, semibold));
        g.drawText (text, area, justification, true);
    }

    // A text centred in the card's width, at most two lines.
    void drawCentredBlock (juce::Graphics& g, const OnlineCardLayout& card, const juce::String& text, int top, int height,
                           juce::Colour colour, float size, bool semibold)
    {
        drawLines (g, text, { card.x + 20, top, card.width - 40, height }, juce::Justification::centred, colour, size, semibold, 2);
    }

    // A text from the content's left edge, at most three lines.
    void drawLeftBlock (juce::Graphics& g, const OnlineCardLayout& card, const juce::String& text, int top, int height,
                        juce::Colour colour, float size, bool semibold)
    {
        drawLines (g, text, { card.contentLeft, top, card.contentWidth, height }, juce::Justification::centredLeft, colour,
                   size, semibold, 3);
    }
}

OnlineCardLayout OnlineCardLayout::forPanel (int panelWidth, int panelHeight)
{
    OnlineCardLayout l;
    l.width = juce::jmax (0, juce::jmin (panelWidth - 24, 620));
    l.height = juce::jmax (0, juce::jmin (panelHeight - 24, 470));
    l.x = (panelWidth - l.width) / 2;
    l.y = (panelHeight - l.height) / 2;
    l.contentLeft = l.x + 28;
    l.contentWidth = l.width - 56;
    l.columnWidth = (l.width - 76) / 2;
    l.actionWidth = (l.width - 86) / 4;
    return l;
}

OnlineCardLayout::PlayingRows OnlineCardLayout::playingRows (bool statusLineShown, bool offerShown) const
{
    // The status line's 18 pixels push the rows below it down.
    const int shift = statusLineShown ? 16 : 0;
    PlayingRows rows;
    rows.statusLine = statusLineShown ? juce::Rectangle<int> (contentLeft, y + 114, contentWidth, 18) : juce::Rectangle<int>();
    rows.offerRow = offerShown ? juce::Rectangle<int> (contentLeft, y + 122 + shift, contentWidth, 40) : juce::Rectangle<int>();
    rows.chatTop = y + (offerShown ? 170 : 124) + shift;
    return rows;
}

// ---------------------------------------------------------------- construction
OnlinePanel::OnlinePanel (TavrelAudioProcessor& owner)
    : processor (&owner)
{
    // An overlay: added hidden, covering the whole view. Tab moves between its own fields,
    // never to the view's controls beneath it.
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // The keys of a field that goes (the name field once saved, the code field once a game
    // is made) stay with the panel: the framework would hand them on to the first control of
    // the view beneath, which Return would click. A press on the card or the backdrop takes
    // no keys from a field.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setUpEditors();
    setUpButtons();
    wireActions();
    localName = OnlineClient::getDisplayName();
    refresh();
}

OnlineClient& OnlinePanel::client()
{
    return processor->getOnlineClient();
}

OnlineSession OnlinePanel::copySession()
{
    auto& c = client();
    const juce::ScopedLock held (c.lock);
    return c.matchState;
}

void OnlinePanel::setUpEditors()
{
    codeEditor.setComponentID ("codeEditor");
    codeEditor.setInputRestrictions (maxCodeLength, codeCharacters);
    codeEditor.setJustification (juce::Justification::centred);
    codeEditor.onReturnKey = [this] { joinButton.triggerClick(); };

    chatEditor.setComponentID ("chatEditor");
    // Tab types a space: it would otherwise take the focus, and the rest of the line, away.
    chatEditor.setInputFilter (new ChatLineFilter(), true);
    chatEditor.setTabKeyUsedAsCharacter (true);
    chatEditor.setJustification (juce::Justification::centredLeft);
    chatEditor.setIndents (12, 0);
    chatEditor.onReturnKey = [this] { sendButton.triggerClick(); };

    nameEditor.setComponentID ("nameEditor");
    auto* nameFilter = new NameFilter();
    nameFilter->onRefusal = [this] { repaint(); };
    nameEditor.setInputFilter (nameFilter, true);
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setIndents (10, 0);
    nameEditor.onReturnKey = [this] { finishNameEdit (true); };
    nameEditor.onEscapeKey = [this] { finishNameEdit (false); };

    for (auto* editor : { &codeEditor, &chatEditor, &nameEditor })
        addAndMakeVisible (*editor);
    // The name editor opens only from its button.
    nameEditor.setVisible (false);
    applyEditorColours();
}

void OnlinePanel::applyEditorColours()
{
    seenThemeVersion = themeVersion();
    const auto& colours = theme();
    const std::pair<juce::TextEditor*, const char*> editors[] { { &codeEditor, "BISHOP-7390" }, { &chatEditor, "Say something..." },
                                                                { &nameEditor, "Your name" } };
    for (const auto& [editor, placeholder] : editors)
    {
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x4D000000u));
        editor->setColour (juce::TextEditor::outlineColourId, colours.accentSoft.withAlpha ((juce::uint8) 0x59));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, colours.accent);
        editor->setColour (juce::TextEditor::textColourId, colours.text);
        editor->setFont (uiFont (15.0f, true));
        editor->applyFontToAllText (uiFont (15.0f, true));
        editor->applyColourToAllText (colours.text);
        editor->setTextToShowWhenEmpty (placeholder, colours.text.withAlpha (0.35f));
    }
}

void OnlinePanel::setUpButtons()
{
    const struct
    {
        juce::TextButton* button;
        const char* id;
        const char* tooltip;
        bool primary;
    } buttons[] {
        { &createButton, "createButton", "Make a game and get a code to send a friend", true },
        { &joinButton, "joinButton", nullptr, false },
        { &findButton, "findButton", "Play another producer who's online right now", true },
        { &cancelButton, "cancelButton", nullptr, false },
        { &copyCodeButton, "copyCodeButton", nullptr, false },
        { &sendButton, "sendButton", nullptr, false },
        { &resignButton, "resignButton", nullptr, false },
        { &reportButton, "reportButton", "Report this player (the chat is included)", false },
        { &blockButton, "blockButton", "Leave and never be matched with this player again", false },
        { &closeButton, "closeButton", nullptr, false },
        { &backButton, "backButton", nullptr, false },
        { &ratedButton, "ratedButton", "Ratings move. No take backs or engine help, and only the winner keeps the game's sounds", false },
        { &casualButton, "casualButton", "Just for fun: ratings don't move and you both keep the sounds", false },
        { &rejoinButton, "rejoinButton", nullptr, true },
        { &abandonButton, "abandonButton", nullptr, false },
        { &offerDrawButton, "offerDrawButton", "Offer your opponent a draw (once per move)", false },
        { &acceptDrawButton, "acceptDrawButton", nullptr, true },
        { &declineButton, "declineButton", nullptr, false },
        { &nameButton, "nameButton", "Change the name other players see", false },
    };
    for (const auto& b : buttons)
    {
        b.button->setComponentID (b.id);
        // Return acts in the text fields alone: a button clicked never keeps the keys, nor
        // passes them on to one of the view's beneath.
        b.button->setWantsKeyboardFocus (false);
        b.button->setMouseClickGrabsKeyboardFocus (false);
        if (b.tooltip != nullptr)
            tooltips.push_back ({ b.button, b.tooltip });
        if (b.primary)
            b.button->getProperties().set ("primary", true);
        addAndMakeVisible (*b.button);
    }
    showTooltips();

    const bool rated = client().ratedPreference;
    for (auto* button : { &ratedButton, &casualButton })
    {
        button->setRadioGroupId (ratedRadioGroup);
        button->setClickingTogglesState (true);
    }
    ratedButton.setToggleState (rated, juce::dontSendNotification);
    casualButton.setToggleState (! rated, juce::dontSendNotification);
}

void OnlinePanel::wireActions()
{
    createButton.onClick = [this] { client().createGame(); };
    joinButton.onClick = [this] { joinWithTypedCode(); };
    findButton.onClick = [this] { client().startQuickMatch(); };
    cancelButton.onClick = [this] { client().cancelSearch(); };
    copyCodeButton.onClick = [this]
    {
        if (desktopActions.copyText != nullptr)
            desktopActions.copyText (session.room);
        setNotice ("Copied - send it to your friend", &copyCodeButton);
    };
    ratedButton.onClick = [this] { client().ratedPreference = true; repaint(); };
    casualButton.onClick = [this] { client().ratedPreference = false; repaint(); };
    rejoinButton.onClick = [this] { client().resumeGame(); };
    // Each request says it is under way; the server's answer replaces that (tellNewAnswer).
    abandonButton.onClick = [this]
    {
        client().abandonResumableGame();
        setNotice ("Resigning your game...", &abandonButton);
    };
    sendButton.onClick = [this] { sendTypedChat(); };
    resignButton.onClick = [this]
    {
        client().resign();
        setNotice ("Resigning...", &resignButton);
    };
    offerDrawButton.onClick = [this]
    {
        client().offerDraw();
        setNotice ("Draw offered - it lapses when a move is made.", &offerDrawButton, true);
    };
    acceptDrawButton.onClick = [this] { client().answerDraw (true); };
    declineButton.onClick = [this] { client().answerDraw (false); };
    reportButton.onClick = [this]
    {
        client().reportOpponent (reportReason);
        setNotice ("Reporting...", &reportButton);
    };
    blockButton.onClick = [this] { clickBlock(); };
    closeButton.onClick = [this] { close(); };
    backButton.onClick = [this] { client().leaveGame(); };
    nameButton.onClick = [this] { clickNameButton(); };
}

// ---------------------------------------------------------------- actions
void OnlinePanel::joinWithTypedCode()
{
    const auto code = codeEditor.getText().trim();
    if (code.isNotEmpty())
        client().joinGame (code);
}

void OnlinePanel::sendTypedChat()
{
    // The line is listed when the server echoes it; one not sent, also for want of a game,
    // comes back into the field with the answer (tellNewAnswer).
    const auto text = chatEditor.getText().trim().substring (0, maxChatLength);
    if (text.isNotEmpty())
        client().sendChat (text);
    chatEditor.clear();
}

void OnlinePanel::clickBlock()
{
    if (! blockArmed)
    {
        blockArmed = true;
        blockRoom = session.room;
        blockButton.setButtonText ("Click to block");
        setNotice ("Block " + session.opponentName + "? You'll leave this game and never be matched again.", &blockButton);
        return;
    }
    // The game is left once the server has taken the block; refused, the user stays.
    client().blockOpponent (true);
    const auto name = session.opponentName;
    disarmBlock();
    setNotice ("Blocking " + (name.isNotEmpty() ? name : juce::String ("your opponent")) + "...", &blockButton);
}

juce::Button* OnlinePanel::buttonOfRequest (const juce::String& request)
{
    if (request == OnlineRequest::resign)  return &resignButton;
    if (request == OnlineRequest::chat)    return &sendButton;
    if (request == OnlineRequest::report)  return &reportButton;
    if (request == OnlineRequest::block)   return &blockButton;
    if (request == OnlineRequest::abandon) return &abandonButton;
    return nullptr;
}

void OnlinePanel::tellNewAnswer()
{
    const auto& answer = session.answer;
    if (answer.serial == answerSerialSeen)
        return;
    answerSerialSeen = answer.serial;
    // A chat line the server did not take goes back into the field, unless a new one is
    // being typed there.
    if (answer.unsentLine.isNotEmpty() && chatEditor.getText().trim().isEmpty())
        chatEditor.setText (answer.unsentLine, false);
    setNotice (answerNoticeText (answer), buttonOfRequest (answer.request));
}

void OnlinePanel::disarmBlock()
{
    blockArmed = false;
    blockRoom.clear();
    blockButton.setButtonText ("Block");
}

void OnlinePanel::setNotice (const juce::String& text, juce::Button* from, bool aboutOwnOffer)
{
    // The scope is what stands once the action is taken (a leave has reset the session).
    const auto now = copySession();
    notice = text;
    noticeFrom = from;
    noticeScope = { now.phase, now.room, aboutOwnOffer ? client().ply.load() : -1 };
    showTooltips();
    repaint();
}

void OnlinePanel::clickNameButton()
{
    if (editingName())
        return finishNameEdit (true);
    nameFilterOf (nameEditor)->refused.clear();
    nameEditor.setText (OnlineClient::getDisplayName(), false);
    nameEditor.setVisible (true);
    nameEditor.selectAll();
    nameEditor.grabKeyboardFocus();
    nameButton.setButtonText ("Save");
    showTooltips();
    repaint();
}

void OnlinePanel::finishNameEdit (bool keep)
{
    if (! editingName())
        return;
    if (keep)
    {
        // A name that could not be stored stays in the field, with the reason, which goes
        // once the name is stored.
        const auto stored = client().changeDisplayName (nameEditor.getText());
        if (stored.failed())
        {
            nameFailure = stored.getErrorMessage();
            return tellNameFailure();
        }
        if (notice.startsWith (nameNotSaved))
            notice.clear();
    }
    localName = OnlineClient::getDisplayName();
    closeNameEditor();
    refresh();
}

void OnlinePanel::tellNameFailure()
{
    setNotice (nameNotSaved + nameFailure, &nameButton);
}

void OnlinePanel::closeNameEditor()
{
    nameFailure.clear();
    nameEditor.setVisible (false);
    nameButton.setButtonText ("Change");
    nameFilterOf (nameEditor)->refused.clear();
    showTooltips();
}

void OnlinePanel::showTooltips()
{
    for (const auto& [button, tip] : tooltips)
    {
        // A tip is drawn below the pointer: it would cover the name field the button opened,
        // or the footer's word on what the button did.
        const bool covering = (button == &nameButton && editingName()) || (button == noticeFrom && notice.isNotEmpty());
        const auto shown = covering ? juce::String() : tip;
        if (button->getTooltip() != shown)
            button->setTooltip (shown);
    }
}

void OnlinePanel::leaveKeysToView (bool fromPanel)
{
    // The keys go to the view itself when it takes them, else to no one; never to one of its
    // controls, which Return would click: the button that opened the panel keeps them
    // otherwise, and the framework hands those of a closing panel to the view's first one.
    auto* view = getParentComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inPanel = focused == this || isParentOf (focused);
    if (view == nullptr || focused == nullptr || focused == view || ! view->isParentOf (focused) || inPanel != fromPanel)
        return;
    if (view->getWantsKeyboardFocus())
        view->grabKeyboardFocus();
    else
        focused->giveAwayKeyboardFocus();
}

void OnlinePanel::close()
{
    leaveKeysToView (true);
    setVisible (false);
    if (auto* parent = getParentComponent())
        parent->repaint();
}

// ---------------------------------------------------------------- showing
void OnlinePanel::open()
{
    auto& c = client();
    // What was answered while the panel was closed is not told again on opening; what the
    // questions asked now answer is.
    answerSerialSeen = copySession().answer.serial;
    c.refreshProfile();
    if (copySession().phase == OnlinePhase::Idle)
        c.checkForResumableGame();
    lastRefreshCounter = -1;
    notice.clear();
    // A name still in its field unsaved says so again: without its reason it reads as saved.
    if (editingName() && nameFailure.isNotEmpty())
        tellNameFailure();
    showTooltips();
    localName = OnlineClient::getDisplayName();
    refresh();

    setVisible (true);
    if (auto* parent = getParentComponent())
        parent->repaint();
    toFront (false);
    leaveKeysToView (false);
    startTimer (timerMs);
}

void OnlinePanel::poll (bool& started)
{
    auto& c = client();
    if (! started)
    {
        started = true;
        c.checkForResumableGame();
        c.refreshProfile();
        return;
    }

    const int counter = c.changeCounter.load();
    if (isVisible() || counter == lastPollCounter)
        return;
    lastPollCounter = counter;

    // Each thing opens a panel once, whichever view's panel showed it: closed, it waits for
    // the user to open the panel (the offer to rejoin until the server no longer holds the game).
    const auto latest = copySession();
    auto& shown = c.panelOpenedFor;
    if (latest.drawOffer == "them" && latest.drawOfferPly != shown.drawOfferPly)
    {
        shown.drawOfferPly = latest.drawOfferPly;
        open();
        return;
    }
    if (latest.drawOffer != "them")
        shown.drawOfferPly = -1;
    if (latest.resumeRoom.isEmpty())
        shown.resumeRoom.clear();
    else if (latest.resumeRoom != shown.resumeRoom && latest.phase != OnlinePhase::Connecting
             && latest.phase != OnlinePhase::Playing)
    {
        shown.resumeRoom = latest.resumeRoom;
        open();
    }
    if (latest.pastGameText.isNotEmpty() && latest.pastGameText != shown.pastGameText)
    {
        shown.pastGameText = latest.pastGameText;
        open();
    }
}

void OnlinePanel::timerCallback()
{
    if (! isVisible())
    {
        stopTimer();
        return;
    }
    if (seenThemeVersion != themeVersion())
        applyEditorColours();
    if (client().changeCounter.load() != lastRefreshCounter)
        refresh();
}

void OnlinePanel::refresh()
{
    auto& c = client();
    lastRefreshCounter = c.changeCounter.load();
    session = copySession();
    serverKnown = c.hasServer();

    // A notice goes with what it speaks of: the move, the game, the phase.
    if (notice.isNotEmpty() && ! noticeStillHolds (noticeScope, session, c.ply.load()))
        notice.clear();
    tellNewAnswer();
    showTooltips();

    // An unsent chat line belongs to its game: the next game starts with an empty field,
    // also when the last game's refused line was just put back.
    if (const auto game = chatGameOf (session); game != chatGame)
    {
        chatGame = game;
        chatEditor.clear();
    }

    // A half-armed block belongs to the game it was armed in.
    if (blockArmed && (session.phase != OnlinePhase::Playing || session.room != blockRoom))
        disarmBlock();

    // The preference is shared with the other view's panel, which may have changed it.
    ratedButton.setToggleState (c.ratedPreference, juce::dontSendNotification);
    casualButton.setToggleState (! c.ratedPreference, juce::dontSendNotification);

    showChildrenForPhase();
    resized();
    repaint();
}

void OnlinePanel::showChildrenForPhase()
{
    const int p = session.phase;
    const bool lobby = isLobbyPhase (p);
    const bool resume = session.resumeRoom.isNotEmpty();
    const bool playing = p == OnlinePhase::Playing;
    const bool theirOffer = playing && session.drawOffer == "them";

    for (auto* child : std::initializer_list<juce::Component*> { &codeEditor, &createButton, &joinButton, &findButton,
                                                                 &ratedButton, &casualButton, &nameButton })
        child->setVisible (lobby && ! resume);
    for (auto* child : { &rejoinButton, &abandonButton })
        child->setVisible (lobby && resume);
    if (! nameButton.isVisible())
        closeNameEditor();
    // Without a server nothing can start; the name and the rated choice stay the user's.
    // The accent is for what can be done: a button that cannot is drawn plain.
    for (auto* child : std::initializer_list<juce::Component*> { &codeEditor, &createButton, &joinButton, &findButton,
                                                                 &rejoinButton, &abandonButton })
        child->setEnabled (serverKnown);
    for (auto* button : { &createButton, &findButton, &rejoinButton })
        button->getProperties().set ("primary", serverKnown);
    cancelButton.setVisible (p == OnlinePhase::Connecting || p == OnlinePhase::WaitingForFriend || p == OnlinePhase::Searching);
    copyCodeButton.setVisible (p == OnlinePhase::WaitingForFriend);
    for (auto* child : std::initializer_list<juce::Component*> { &chatEditor, &sendButton, &resignButton, &offerDrawButton, &reportButton, &blockButton })
        child->setVisible (playing);
    acceptDrawButton.setVisible (theirOffer);
    declineButton.setVisible (theirOffer);
    backButton.setVisible (p == OnlinePhase::Finished);
    closeButton.setVisible (true);

    offerDrawButton.setEnabled (canOfferDraw (session, client().ply.load()));
    const juce::String offerCaption = session.drawOffer == "you" ? "Draw offered" : "Offer draw";
    if (offerDrawButton.getButtonText() != offerCaption)
        offerDrawButton.setButtonText (offerCaption);
}

void OnlinePanel::resized()
{
    const auto l = OnlineCardLayout::forPanel (getWidth(), getHeight());
    cardBounds = l.card();
    const int x = l.x, y = l.y, c = l.width, h = l.height, L = l.contentLeft, g = l.columnWidth, q = l.actionWidth;

    closeButton.setBounds (x + c - 96, y + 20, 72, 28);
    ratedButton.setBounds (x + c - 228, y + 88, 96, 30);
    casualButton.setBounds (x + c - 124, y + 88, 96, 30);
    createButton.setBounds (L, y + 196, g, 40);
    findButton.setBounds (L + g + 20, y + 196, g, 40);
    codeEditor.setBounds (L, y + 270, g - 84, 38);
    joinButton.setBounds (L + g - 76, y + 270, 76, 38);
    rejoinButton.setBounds (x + c / 2 - 160, y + 250, 150, 42);
    abandonButton.setBounds (x + c / 2 + 10, y + 250, 150, 42);
    copyCodeButton.setBounds (x + c / 2 - 150, y + 300, 140, 38);
    cancelButton.setBounds (copyCodeButton.isVisible() ? x + c / 2 + 10 : x + c / 2 - 70, y + 300, 140, 38);
    backButton.setBounds (x + c / 2 - 110, y + 300, 220, 40);
    const auto rows = l.playingRows (gameStatusLineShows (session), true);
    acceptDrawButton.setBounds (x + c - 278, rows.offerRow.getY() + 6, 130, 32);
    declineButton.setBounds (x + c - 140, rows.offerRow.getY() + 6, 100, 32);
    nameButton.setBounds (L + (int) std::ceil (captionFont (8.0f).getStringWidthFloat ("PLAYING AS")) + 10, y + 66, 64, 20);
    nameEditor.setBounds (L, y + 88, widthWithin (l.contentWidth, ratedButton.getX() - 8 - L), 30);
    chatEditor.setBounds (L, y + h - 112, c - 146, 36);
    sendButton.setBounds (x + c - 110, y + h - 112, 82, 36);
    int column = 0;
    for (auto* action : { &resignButton, &offerDrawButton, &reportButton, &blockButton })
        action->setBounds (L + column++ * (q + 10), y + h - 64, q, 36);

    if (backButton.getButtonText() != "Back to the computer")
        backButton.setButtonText ("Back to the computer");
}

void OnlinePanel::mouseDown (const juce::MouseEvent& event)
{
    // The card swallows presses between its controls; the dimmed backdrop closes.
    if (! cardBounds.contains (event.getPosition()))
        close();
}

// ---------------------------------------------------------------- painting
void OnlinePanel::paint (juce::Graphics& g)
{
    const auto& colours = theme();
    const auto back = colours.backgroundBottom;
    g.fillAll (juce::Colour ((juce::uint8) (back.getRed() * 2 / 3), (juce::uint8) (back.getGreen() * 2 / 3),
                             (juce::uint8) (back.getBlue() * 2 / 3), (juce::uint8) 199));

    const auto l = OnlineCardLayout::forPanel (getWidth(), getHeight());
    drawCard (g, l.card().toFloat());
    drawSparkle (g, { (float) l.x + 32.0f, (float) l.y + 36.0f }, 14.0f, colours.accent);
    drawTitleText (g, titleFont (22.0f), "PLAY ONLINE", juce::Rectangle<int> (l.x + 48, l.y + 18, 360, 36).toFloat(),
                   juce::Justification::centredLeft, 8.0f);

    switch (session.phase)
    {
        case OnlinePhase::Idle:
        case OnlinePhase::Error:
            if (session.resumeRoom.isNotEmpty())
                paintResumeOffer (g, l);
            else
                paintLobby (g, l);
            break;
        case OnlinePhase::Connecting: paintConnecting (g, l); break;
        case OnlinePhase::WaitingForFriend: paintWaitingForFriend (g, l); break;
        case OnlinePhase::Searching: paintSearching (g, l); break;
        case OnlinePhase::Playing:
            paintGameHeader (g, l);
            paintPlaying (g, l);
            break;
        case OnlinePhase::Finished:
            paintGameHeader (g, l);
            paintFinished (g, l);
            break;
        default: break;
    }

    if (notice.isNotEmpty())
        drawLine (g, notice, { l.x + 20, l.y + l.height - 24, l.width - 40, 18 }, juce::Justification::centred,
                  colours.accentSoft, 12.5f, true);
}

void OnlinePanel::paintResumeOffer (juce::Graphics& g, const OnlineCardLayout& l) const
{
    drawCentredBlock (g, l, "You're still in a game", l.y + 110, 34, theme().text, 22.0f, true);
    drawCentredBlock (g, l, resumeDetailsText (session), l.y + 148, 24, theme().accentSoft, 15.0f, true);
    drawCentredBlock (g, l,
                      "Tavrel closed before it finished. Jump back in: the board comes back exactly as it was. "
                      "If you don't, your opponent wins once your time to return runs out.",
                      l.y + 182, 50, textAt ((juce::uint8) 153), 13.0f, false);
    // A rejoin that failed while the server still holds the game says why, under the buttons.
    if (session.phase == OnlinePhase::Error)
        drawCentredBlock (g, l, session.statusText, l.y + 300, 40, failureRed, 13.0f, true);
}

void OnlinePanel::paintLobby (juce::Graphics& g, const OnlineCardLayout& l) const
{
    const auto& colours = theme();
    const int L = l.contentLeft, y = l.y, cw = l.contentWidth, gw = l.columnWidth;
    const auto left = juce::Justification::centredLeft;
    const auto topLeft = juce::Justification::topLeft;

    drawCaption (g, "Playing as", { L, y + 72, 200, 14 }, left, textAt ((juce::uint8) 140), 8.0f);

    // While the name is edited the editor stands in the name row, and the rule under it says
    // what a name may hold: a character the field refused is named there.
    if (editingName())
    {
        const auto refused = nameFilterOf (nameEditor)->refused;
        const auto rule = juce::String ("letters a-z, digits, spaces and _ . - only, at most ") + juce::String (DisplayNameRule::maxLength);
        drawLine (g, refused.isEmpty() ? "A name holds " + rule : "\"" + refused.substring (0, 8) + "\" can't be in a name: " + rule,
                  { L, y + 122, cw, 18 }, left, refused.isEmpty() ? textAt (0.5f) : colours.accent, 11.5f, true);
    }

    // The name row ends before the rated and casual buttons at its right, and a long name
    // leaves room for the rating.
    if (! editingName())
    {
        const int rowRight = ratedButton.getX() - 8;
        const auto row = juce::Rectangle<int> (L, y + 72, juce::jmax (0, rowRight - L), 48);
        const auto rating = session.myRating > 0 ? ratingText (session) : juce::String();
        const int ratingRoom = rating.isEmpty() ? 0 : 14 + (int) std::ceil (uiFont (18.0f, true).getStringWidthFloat (rating));
        const auto name = lobbyNameText (session, localName);
        const auto nameArea = juce::Rectangle<int> (L, y + 88, widthWithin (cw, row.getWidth() - ratingRoom), 30);
        const int w = juce::jmin ((int) uiFont (22.0f, true).getStringWidthFloat (name), nameArea.getWidth());
        drawLine (g, name, nameArea, left, colours.text, 22.0f, true);

        if (rating.isNotEmpty())
        {
            drawLine (g, rating, juce::Rectangle<int> (L + w + 14, y + 90, 120, 28).getIntersection (row), left, colours.accentSoft, 18.0f, true);
            const auto games = ratedGamesText (session.games);
            const auto gamesArea = juce::Rectangle<int> (L + w + 94, y + 98, 200, 14).getIntersection (row);
            if ((float) gamesArea.getWidth() >= captionFont (7.5f).getStringWidthFloat (games.toUpperCase()))
                drawCaption (g, games, gamesArea, left, textAt ((juce::uint8) 128), 7.5f);
        }
    }

    const struct
    {
        int left;
        const char* heading;
        const char* explanation;
    } columns[] { { L, "Play a friend", "Make a game and send the code, or type the code your friend sent you." },
                  { L + gw + 20, "Quick match", "You'll play a producer near your rating who's online now." } };
    for (const auto& column : columns)
    {
        drawCaption (g, column.heading, { column.left, y + 150, gw, 14 }, left, colours.accentSoft, 9.0f);
        drawLines (g, column.explanation, { column.left, y + 166, gw, 28 }, topLeft, textAt ((juce::uint8) 166), 12.5f, false, 2);
    }
    drawCaption (g, "or join a game", { L, y + 250, gw, 14 }, left, textAt ((juce::uint8) 128), 7.5f);

    const bool rated = processor->getOnlineClient().ratedPreference;
    drawLines (g,
               rated ? "Rated: ratings move, no take backs, no eval bar or hints - and only the winner keeps the game's sounds."
                     : "Casual: just for fun. Ratings don't move and you both keep the sounds. Still no take backs or engine help.",
               { L, y + 318, cw, 34 }, topLeft, rated ? colours.accent : colours.accentSoft, 12.5f, true, 2);
    drawLines (g,
               "You both hear your own Tavrel: every move turns into sound on both sides. No audio is sent, so it works at any tempo.",
               { L, y + 352, cw, 34 }, topLeft, textAt ((juce::uint8) 128), 12.0f, false, 2);

    if (! serverKnown)
        drawLeftBlock (g, l, noServerText(), y + 392, 40, colours.accent, 13.0f, true);
    else if (session.phase == OnlinePhase::Error)
        drawLeftBlock (g, l, session.statusText, y + 392, 40, failureRed, 13.0f, true);
    else if (session.pastGameText.isNotEmpty())
        drawLeftBlock (g, l, session.pastGameText, y + 392, 40, colours.accent, 13.0f, true);
}

void OnlinePanel::paintConnecting (juce::Graphics& g, const OnlineCardLayout& l) const
{
    drawCentredBlock (g, l, session.statusText, l.y + 180, 40, theme().accentSoft, 16.0f, true);
}

void OnlinePanel::paintWaitingForFriend (juce::Graphics& g, const OnlineCardLayout& l) const
{
    drawCentredBlock (g, l, "Send your friend this code", l.y + 96, 24, textAt ((juce::uint8) 178), 14.0f, false);
    drawTitleText (g, titleFont (40.0f), session.room, juce::Rectangle<int> (l.x, l.y + 130, l.width, 80).toFloat(),
                   juce::Justification::centred, 10.0f);
    drawCentredBlock (g, l, friendInviteText (session.iAmWhite), l.y + 220, 40, textAt ((juce::uint8) 153), 13.0f, false);
    // The friend may be joining a server that cannot say so.
    drawCentredBlock (g, l, connectionTroubleText (session), l.y + 264, 28, failureRed, 13.0f, true);
}

void OnlinePanel::paintSearching (juce::Graphics& g, const OnlineCardLayout& l) const
{
    drawCentredBlock (g, l, OnlineTexts::lookingForAProducer, l.y + 150, 30, theme().text, 18.0f, true);
    drawCentredBlock (g, l, searchProgressText (session), l.y + 190, 24, textAt (0.55f), 14.0f, false);
    drawCentredBlock (g, l, searchPoolText (session), l.y + 222, 40,
                      searchPoolInvitesSwitch (session) ? theme().accent : theme().accentSoft, 13.0f, true);
}

void OnlinePanel::paintGameHeader (juce::Graphics& g, const OnlineCardLayout& l) const
{
    const auto& colours = theme();
    const int L = l.contentLeft, y = l.y, cw = l.contentWidth;

    g.setColour (opponentPresenceLit (session) ? colours.accent : textAt (0.4f));
    g.fillEllipse ((float) L, (float) y + 80.0f, 10.0f, 10.0f);
    drawLine (g, opponentLineText (session), { L + 18, y + 72, cw - 18, 24 }, juce::Justification::centredLeft, colours.text, 17.0f, true);

    if (gameStatusLineShows (session))
    {
        // The client's own word on the game ("Reconnecting...", a refused offer) comes first.
        juce::String line = session.statusText;
        if (line.isEmpty())
        {
            auto& c = processor->getOnlineClient();
            line = c.getClaimSecondsLeft() > 0 ? c.getDisconnectText() : juce::String ("Waiting for them to reconnect...");
        }
        drawLeftBlock (g, l, line, l.playingRows (true, false).statusLine.getY(), 18, colours.accent, 12.5f, true);
    }

    drawCaption (g, gameCaptionText (session), { L, y + 98, cw, 14 }, juce::Justification::centredLeft, textAt (0.5f), 8.0f);
}

void OnlinePanel::paintFinished (juce::Graphics& g, const OnlineCardLayout& l) const
{
    const auto& colours = theme();
    drawTitleText (g, titleFont (20.0f), session.resultText.toUpperCase(), juce::Rectangle<int> (l.x, l.y + 150, l.width, 60).toFloat(),
                   juce::Justification::centred, 8.0f);
    if (session.ratingChangeText.isNotEmpty())
        drawCentredBlock (g, l, "Rating " + session.ratingChangeText, l.y + 214, 30,
                          session.ratingChangeText.contains ("+") ? colours.accent : colours.accentSoft, 18.0f, true);
    if (session.ratedGame)
        drawCentredBlock (g, l,
                          ! maySaveSounds (processor->getRatedLock())
                              ? "The winner keeps this game's sounds. Start a new game to save sounds again."
                              : "The sounds from this game are yours to keep.",
                          l.y + 250, 24, textAt (0.6f), 13.0f, false);
}

void OnlinePanel::paintPlaying (juce::Graphics& g, const OnlineCardLayout& l) const
{
    const auto& colours = theme();
    const int L = l.contentLeft, y = l.y, cw = l.contentWidth, h = l.height;

    const bool offer = session.drawOffer == "them";
    const auto rows = l.playingRows (gameStatusLineShows (session), offer);
    if (offer)
    {
        g.setColour (colours.accent.withAlpha (0.15f));
        g.fillRoundedRectangle (rows.offerRow.toFloat(), 8.0f);
        const auto who = session.opponentName.isEmpty() ? juce::String ("Your opponent") : session.opponentName;
        drawLine (g, who + " offers a draw", rows.offerRow.withTrimmedLeft (12).withWidth (cw - 270), juce::Justification::centredLeft,
                  colours.text, 14.0f, true);
    }
    const int a = rows.chatTop - y;

    const auto box = juce::Rectangle<int> (L, y + a, cw, h - a - 120);
    g.setColour (juce::Colour (0x33000000u));
    g.fillRoundedRectangle (box.toFloat(), 8.0f);

    if (session.chat.empty())
    {
        drawLine (g, "No messages yet. Be nice - you can report or block anyone.", { L + 12, y + a + 8, cw - 24, juce::jmax (h - a - 136, 0) },
                  juce::Justification::centred, textAt (0.4f), 12.5f, false);
        return;
    }

    const int shown = visibleChatLineCount (box.getY(), box.getBottom(), (int) session.chat.size());
    for (int age = 0; age < shown; ++age)
    {
        const auto& entry = session.chat[session.chat.size() - 1 - (size_t) age];
        drawLine (g, chatLineText (entry, session.opponentName), { L + 12, chatLineTop (box.getBottom(), age), cw - 24, 20 },
                  juce::Justification::centredLeft, entry.mine ? colours.accentSoft : colours.text, 13.0f, entry.mine);
    }
}

} // namespace tavrel
