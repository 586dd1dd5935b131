// The preset browser: the tags read from preset files, the filter, the favourites file
// it shares with the processor, what a click on a row does, and files made to hurt it.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/temporary_disk.h"

#include "editor/look/notice_line.h"
#include "editor/overlays/preset_browser.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/factory_presets.h"
#include "processor/user_files/favourites.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tavrel
{
namespace
{

PresetContents contentsWith (const juce::String& tags, std::optional<float> category, std::optional<float> vibe)
{
    PresetContents contents;
    contents.tags = tags;
    const auto indexOf = [] (std::string_view id) {
        return (size_t) (std::find_if (PresetParameterIds.begin(), PresetParameterIds.end(),
                                       [id] (const char* each) { return id == each; }) - PresetParameterIds.begin());
    };
    contents.values[indexOf (ParamIds::category)] = category;
    contents.values[indexOf (ParamIds::vibe)] = vibe;
    return contents;
}

TEST (PresetTags, AreTheTagsAttributeOrTheFamilyAndVibeOfAnOlderPreset)
{
    struct Case
    {
        const char* tags;
        std::optional<float> category, vibe;
        juce::StringArray expected;
    };
    const Case cases[] {
        { " Pad, ,Dark", 5.0f, 2.0f, { " Pad", "Dark" } },   // pieces are not trimmed; blanks go
        { "Lead,Bright,Wide", {}, {}, { "Lead", "Bright", "Wide" } },
        { "", 0.0f, {}, { "Hard" } },
        { "", 0.0f, 1.0f, { "Hard" } },
        { "", 0.0f, 2.0f, { "Smooth" } },
        { " , ", 34.0f, 2.0f, { "Smooth" } },                // no such instrument
        { "", 1.0f, 0.0f, { archetypeFamilyName (0), "Hard" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetTagsOf (contentsWith (c.tags, c.category, c.vibe)), c.expected) << c.tags;
}

TEST (PresetFilter, NeedsEveryWordAndEveryChipInTheChosenSource)
{
    PresetEntry pad { {}, "Night Glass", "Pad", { " Pad", "Pad", "Dark" }, true, false };
    PresetEntry lead { {}, "Dark Pad Lead", "", { "Lead" }, false, true };
    PresetEntry bare { {}, "Untagged", "", {}, false, false };

    struct Case
    {
        PresetFilter filter;
        bool pad, lead, bare;
    };
    const Case cases[] {
        { { 0, {}, "" }, true, true, true },
        { { 1, {}, "" }, false, true, true },
        { { 2, {}, "" }, true, false, false },
        { { 3, {}, "" }, false, true, false },
        { { 0, {}, "  PAD   dark " }, true, true, false },
        { { 0, { "Pad" }, "" }, true, false, false },     // entries without tags go as soon as a chip is on
        { { 0, { "Pad", "Bright" }, "" }, false, false, false },
        { { 0, {}, "glass lead" }, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filter.search + " / " + c.filter.selectedTags.joinIntoString (",") + " / " + juce::String (c.filter.source));
        EXPECT_EQ (passesFilter (pad, c.filter), c.pad);
        EXPECT_EQ (passesFilter (lead, c.filter), c.lead);
        EXPECT_EQ (passesFilter (bare, c.filter), c.bare);
    }
}

class Browser : public ::testing::Test
{
protected:
    Browser()
    {
        // A fresh folder holds the factory set alone.
        getPresetsFolder().deleteRecursively();
        installFactoryPresets();
        // In a view of its own with the view's notice line, as each view holds it.
        view.setBounds (0, 0, 1320, 990);
        view.addChildComponent (*browser);
        view.addChildComponent (notice);
        browser->setBounds (0, 0, 1320, 990);
        browser->rescan();
    }

    ~Browser() override
    {
        view.removeAllChildren();
        getPresetsFolder().deleteRecursively();
    }

    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<PresetBrowser> browser = std::make_unique<PresetBrowser> (*processor);
    juce::Component view;
    NoticeLine notice;

    int rowOf (const juce::String& fileName) const
    {
        const auto& shown = browser->getShownEntries();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].file.getFileName() == fileName)
                return (int) i;
        return -1;
    }

    // As the list does it: the row is selected, then its model hears of the click.
    void clickRow (int row, int x)
    {
        const auto event = test::mouseEventFor (browser->list, { (float) x, 10.0f }, { (float) x, 10.0f },
                                                juce::ModifierKeys::leftButtonModifier);
        browser->list.selectRow (row);
        browser->listBoxItemClicked (row, event);
    }

    void clickLoad (int row) { clickRow (row, browser->list.getVisibleRowWidth() - 50); }

    // The rows of the list's first screen that are drawn as the loaded one: their card's
    // left edge is tinted by the accents, an unmarked card's only faintly lightened.
    std::vector<int> rowsDrawnMarked()
    {
        browser->list.scrollToEnsureRowIsOnscreen (0);
        const auto picture = test::paintComponent (*browser);
        const auto listArea = browser->list.getBounds();
        std::vector<int> marked;
        const int rows = std::min ((int) browser->getShownEntries().size(), listArea.getHeight() / 54);
        for (int row = 0; row < rows; ++row)
        {
            const int y = listArea.getY() + 54 * row + 27;
            const auto outside = picture.getPixelAt (listArea.getX() + 1, y);
            const auto card = picture.getPixelAt (listArea.getX() + 10, y);
            const int difference = std::abs (card.getRed() - outside.getRed()) + std::abs (card.getGreen() - outside.getGreen())
                                 + std::abs (card.getBlue() - outside.getBlue());
            if (difference > 40)
                marked.push_back (row);
        }
        return marked;
    }

    juce::File writePreset (const juce::String& name, const juce::String& text)
    {
        const auto file = getPresetsFolder().getChildFile (name + presetExtension);
        file.replaceWithText (text);
        return file;
    }

    juce::String loadedPresetName()
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.presetFile.getFileName();
    }
};

TEST_F (Browser, ListsTheFactorySetOnAFreshFolderWithFactoryNamesAfterTheDash)
{
    const auto& all = browser->getAllEntries();
    ASSERT_EQ (all.size(), 38u);
    EXPECT_EQ (browser->getShownEntries().size(), 38u);
    for (const auto& entry : all)
    {
        EXPECT_TRUE (entry.isFactory);
        EXPECT_FALSE (entry.tags.isEmpty()) << entry.file.getFileName();
        const auto fileName = entry.file.getFileNameWithoutExtension();
        EXPECT_EQ (entry.name, fileName.fromFirstOccurrenceOf (" - ", false, false)) << fileName;
        EXPECT_TRUE (entry.badgeTag.isEmpty() || getPresetTagList().indexOf (entry.badgeTag) < presetFamilyTagCount);
    }
    const auto dashless = getPresetsFolder().getChildFile ("Factory").getChildFile ("NoDash" + juce::String (presetExtension));
    EXPECT_EQ (readPresetEntry (dashless, {}).name, "");
}

TEST_F (Browser, TagChipsSearchAndSourceTabsFilterTheList)
{
    const auto chips = browser->tagChipBounds();
    ASSERT_EQ (chips.size(), 15u);
    const auto panel = browser->getPanelBounds().toFloat();
    for (const auto& chip : chips)
        EXPECT_TRUE (panel.contains (chip)) << chip.toString();

    writePreset ("Mine", "<TavrelPreset fen=\"8/8/8/8/8/8/8/K6k w - - 0 1\" tags=\"Pad,Dark\"/>");
    browser->rescan();
    EXPECT_EQ (browser->getAllEntries().size(), 39u);

    // Every chip on its own shows exactly the entries carrying its tag.
    for (size_t j = 0; j < chips.size(); ++j)
    {
        const auto tag = getPresetTagList()[(int) j];
        const auto click = chips[j].getCentre();
        browser->mouseDown (test::mouseEventFor (*browser, click, click, juce::ModifierKeys::leftButtonModifier));
        const auto expected = std::count_if (browser->getAllEntries().begin(), browser->getAllEntries().end(),
                                             [&tag] (const PresetEntry& e) { return e.tags.contains (tag); });
        EXPECT_EQ ((long) browser->getShownEntries().size(), (long) expected) << tag;
        browser->mouseDown (test::mouseEventFor (*browser, click, click, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (browser->getShownEntries().size(), 39u) << tag;
    }

    browser->sourceTabs.onSelect (1);
    browser->sourceTabs.setSelectedIndex (1);
    browser->applyFilter();
    ASSERT_EQ (browser->getShownEntries().size(), 1u);
    EXPECT_EQ (browser->getShownEntries()[0].name, "Mine");

    // The search follows the text editor's change message, which comes asynchronously.
    browser->searchBox.setText ("zzz nothing", true);
    EXPECT_TRUE (test::pumpUntil ([this] { return browser->getShownEntries().empty(); }));
    const auto picture = test::paintComponent (*browser);
    test::savePicture (picture, "preset-browser-nothing-matches");
    browser->searchBox.setText ("mine dark", true);
    EXPECT_TRUE (test::pumpUntil ([this] { return browser->getShownEntries().size() == 1u; }));

    // A click outside the panel closes the browser; the filter stays.
    browser->setVisible (true);
    browser->mouseDown (test::mouseEventFor (*browser, { 2.0f, 2.0f }, { 2.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (browser->getShownEntries().size(), 1u);
}

TEST_F (Browser, TheStarWritesTheFavouritesFileTheProcessorReads)
{
    const int first = 0, second = 1;
    const auto firstFile = browser->getShownEntries()[0].file, secondFile = browser->getShownEntries()[1].file;

    clickRow (first, 39);
    clickRow (second, 0);
    EXPECT_EQ (getFavouritesFile().loadFileAsString(), favouriteKey (firstFile) + "\r\n" + favouriteKey (secondFile));
    EXPECT_TRUE (favouriteKey (firstFile).startsWith ("Factory\\"));
    EXPECT_TRUE (isFavourite (firstFile));
    EXPECT_TRUE (browser->getShownEntries()[0].isFavourite);
    EXPECT_TRUE (loadedPresetName().isEmpty());   // the star loads nothing

    // On the "Favourites" tab a star click takes the entry off the list at once.
    browser->sourceTabs.setSelectedIndex (3);
    browser->applyFilter();
    ASSERT_EQ (browser->getShownEntries().size(), 2u);
    clickRow (0, 10);
    ASSERT_EQ (browser->getShownEntries().size(), 1u);
    EXPECT_EQ (getFavouritesFile().loadFileAsString(), favouriteKey (secondFile));
    EXPECT_FALSE (isFavourite (firstFile));

    browser->rescan();
    EXPECT_EQ (browser->getShownEntries().size(), 1u);
}

TEST_F (Browser, AFavouritesFileTooLargeToBeOneReadsAsNoneAndIsNotRewritten)
{
    const auto key = favouriteKey (browser->getAllEntries()[0].file);
    const auto huge = key + "\r\n" + juce::String::repeatedString ("x", 2 << 20);
    getFavouritesFile().replaceWithText (huge, false, false, nullptr);
    browser->rescan();
    EXPECT_FALSE (browser->getAllEntries()[0].isFavourite);

    clickRow (0, 10);
    EXPECT_FALSE (browser->getShownEntries()[0].isFavourite);   // the star shows what the file says
    EXPECT_EQ (getFavouritesFile().getSize(), (juce::int64) huge.getNumBytesAsUTF8());
}

// A star that cannot be written says why on the view's notice line and keeps its look;
// the next star that is written says nothing.
TEST_F (Browser, AStarThatCannotBeWrittenSaysWhy)
{
    browser->setVisible (true);
    const auto before = getFavouritesFile().loadFileAsString();
    {
        const test::ReadOnlyFolder readOnly (getPresetsFolder());
        if (! readOnly.active)
            GTEST_SKIP() << "no folder can be made read-only here";
        clickRow (0, 10);
        EXPECT_TRUE (notice.getText().startsWith ("Could not write favourites.txt")) << notice.getText();
        EXPECT_TRUE (notice.getText().endsWith (": the folder is not writable")) << notice.getText();
        EXPECT_FALSE (browser->getShownEntries()[0].isFavourite);
        test::savePicture (test::paintComponent (view), "preset-browser-star-not-written");
    }
    EXPECT_EQ (getFavouritesFile().loadFileAsString(), before);
    notice.show ({});
    clickRow (0, 10);
    EXPECT_TRUE (notice.getText().isEmpty());
    EXPECT_TRUE (browser->getRefusal().isEmpty());
    EXPECT_TRUE (browser->getShownEntries()[0].isFavourite);
}

// "B" makes a preset the morph target under its file's name, as the row shows it, also
// when the name inside the file is another (an earlier build kept the name as typed).
TEST_F (Browser, BNamesTheMorphTargetAsTheRowDoes)
{
    const auto model = browser->getAllEntries()[0].file.loadFileAsString();
    const auto older = writePreset ("ab c", model.replace (model.fromFirstOccurrenceOf ("name=\"", false, false).upToFirstOccurrenceOf ("\"", false, false), "a/b: c"));
    browser->rescan();
    const int row = rowOf (older.getFileName());
    ASSERT_GE (row, 0);
    EXPECT_EQ (browser->getShownEntries()[(size_t) row].name, "ab c");
    clickRow (row, browser->list.getVisibleRowWidth() - 120);
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.morphTargetName, "ab c");
}

TEST_F (Browser, ARowLoadsItsPresetOrMakesItTheMorphTarget)
{
    const int width = browser->list.getVisibleRowWidth();
    EXPECT_EQ (PresetBrowser::rowZoneAt (39, width), PresetBrowser::RowZone::star);
    EXPECT_EQ (PresetBrowser::rowZoneAt (40, width), PresetBrowser::RowZone::load);
    EXPECT_EQ (PresetBrowser::rowZoneAt (width - 145, width), PresetBrowser::RowZone::load);
    EXPECT_EQ (PresetBrowser::rowZoneAt (width - 144, width), PresetBrowser::RowZone::morphTarget);
    EXPECT_EQ (PresetBrowser::rowZoneAt (width - 105, width), PresetBrowser::RowZone::morphTarget);
    EXPECT_EQ (PresetBrowser::rowZoneAt (width - 104, width), PresetBrowser::RowZone::load);   // where "B" ends

    const auto third = browser->getShownEntries()[2].file;
    clickRow (2, width - 120);
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_TRUE (processor->locked.morphValid);
        PresetContents contents;
        ASSERT_TRUE (readPresetFile (third, contents).wasOk());
        EXPECT_EQ (processor->locked.morphRecord.name, contents.name);
    }
    EXPECT_TRUE (loadedPresetName().isEmpty());

    browser->setVisible (true);
    clickRow (2, width - 50);   // "Load"
    EXPECT_EQ (loadedPresetName(), third.getFileName());
    EXPECT_TRUE (browser->isVisible());
}

// A file the reader refuses changes nothing, the browser says why, and the row that is
// marked stays the one loaded before, though the list selected the clicked row.
TEST_F (Browser, ARefusedPresetSaysWhyAndTheLoadedRowStaysMarked)
{
    const juce::String fen ("8/8/8/8/8/8/8/K6k w - - 0 1");
    const auto& factoryText = factoryPresets().front().text;
    const struct
    {
        const char* name;
        juce::String text;
        const char* message;
    } refused[] {
        { "A empty", "", "This file is not a Tavrel preset." },
        { "A other root", "<OtherPreset fen=\"" + fen + "\"/>", "This file is not a Tavrel preset." },
        { "A bad position", "<TavrelPreset fen=\"8/8/8 w - - 0 1\" tone=\"3000\"/>", "This preset's position is not a legal chess position." },
        { "A cut short", juce::String::fromUTF8 (factoryText.data(), 700), "This preset is cut short or damaged." },
    };
    for (const auto& file : refused)
        writePreset (file.name, file.text);
    browser->rescan();
    browser->setVisible (true);

    const int good = rowOf ("Air Pad - Neon Majority" + juce::String (presetExtension));
    ASSERT_GE (good, 0);
    clickLoad (good);
    EXPECT_EQ (loadedPresetName(), browser->getShownEntries()[(size_t) good].file.getFileName());
    EXPECT_TRUE (browser->getRefusal().isEmpty());
    const auto markedGood = rowsDrawnMarked();
    EXPECT_EQ (markedGood, std::vector<int> { good });

    const auto tone = processor->parameters.getParameter (ParamIds::tone)->getValue();
    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.name);
        const int row = rowOf (file.name + juce::String (presetExtension));
        ASSERT_GE (row, 0);
        clickLoad (row);
        EXPECT_EQ (browser->getRefusal(), file.message);
        EXPECT_EQ (loadedPresetName(), "Air Pad - Neon Majority" + juce::String (presetExtension));
        EXPECT_EQ (processor->parameters.getParameter (ParamIds::tone)->getValue(), tone);
        EXPECT_EQ (browser->list.getSelectedRow(), row);   // the list's own selection...
        EXPECT_EQ (rowsDrawnMarked(), markedGood);          // ...is not what is drawn
        test::savePicture (test::paintComponent (*browser), "preset-browser-refused-" + juce::File::createLegalFileName (file.name).replaceCharacter (' ', '-'));
    }
    for (const auto& image : test::paintLooks (*browser, "preset-browser-refused"))
        EXPECT_TRUE (image.isValid());

    // The message goes with the next load, and with the next opening.
    clickLoad (good);
    EXPECT_TRUE (browser->getRefusal().isEmpty());
    clickLoad (rowOf ("A empty" + juce::String (presetExtension)));
    EXPECT_TRUE (browser->getRefusal().isNotEmpty());
    browser->rescan();
    EXPECT_TRUE (browser->getRefusal().isEmpty());
}

// The mark follows the loaded file when a search or a chip moves the rows, and no row
// is marked while the loaded one is filtered out.
TEST_F (Browser, TheMarkFollowsTheLoadedFileThroughFilters)
{
    browser->setVisible (true);
    const auto loaded = juce::String ("Choir - Bright Battery") + presetExtension;   // Vocal, Hard, Bright, Wide
    const int row = rowOf (loaded);
    ASSERT_GE (row, 2);
    clickLoad (row);
    EXPECT_EQ (rowsDrawnMarked(), std::vector<int> { row });

    const auto chip = [this] (const char* tag)
    {
        const auto centre = browser->tagChipBounds()[(size_t) getPresetTagList().indexOf (tag)].getCentre();
        browser->mouseDown (test::mouseEventFor (*browser, centre, centre, juce::ModifierKeys::leftButtonModifier));
    };
    chip ("Hard");   // the two smooth pads above it go
    ASSERT_EQ (rowOf (loaded), row - 2);
    EXPECT_EQ (rowsDrawnMarked(), std::vector<int> { row - 2 });
    test::savePicture (test::paintComponent (*browser), "preset-browser-filtered-hard");

    chip ("Smooth");   // Hard and Smooth: nothing is both
    EXPECT_TRUE (rowsDrawnMarked().empty());
    chip ("Hard");
    ASSERT_EQ (rowOf (loaded), -1);   // Smooth alone: the loaded preset is filtered out
    EXPECT_TRUE (rowsDrawnMarked().empty());
    test::savePicture (test::paintComponent (*browser), "preset-browser-filtered-out");
    chip ("Smooth");

    browser->searchBox.setText ("bright", true);
    EXPECT_TRUE (test::pumpUntil ([this, &loaded] { return rowOf (loaded) >= 0 && browser->getShownEntries().size() < 38u; }));
    EXPECT_EQ (rowsDrawnMarked(), std::vector<int> { rowOf (loaded) });
    for (const auto& image : test::paintLooks (*browser, "preset-browser-filtered"))
        EXPECT_TRUE (image.isValid());
}

// A line of blanks in a hand-written favourites file is no entry: the star drops it.
TEST_F (Browser, TheStarDropsLinesOfBlanks)
{
    const auto first = browser->getShownEntries()[0].file, second = browser->getShownEntries()[1].file;
    getFavouritesFile().replaceWithText ("   \r\n" + favouriteKey (first) + "\r\n\t\r\n\r\n", false, false, nullptr);
    browser->rescan();
    clickRow (1, 10);
    EXPECT_EQ (getFavouritesFile().loadFileAsString(), favouriteKey (first) + "\r\n" + favouriteKey (second));
}

// A preset of 50 MB and one nested a hundred thousand elements deep are listed like any
// other file: neither takes the browser down nor changes another row.
TEST_F (Browser, CraftedPresetFilesChangeOnlyTheirOwnRows)
{
    const auto before = browser->getAllEntries();

    const auto huge = getPresetsFolder().getChildFile ("Huge" + juce::String (presetExtension));
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out << "<TavrelPreset tags=\"Pad\" fen=\"8/8/8/8/8/8/8/K6k w - - 0 1\">";
        const juce::String block = juce::String::repeatedString ("<a>", 1 << 16);
        for (int i = 0; i < 256; ++i)
            out << block;
    }
    ASSERT_GT (huge.getSize(), (juce::int64) 50'000'000);
    writePreset ("Nested", "<TavrelPreset tags=\"Bass,Mono\" fen=\"8/8/8/8/8/8/8/K6k w - - 0 1\">"
                               + juce::String::repeatedString ("<a>", 100'000) + juce::String::repeatedString ("</a>", 100'000)
                               + "</TavrelPreset>");

    browser->rescan();
    const auto& after = browser->getAllEntries();
    ASSERT_EQ (after.size(), before.size() + 2);
    EXPECT_EQ (after[0].file, huge);
    EXPECT_TRUE (after[0].tags.isEmpty());
    EXPECT_EQ (after[1].name, "Nested");
    EXPECT_EQ (after[1].tags, juce::StringArray ({ "Bass", "Mono" }));
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (after[i + 2].file, before[i].file);
        EXPECT_EQ (after[i + 2].tags, before[i].tags);
    }
    test::savePicture (test::paintComponent (*browser), "preset-browser-crafted-files");
}

TEST_F (Browser, IsLookedAtInTwoThemesAndScales)
{
    browser->setVisible (true);
    clickRow (1, 10);
    browser->list.selectRow (2);
    const auto chip = browser->tagChipBounds()[9].getCentre();
    browser->mouseDown (test::mouseEventFor (*browser, chip, chip, juce::ModifierKeys::leftButtonModifier));
    test::Stage stage (1340, 1010);
    stage.place (*browser, { 10, 10, 1320, 990 });
    EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "preset-browser"), { browser->getBounds() }));
}

} // namespace
} // namespace tavrel
