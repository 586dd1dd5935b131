#include "chess/notation.h"
#include "processor/user_files/factory_presets.h"
#include "processor/state/stored_state.h"
#include "processor/user_files/preset_files.h"
#include "tests/support/processor/game_fixture.h"
#include "tests/support/processor/typed_names.h"
#include "tests/support/temporary_disk.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace tavrel
{
namespace
{

// Preset files through the processor's operations, in a Presets folder of the test's own
// (HOME is a temporary folder).
class PresetFiles : public test::GameTest
{
protected:
    juce::File folder = getPresetsFolder();

    // As a user finds the folder after the first listing; the listing installs the
    // factory presets only once per process, and these tests may share one.
    void SetUp() override
    {
        folder.deleteRecursively();
        folder.createDirectory();
        installFactoryPresets();
    }

    // Left so for the other tests of the program, which find the factory set there.
    void TearDown() override { SetUp(); }

    std::map<juce::String, float> presetParameters() const
    {
        std::map<juce::String, float> read;
        for (const auto* id : PresetParameterIds)
            read[id] = raw (id);
        return read;
    }

    static juce::String textOf (const juce::File& file) { return file.loadFileAsString(); }

    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::String currentPresetName() const
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.presetName;
    }

    UiSnapshot snapshot() const
    {
        UiSnapshot taken;
        processor->getUiSnapshot (taken);
        return taken;
    }

    // What the notice line of an open view would show after `operation`: the notice it
    // posted, or nothing.
    template <typename Operation>
    juce::String noticeOf (Operation&& operation) const
    {
        const int before = snapshot().noticeSerial;
        operation();
        const auto after = snapshot();
        return after.noticeSerial != before ? after.notice : juce::String();
    }

    juce::String noticeOfStep (int delta) const
    {
        return noticeOf ([this, delta] { processor->stepPreset (delta); });
    }
};

// Any sound saved, loaded and saved again gives the same bytes; the file is a
// well-formed preset whose values are the parameters' own.
TEST_F (PresetFiles, SaveLoadSaveIsByteIdentical)
{
    for (const int seed : { 1, 2, 3 })
    {
        juce::Random random (seed);
        for (const auto* id : PresetParameterIds)
            parameter (id).setValueNotifyingHost (random.nextFloat());
        update();
        ASSERT_TRUE (userMove ("e2", "e4"));
        opponentMove ("c5");
        const auto saved = presetParameters();

        ASSERT_TRUE (processor->savePresetFile ("Round trip"));
        const auto file = folder.getChildFile ("Round trip.tavrelpreset");
        const auto first = textOf (file);
        const auto xml = juce::parseXML (first);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("TavrelPreset"));
        EXPECT_EQ (xml->getNumAttributes(), 83);
        EXPECT_TRUE (first.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TavrelPreset name=\"Round trip\""));
        EXPECT_TRUE (first.endsWith ("/>\r\n"));
        EXPECT_FALSE (first.replace ("\r\n", "").containsChar ('\n'));

        processor->newGame();
        for (const auto* id : PresetParameterIds)
            parameter (id).setValueNotifyingHost (random.nextFloat());
        ASSERT_TRUE (processor->loadPresetFile (file));
        update();
        EXPECT_EQ (presetParameters(), saved);
        EXPECT_EQ (currentPresetName(), "Round trip");
        EXPECT_EQ (raw (ParamIds::lock), 1.0f);

        ASSERT_TRUE (processor->savePresetFile ("Round trip"));
        EXPECT_EQ (textOf (file), first) << "seed " << seed;
    }
}

