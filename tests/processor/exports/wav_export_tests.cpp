/*
 * Exports games and loops through a processor and checks the file names, the samples read back,
 * the render status and the notices. Starting a WAV render answers true or false, and the work
 * then runs on a thread of its own, so the tests poll the status or progress atomics before they
 * ask for the file's path and read it. MIDI export is checked straight from the path it returns.
 * The tests share the fixture's processor and exports folder, and the later ones stop, block,
 * crowd or refuse exports to see which files and notices remain.
 */
#include "tests/support/allocation_counter.h"
#include "tests/support/processor/export_fixture.h"
#include "tests/support/temporary_disk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unistd.h>

namespace tavrel::test
{
namespace
{

// The root-mean-square level of samples [from, from + n) over both channels.
float levelOf (const juce::AudioBuffer<float>& audio, int from, int n)
{
    // Squares are averaged before the root, since levels do not average linearly: 0.3 and 0.4 give
    // sqrt ((0.09 + 0.16) / 2) = 0.354. Both channels are read, so the audio must be stereo.
    return std::sqrt ((audio.getRMSLevel (0, from, n) * audio.getRMSLevel (0, from, n)
                       + audio.getRMSLevel (1, from, n) * audio.getRMSLevel (1, from, n)) / 2.0f);
}

// Every sample is finite and none is above 0.5.
void expectSafeSamples (const juce::AudioBuffer<float>& audio)
{
    int bad = 0;
    // The comparison is negated so that NaN counts as bad: every comparison with NaN is false, and
    // a plain "> 0.5f" would let it pass. Counting first gives one failure instead of one for each
    // sample.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            bad += ! (std::abs (audio.getSample (channel, i)) <= 0.5f);
    EXPECT_EQ (bad, 0);
}

// The checks do not end the test, so a wrong format is reported together with whatever fails after
// it. The sample counts expected elsewhere hold only at this rate.
void expectRenderFormat (const WavContents& wav)
{
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.bitsPerSample, 24);
}

TEST (ExportNames, AreFileSafeAndNumbered)
{
    const TemporaryFolder temporary;
    // Forbidden characters are dropped, not replaced, so "Najdorf / 6" keeps both of its spaces,
    // while "#" stays. Tabs and newlines go too, and so do dots and spaces at the end. A name with
    // nothing left becomes "Tavrel".
    const std::pair<const char*, const char*> cases[] {
        { "Tavrel - Sicilian Defense: Najdorf / 6.Bg5", "Tavrel - Sicilian Defense Najdorf  6.Bg5.wav" },
        { "Tavrel Loop - G# major - 128bpm", "Tavrel Loop - G# major - 128bpm.wav" },
        { "a\\b*c?d\"e<f>g|h\ti\nj", "abcdefghij.wav" },
        { "ends in dots. . ", "ends in dots.wav" },
        { ":/", "Tavrel.wav" },
    };
    for (const auto& [name, expected] : cases)
    {
        const auto file = uniqueExportFile (temporary.folder, name, ".wav");
        EXPECT_EQ (file.getFileName(), expected);
        EXPECT_EQ (file.getParentDirectory(), temporary.folder);
    }

    // The first file of a name carries no number and the second is (2), so with both present the
    // next free name is (3).
    ASSERT_TRUE (temporary.folder.getChildFile ("Game.wav").create());
    ASSERT_TRUE (temporary.folder.getChildFile ("Game(2).wav").create());
    EXPECT_EQ (uniqueExportFile (temporary.folder, "Game", ".wav").getFileName(), "Game(3).wav");
}

using WavExport = ExportTest;

// The render threads against the message and audio threads.
using RenderThreads = ExportTest;

// Quick tests: at 480 bpm a bar is 4 beats of 6000 samples.
constexpr double quickTempo = 480.0;
// 60 / 480 is 0.125 s a beat, which is 6000 samples at 48 kHz, and four beats make 24000.
constexpr int quickBar = 24000;

TEST_F (WavExport, AGameBecomesOneBarPerPositionAndTwoTailBars)
{
    setTempo (quickTempo);
    play ({ "c4", "e5" });   // the opening's name holds a ":"
    ASSERT_TRUE (processor->exportGameAsWav());
    // The status must have moved on by the time the start returns, or a caller polling it could
    // not tell a new render from none.
    EXPECT_NE (processor->renders.game.status.load(), renderNeverRun);
    ASSERT_TRUE (waitForStatus (processor->renders.game, renderFinished));
    EXPECT_FLOAT_EQ (processor->renders.game.progress.load(), 1.0f);

    const juce::File file (processor->getExportedGameFile());
    EXPECT_EQ (file.getParentDirectory().getFullPathName(), exportsFolder().getFullPathName());
    EXPECT_TRUE (file.getFileName().startsWith ("Tavrel - English Opening King's English Variation - ")) << file.getFileName();
    EXPECT_EQ (file.getFileExtension(), ".wav");
    // The finished file is alone in the folder: no partial or temporary file stays beside it.
    EXPECT_EQ (namesIn (exportsFolder()), std::vector<juce::String> { file.getFileName() });

    const auto wav = readWav (file);
    expectRenderFormat (wav);
    // Three positions (the start, after c4, after e5) and two tail bars make 5 * 24000 = 120000
    // samples. This one is an ASSERT because the levels below are read up to that length.
    ASSERT_EQ (wav.samples.getNumSamples(), 5 * quickBar);
    expectSafeSamples (wav.samples);

    // Every position's chord sounds in its own bar; the tail dies away after the last.
    const float lastTail = levelOf (wav.samples, 4 * quickBar, quickBar);
    // Bars 0 to 2 hold the positions. Bar 3, the first of the tail, is not compared, because the
    // last chord may still ring there; the reference is bar 4.
    for (int bar = 0; bar < 3; ++bar)
    {
        const float level = levelOf (wav.samples, bar * quickBar, quickBar);
        EXPECT_GT (level, 0.01f) << "bar " << bar;
        EXPECT_GT (level, 2.0f * lastTail) << "bar " << bar;
    }

    // The same game again: the same samples, under the name numbered (2) within the minute.
    ASSERT_TRUE (processor->exportGameAsWav());
    // The status already read finished from the first render, so this wait has a meaning only if
    // the second start replaced it before returning.
    ASSERT_TRUE (waitForStatus (processor->renders.game, renderFinished));
    const juce::File again (processor->getExportedGameFile());
    // The name holds the time to the minute. If the minute turned between the two renders, the
    // second name is new and needs no number, so the (2) is checked only when the prefix matches.
    const bool sameMinute = again.getFileName().startsWith (file.getFileNameWithoutExtension());
    if (sameMinute)
    {
        EXPECT_EQ (again.getFileName(), file.getFileNameWithoutExtension() + "(2).wav");
    }
    juce::MemoryBlock first, second;
    ASSERT_TRUE (file.loadFileAsData (first) && again.loadFileAsData (second));
    // Whole files are compared, headers included, so neither the time nor state left by the first
    // render may reach the bytes.
    EXPECT_TRUE (first == second);
}

// Stopped after its first bar of eleven, at 240 bpm (bars of 48000 samples): long
// enough that the stop comes in time on a slow machine.
TEST_F (RenderThreads, AStoppedExportKeepsTheBarsItFinished)
{
    constexpr int bar = 48000;
    setTempo (240.0);
    play ({ "e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6" });
    ASSERT_TRUE (processor->exportGameAsWav());
    // Progress above zero means there is something to keep. A stop before that could leave no
    // samples, and the check for more than zero would fail.
    ASSERT_TRUE (waitFor ([this] { return processor->renders.game.progress.load() > 0.0f; }));
    processor->cancelRenders();
    // A stopped render ends as failed although its file is kept and its path offered, so this
    // status alone does not mean that there is no file.
    ASSERT_TRUE (waitForStatus (processor->renders.game, renderFailed));

    const juce::File file (processor->getExportedGameFile());
    ASSERT_TRUE (file.existsAsFile());
    const auto wav = readWav (file);
    expectRenderFormat (wav);
    const int samples = wav.samples.getNumSamples();
    EXPECT_GT (samples, 0);
    // Eight moves give nine positions, and two tail bars make eleven. Fewer samples prove that the
    // stop cut the render short, and the remainder of zero that it fell between bars.
    EXPECT_LT (samples, 11 * bar);
    EXPECT_EQ (samples % bar, 0);
}

TEST_F (RenderThreads, ClosingTheInstrumentStopsTheRendersRunning)
{
    constexpr int bar = 48000;
    setTempo (240.0);
    play ({ "e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6" });
    ASSERT_TRUE (processor->exportGameAsWav());
    ASSERT_TRUE (processor->startLoopRender (0));
    // Both under way, each making its file in a folder that did not exist yet.
    ASSERT_TRUE (waitFor ([this] { return processor->renders.game.progress.load() > 0.0f && processor->renders.loop.progress.load() > 0.0f; }));
    const double start = juce::Time::getMillisecondCounterHiRes();
    // Destroying the processor has to end both render threads, and the time is taken around that
    // alone. The pointer is null from here on, so the rest of the test looks only at the folder.
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 8000.0);

