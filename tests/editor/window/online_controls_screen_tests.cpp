// Every control of both views against every state of the board: no game online, an online
// game running, one finished, and the computer's game again. Each control is pressed
// through the window as a user presses it (every button, switch, knob, list and board of
// every page and overlay, left and right), then the menus' items, the keys, the actions and
// parameters a controller learned, and the host's parameters. In each state a control is
// live, or rests and says why; nothing pressed changes what the online game shows; and the
// computer's game finds every control as it was before the online one. The online panel's
// own controls are its requests, which the online client's tests table against every
// answer of the stand-in server.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/online/stand_in_game.h"

#include "editor/board/board_component.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/preset_browser.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/pages/edit_page.h"
#include "editor/pages/settings_page.h"
#include "editor/player_strips/player_strip.h"
#include "editor/widgets/drag_out_chip.h"
#include "editor/widgets/export_chip.h"
#include "editor/widgets/segment_row.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_menu.h"
#include "editor/window/main_view.h"
#include "processor/parameters/parameter_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tavrel
{
namespace
{

enum class BoardState
{
    noGameOnline,
    onlineRunning,
    onlineFinished,
    computerAgain
};

const char* nameOf (BoardState state)
{
    switch (state)
    {
        case BoardState::noGameOnline: return "no game online";
        case BoardState::onlineRunning: return "online game running";
        case BoardState::onlineFinished: return "online game finished";
        case BoardState::computerAgain: return "the computer's game again";
    }
    return "";
}

bool onlineOnBoard (BoardState state)
{
    return state == BoardState::onlineRunning || state == BoardState::onlineFinished;
}

// What the online game shows, wherever it shows it: the board's game and side, how it
// ended, the panel's session, the server's game and the player strips (a running clock
// only as a clock, its seconds go on).
struct ShownGame
{
    juce::StringArray moves;
    juce::String fen;
    int status = 0, humanSide = 0;
    bool playedOnline = false;
    juce::String endReason;
    int winner = 0, phase = 0;
    juce::String result, room;
    std::vector<std::string> serverMoves;
    bool serverFinished = false;
    juce::StringArray strips;

    bool operator== (const ShownGame&) const = default;
};

std::ostream& operator<< (std::ostream& out, const ShownGame& shown)
{
    return out << "moves " << shown.moves.joinIntoString (" ") << ", status " << shown.status << ", side " << shown.humanSide
               << ", online " << shown.playedOnline << " (" << shown.endReason << ", " << shown.winner << "), phase "
               << shown.phase << " \"" << shown.result << "\", server " << shown.serverMoves.size() << " moves"
               << (shown.serverFinished ? " finished" : "") << ", strips " << shown.strips.joinIntoString (" | ");
}

// A control as the sweep finds it: where it sits in its view (the child indices from the
// view down), whether it takes clicks, and what its tooltip says.
struct ControlState
{
    bool enabled = true;
    juce::String tooltip;
};

class OnlineControlsTable : public test::OnlineGame
{
protected:
    std::unique_ptr<MainView> full;
    std::unique_ptr<CompactView> compact;
    std::string room;
    juce::StringArray revealed, copied;

    void SetUp() override
    {
        OnlineGame::SetUp();
        full = std::make_unique<MainView> (*processor);
        compact = std::make_unique<CompactView> (*processor);
        stubTheDesktop (*full);
        stubTheDesktop (*compact);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        full.reset();
        compact.reset();
        client().leaveGame();
    }

    // Nothing pressed here reaches the real desktop: folders, files and the clipboard are
    // noted instead.
    void stubTheDesktop (juce::Component& view)
    {
        const DesktopActions noted { [this] (const juce::File& file) { revealed.add (file.getFullPathName()); },
                                     [this] (const juce::File& file, juce::Component&) { revealed.add (file.getFullPathName()); },
                                     [this] (const juce::String& text) { copied.add (text); } };
        if (auto* main = dynamic_cast<MainView*> (&view))
            main->desktopActions = noted;
        forEachDescendant (view, [&] (juce::Component& c)
        {
            if (auto* page = dynamic_cast<SettingsPage*> (&c))
                page->desktop = noted;
            if (auto* chip = dynamic_cast<DragOutChip*> (&c))
                chip->desktop = noted;
            if (auto* panel = dynamic_cast<OnlinePanel*> (&c))
                panel->desktopActions = noted;
            if (auto* chip = dynamic_cast<ExportChip*> (&c))
            {
                chip->revealFile = noted.revealFile;
                chip->startFileDrag = noted.revealFile;
            }
        });
    }

    static juce::Component* findDescendant (juce::Component& parent, const juce::String& id)
    {
        juce::Component* found = nullptr;
        forEachDescendant (parent, [&] (juce::Component& c) { if (found == nullptr && c.getComponentID() == id) found = &c; });
        return found;
    }

    static void forEachDescendant (juce::Component& parent, const std::function<void (juce::Component&)>& visit)
    {
        for (auto* child : parent.getChildren())
        {
            visit (*child);
            forEachDescendant (*child, visit);
        }
    }

    void frames (int count = 2)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            full->advanceFrame();
            compact->advanceFrame();
        }
    }

    BoardComponent& boardOf (juce::Component& view) { return dynamic_cast<BoardComponent&> (*view.findChildWithID ("board")); }

    ShownGame shownGame()
    {
        ShownGame shown;
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        shown.moves = processor->getMoveList();
        shown.fen = processor->getFen();
        shown.status = snapshot.status;
        shown.humanSide = snapshot.humanSide;
        shown.playedOnline = snapshot.playedOnline;
        shown.endReason = snapshot.onlineEndReason;
        shown.winner = snapshot.onlineWinner;
        const auto session = client().getSession();
        shown.phase = session.phase;
        shown.result = session.resultText;
        shown.room = session.room;
        if (! room.empty())
        {
            const auto held = server.room (room);
            shown.serverMoves = held.moves;
            shown.serverFinished = held.finished;
        }
        for (const bool user : { true, false })
        {
            const auto texts = stripTexts (currentStripFacts (*processor, snapshot, user));
            shown.strips.add (texts.clockShown && texts.main.containsChar (':') && snapshot.status == ongoing && snapshot.playedOnline
                                  ? juce::String ("(clock)")
                                  : texts.main);
            shown.strips.add (texts.second);
        }
        return shown;
    }

    // ---------------------------------------------------------------- the states
    void enter (BoardState state)
    {
        switch (state)
        {
            case BoardState::noGameOnline:
                break;
            case BoardState::onlineRunning:
                room = playWhiteAgainstBob();
                ASSERT_TRUE (userPlays ("e2e4"));
                ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
                ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
                ASSERT_TRUE (waitFor ([&] { frames (1); return boardOf (*full).getShownSnapshot().plyCount == 2; }));
                break;
            case BoardState::onlineFinished:
                ASSERT_TRUE (server.resign (room, "black"));
                ASSERT_TRUE (waitFor ([&] { frames (1); return boardOf (*full).getShownSnapshot().status != ongoing; }));
                break;
            case BoardState::computerAgain:
                dynamic_cast<juce::Button&> (*full->findChildWithID ("newGame")).triggerClick();
                ASSERT_TRUE (waitFor ([&] { frames (1); return ! boardOf (*full).getShownSnapshot().playedOnline; }));
                room.clear();
                break;
        }
        frames (4);
    }

    // ---------------------------------------------------------------- the controls
    // The full view's pages and overlays, and the compact view's sound and melody tabs and
    // overlay, each shown in turn: every control of a view is shown in one of them.
    struct Sheet
    {
        juce::String name;
        std::function<void()> show;
        juce::Component* root;   // the controls searched: the view, or an overlay
    };

    std::vector<Sheet> sheetsOf (juce::Component& view)
    {
        std::vector<Sheet> sheets;
        if (auto* main = dynamic_cast<MainView*> (&view))
        {
            // The Play page with its first sound panel, then each other panel alone.
            const char* pages[] { "Play", "Edit", "Sequence", "Randomize", "Settings" };
            const char* panels[] { "synthPanel", "fxRack", "modPanel", "macroPanel", "melodyPanel" };
            for (int page = 0; page < 5; ++page)
                for (int tab = 0; tab < (page == 0 ? 5 : 1); ++tab)
                    sheets.push_back ({ juce::String ("full view, ") + pages[page] + (page == 0 ? ", sound tab " + juce::String (tab) : ""),
                                        [main, page, tab]
                                        {
                                            if (main->getCurrentPage() != page)
                                                main->showPage (page);
                                            if (page == 0 && main->getSoundTab() != tab)
                                                main->selectSoundTab (tab);
                                        },
                                        tab == 0 ? static_cast<juce::Component*> (main) : main->findChildWithID (panels[tab]) });
        }
        else
        {
            auto* tabs = dynamic_cast<SegmentRow*> (view.findChildWithID ("soundTabs"));
            for (int tab = 0; tab < 2; ++tab)
                sheets.push_back ({ "compact view, tab " + juce::String (tab),
                                    [tabs, tab]
                                    {
                                        const juce::Point<float> at ((tab + 0.5f) * tabs->getWidth() / 2.0f, tabs->getHeight() * 0.5f);
                                        tabs->mouseDown (test::mouseEventFor (*tabs, at, at, juce::ModifierKeys::leftButtonModifier));
                                    },
                                    &view });
        }
        for (const char* overlay : { "presetBrowser", "soundsPanel" })
            if (auto* shown = view.findChildWithID (overlay))
                sheets.push_back ({ juce::String (overlay) + " of the " + (dynamic_cast<MainView*> (&view) ? "full" : "compact") + " view",
                                    [shown, overlay]
                                    {
                                        if (auto* browser = dynamic_cast<PresetBrowser*> (shown))
                                            browser->rescan();
                                        if (auto* list = dynamic_cast<SoundsPanel*> (shown))
                                            list->refresh();
                                        juce::ignoreUnused (overlay);
                                        shown->setVisible (true);
                                        shown->toFront (false);
                                    },
                                    shown });
        return sheets;
    }

    // The controls a sheet shows: every widget that takes presses, and every other
    // component without children (a board, a keyboard, a chip row, a painted tile...). The
    // online panel, the notice line and the view's paint layer are no controls of the view.
    static void collectControls (juce::Component& parent, std::vector<juce::Component*>& out)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            const auto id = child->getComponentID();
            if (id == "onlinePanel" || id == "noticeLine" || id == "paintLayer")
                continue;
            if ((id == "presetBrowser" || id == "soundsPanel") && &parent != child)
                continue;
            const bool widget = dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr
                             || dynamic_cast<juce::ComboBox*> (child) != nullptr || dynamic_cast<juce::TextEditor*> (child) != nullptr
                             || dynamic_cast<SegmentRow*> (child) != nullptr;
            if (widget || child->getNumChildComponents() == 0)
                out.push_back (child);
            else
                collectControls (*child, out);
        }
    }

    static juce::String pathOf (juce::Component& view, juce::Component& control)
    {
        juce::String path;
        for (auto* c = &control; c != nullptr && c != &view; c = c->getParentComponent())
            path = juce::String (c->getParentComponent() != nullptr ? c->getParentComponent()->getIndexOfChildComponent (c) : -1) + "/"
                 + path;
        return path;
    }

    static juce::String controlName (juce::Component& control)
    {
        juce::String name = control.getComponentID();
        if (auto* button = dynamic_cast<juce::Button*> (&control))
            name << " \"" << button->getButtonText() << "\"";
        if (name.isEmpty())
            name = typeid (control).name();
        return name;
    }

    static ControlState stateOf (juce::Component& control)
    {
        ControlState state;
        state.enabled = control.isEnabled();
        if (auto* tip = dynamic_cast<juce::TooltipClient*> (&control))
            state.tooltip = tip->getTooltip();
        return state;
    }

    // Every control of both views, by view and path, as it stands now.
    std::map<juce::String, ControlState> controlStates()
    {
        std::map<juce::String, ControlState> states;
        for (auto* view : { static_cast<juce::Component*> (full.get()), static_cast<juce::Component*> (compact.get()) })
            for (const auto& sheet : sheetsOf (*view))
            {
                sheet.show();
                frames (2);
                std::vector<juce::Component*> controls;
                collectControls (*sheet.root, controls);
                for (auto* control : controls)
                    states[sheet.name + ": " + pathOf (*view, *control) + " " + controlName (*control)] = stateOf (*control);
                settle();
            }
        return states;
    }

    // After a press: menus and dialogs closed, overlays hidden, and a few frames for the
    // views to follow.
    void settle()
    {
        // What the press posted (a click, a menu's choice) is delivered, then whatever it
        // opened is closed, until nothing more opens.
        for (int round = 0; round < 4; ++round)
        {
            for (int message = 0; message < 40 && juce::dispatchNextMessageOnSystemQueue (true); ++message)
                ;
            bool closed = juce::PopupMenu::dismissAllActiveMenus();
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState (0);
                closed = true;
            }
            if (! closed)
                break;
        }
        for (auto* view : { static_cast<juce::Component*> (full.get()), static_cast<juce::Component*> (compact.get()) })
            for (const char* overlay : { "presetBrowser", "soundsPanel", "onlinePanel" })
                if (auto* shown = view->findChildWithID (overlay))
                    shown->setVisible (false);
        frames (2);
    }

    // Presses every control of every sheet of `view` in its window, left and right, each
    // but those `skip` names; `after` checks what each press left.
    void pressEveryControl (juce::Component& view, const std::set<juce::String>& skip,
                            const std::function<void (const juce::String& what)>& after)
    {
        test::ScreenWindow window (view);
        for (const auto& sheet : sheetsOf (view))
        {
            sheet.show();
            frames (2);
            std::vector<juce::Component*> controls;
            collectControls (*sheet.root, controls);
            std::vector<juce::Component::SafePointer<juce::Component>> kept (controls.begin(), controls.end());
            for (auto& control : kept)
            {
                if (control == nullptr || skip.count (control->getComponentID()) > 0)
                    continue;
                const auto what = sheet.name + ": " + controlName (*control);
                for (const auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
                {
                    sheet.show();
                    frames (1);
                    if (control == nullptr || ! control->isShowing())
                        break;
                    const auto centre = view.getLocalArea (control, control->getLocalBounds()).toFloat().getCentre();
                    window.click (centre, button);
                    settle();
                    after (what + (button == juce::ModifierKeys::rightButtonModifier ? " (right)" : ""));
                }
            }
            settle();
        }
        full->showPage (MainView::playPage);
        settle();
    }
};