// Every kind of name a user can type saves a preset under the name the rule gives, which
// is the file's name and the name inside it: listed, loaded and read back under it. No
// name makes a hidden file or a second file for a name in another case. The rule's words
// are what the save dialog says before it saves.
TEST_F (PresetFiles, EveryTypedNameSavesAPresetFoundUnderTheNameSaved)
{
    ASSERT_TRUE (processor->savePresetFile (test::takenName));
    const auto other = processor->getPresetFiles().getLast();
    for (const auto& row : test::typedNames())
    {
        SCOPED_TRACE (row.kind);
        EXPECT_EQ (savedNameNote (folder, row.typed), row.note);
        EXPECT_EQ (presetNameOf (presetFileFor (folder, row.typed)), row.saved);
        ASSERT_TRUE (processor->savePresetFile (row.typed));
        EXPECT_EQ (currentPresetName(), row.saved);

        const auto file = folder.getChildFile (row.saved + presetExtension);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (processor->getPresetFiles().contains (file));
        PresetContents contents;
        ASSERT_TRUE (readPresetFile (file, contents).wasOk());
        EXPECT_EQ (contents.name, row.saved);

        ASSERT_TRUE (processor->loadPresetFile (other));
        ASSERT_TRUE (processor->loadPresetFile (file));
        EXPECT_EQ (currentPresetName(), row.saved);
        SoundRecord sound;
        ASSERT_TRUE (readPresetSound (file, processor->values, sound).wasOk());
        EXPECT_EQ (sound.name, row.saved);
    }
    int taken = 0;
    for (const auto& name : test::namesIn (folder))
    {
        EXPECT_FALSE (name.startsWithChar ('.')) << name;
        taken += name.equalsIgnoreCase (test::takenName + presetExtension) ? 1 : 0;
    }
    EXPECT_EQ (taken, 1);

    // Saving under one name again replaces the file.
    set (ParamIds::tone, 4000.0f);
    const auto count = findPresetFiles (folder).size();
    ASSERT_TRUE (processor->savePresetFile ("Night Bass"));
    EXPECT_NEAR (juce::parseXML (folder.getChildFile ("Night Bass.tavrelpreset"))->getDoubleAttribute ("tone"), 4000.0, 0.01);
    EXPECT_EQ (findPresetFiles (folder).size(), count);
}

// A preset written by an earlier build, or by hand, whose name inside is not its file's
// (typed with characters a file name cannot hold, or empty) goes by its file's name, as
// the browser lists it: loaded, stepped to, and as the morph target.
TEST_F (PresetFiles, APresetGoesByItsFilesNameWhateverItsNameInside)
{
    ASSERT_TRUE (processor->savePresetFile ("Model"));
    const auto text = textOf (folder.getChildFile ("Model.tavrelpreset"));
    for (const auto& [inside, fileName] : { std::pair { "a/b: c", "ab c" }, { "", "Untitled" }, { "Another Sound", "Renamed" } })
    {
        SCOPED_TRACE (fileName);
        const auto file = write (juce::String (fileName) + presetExtension, text.replace ("name=\"Model\"", "name=\"" + juce::String (inside) + "\""));
        ASSERT_TRUE (processor->loadPresetFile (file));
        EXPECT_EQ (currentPresetName(), fileName);
        EXPECT_TRUE (snapshot().namedByPreset);
        EXPECT_TRUE (presetNamesOf (processor->getPresetFiles()).contains (snapshot().presetName));   // the heart's test
        SoundRecord sound;
        ASSERT_TRUE (readPresetSound (file, processor->values, sound).wasOk());
        EXPECT_EQ (sound.name, fileName);

        processor->stepPreset (+1);
        processor->stepPreset (-1);
        EXPECT_EQ (processor->getLoadedPresetFile(), file);
        EXPECT_EQ (currentPresetName(), fileName);
    }
}

TEST_F (PresetFiles, ARatedGameRefusesSaving)
{
    beginOnlineGame (true, true);
    EXPECT_FALSE (processor->savePresetFile ("Mine"));
    EXPECT_FALSE (folder.getChildFile ("Mine.tavrelpreset").exists());
}

