/*
 * Shows a game's audio export as one pill that starts the render, follows its progress and hands
 * out the finished file. The chip speaks to a GameExport, and InstrumentGameExport forwards that
 * to the processor. followExport brings the frames object up to date with the export, and
 * shownState combines the two into the state that text, painting, drags and clicks go by. The file
 * is looked up again at each drag or reveal, since it can vanish after the render.
 */
#include "editor/widgets/export_chip.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

bool InstrumentGameExport::exportGameAsWav()
{
    return processor.exportGameAsWav();
}

juce::String InstrumentGameExport::getExportedGameFile()
{
    return processor.getExportedGameFile();
}

bool InstrumentGameExport::isExportedGameOnBoard() const
{
    return processor.isExportedGameOnBoard();
}

GameExport::State InstrumentGameExport::exportState() const
{
    // The status is loaded once, so one call gives one consistent answer. Values other than the
    // three named count as idle.
    switch (processor.getRenderStates().game.status.load())
    {
        case renderRunning:  return running;
        case renderFinished: return finished;
        case renderFailed:   return failed;
        default:             return idle;
    }
}

float InstrumentGameExport::exportProgress() const
{
    return processor.getRenderStates().game.progress.load();
}

bool InstrumentGameExport::exportsLocked() const
{
    return ! mayExport (processor.getRatedLock());
}

ExportChip::ExportChip (TavrelAudioProcessor& processor)
    : ExportChip (std::make_unique<InstrumentGameExport> (processor))
{
}

// The reference is taken from the owned object, so ownExport has to be initialised before
// gameExport.
ExportChip::ExportChip (std::unique_ptr<GameExport> owned) : ownExport (std::move (owned)), gameExport (*ownExport)
{
    setUp();
}

// The source stays the caller's and has to outlive the chip.
ExportChip::ExportChip (GameExport& source) : gameExport (source)
{
    setUp();
}

void ExportChip::setUp()
{
    setTooltip ("Render the whole game as audio, one bar per move");
    const auto desktop = systemDesktopActions();
    // The drag function is copied into the lambda because `desktop` ends with this method. The
    // chip itself is passed as the drag's source component.
    startFileDrag = [this, drag = desktop.dragFileOut] (const juce::File& file) { drag (file, *this); };
    revealFile = desktop.revealFile;
}

GameExport::State ExportChip::shownState() const
{
    // An export of another game is of no more use, nor is its failure a thing to retry.
    const auto state = gameExport.exportState();
    if ((state == GameExport::finished && ! frames.offersFile()) || (state == GameExport::failed && ! frames.isOfCurrent()))
        return GameExport::idle;
    return state;
}

juce::String ExportChip::chipText() const
{
    // The lock is asked first, so it hides a running percentage as well as a finished file.
    if (gameExport.exportsLocked())
        return "Locked";
    switch (shownState())
    {
        // A progress of 0.426 shows as 43%.
        case GameExport::running:  return juce::String (juce::roundToInt (gameExport.exportProgress() * 100.0f)) + "%";
        case GameExport::finished: return "Drag WAV";
        case GameExport::failed:   return "Retry";
        case GameExport::idle:     break;
    }
    return "Export";
}

bool ExportChip::followExport()
{
    // Must come before shownState, which reads what the frames object learns here.
    frames.followFile (gameExport.exportState() == GameExport::finished, gameExport.isExportedGameOnBoard(),
                       [this] { return isExportedFileOnDisk(); });
    const auto state = shownState();
    if (! frames.showsAnew (state, state == GameExport::running, chipText()))
        return false;
    repaint();
    return true;
}

