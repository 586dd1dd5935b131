#pragma once

// A pill that renders the whole game to a WAV file in the background: "Export", the
// progress while it runs, then "Drag WAV" to drag the file into the host ("Retry" after a
// failure). A click exports (again); a right click on a finished chip shows the file in
// the file manager. Once the game on the board is another (after a failure too), or the
// file was deleted, the chip offers to export again. While a rated online game keeps its
// sounds it reads "Locked".

#include "editor/widgets/desktop_actions.h"
#include "editor/widgets/drag_out_gesture.h"
#include "editor/widgets/render_chip_frames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

// What the chip needs of the game's export.
class GameExport
{
public:
    enum State
    {
        idle = 0,
        running = 1,
        finished = 2,
        failed = 3
    };

    virtual ~GameExport() = default;

    // Starts an export; false when refused.
    virtual bool exportGameAsWav() = 0;

    // The last export's file, empty before the first.
    virtual juce::String getExportedGameFile() = 0;

    // Whether the game on the board is the one the last export began from.
    virtual bool isExportedGameOnBoard() const = 0;

    virtual State exportState() const = 0;
    virtual float exportProgress() const = 0;   // 0..1 while running

    // A rated online game keeps its sounds: nothing may be exported or dragged out.
    virtual bool exportsLocked() const = 0;
};

// The instrument's own game export: its entry points (exportGameAsWav,
// getExportedGameFile), the export thread's status and progress, and the rated lock.
class InstrumentGameExport final : public GameExport
{
public:
    explicit InstrumentGameExport (TavrelAudioProcessor& owner) : processor (owner) {}

    bool exportGameAsWav() override;
    juce::String getExportedGameFile() override;
    bool isExportedGameOnBoard() const override;
    State exportState() const override;
    float exportProgress() const override;
    bool exportsLocked() const override;

private:
    TavrelAudioProcessor& processor;
};

class ExportChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The chip of the instrument's game export, as the views place it.
    explicit ExportChip (TavrelAudioProcessor&);

    // The chip of any game export (tests give one they set to any state).
    explicit ExportChip (GameExport&);

    // The system's side: hands the file to the desktop as an external drag, and shows a
    // file in the file manager. Tests put their own in.
    std::function<void (const juce::File&)> startFileDrag;
    RevealFile revealFile;

    // The chip's text as the export stands now.
    juce::String chipText() const;

    // The export as the chip offers it: a finished one whose game left the board, or whose
    // file is gone (as last looked), and a failed one whose game left the board, offer a
    // new export, as before the first.
    GameExport::State shownState() const;

    // For the owner's frame timer: repaints while an export runs (its bar moves on) and
    // once whenever what the chip shows changes otherwise (the export ended or failed, the
    // lock came or went, the game or the file went). Looks for the file every half second.
    // Returns whether it repainted.
    bool followExport();

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    std::unique_ptr<GameExport> ownExport;   // the instrument's, when the chip was made for it
    GameExport& gameExport;

    explicit ExportChip (std::unique_ptr<GameExport> owned);
    void setUp();

    // A press that moves 4 pixels is no click; one that moves 6 hands the file to a drag.
    DragOutGesture gesture { 4, 6 };

    RenderChipFrames frames;

    // The exported file when it exists and is no folder.
    juce::File exportedFile() const;
    bool isExportedFileOnDisk() const { return exportedFile() != juce::File(); }
    void lookForExportedFile();
};

} // namespace tavrel