// The factory presets arrive on the first listing, are left alone while intact, and
// come back when deleted or edited; the user's own files are never touched.
TEST_F (PresetFiles, FactoryPresetsAreInstalledOnceAndRestored)
{
    const auto factory = folder.getChildFile ("Factory");
    ASSERT_TRUE (factory.deleteRecursively());
    const auto user = write ("Mine.tavrelpreset", "my own text");
    installFactoryPresets();
    const auto files = processor->getPresetFiles();
    ASSERT_EQ (files.size(), 39);
    EXPECT_EQ (files[0], user);
    ASSERT_EQ (factoryPresets().size(), 38u);
    for (int i = 0; i < 38; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        const auto file = factory.getChildFile (juce::String (preset.fileName.data(), preset.fileName.size()) + ".tavrelpreset");
        EXPECT_TRUE (files.contains (file)) << file.getFileName();
        // The built-in text, written with CR LF line ends.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_EQ (bytes.toString(), juce::String (preset.text.data(), preset.text.size()).replace ("\n", "\r\n"));
    }

    // A second start rewrites nothing.
    std::map<juce::String, juce::int64> written;
    for (const auto& file : factory.findChildFiles (juce::File::findFiles, false))
    {
        file.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
        written[file.getFileName()] = file.getLastModificationTime().toMilliseconds();
    }
    installFactoryPresets();
    for (const auto& file : factory.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (file.getLastModificationTime().toMilliseconds(), written[file.getFileName()]) << file.getFileName();

    // A deleted and an edited factory preset come back; the user's file stays as it is.
    const auto first = files[1], second = files[2];
    const auto firstText = textOf (first);
    ASSERT_TRUE (first.deleteFile());
    ASSERT_TRUE (second.replaceWithText ("edited"));
    installFactoryPresets();
    EXPECT_EQ (textOf (first), firstText);
    EXPECT_NE (textOf (second), "edited");
    EXPECT_EQ (textOf (user), "my own text");
}

// Loading a factory preset leaves the five parameters it does not store as they are.
TEST_F (PresetFiles, AFactoryPresetLeavesWhatItDoesNotStore)
{
    const auto files = processor->getPresetFiles();
    ASSERT_FALSE (files.isEmpty());
    const std::map<const char*, float> kept { { ParamIds::delayTime, 3.0f }, { ParamIds::velBright, 0.9f },
                                              { ParamIds::velDrive, 0.1f }, { ParamIds::modTarget, 2.0f },
                                              { ParamIds::glideMode, 3.0f } };
    for (const auto& [id, value] : kept)
        set (id, value);
    ASSERT_TRUE (processor->loadPresetFile (files[0]));
    update();
    for (const auto& [id, value] : kept)
        EXPECT_NEAR (raw (id), value, 1.0e-6f) << id;
    EXPECT_EQ (currentPresetName(), files[0].getFileNameWithoutExtension());
}

// Previous and next go through every file in the list's order from the one loaded last,
// whatever its name says, and wrap round.
TEST_F (PresetFiles, StepsThroughEveryFileInOrderAndWraps)
{
    // A save makes its file the one stepped from: the state from before the saves has none.
    juce::MemoryBlock noneLoaded;
    processor->getStateInformation (noneLoaded);
    for (const auto* name : { "zeta", "Alpha", "a/b: c", "" })
        ASSERT_TRUE (processor->savePresetFile (name));
    processor->setStateInformation (noneLoaded.getData(), (int) noneLoaded.getSize());
    ASSERT_TRUE (folder.getChildFile ("More").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("ab c.tavrelpreset").copyFileTo (folder.getChildFile ("More/beta.tavrelpreset")));
    const auto files = processor->getPresetFiles();
    ASSERT_EQ (files.size(), 5 + 38);
    EXPECT_EQ (files[0].getFileName(), "ab c.tavrelpreset");
    EXPECT_EQ (files[1].getFileName(), "Alpha.tavrelpreset");
    EXPECT_EQ (files[2].getFileName(), "Untitled.tavrelpreset");
    EXPECT_EQ (files[3].getFileName(), "zeta.tavrelpreset");
    // Then the files in folders, by file name whatever their folder.
    EXPECT_TRUE (std::is_sorted (files.begin() + 4, files.end(), [] (const juce::File& a, const juce::File& b)
                                 { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; }));
    EXPECT_TRUE (files.contains (folder.getChildFile ("More/beta.tavrelpreset")));

    const auto loaded = [this]
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.presetFile;
    };
    processor->stepPreset (+1);   // none loaded yet: the first
    EXPECT_EQ (loaded(), files[0]);
    for (int i = 1; i <= files.size(); ++i)
    {
        processor->stepPreset (+1);
        EXPECT_EQ (loaded(), files[i % files.size()]) << i;
    }
    processor->stepPreset (-1);   // from the first back round to the last
    EXPECT_EQ (loaded(), files.getLast());
    processor->stepPreset (-1);
    EXPECT_EQ (loaded(), files[files.size() - 2]);
}