    // Each kept what it wrote, as a whole file.
    const auto names = namesIn (exportsFolder());
    ASSERT_EQ (names.size(), 2u);
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto wav = readWav (exportsFolder().getChildFile (name));
        EXPECT_GT (wav.samples.getNumSamples(), 0);
        // Loop files begin with "Tavrel Loop - ", so this prefix picks out the game. Only the game
        // is held to whole bars; a stopped loop just has to contain samples.
        if (name.startsWith ("Tavrel - "))
        {
            EXPECT_EQ (wav.samples.getNumSamples() % bar, 0);
        }
    }
}

// The Exports folder on a disk of 16 KiB (or, where none can be mounted, under a file
// size limit of as much): no game or MIDI file fits.
TEST_F (WavExport, AFullDiskEndsTheExportWithoutAFile)
{
    const TinyDisk disk;
    // Declared out here so that a limit set in the branch below lasts until the test ends.
    std::unique_ptr<FileSizeLimit> limit;
    if (disk.mounted)
    {
        // The link takes the place of the exports folder itself, so only its parent may be created
        // beforehand.
        ASSERT_TRUE (exportsFolder().getParentDirectory().createDirectory());
        ASSERT_TRUE (disk.folder.createSymbolicLink (exportsFolder(), true));
        // The MIDI file is small: the disk is filled up first.
        juce::FileOutputStream filler (disk.folder.getChildFile ("filler"));
        const std::vector<char> page (4096, 'f');
        // Flushing after each page pushes the data out of the stream's buffer, so a full disk
        // shows as a failed write. The bound of twice the capacity ends the loop should writes go
        // on succeeding.
        while (filler.write (page.data(), page.size()) && filler.getPosition() < (juce::int64) (2 * TinyDisk::capacity))
            filler.flush();
    }
    else
    {
        limit = std::make_unique<FileSizeLimit> (64);
        if (! limit->active)
            GTEST_SKIP() << "neither a small disk can be mounted nor the file size limited here";
    }
    // Taken after the filling, because the filler lies in the linked folder and is listed with the
    // rest.
    const auto namesBefore = namesIn (exportsFolder());

    // Each says why, once; a full disk by name where one was mounted.
    const auto expectToldWhy = [this, &disk]
    {
        const auto why = takeNotice();
        EXPECT_TRUE (why.startsWith ("Could not write Tavrel ")) << why;
        if (disk.mounted)
        {
            EXPECT_TRUE (why.endsWith (": the disk is full")) << why;
        }
        // Taking a notice clears it, so an empty second one shows that the failure was told once.
        EXPECT_EQ (takeNotice(), "");
    };

    setTempo (quickTempo);
    play ({ "e4" });
    ASSERT_TRUE (processor->exportGameAsWav());
    ASSERT_TRUE (waitForStatus (processor->renders.game, renderFailed));
    // Unlike a stopped render, one that could not write offers no path.
    EXPECT_EQ (processor->getExportedGameFile(), "");
    expectToldWhy();
    EXPECT_EQ (processor->exportMidiFile (0), "");
    expectToldWhy();
    EXPECT_EQ (namesIn (exportsFolder()), namesBefore);
}

