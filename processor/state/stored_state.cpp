/*
 * Turns the plug-in's whole state into the framework's binary XML block and back. Reading unwraps
 * the text, checks its shape, parses it and then goes over the root several times: once for the
 * parameter tree and again for the game, the settings and the added child elements. Writing starts
 * from the tree and lays everything else over it as attributes and children of the same root. The
 * two directions share the tag and attribute names, so a change to one needs the matching change
 * in the other.
 */
#include "processor/state/stored_state.h"

#include "chess/notation.h"
#include "processor/state/plain_xml.h"
#include "processor/state/stored_sound.h"
#include "processor/state/view_settings.h"
#include "processor/support/number_text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace tavrel
{

namespace
{
    // These names are part of the stored format: reading looks elements up by them, so a changed
    // name no longer matches states already saved.
    constexpr const char* rootTag = "TAVREL";
    constexpr const char* parameterTag = "PARAM";
    constexpr const char* thisGameTag = "ThisGame";
    constexpr const char* lastGameTag = "LastGame";
    constexpr const char* midiMapTag = "MidiMap";
    constexpr const char* abTag = "AB";
    constexpr const char* morphTag = "MorphB";
    // The root's children that are not part of the parameter tree. plainCopy leaves them out on
    // reading and writeStoredState deletes them before adding its own, so repeated loading and
    // saving does not pile up copies.
    constexpr std::array<const char*, 5> addedTags { thisGameTag, lastGameTag, midiMapTag, abTag, morphTag };

    // The framework's binary XML block: "VC2!", the text's length, the text, a NUL.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr size_t headerBytes = 8;

    // A state holds a few hundred kilobytes at most, nested three deep.
    constexpr size_t maxXmlBytes = 16 << 20;
    constexpr int maxNesting = 8;

    // Far beyond any count of regenerations, and far from overflowing as it grows.
    constexpr int maxLoopCounter = 1 << 30;

    constexpr std::array<int, 2> refusedControllers { 1, 64 };   // the wheel and the pedal play themselves

    bool isAddedTag (const juce::XmlElement& element)
    {
        return std::any_of (addedTags.begin(), addedTags.end(), [&element] (const char* tag) { return element.hasTagName (tag); });
    }

    // The XML text as the framework's own reader takes it from the block: a length it
    // reads as a positive int, at most that many bytes, and up to the first NUL.
    std::optional<std::string_view> wrappedText (const void* data, size_t size)
    {
        // The size is tested first, so the header and at least one byte of text are there before
        // any of it is read.
        if (size <= headerBytes || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
            return std::nullopt;
        const auto named = juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
        if (named == 0 || named > (juce::uint32) std::numeric_limits<int>::max())
            return std::nullopt;
        // The shorter of the named length and the bytes present counts: a block that names 500 but
        // has 100 after its header gives 100. The view points into the caller's data, which must
        // stay alive while it is used.
        std::string_view text (static_cast<const char*> (data) + headerBytes, std::min<size_t> (size - headerBytes, named));
        text = text.substr (0, text.find ('\0'));
        return text.size() <= maxXmlBytes ? std::optional (text) : std::nullopt;
    }

    // An absent attribute gives no value, which lets a caller tell a setting that was never stored
    // from one stored as 0.
    std::optional<double> numberAttribute (const juce::XmlElement& element, const char* name)
    {
        return element.hasAttribute (name) ? numberIn (element.getStringAttribute (name)) : std::nullopt;
    }

    // A flag as the tree writes it ("1" or "0"), or "true".
    bool flagIn (const juce::String& text)
    {
        return numberIn (text).value_or (0.0) != 0.0 || text.trim().equalsIgnoreCase ("true");
    }

    // An absent flag stays unset, and writeStoredState then leaves the tree's attribute of that
    // name alone.
    std::optional<bool> flagAttribute (const juce::XmlElement& element, const char* name)
    {
        return element.hasAttribute (name) ? std::optional<bool> (flagIn (element.getStringAttribute (name))) : std::nullopt;
    }

    // An element of the parameter tree as the tree can take it back: each attribute once
    // (the first, which is the one the reader sees), none the tree would read as binary
    // data in a form of its own ("base64:" names), a parameter's value as the text the
    // tree writes of it or none when it is not finite, and lists capped.
    juce::XmlElement plainCopy (const juce::XmlElement& from, bool isRoot)
    {
        juce::XmlElement copy (from.getTagName());
        // The cap counts the attributes looked at, including those the loop then leaves out.
        const int attributes = std::min (from.getNumAttributes(), maxStoredListEntries);
        for (int i = 0; i < attributes; ++i)
        {
            const auto& name = from.getAttributeName (i);
            if (! copy.hasAttribute (name) && ! name.startsWith ("base64:"))
                copy.setAttribute (name, from.getAttributeValue (i));
        }
        if (copy.hasTagName (parameterTag) && copy.hasAttribute ("value"))
        {
            // Runs after the loop, so it works on the one value the copy kept. Other elements keep
            // a "value" attribute as it was.
            if (const auto value = floatIn (copy.getStringAttribute ("value")))
                copy.setAttribute ("value", juce::var ((double) *value).toString());
            else
                copy.removeAttribute ("value");
        }

        int children = 0;
        for (const auto* child : from.getChildIterator())
        {
            if (children == maxStoredListEntries)
                break;
            // Skipped elements are not counted, so a root's added elements use up none of the cap.
            // Below the root the test is off, and an element with one of these names is copied
            // like any other.
            if (isRoot && isAddedTag (*child))
                continue;
            // The new element belongs to the copy from here on. The depth of this recursion is
            // bounded because readStoredState checks the nesting before it parses.
            copy.addChildElement (new juce::XmlElement (plainCopy (*child, false)));
            ++children;
        }
        return copy;
    }

    void readGame (const juce::XmlElement& root, StoredState& out)
    {
        // The start is read as FEN always is, without its move clocks: a history that
        // restarted when it was full began at clocks of its own, so it no longer replays
        // to "fen", and the game comes back from "fen" alone.
        const auto& fen = root.getStringAttribute ("fen");
        ChessPosition start;
        if (positionFromFen (start, root.getStringAttribute ("startFen").toStdString()))
        {
            auto replayed = replayGame (start, root.getStringAttribute ("moves"), root.getStringAttribute ("annot"));
            // Whole FEN texts are compared, so a replay that stopped early at a group naming no
            // legal move normally fails here as well. Without a "fen" there is nothing to compare
            // with, and the replay stands.
            if (fen.isEmpty() || juce::String (positionToFen (replayed.position)) == fen)
            {
                out.game = std::move (replayed);
                return;
            }
        }
        // The fallback game has no plies, and its start is the live position itself. If "fen" is
        // no position either, the game stays unset.
        ChessPosition live;
        if (readStoredPosition (live, fen))
            out.game = StoredGame { live, {}, live };
    }

    void readSettings (const juce::XmlElement& root, StoredState& out)
    {
        const auto& frozenFen = root.getStringAttribute ("frozenFen");
        // Set from the text alone, so a position that was stored but cannot be read can be told
        // from one that was never stored.
        out.soundPositionNamed = frozenFen.isNotEmpty();
        if (ChessPosition pinned; readStoredPosition (pinned, frozenFen))
            out.soundPosition = pinned;

        out.presetName = root.getStringAttribute ("presetName");
        out.lockedUntilMove = flagAttribute (root, "lockedUntilMove");
        // Writing stores 2 or 0 here, but a 1 reads as lost too.
        out.ratedGameLost = numberAttribute (root, "saveLock").value_or (0.0) != 0.0;
        // Clamped while still a double, because casting a negative or too large one to an unsigned
        // integer is undefined. An absent mask stays unset and is not read as 0.
        if (const auto mask = numberAttribute (root, "catMask"))
            out.categoryMask = (std::uint64_t) std::clamp (*mask, 0.0, (double) maxCategoryMask);
        out.loopCounter = clampedInteger (numberAttribute (root, "phraseRegen").value_or (0.0), 0, maxLoopCounter);

        // An absent scale stays unset, while one that is present but not finite is replaced by the
        // default before it goes to restoredUiScale.
        if (root.hasAttribute ("uiScale"))
            out.uiScale = restoredUiScale (floatIn (root.getStringAttribute ("uiScale")).value_or (defaultUiScale));
        out.compactView = flagAttribute (root, "compact");
        out.collapsedView = flagAttribute (root, "collapsed");
        out.activeAbSlot = clampedInteger (numberAttribute (root, "abCurrent").value_or (0.0), 0, 1);
    }

    // Controller numbers off the MIDI range, the controllers that cannot be learned and
    // empty targets are left out; a later entry for a controller replaces an earlier one.
    std::map<int, juce::String> readMidiMap (const juce::XmlElement& map)
    {
        std::map<int, juce::String> read;
        int entries = 0;
        for (const auto* entry : map.getChildIterator())
        {
            // Rejected entries count as well, so the cap bounds the work done and not only the
            // size of the result.
            if (entries++ == maxStoredListEntries)
                break;
            // The limits lie just outside the MIDI range, so the test below still sees a bad
            // number as bad: 300 becomes 128 and is refused, where a limit of 127 would have made
            // it controller 127. A missing "cc" counts as -1.
            const int number = clampedInteger (numberAttribute (*entry, "cc").value_or (-1.0), -1, 128);
            const auto& target = entry->getStringAttribute ("target");
            if (number >= 0 && number <= 127 && target.isNotEmpty()
                && std::find (refusedControllers.begin(), refusedControllers.end(), number) == refusedControllers.end())
                read[number] = target;
        }
        return read;
    }

    // Reads what writeSlot writes: three fixed attributes, and every other one as a parameter
    // value under its own name. A parameter called "valid", "locked" or "fen" could therefore not
    // be kept in a slot. A missing flag reads as false, and a value that is not finite gets no
    // entry.
    AbSlot readSlot (const juce::XmlElement& element)
    {
        AbSlot slot;
        slot.valid = flagIn (element.getStringAttribute ("valid"));
        slot.locked = flagIn (element.getStringAttribute ("locked"));
        slot.fen = element.getStringAttribute ("fen");
        const int attributes = std::min (element.getNumAttributes(), maxStoredListEntries);
        for (int i = 0; i < attributes; ++i)
        {
            const auto& name = element.getAttributeName (i);
            if (name != "valid" && name != "locked" && name != "fen")
                if (const auto value = floatIn (element.getAttributeValue (i)))
                    slot.values[name] = *value;
        }
        return slot;
    }

    // A missing list gives no sounds. An element whose position cannot be read is passed over, and
    // the others keep their order.
    std::vector<SoundRecord> readSounds (const juce::XmlElement* list)
    {
        std::vector<SoundRecord> sounds;
        if (list == nullptr)
            return sounds;
        int entries = 0;
        for (const auto* element : list->getChildIterator())
        {
            if (entries++ == maxStoredListEntries)
                break;
            // The record is new for each element, so key values that one lacks come from the
            // defaults and not from the sound before it.
            if (SoundRecord record; readSound (*element, record))
                sounds.push_back (std::move (record));
        }
        return sounds;
    }

    void readAddedChildren (const juce::XmlElement& root, StoredState& out)
    {
        if (const auto* map = root.getChildByName (midiMapTag))
            out.midiMap = readMidiMap (*map);

        // Slots are matched by their order and not by their tag. Those without a stored child stay
        // unset, and children beyond the last slot are ignored.
        if (const auto* ab = root.getChildByName (abTag))
            for (size_t i = 0; i < out.abSlots.size() && (int) i < ab->getNumChildElements(); ++i)
                out.abSlots[i] = readSlot (*ab->getChildElement ((int) i));

        // The record is read aside first, so a morph target with an unreadable position leaves the
        // field unset and not half filled.
        if (const auto* morph = root.getChildByName (morphTag))
            if (SoundRecord record; readSound (*morph, record))
                out.morphTarget = std::move (record);

        out.gameSounds = readSounds (root.getChildByName (thisGameTag));
        out.lastGameSounds = readSounds (root.getChildByName (lastGameTag));
    }

    void setFlag (juce::XmlElement& element, const char* name, bool flag)
    {
        element.setAttribute (name, flag ? 1 : 0);
    }

    // The caller owns the returned element; writeStoredState hands it to the root, which deletes
    // its children. An empty vector still gives an element, only without children.
    juce::XmlElement* soundList (const char* tag, const std::vector<SoundRecord>& sounds)
    {
        auto* list = new juce::XmlElement (tag);
        for (const auto& record : sounds)
            list->addChildElement (new juce::XmlElement (writeSound (record, "Sound")));
        return list;
    }

    // The caller owns the result, as with soundList. The values share one set of attributes with
    // the flags and the position, which is why readSlot has to tell them apart by name.
    juce::XmlElement* writeSlot (const AbSlot& slot)
    {
        auto* element = new juce::XmlElement ("Slot");
        setFlag (*element, "valid", slot.valid);
        setFlag (*element, "locked", slot.locked);
        element->setAttribute ("fen", slot.fen);
        for (const auto& [id, value] : slot.values)
            element->setAttribute (id, (double) value);
        return element;
    }

    // The length is written as 0 first and filled in afterwards, since it is known only once the
    // text is out.
    juce::MemoryBlock binaryXml (const juce::XmlElement& root)
    {
        juce::MemoryBlock block;
        {
            // The block must not be measured before this stream is gone: it can reserve more room
            // than it has used, and its destructor trims the block to what was written.
            juce::MemoryOutputStream out (block, false);
            out.writeInt ((int) binaryXmlMagic);
            out.writeInt (0);
            root.writeTo (out, juce::XmlElement::TextFormat().singleLine());
            out.writeByte (0);
        }
        // The header and the closing NUL do not count: a block of 109 bytes names a text of 100.
        // The bytes are put in little-endian order, as writeInt does and wrappedText expects.
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - headerBytes - 1));
        std::memcpy (static_cast<char*> (block.getData()) + 4, &length, sizeof (length));
        return block;
    }
}