// A file from outside is read with care: values that are no number read as 0, values
// that are not finite or out of range are left out; a file that is no preset changes
// nothing.
TEST_F (PresetFiles, BrokenFilesAreRefusedOrReadSanely)
{
    const auto start = positionToFen (startPosition());
    const auto good = write ("odd.tavrelpreset", "<TavrelPreset fen=\"" + juce::String (start) + "\" tone=\"nan\" release=\"inf\" reverb=\"1e999\""
                                                 " seed=\"123456\" volume=\"-1e30\" category=\"40\" octave=\"banana\" mutation=\"0.25\"/>");
    set (ParamIds::release, 2.0f);
    set (ParamIds::reverb, 0.3f);
    set (ParamIds::octave, 1.0f);
    set (ParamIds::seed, 77.0f);
    set (ParamIds::volume, -3.0f);
    const float toneBefore = raw (ParamIds::tone);
    ASSERT_TRUE (processor->loadPresetFile (good));
    update();
    EXPECT_EQ (raw (ParamIds::tone), toneBefore);
    EXPECT_EQ (raw (ParamIds::release), 2.0f);
    EXPECT_NEAR (raw (ParamIds::reverb), 0.3f, 1.0e-6f);
    EXPECT_EQ (raw (ParamIds::seed), 77.0f);
    EXPECT_NEAR (raw (ParamIds::volume), -3.0f, 1.0e-5f);
    EXPECT_NEAR (raw (ParamIds::mutation), 0.25f, 1.0e-6f);
    EXPECT_EQ (raw (ParamIds::octave), 0.0f);
    EXPECT_EQ (currentPresetName(), "odd");

    SoundRecord record;
    ASSERT_TRUE (readPresetSound (good, processor->values, record));
    EXPECT_EQ (record.category, "Auto");
    EXPECT_EQ (record.keyValues[0], 0.0f);   // "seed" out of range: its default
    EXPECT_EQ (record.keyValues[4], 0.25f);
    EXPECT_EQ (record.keyValues[8], 1.0f);   // "srcB" missing: Black pieces

    juce::MemoryBlock garbage;
    juce::Random random (7);
    for (int i = 0; i < 4096; ++i)
        garbage.append (&i, (size_t) (random.nextInt (4) + 1));
    const auto binary = folder.getChildFile ("binary.tavrelpreset");
    ASSERT_TRUE (binary.replaceWithData (garbage.getData(), garbage.getSize()));
    const auto huge = folder.getChildFile ("huge.tavrelpreset");
    {
        juce::FileOutputStream out (huge);
        out << "<TavrelPreset fen=\"" << juce::String (start) << "\" name=\"";
        const juce::String block = juce::String::repeatedString ("x", 1 << 16);
        for (int i = 0; i < 800; ++i)
            out << block;
        out << "\"/>";
    }
    const juce::File refused[] { write ("root.tavrelpreset", "<OtherPreset fen=\"" + juce::String (start) + "\"/>"),
                                 write ("nofen.tavrelpreset", "<TavrelPreset tone=\"3000\"/>"),
                                 write ("badfen.tavrelpreset", "<TavrelPreset fen=\"8/8/8 w - - 0 1\" tone=\"3000\"/>"),
                                 binary, huge, folder.getChildFile ("missing.tavrelpreset") };
    const auto before = presetParameters();
    const auto name = currentPresetName();
    for (const auto& file : refused)
    {
        EXPECT_FALSE (processor->loadPresetFile (file)) << file.getFileName();
        EXPECT_FALSE (readPresetSound (file, processor->values, record)) << file.getFileName();
        PresetContents contents;
        const auto result = readPresetFile (file, contents);
        EXPECT_TRUE (result.failed() && result.getErrorMessage().isNotEmpty()) << file.getFileName();
    }
    EXPECT_EQ (presetParameters(), before);
    EXPECT_EQ (currentPresetName(), name);
    EXPECT_GT (huge.getSize(), 50 << 20);
}