// An Exports folder no file can be made in fails every export, and each says so: the
// renders from their threads.
TEST_F (RenderThreads, AnExportsFolderThatCannotBeWrittenIsGivenAsTheReason)
{
    ASSERT_TRUE (exportsFolder().createDirectory());
    const ReadOnlyFolder readOnly (exportsFolder());
    if (! readOnly.active)
        GTEST_SKIP() << "no folder can be made read-only here";

    setTempo (quickTempo);
    play ({ "e4" });
    // Each export sits in a void function because ASSERT macros return from the function around
    // them. A failed one ends only its own lambda, and the notice is still checked.
    const std::pair<const char*, std::function<void()>> exports[] {
        { "the game", [this] {
             ASSERT_TRUE (processor->exportGameAsWav());
             ASSERT_TRUE (waitForStatus (processor->renders.game, renderFailed));
         } },
        { "the loop", [this] {
             ASSERT_TRUE (processor->startLoopRender (0));
             ASSERT_TRUE (waitForStatus (processor->renders.loop, renderFailed));
         } },
        { "the loop as MIDI", [this] { EXPECT_EQ (processor->exportMidiFile (0), ""); } },
    };
    for (const auto& [label, exportOnce] : exports)
    {
        SCOPED_TRACE (label);
        exportOnce();
        const auto why = takeNotice();
        EXPECT_TRUE (why.startsWith ("Could not write Tavrel ") && why.endsWith (": the folder is not writable")) << why;
        EXPECT_EQ (takeNotice(), "");
    }
    EXPECT_EQ (processor->getExportedGameFile(), "");
    EXPECT_EQ (processor->getRenderedLoopFile(), "");
    EXPECT_TRUE (namesIn (exportsFolder()).empty());
}

