#pragma once

// The two player rows above and below the board: who plays which side, what they took,
// their lead, and on the right the clock or the state of the game. The texts are worked
// out apart from the drawing, from plain facts, so that every game state can be tabled.
// Shared by the full and the compact view.

#include "chess/position.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The computer's strength tier for an Elo value: 0 "Beginner" .. 5 "Master".
int strengthTier (int elo) noexcept;
const char* strengthTierName (int tier) noexcept;

// The pieces of `side` missing from a full set, queens first, each as side x type.
// Promoted extras make up for nothing.
std::vector<int> capturedPieces (const ChessPosition&, int side);

// The last moves as "12. e4 e5 13. Nf3 ": from about four plies back, numbered from the
// position's own full-move number and side, each move followed by its quality mark.
juce::String recentMovesText (const UiSnapshot&);

// An online clock: minutes and two-digit seconds, a started second counting as whole.
juce::String onlineClockText (int milliseconds);

// A chess clock in bars and beat: 37 beats left reads "9:2".
juce::String barsClockText (double beatsLeft);

// Below this an online clock is drawn red.
inline constexpr int lowClockMs = 20000;

// True when `side` is to move in the game the snapshot holds: it runs, and is not an online
// game still waiting for its opponent to join.
bool isSideToMove (const UiSnapshot&, int side) noexcept;

// Everything the right-hand texts of one strip depend on.
struct StripFacts
{
    bool user = true;
    int side = white;
    bool person = false;            // an online opponent, during or just after the game
    bool toMove = false;
    int status = ongoing;
    bool awaitingOpponent = false;  // an online game whose opponent has not joined yet
    int sideToMove = white;
    int humanSide = white;
    int timeLossSide = 0;
    juce::String onlineEndReason;   // how the server decided an online game, when it did
    int onlineWinner = 0;
    bool sideToMoveInCheck = false;
    int onlineClockMs = -1;         // -1: no online clock for this side
    int firstMoveMsLeft = -1;       // -1: no first-move countdown running
    bool chessClockOn = false;
    double beatsLeft = 0.0;
    juce::String recentMoves;
    juce::String openingName;
    bool onlineGameActive = false;
    bool reconnecting = false;      // our own requests to the server fail
    bool serverAtFault = false;     // ... because its answers are broken
    // The user's last move is on the board, but the server has not taken it: its attempt got
    // no answer or a broken one.
    bool moveNotTaken = false;
    int claimSecondsLeft = 0;
    int plyCount = 0;
};

struct StripTexts
{
    juce::String main, second;
    bool clockShown = false;        // the main line is a clock: drawn larger
    bool alarm = false;             // "Disconnected" or an online clock running low: red
    bool disconnected = false;      // the second line is a warning ("Disconnected", "Reconnecting...")
};

StripTexts stripTexts (const StripFacts&);

// The facts of one strip as the processor and the snapshot have them now.
StripFacts currentStripFacts (TavrelAudioProcessor&, const UiSnapshot&, bool user);

// What one strip shows, as texts and pieces.
struct StripContents
{
    juce::String name, rating, subtitle;   // rating "(1500?)" or empty
    std::vector<int> captured;             // in drawing order, as capturedPieces gives them
    juce::String lead;                     // "+3" or empty
    StripTexts texts;
};

// Where the parts of one strip go, left to right: the piece tile, the name, the rating,
// the subtitle, the captured pieces and the lead, then the right-hand texts in the room
// they leave. Where the room is short, the right-hand texts are shortened first (a clock
// never below what it needs), then the player's name, then the captured pieces close up:
// nothing in a strip overlaps. Empty parts have empty rectangles.
struct StripLayout
{
    juce::Rectangle<float> tile, name, rating, subtitle, captured, lead;
    juce::Rectangle<int> mainText, secondText;
    float capturedStep = 1.0f;   // share of the usual advance from one captured piece to the next
    float leftEnd = 0.0f;        // where the left-hand parts end
};

StripLayout layOutStrip (juce::Rectangle<int> r, const StripContents&);

// The contents of one strip as the processor and the snapshot have them now, and where
// they go in r.
StripContents currentStripContents (TavrelAudioProcessor&, const UiSnapshot&, bool user);
StripLayout playerStripLayout (juce::Rectangle<int> r, TavrelAudioProcessor&, const UiSnapshot&, bool user);

// One player row in r; `pulse` (0..1) breathes the outline of the side to move. It is
// its frame (the row's fill and that outline) with its contents over it.
void drawPlayerStrip (juce::Graphics&, juce::Rectangle<int> r, TavrelAudioProcessor&, const UiSnapshot&,
                      bool user, float pulse);
void drawPlayerStripFrame (juce::Graphics&, juce::Rectangle<int> r, const UiSnapshot&, bool user, float pulse);
void drawPlayerStripContents (juce::Graphics&, juce::Rectangle<int> r, TavrelAudioProcessor&, const UiSnapshot&, bool user);

// Both rows around a board: the user's on the side the board shows at the bottom, the
// outline of the side to move breathing with `seconds` of animation time.
void drawPlayerStrips (juce::Graphics&, juce::Rectangle<int> top, juce::Rectangle<int> bottom, TavrelAudioProcessor&,
                       const UiSnapshot&, bool boardFlipped, double seconds);

} // namespace tavrel