// A preset cut short anywhere before its last ">" (a copy that stopped, a disk that
// filled) is refused whole: nothing of it reaches the sound, and the reader says why.
// Only the line end after the last ">" may go missing.
TEST_F (PresetFiles, EveryTruncationOfARealPresetIsRefusedWhole)
{
    juce::Random random (3);
    for (const auto* id : PresetParameterIds)
        parameter (id).setValueNotifyingHost (random.nextFloat());
    ASSERT_TRUE (processor->savePresetFile (juce::CharPointer_UTF8 ("Cut \xc3\xa9t\xc3\xa9")));
    juce::MemoryBlock saved;
    ASSERT_TRUE (folder.getChildFile (juce::CharPointer_UTF8 ("Cut \xc3\xa9t\xc3\xa9.tavrelpreset")).loadFileAsData (saved));
    const auto& factoryText = factoryPresets().front().text;

    // The sound the refused files must leave as it is.
    for (const auto* id : PresetParameterIds)
        parameter (id).setValueNotifyingHost (random.nextFloat());
    update();
    const auto before = presetParameters();
    const auto name = currentPresetName();

    const auto cut = folder.getChildFile ("cut.tavrelpreset");
    for (const auto whole : { std::string_view (static_cast<const char*> (saved.getData()), saved.getSize()),
                              std::string_view (factoryText.data(), factoryText.size()) })
    {
        const auto lastBracket = whole.find_last_of ('>');
        ASSERT_NE (lastBracket, std::string_view::npos);
        ASSERT_EQ (whole.find_first_not_of ("\r\n", lastBracket + 1), std::string_view::npos);
        for (size_t length = 0; length <= whole.size(); ++length)
        {
            ASSERT_TRUE (cut.replaceWithData (whole.data(), length));
            PresetContents contents;
            const auto read = readPresetFile (cut, contents);
            if (length > lastBracket)
            {
                EXPECT_TRUE (read.wasOk()) << length << ": " << read.getErrorMessage();
                continue;
            }
            EXPECT_TRUE (read.failed()) << "cut after " << length << " of " << whole.size() << " bytes";
            EXPECT_TRUE (read.getErrorMessage().isNotEmpty());
            EXPECT_FALSE (processor->loadPresetFile (cut)) << length;
        }
    }
    update();
    EXPECT_EQ (presetParameters(), before);
    EXPECT_EQ (currentPresetName(), name);
    EXPECT_EQ (raw (ParamIds::lock), 0.0f);
}