// The table. In each state: the game's own controls are live or rest as listed, with a
// reason to hover over; every control of both views is pressed, and while an online game is
// on the board none changes what it shows; the other ways in (the menus, the keys, a learned
// controller, the host) change nothing of it either; once the computer's game is back, every
// control is as it was before the online game.
TEST_F (OnlineControlsTable, EveryControlOfBothViewsAgainstEveryStateOfTheBoard)
{
    struct GameControl
    {
        const char* id;
        bool live[4];   // in the order of BoardState
    };
    // The controls that follow the game; all others are live in every state.
    const GameControl gameControls[] {
        { "newGame", { true, false, true, true } },
        { "takeBack", { true, false, false, true } },
        { "hint", { true, false, false, true } },
        { "playAsSwitch", { true, false, false, true } },
        { "strengthSlider", { true, false, true, true } },
        { "clock", { true, false, false, true } },
        { "clockTiles", { true, false, false, true } },
        { "flip", { true, true, true, true } },
        { "playOnline", { true, true, true, true } },
    };

    std::map<juce::String, ControlState> before;
    std::vector<float> settings;
    for (auto* parameter : processor->getParameters())
        settings.push_back (parameter->getValue());
    for (const auto state : { BoardState::noGameOnline, BoardState::onlineRunning, BoardState::onlineFinished, BoardState::computerAgain })
    {
        SCOPED_TRACE (nameOf (state));
        enter (state);
        if (HasFatalFailure())
            return;
        // The settings the presses of the state before changed go back, and so does the
        // oscillator the Edit page shows, so that a control rests here only for what this
        // state is.
        for (int i = 0; i < (int) settings.size(); ++i)
            processor->getParameters()[i]->setValueNotifyingHost (settings[(size_t) i]);
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
        processor->undoManager.clearUndoHistory();
        auto& editPage = dynamic_cast<EditPage&> (*full->findChildWithID ("editPage"));
        editPage.rebuildOscSection (0);
        editPage.rebuildEnvSection (0);
        frames (4);

        for (auto* view : { static_cast<juce::Component*> (full.get()), static_cast<juce::Component*> (compact.get()) })
            for (const auto& control : gameControls)
                if (auto* found = findDescendant (*view, control.id))
                {
                    const auto now = stateOf (*found);
                    EXPECT_EQ (now.enabled, control.live[(int) state]) << control.id << (view == full.get() ? " (full)" : " (compact)");
                    if (! now.enabled)
                    {
                        EXPECT_TRUE (now.tooltip.isNotEmpty()) << control.id << " rests without saying why";
                    }
                }

        // Resting controls say why; the computer's game finds them all as they were.
        const auto states = controlStates();
        if (state == BoardState::noGameOnline)
            before = states;
        for (const auto& [where, now] : states)
        {
            const auto was = before.find (where);
            if (was == before.end())
                continue;
            if (onlineOnBoard (state) && was->second.enabled && ! now.enabled)
            {
                EXPECT_TRUE (now.tooltip.isNotEmpty() && now.tooltip != was->second.tooltip) << where << " rests without saying why";
            }
            if (state == BoardState::computerAgain)
            {
                EXPECT_EQ (now.enabled, was->second.enabled) << where;
                EXPECT_EQ (now.tooltip, was->second.tooltip) << where;
            }
        }
        if (! onlineOnBoard (state))
            continue;

        // Nothing pressed changes what the online game shows. Once it has ended, "New game"
        // (the way back to the computer) is pressed last, below.
        const auto shown = shownGame();
        const auto unchanged = [&] (const juce::String& what) { EXPECT_EQ (shownGame(), shown) << what; };
        const std::set<juce::String> skip = state == BoardState::onlineFinished ? std::set<juce::String> { "newGame" } : std::set<juce::String> {};
        pressEveryControl (*full, skip, unchanged);
        pressEveryControl (*compact, skip, unchanged);

        for (const int item : { copyPositionItem, exportGameItem, openPresetsFolderItem, resetSoundEditsItem, togglePanelsItem,
                                togglePanelsItem, compactViewItem, themeItem, playOnlineItem })
        {
            full->runMainMenuItem (item);
            settle();
            unchanged ("main menu item " + juce::String (item));
        }
        if (state == BoardState::onlineRunning)
        {
            EXPECT_EQ (full->loadPosition (processor->getFen()), MainView::onlineFenRefusal);
            settle();
            unchanged ("load position");
        }
        for (const int item : { scaleLockItem, firstKeyItem + 3, firstScaleItem + 2 })
        {
            applyKeyScaleChoice (*processor, item);
            frames();
            unchanged ("key and scale menu item " + juce::String (item));
        }

        for (const auto& key : { juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                                 juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0),
                                 juce::KeyPress (juce::KeyPress::leftKey), juce::KeyPress (juce::KeyPress::rightKey),
                                 juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::downKey),
                                 juce::KeyPress (juce::KeyPress::escapeKey) })
        {
            full->keyPressed (key);
            settle();
            unchanged ("key " + key.getTextDescription());
        }

        // A controller learned on each action, and on the parameters that steer the game.
        const int controller = 20;
        juce::StringArray targets { ParamIds::playAs, ParamIds::clock, ParamIds::elo };
        for (const auto* action : { "nextVariation", "prevVariation", "reroll", "nextPreset", "prevPreset", "tailOff", "loop",
                                    "freeze", "lock", "ab", "newGame", "regenerate" })
            if (! (state == BoardState::onlineFinished && juce::String (action) == "newGame"))
                targets.add (juce::String ("action:") + action);
        for (const auto& target : targets)
        {
            processor->armMidiLearn (target);
            for (const int value : { 0, 127, 0, 64 })
                processor->handleMidiCcEvent ({ ControllerEventKind::controller, (std::uint8_t) controller, (std::uint8_t) value });
            processor->clearMidiMappingsFor (target);
            settle();
            unchanged ("a controller learned on " + target);
        }
        processor->handleMidiCcEvent ({ ControllerEventKind::programChange, 0, 127 });
        settle();
        unchanged ("program change 0");

        // The host moves every parameter to each end of its range and back.
        for (auto* parameter : processor->getParameters())
        {
            const float was = parameter->getValue();
            for (const float value : { 0.0f, 1.0f, was })
            {
                parameter->setValueNotifyingHost (value);
                processor->passOnUpdateRequests();
                processor->handleUpdateNowIfNeeded();
                frames (1);
                unchanged ("the host's " + parameter->getName (40) + " at " + juce::String (value));
            }
        }
    }
    EXPECT_TRUE (revealed.size() + copied.size() > 0);
}

} // namespace
} // namespace tavrel
