#include "chess/notation.h"
#include "processor/state/plain_xml.h"
#include "processor/state/stored_sound.h"
#include "processor/state/stored_state.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel
{
namespace
{

// The pieces of the state reader and writer that need no processor.

TEST (StoredState, KeyValuesAreWrittenWithFourDecimalsRoundedHalfAwayFromZero)
{
    // 1/32 and 3/32 lie exactly halfway: rounding to even would give 0.0312 and 0.0938.
    const std::vector<std::pair<float, const char*>> cases {
        { 0.85f, "0.8500" }, { 0.03125f, "0.0313" }, { -0.03125f, "-0.0313" }, { 0.09375f, "0.0938" },
        { 9999.0f, "9999.0000" }, { 0.0f, "0.0000" }, { -0.0f, "0.0000" }, { -0.00004f, "0.0000" },
        { -2.5f, "-2.5000" }, { 1.0e-7f, "0.0000" }, { 16777216.0f, "16777216.0000" },
        { -1.0e20f, "-100000002004087734272.0000" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (withFourDecimals (value), text) << value;
}

TEST (StoredState, OnlyPlainXmlReachesTheParser)
{
    const std::vector<std::string> plain {
        "<TAVREL/>",
        R"(<?xml version="1.0" encoding="UTF-8"?> <TAVREL a="1" b='2'><X/><Y c="&amp;&lt;&gt;&quot;&apos;&#233;&#x10FFFF;"></Y></TAVREL>)",
        "\r\n<A>\n\t<B><C><D/></C></B>\n</A>\n",
        "<A x=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9\"/>",
    };
    for (const auto& text : plain)
        EXPECT_TRUE (isPlainXml (text, 8)) << text;

    const std::vector<std::string> refused {
        "", "TAVREL", "<TAVREL>", "<TAVREL></OTHER>", "<A/><B/>", "<A/>trailing", "< A/>", "<A b=1/>", "<A b/>",
        "<A>text</A>", "<A><!-- note --></A>", "<A>text<?note?>more</A>", "<A><?note?></A>",
        "<!DOCTYPE A [<!ENTITY b \"&b;\">]><A/>", "<A><![CDATA[x]]></A>",
        "<A b=\"&#x4F", "<A b=\"&#x4F\"/>", "<A b=\"&#x110000;\"/>", "<A b=\"&#0;\"/>", "<A b=\"&#55296;\"/>",
        "<A b=\"&#99999999999;\"/>", "<A b=\"&nbsp;\"/>", "<A b=\"&\"/>",
        "<A b=\"\xc0\x80\"/>", "<A b=\"\xed\xa0\x80\"/>", "<A b=\"\xf8\x88\x80\x80\"/>", "<A b=\"\xc3\"/>",
        "<\xc3\xa9/>", std::string ("<A b=\"\0\"/>", 10),
        "<A><B><C><D><E><F><G><H><I><J/></I></H></G></F></E></D></C></B></A>",
    };
    for (const auto& text : refused)
        EXPECT_FALSE (isPlainXml (text, 8)) << text;
}

TEST (StoredState, ASoundReadsWhatItsElementGives)
{
    juce::XmlElement element ("Sound");
    element.setAttribute ("fen", "4k3/8/8/8/8/8/8/4K3 b - - 7 31");
    element.setAttribute ("ply", "9999");
    element.setAttribute ("params", "1,2,3,4,5,6,7,8,9,10,11,");
    SoundRecord record;
    record.keyValues.fill (-1.0f);
    ASSERT_TRUE (readSound (element, record));
    EXPECT_EQ (record.keyValues, (SoundKeyValues { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (record.ply, 511);
    EXPECT_EQ (positionToFen (record.position), "4k3/8/8/8/8/8/8/4K3 b - - 7 31");   // the clocks too
    EXPECT_EQ (record.name, "");

    // Fewer values fill only theirs; a position that is none reads nothing.
    element.setAttribute ("params", "0.5,,nan");
    record.keyValues.fill (-1.0f);
    ASSERT_TRUE (readSound (element, record));
    EXPECT_EQ (record.keyValues, (SoundKeyValues { 0.5f, 0, -1, -1, -1, -1, -1, -1, -1 }));
    element.setAttribute ("fen", "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_FALSE (readSound (element, record));
}

// The block is the framework's binary XML: its own writer gives the same bytes, and what
// a host appends after the text is no part of it.
TEST (StoredState, TheBlockIsTheFrameworksBinaryXml)
{
    StoredState state;
    state.game = StoredGame { startPosition(), {}, startPosition() };
    state.midiMap = { { 7, "volume" } };
    const auto block = writeStoredState (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary (*xml, framework);
    EXPECT_EQ (block, framework);
    EXPECT_EQ (((const char*) block.getData())[block.getSize() - 1], '\0');

    auto withTail = block;
    withTail.append ("JUCEPrivateData and more", 24);
    StoredState read;
    ASSERT_TRUE (readStoredState (withTail.getData(), withTail.getSize(), read).wasOk());
    EXPECT_EQ (read.midiMap, state.midiMap);
    EXPECT_EQ (writeStoredState (read), block);

    // A length beyond the block reads what is there, as the framework reads it; a length
    // of 0, or one the framework reads as negative, is no state.
    auto longer = block;
    for (const auto& [length, isState] : { std::pair { 1u << 20, true }, { 0x7fffffffu, true }, { 0u, false }, { 0x80000000u, false } })
    {
        static_cast<juce::uint32*> (longer.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        EXPECT_EQ (readStoredState (longer.getData(), longer.getSize(), read).wasOk(), isState) << length;
        EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (longer.getData(), (int) longer.getSize()) != nullptr, isState);
    }
}

} // namespace
} // namespace tavrel