// Two instances (two tracks of a project, or two programs) rendering files of one name
// at once: each keeps a whole file of its own, under a name of its own, and offers that.
TEST_F (RenderThreads, TwoInstancesRenderingOneNameAtOnceKeepTwoFiles)
{
    auto other = std::make_unique<TavrelAudioProcessor>();
    // With its engine running, the second instance could answer e4, and the two games would no
    // longer be the same.
    stopEngine (*other);
    setTempo (quickTempo);
    other->fromAudio.hostBpm = quickTempo;
    const std::array<TavrelAudioProcessor*, 2> instances { processor.get(), other.get() };
    for (auto* instance : instances)
        commitSanMove (*instance, "e4");

    // Pointers to members let one loop body serve both kinds of render on both instances: the
    // start, the progress to wait on and the getter all come from the row.
    const struct
    {
        const char* label;
        bool (*start) (TavrelAudioProcessor&);
        RenderStates::Progress RenderStates::*state;
        juce::String (TavrelAudioProcessor::*file)();
        bool nameHasTheTime;   // two starts may fall in two minutes
    } renders[] {
        { "the game", [] (TavrelAudioProcessor& p) { return p.exportGameAsWav(); }, &RenderStates::game,
          &TavrelAudioProcessor::getExportedGameFile, true },
        { "the loop", [] (TavrelAudioProcessor& p) { return p.startLoopRender (0); }, &RenderStates::loop,
          &TavrelAudioProcessor::getRenderedLoopFile, false },
    };
    for (const auto& render : renders)
    {
        SCOPED_TRACE (render.label);
        // Both are started before either is waited for, so they compete for the same name while
        // running.
        for (auto* instance : instances)
            ASSERT_TRUE (render.start (*instance));
        for (auto* instance : instances)
            ASSERT_TRUE (waitForStatus (instance->renders.*render.state, renderFinished));

        const juce::File first ((processor.get()->*render.file)()), second ((other.get()->*render.file)());
        EXPECT_NE (first, second);
        auto names = namesIn (exportsFolder());
        std::sort (names.begin(), names.end());
        ASSERT_EQ (names.size(), 2u);
        if (! render.nameHasTheTime)
        {
            // Sorting puts "(" before ".", so "X(2).wav" comes first and "X.wav" second. Removing
            // the extension from the second and adding "(2).wav" must give the first.
            EXPECT_EQ (names[0], names[1].upToLastOccurrenceOf (".", false, false) + "(2).wav");
        }
        juce::MemoryBlock firstBytes, secondBytes;
        ASSERT_TRUE (first.loadFileAsData (firstBytes) && second.loadFileAsData (secondBytes));
        EXPECT_TRUE (firstBytes == secondBytes) << "the same render of the same sound";
        EXPECT_GT (readWav (first).samples.getNumSamples(), 0);
        // The next kind of render starts from an empty folder, so its count of two and its
        // numbering are its own.
        ASSERT_TRUE (exportsFolder().deleteRecursively());
    }
}