juce::Result readStoredState (const void* data, size_t size, StoredState& out)
{
    const auto text = wrappedText (data, size);
    if (! text)
        return juce::Result::fail ("Not a Tavrel state: no XML block");
    // Has to come before the parser and plainCopy, because both then work on text whose shape and
    // nesting are already limited.
    if (! isPlainXml (*text, maxNesting))
        return juce::Result::fail ("Not a Tavrel state: XML of another shape");
    const auto root = juce::parseXML (juce::String::fromUTF8 (text->data(), (int) text->size()));
    if (root == nullptr || ! root->hasTagName (rootTag))
        return juce::Result::fail ("Not a Tavrel state: another root element");

    // Filled aside and moved into `out` only at the end, so a failure above leaves the caller's
    // state as it was.
    StoredState read;
    read.tree = plainCopy (*root, true);
    readGame (*root, read);
    readSettings (*root, read);
    readAddedChildren (*root, read);
    out = std::move (read);
    return juce::Result::ok();
}

// The state is taken by value because its own tree is edited into the result; the caller's copy
// keeps the tree it had.
juce::MemoryBlock writeStoredState (StoredState state)
{
    auto& root = state.tree;
    for (const auto* tag : addedTags)
        root.deleteAllChildElementsWithTagName (tag);

    // Here and below, an optional that is unset writes nothing, so an attribute of that name
    // already in the tree goes out unchanged.
    if (state.game)
        root.setAttribute ("fen", juce::String (positionToFen (state.game->position)));
    if (state.soundPosition)
        root.setAttribute ("frozenFen", juce::String (positionToFen (*state.soundPosition)));
    if (state.game)
    {
        root.setAttribute ("startFen", juce::String (positionToFen (state.game->start)));
        root.setAttribute ("moves", movesText (*state.game));
        root.setAttribute ("annot", qualitiesText (*state.game));
    }
    root.setAttribute ("phraseRegen", state.loopCounter);
    root.setAttribute ("presetName", state.presetName);
    if (state.lockedUntilMove)
        setFlag (root, "lockedUntilMove", *state.lockedUntilMove);
    root.setAttribute ("saveLock", state.ratedGameLost ? 2 : 0);
    // Written as text because setAttribute has no 64-bit integer form, and an int would lose the
    // upper bits.
    if (state.categoryMask)
        root.setAttribute ("catMask", juce::String ((juce::int64) *state.categoryMask));
    if (state.uiScale)
        root.setAttribute ("uiScale", (double) *state.uiScale);
    if (state.compactView)
        setFlag (root, "compact", *state.compactView);
    if (state.collapsedView)
        setFlag (root, "collapsed", *state.collapsedView);
    root.setAttribute ("abCurrent", state.activeAbSlot);

    // Both lists are written even when empty, and reading such an element gives the same empty
    // list as a missing one.
    root.addChildElement (soundList (thisGameTag, state.gameSounds));
    root.addChildElement (soundList (lastGameTag, state.lastGameSounds));
    auto* map = root.createNewChildElement (midiMapTag);
    for (const auto& [number, target] : state.midiMap)
    {
        auto* entry = map->createNewChildElement ("Map");
        entry->setAttribute ("cc", number);
        entry->setAttribute ("target", target);
    }
    auto* ab = root.createNewChildElement (abTag);
    // An unset slot is written as a default one to hold its place. Left out, it would let the next
    // slot move up, since reading goes by order. It comes back as a slot that is set but holds
    // default contents.
    for (const auto& slot : state.abSlots)
        ab->addChildElement (writeSlot (slot.value_or (AbSlot {})));
    if (state.morphTarget)
        root.addChildElement (new juce::XmlElement (writeSound (*state.morphTarget, morphTag)));
    return binaryXml (root);
}

} // namespace tavrel