juce::File ExportChip::exportedFile() const
{
    const auto path = gameExport.getExportedGameFile();
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

void ExportChip::lookForExportedFile()
{
    frames.lookForFile ([this] { return isExportedFileOnDisk(); });
}

void ExportChip::mouseEnter (const juce::MouseEvent&)
{
    // Asks for the raw state, because shownState can say idle for a finished export whose file is
    // not on offer, and the look is wanted then too.
    if (gameExport.exportState() == GameExport::finished)
        lookForExportedFile();
    repaint();
}

void ExportChip::mouseExit (const juce::MouseEvent&)  { repaint(); }

void ExportChip::mouseDown (const juce::MouseEvent&)
{
    gesture.press();
}

void ExportChip::mouseDrag (const juce::MouseEvent& event)
{
    // Returning false leaves the gesture's one try unused, so the next movement asks again. A
    // render that finishes while the mouse is still held can thus be dragged out in the same
    // gesture.
    gesture.dragTo (event.getDistanceFromDragStart(), [this] {
        if (shownState() != GameExport::finished)
            return false;
        const auto file = exportedFile();
        if (file == juce::File())
        {
            lookForExportedFile();   // the chip offers a new export
            repaint();
            return false;
        }
        if (! gameExport.exportsLocked() && startFileDrag)
            startFileDrag (file);
        // Also reached when exports are locked: the try is spent without a drag, and further
        // movement does nothing.
        return true;
    });
}

void ExportChip::mouseUp (const juce::MouseEvent& event)
{
    if (! gesture.releaseIsClick())
        return;

    const auto state = shownState();
    // Only a finished export has a file to reveal. In the idle and failed states a right click
    // starts a render just as a left one does.
    if (state == GameExport::finished && event.mods.isRightButtonDown())
    {
        if (const auto file = exportedFile(); file != juce::File())
            revealOrSayWhere (revealFile, file, *this);
    }
    else if (state != GameExport::running)
    {
        // A left click on a finished export comes here too and asks for a new render.
        gameExport.exportGameAsWav();
    }
    repaint();
}

void ExportChip::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto white = juce::Colours::white;
    const float w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0);
    const float corner = h * 0.5f;
    const juce::Rectangle<float> pill { 0.5f, 0.5f, w, h };
    const auto state = shownState();

    g.setColour (white.withAlpha (isMouseOver (true) ? 0.11f : 0.06f));
    g.fillRoundedRectangle (pill, corner);

    if (state == GameExport::running)
    {
        // The bar ends round at the progress. Narrower than it is high it would be a sliver
        // of an ellipse, so it is drawn at least as wide, inside the pill's outline.
        const float end = 0.5f + juce::jlimit (0.05f, 1.0f, gameExport.exportProgress()) * w;
        // In a chip 101 wide and 25 high, w is 100 and h is 24. At progress 0.1 the bar ends at
        // 10.5 but is 24 wide, so it starts at -13.5 and the clip hides what lies left of the
        // pill. Progress below 0.05 is drawn as 0.05, so a render that has just begun already
        // shows.
        const float width = juce::jmax (end - 0.5f, h);
        juce::Path outline;
        outline.addRoundedRectangle (pill, corner);
        // Restores the clip at the end of this block, so the outline and text below are drawn
        // unclipped.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (outline);
        g.setGradientFill ({ colours.accent2, 0.5f, 0.0f, colours.accent, w + 0.5f, 0.0f, false });
        g.fillRoundedRectangle ({ end - width, 0.5f, width, h }, corner);
    }
    else if (state == GameExport::finished)
    {
        g.setGradientFill ({ colours.accent3, 0.5f, 0.0f, colours.accent2, w + 0.5f, 0.0f, false });
        g.fillRoundedRectangle (pill, corner);
    }

    // Outline and text come after the fills, which would otherwise cover them.
    g.setColour (white.withAlpha ((juce::uint8) 0x1F));
    g.drawRoundedRectangle (pill, corner, 1.0f);

    g.setColour (colours.text);
    g.setFont (uiFont (12.5f, true));
    g.drawText (chipText(), getLocalBounds(), juce::Justification::centred, true);
}

} // namespace tavrel