// While a render runs, another of its kind is refused, and says why.
TEST_F (RenderThreads, ARenderStillRunningRefusesTheNextAndSaysWhy)
{
    setTempo (30.0);   // long renders: each still runs when the next is asked for
    play ({ "e4", "e5", "Nf3", "Nc6" });
    // A note is played and released so that source 1 has something to render: its refusal below
    // cannot then come from a lack of notes.
    run (1, 512, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    run (1, 512, single (juce::MidiMessage::noteOff (1, 60)));

    ASSERT_TRUE (processor->exportGameAsWav());
    EXPECT_FALSE (processor->exportGameAsWav());
    EXPECT_EQ (takeNotice(), "The game is still being exported: wait until it is done.");
    // The running game does not block a loop render. A second loop is refused even from the other
    // source, so the limit is one render of each kind.
    ASSERT_TRUE (processor->startLoopRender (0));
    EXPECT_FALSE (processor->startLoopRender (1));
    EXPECT_EQ (takeNotice(), "A WAV is still rendering: try again once it is done.");

    processor->cancelRenders();
    // Both threads must have ended before the notice is checked, or a late one would be missed.
    EXPECT_TRUE (waitForStatus (processor->renders.game, renderFailed));
    EXPECT_TRUE (waitForStatus (processor->renders.loop, renderFailed));
    EXPECT_EQ (takeNotice(), "") << "a stopped render is no failure to tell";
}

TEST_F (RenderThreads, TheAudioThreadAllocatesNothingWhileAGameExports)
{
    setTempo (quickTempo);
    play ({ "d4" });
    juce::MidiBuffer chord;
    // The note number doubles as the sample offset, so the four notes start at different places
    // within the 512-sample block.
    for (const int note : { 48, 55, 60, 64 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), note);
    run (1, 512, chord);

    ASSERT_TRUE (processor->exportGameAsWav());
    long allocations = 0;
    int blocksDuringExport = 0;
    juce::MidiBuffer none;
    // Blocks are processed only while the export runs. If it ended too soon, zero allocations
    // would prove little, which is why more than ten blocks are required below.
    while (processor->renders.game.status.load() == renderRunning)
    {
        const long before = allocationCount();
        processor->processBlock (buffer, none);
        allocations += allocationCount() - before;
        ++blocksDuringExport;
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (blocksDuringExport, 10);
    EXPECT_TRUE (waitForStatus (processor->renders.game, renderFinished));
}

TEST_F (WavExport, TheLoopRendersWithFourBeatsOfTail)
{
    setTempo (quickTempo);
    ASSERT_TRUE (processor->startLoopRender (0));
    ASSERT_TRUE (waitForStatus (processor->renders.loop, renderFinished));
    EXPECT_EQ (processor->renders.loop.progress.load(), 1.0f);
    EXPECT_EQ (processor->renders.loop.status.load(), renderFinished);

    juce::String soundName;
    double beats = 0.0;
    {
        // The name and the length are copied under the lock, and the scope ends before any file is
        // read, so the lock is not held during disk work.
        const ProcessorLock::ScopedLockType held (processor->lock);
        soundName = processor->locked.soundName;
        beats = processor->locked.loopPhrase.lengthBeats;
    }
    const juce::File file (processor->getRenderedLoopFile());
    EXPECT_EQ (file.getFullPathName(), exportsFolder().getChildFile ("Tavrel Loop - " + soundName + " - 480bpm.wav").getFullPathName());

    const auto wav = readWav (file);
    expectRenderFormat (wav);
    // A phrase of 16 beats, for example, would give (16 + 4) * 6000 = 120000 samples.
    EXPECT_EQ (wav.samples.getNumSamples(), (int) ((beats + 4.0) * 6000.0));
    expectSafeSamples (wav.samples);
    EXPECT_GT (levelOf (wav.samples, 0, wav.samples.getNumSamples()), 0.01f);
}

TEST_F (WavExport, ExportsAreRefusedWithoutAFile)
{
    // A new game has no ply to export and no note played to render: each says so.
    EXPECT_FALSE (processor->exportGameAsWav());
    EXPECT_EQ (takeNotice(), "Nothing to export yet: play a move first.");
    // Source 1 is the phrase the user played, so it is empty in a new game; source 0 can be
    // rendered without any note.
    EXPECT_FALSE (processor->startLoopRender (1));
    EXPECT_EQ (takeNotice(), "Nothing to export yet: play some notes first.");
    EXPECT_EQ (processor->exportMidiFile (1), "");
    EXPECT_EQ (takeNotice(), "Nothing to export yet: play some notes first.");
    EXPECT_EQ (processor->renders.game.status.load(), renderNeverRun);
    EXPECT_EQ (processor->renders.loop.status.load(), renderNeverRun);
    // A refusal comes before anything touches the disk: not even the folder is made.
    EXPECT_FALSE (exportsFolder().exists());

    // A rated game refuses everything, though it has a ply and a note was played.
    beginOnlineGame (true, true);
    commitSan ("e4");
    run (1, 512, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    run (1, 512, release);
    LoopPhrase played;
    // Makes sure that there is a phrase to export, so the refusals below can come only from the
    // rated game.
    ASSERT_GT (processor->getCapturePhrase (played).count, 0);

    const auto lockMessage = ratedLockMessage (ratedGameRunning);
    EXPECT_FALSE (processor->exportGameAsWav());
    EXPECT_EQ (takeNotice(), lockMessage);
    // The lock covers both sources, including source 0, which needs no playing. Each notice is
    // taken before the next call so that every refusal is seen to give its own.
    for (const int source : { 0, 1 })
    {
        EXPECT_FALSE (processor->startLoopRender (source));
        EXPECT_EQ (takeNotice(), lockMessage);
        EXPECT_EQ (processor->exportMidiFile (source), "");
        EXPECT_EQ (takeNotice(), lockMessage);
    }
    EXPECT_EQ (processor->renders.game.status.load(), renderNeverRun);
    EXPECT_EQ (processor->renders.loop.status.load(), renderNeverRun);
    EXPECT_FALSE (exportsFolder().exists());
}

} // namespace
} // namespace tavrel::test