// A program change loads the preset of that number in the list; one beyond it nothing.
TEST_F (PresetFiles, ProgramChangesLoadPresetsByNumber)
{
    ASSERT_TRUE (processor->savePresetFile ("First"));
    const auto files = processor->getPresetFiles();
    processor->handleMidiCcEvent ({ ControllerEventKind::programChange, 2, 127 });
    EXPECT_EQ (currentPresetName(), files[2].getFileNameWithoutExtension());
    processor->handleMidiCcEvent ({ ControllerEventKind::programChange, 0, 127 });
    EXPECT_EQ (currentPresetName(), "First");
    processor->handleMidiCcEvent ({ ControllerEventKind::programChange, 100, 127 });
    EXPECT_EQ (currentPresetName(), "First");
}

// Links that lead back into the folder are not followed round and round.
TEST_F (PresetFiles, TheFolderScanSurvivesALinkCycle)
{
    ASSERT_TRUE (processor->savePresetFile ("One"));
    const auto sub = folder.getChildFile ("Sub");
    ASSERT_TRUE (sub.createDirectory());
    ASSERT_TRUE (folder.createSymbolicLink (sub.getChildFile ("loop"), true));
    const auto files = findPresetFiles (folder);
    EXPECT_EQ (files.size(), 1 + 38);   // each file once
}

// The writer's temporary files are none of the user's presets (a save cut off midway
// leaves one beside the preset), nor is a hidden folder's content: they are known by the
// writer's name for them, not by being hidden, and are neither listed, nor counted by a
// program change, nor stepped onto. A file of the user's whose name begins with a dot is
// a preset like any other.
TEST_F (PresetFiles, TheWritersTemporaryFilesAreLeftOutByTheirName)
{
    ASSERT_TRUE (processor->savePresetFile ("Kept"));
    const auto listed = processor->getPresetFiles();
    const auto kept = folder.getChildFile ("Kept.tavrelpreset");
    for (const auto* left : { ".Kept_temp1f3a9c.tavrelpreset", ".Kept_temp0badf00d.tavrelpreset", ".hidden/Inside.tavrelpreset" })
        write (left, textOf (kept));
    EXPECT_EQ (processor->getPresetFiles(), listed);

    processor->handleMidiCcEvent ({ ControllerEventKind::programChange, 0, 127 });
    EXPECT_EQ (processor->getLoadedPresetFile(), listed[0]);
    processor->stepPreset (-1);
    EXPECT_EQ (processor->getLoadedPresetFile(), listed.getLast());

    const auto dotted = write (".Dotted.tavrelpreset", textOf (kept));
    EXPECT_TRUE (processor->getPresetFiles().contains (dotted));
}

// A preset holds the sound that was named when the user asked: taken in one go, it is
// saved as it was after the engine's reply made another sound, which the preset's name
// then does not name.
TEST_F (PresetFiles, ASaveWritesTheSoundTakenWhenTheUserAsked)
{
    const auto asked = snapshot();
    const auto sound = processor->getPresetSound();
    EXPECT_EQ (sound.soundName, asked.soundName);
    EXPECT_EQ (sound.soundHash, asked.soundHash);
    EXPECT_EQ (sound.position, asked.soundPosition);

    ASSERT_TRUE (userMove ("e2", "e4"));
    commitSan ("e5");   // the engine's reply
    update();
    ASSERT_NE (snapshot().soundHash, sound.soundHash);

    ASSERT_TRUE (processor->savePresetFile (sound.soundName, sound));
    PresetContents written;
    ASSERT_TRUE (parsePresetText (textOf (folder.getChildFile (sound.soundName + ".tavrelpreset")), {}, written));
    EXPECT_EQ (written.position, asked.soundPosition);
    EXPECT_EQ (written.name, asked.soundName);
    EXPECT_FALSE (snapshot().namedByPreset);
}

// What the user starts away from the window and fails says why on the notice line of an
// open view: a program change, a learned controller's next preset and the standalone's
// "Load a saved state..." with a damaged file. Each changes nothing else.
TEST_F (PresetFiles, OperationsStartedAwayFromTheWindowSayWhyTheyFailed)
{
    ASSERT_TRUE (processor->savePresetFile ("a"));
    const auto damaged = write ("b.tavrelpreset", "<TavrelPreset name=\"b\"/>");
    const auto why = "b: " + processor->loadPresetFile (damaged).getErrorMessage();
    ASSERT_TRUE (processor->loadPresetFile (folder.getChildFile ("a.tavrelpreset")));
    const int programOfB = processor->getPresetFiles().indexOf (damaged);
    processor->armMidiLearn ("action:nextPreset");
    processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 0 });
    const juce::MemoryBlock damagedState ("<TAVREL", 7);

    const struct
    {
        const char* operation;
        std::function<void()> run;
        juce::String notice;
    } cases[] {
        { "program change", [&] { processor->handleMidiCcEvent ({ ControllerEventKind::programChange, (std::uint8_t) programOfB, 127 }); }, why },
        { "learned next preset", [&] {
              processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 127 });
              processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 0 });
          }, "Skipped " + why },
        { "saved state", [&] { processor->setStateInformation (damagedState.getData(), (int) damagedState.getSize()); },
          unreadableStateText },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        ASSERT_TRUE (processor->loadPresetFile (folder.getChildFile ("a.tavrelpreset")));
        EXPECT_EQ (noticeOf (c.run), c.notice);
        EXPECT_NE (processor->getLoadedPresetFile(), damaged);
    }
}

// Saving makes the preset the sound's own: the sound goes by the preset's name (a loaded
// preset's sound at once; a sound of the board while it stays the sound saved), and
// previous and next step on from the file just written.
TEST_F (PresetFiles, ASavedPresetNamesTheSoundAndSteppingGoesOnFromIt)
{
    const auto files = processor->getPresetFiles();
    ASSERT_TRUE (processor->loadPresetFile (files[0]));
    update();
    ASSERT_TRUE (processor->savePresetFile ("A Pad of Mine"));
    const auto saved = folder.getChildFile ("A Pad of Mine.tavrelpreset");
    EXPECT_EQ (snapshot().presetName, "A Pad of Mine");
    EXPECT_TRUE (snapshot().namedByPreset);
    EXPECT_EQ (processor->getLoadedPresetFile(), saved);
    const auto list = processor->getPresetFiles();
    EXPECT_TRUE (noticeOfStep (+1).isEmpty());
    EXPECT_EQ (processor->getLoadedPresetFile(), list[list.indexOf (saved) + 1]);

    // The board's own sound, saved: named by the preset until a move makes another.
    set (ParamIds::lock, 0.0f);
    ASSERT_FALSE (snapshot().soundPinned);
    EXPECT_FALSE (snapshot().namedByPreset);
    ASSERT_TRUE (processor->savePresetFile ("Opening Bell"));
    EXPECT_TRUE (snapshot().namedByPreset);
    EXPECT_EQ (snapshot().presetName, "Opening Bell");
    ASSERT_TRUE (userMove ("e2", "e4"));
    update();
    EXPECT_FALSE (snapshot().namedByPreset);

    // A save refused changes neither.
    beginOnlineGame (true, true);
    EXPECT_FALSE (processor->savePresetFile ("Refused"));
    EXPECT_EQ (snapshot().presetName, "Opening Bell");
    EXPECT_EQ (processor->getLoadedPresetFile(), folder.getChildFile ("Opening Bell.tavrelpreset"));
}

// A damaged file does not stop the stepping: it is passed over for the next file that
// loads, either way, and a notice names it and the reason. With no other
// file that loads, the sound stays the one loaded.
TEST_F (PresetFiles, SteppingPassesOverARefusedFile)
{
    ASSERT_TRUE (processor->savePresetFile ("a"));
    const auto damaged = write ("b.tavrelpreset", "<TavrelPreset name=\"b\" fen=\"8/8/8 w - - 0 1\"/>");
    ASSERT_TRUE (processor->savePresetFile ("c"));
    const auto why = "Skipped b: " + processor->loadPresetFile (damaged).getErrorMessage();
    ASSERT_TRUE (processor->loadPresetFile (folder.getChildFile ("a.tavrelpreset")));

    EXPECT_EQ (noticeOfStep (+1), why);
    EXPECT_EQ (processor->getLoadedPresetFile(), folder.getChildFile ("c.tavrelpreset"));
    EXPECT_EQ (noticeOfStep (-1), why);
    EXPECT_EQ (processor->getLoadedPresetFile(), folder.getChildFile ("a.tavrelpreset"));

    // Every other file refused: once round the list, back on the one loaded.
    folder.getChildFile ("Factory").deleteRecursively();
    folder.getChildFile ("c.tavrelpreset").replaceWithText ("not a preset");
    EXPECT_EQ (noticeOfStep (+1), why);
    EXPECT_EQ (processor->getLoadedPresetFile(), folder.getChildFile ("a.tavrelpreset"));
    EXPECT_EQ (currentPresetName(), "a");
}

// A save that cannot be written says why in words a user can act on and changes
// nothing: the preset of that name keeps its sound, no file appears, and the sound keeps
// the name it went by. Each case puts the Presets folder where the save meets its
// obstacle; one this system does not let a test make is reported as skipped.
class UnwritablePresets : public PresetFiles
{
protected:
    // "Kept" saved and loaded, then the sound changed: a save of it would replace it.
    juce::String keep()
    {
        EXPECT_TRUE (processor->savePresetFile ("Kept"));
        EXPECT_TRUE (processor->loadPresetFile (folder.getChildFile ("Kept.tavrelpreset")));
        set (ParamIds::tone, 4000.0f);
        return textOf (folder.getChildFile ("Kept.tavrelpreset"));
    }

    void expectRefused (const juce::String& reason, const juce::String& keptText)
    {
        const auto namesBefore = test::namesIn (folder);
        for (const auto* name : { "Kept", "Brand New" })
        {
            const auto saved = processor->savePresetFile (name);
            EXPECT_TRUE (saved.failed()) << name;
            EXPECT_TRUE (saved.getErrorMessage().endsWith (reason)) << saved.getErrorMessage();
        }
        EXPECT_EQ (test::namesIn (folder), namesBefore);
        EXPECT_EQ (textOf (folder.getChildFile ("Kept.tavrelpreset")), keptText);
        EXPECT_EQ (currentPresetName(), "Kept");
    }
};

TEST_F (UnwritablePresets, AFolderThatIsReadOnly)
{
    const auto keptText = keep();
    const test::ReadOnlyFolder readOnly (folder);
    if (! readOnly.active)
        GTEST_SKIP() << "no folder can be made read-only here";
    expectRefused (": the folder is not writable", keptText);
}

TEST_F (UnwritablePresets, AFileWhereTheFolderShouldBe)
{
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    const auto saved = processor->savePresetFile ("Brand New");
    EXPECT_TRUE (saved.failed());
    EXPECT_TRUE (saved.getErrorMessage().endsWith (": the folder is not writable")) << saved.getErrorMessage();
    EXPECT_EQ (textOf (folder), "in the way");
    ASSERT_TRUE (folder.deleteFile());
}

TEST_F (UnwritablePresets, ADiskThatIsFull)
{
    const test::TinyDisk disk;
    if (! disk.mounted)
        GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (disk.folder.createSymbolicLink (folder, true));
    const auto keptText = keep();
    {
        juce::FileOutputStream filler (disk.folder.getChildFile ("filler"));
        const std::vector<char> page (1024, 'f');
        while (filler.write (page.data(), page.size()) && filler.getPosition() < (juce::int64) (2 * test::TinyDisk::capacity))
            filler.flush();
    }
    expectRefused (": the disk is full", keptText);
    ASSERT_TRUE (folder.deleteFile());
}

} // namespace
} // namespace tavrel
