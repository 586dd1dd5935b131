/*
 * Gives the frame timers a cheap way to tell whether anything shown has changed.
 * computeUiFingerprint runs parameter values, snapshot fields, the online profile and the age of
 * visible chat bubbles through one running hash, whose value depends on the order they are mixed
 * in. The bubbles come from chatBubbleState, which takes its age from secondsSinceStamp and its
 * limit from chatBubbleSeconds. isQuietSnapshot and repaintTree stand apart from the hash.
 */
#include "editor/polling/ui_polling.h"

#include "online/online_client.h"
#include "processor/tavrel_processor.h"

#include <cstddef>
#include <cstring>

namespace tavrel
{

namespace
{
    // Not the published offset basis: the melody panel's fingerprint starts here too.
    constexpr std::uint64_t fingerprintStart = 1469598103934665603ull;
    constexpr std::uint64_t fnvPrime = 1099511628211ull;

    struct Fingerprint
    {
        std::uint64_t h = fingerprintStart;

        void bytes (const void* data, size_t size) noexcept
        {
            const auto* p = static_cast<const unsigned char*> (data);
            for (size_t i = 0; i < size; ++i)
                h = (h ^ p[i]) * fnvPrime;
        }

        // Only arithmetic types are let in, as a struct's padding bytes could differ between equal
        // values and change the hash.
        template <typename Value>
        void value (Value v) noexcept
        {
            static_assert (std::is_arithmetic_v<Value>);
            unsigned char raw[sizeof (Value)];
            std::memcpy (raw, &v, sizeof (Value));
            bytes (raw, sizeof (Value));
        }

        void text (const juce::String& s) noexcept { value ((std::int64_t) s.hashCode64()); }
    };

    // The patch's fields, each four bytes but the flag, whose padding is left out.
    void mixPatch (Fingerprint& fingerprint, const SynthPatch& patch) noexcept
    {
        const auto* raw = reinterpret_cast<const unsigned char*> (&patch);
        const size_t flag = offsetof (SynthPatch, mono);
        // Were the flag at offset 40, bytes 0 to 39 go in first, then the flag by itself, then
        // everything from 44 on. A new field with padding of its own would need the same care.
        fingerprint.bytes (raw, flag);
        fingerprint.value (patch.mono);
        fingerprint.bytes (raw + flag + 4, sizeof (SynthPatch) - flag - 4);
    }
}

bool isQuietSnapshot (int versionBefore, const UiSnapshot& shownOnBoard, const UiSnapshot& copied) noexcept
{
    // An equal version shows only that the copy brought nothing newer; the other three tests catch
    // a board that still lags behind it.
    return copied.uiVersion == versionBefore && shownOnBoard.plyCount == copied.plyCount
        && shownOnBoard.status == copied.status && shownOnBoard.position.sideToMove == copied.position.sideToMove;
}

std::uint64_t computeUiFingerprint (TavrelAudioProcessor& processor, const UiSnapshot& snapshot)
{
    Fingerprint f;
    for (auto* parameter : processor.getParameters())
        f.value (parameter->getValue());
    mixPatch (f, snapshot.patch);
    for (const auto v : { snapshot.waveA, snapshot.waveB, snapshot.kind, snapshot.status, snapshot.plyCount, snapshot.humanSide,
                          snapshot.guardTrips, snapshot.activeAbSlot, snapshot.keyRoot, snapshot.scaleIndex,
                          (std::int32_t) snapshot.clockLeftWhite, (std::int32_t) snapshot.clockLeftBlack })
        f.value (v);
    for (const bool flag : { snapshot.engineThinking, snapshot.soundPinned, snapshot.namedByPreset, snapshot.clockOn,
                             snapshot.keyFromBoard, snapshot.snap })
        f.value (flag);
    f.value (processor.getCategoryMask());
    for (const auto* text : { &snapshot.soundName, &snapshot.presetName, &snapshot.learnTarget, &snapshot.openingName,
                              &snapshot.keyText, &snapshot.morphTargetName, &snapshot.categoryText, &snapshot.rhythmText })
        f.text (*text);

    {
        // The user's strip names the online profile, which arrives on its own time.
        auto& client = processor.getOnlineClient();
        // Held for this block only, so it is released before chatBubbleState turns to the same
        // client below.
        const juce::ScopedLock held (client.lock);
        f.text (client.matchState.username);
        f.value (client.matchState.myRating);
        f.value (client.matchState.provisional);
    }

    for (int side = 0; side < 2; ++side)
    {
        juce::String bubbleText;
        float age = 0.0f, duration = 0.0f;
        // The age counts in thirtieths of a second: at 2.5 s an opponent's bubble adds 75 and the
        // user's 100075. Ages stay below 12 s, so the two ranges never meet.
        if (chatBubbleState (processor, side, bubbleText, age, duration))
            f.value ((side != 0 ? 100000 : 0) + (int) (age * 30.0f));
    }
    return f.h;
}

float chatBubbleSeconds (int characters) noexcept
{
    // 10 characters give 5.1 s, raised to 6; 50 give 7.5 s; from 125 on it stays at 12.
    return juce::jlimit (6.0f, 12.0f, 4.5f + 0.06f * (float) characters);
}

double secondsSinceStamp (juce::uint32 stampMs, juce::uint32 nowMs) noexcept
{
    // The unsigned difference survives the counter's wrap: a stamp 256 ms before it and a time 256
    // ms after it give 0.512 s.
    return (double) (std::int32_t) (nowMs - stampMs) / 1000.0;
}

bool chatBubbleState (TavrelAudioProcessor& processor, int side, juce::String& text, float& ageSeconds, float& durationSeconds)
{
    auto& client = processor.getOnlineClient();
    if (! processor.isOnlineGameRunning() && client.getPhase() != OnlinePhase::Finished)
        return false;
    const auto session = client.getSession();

    const bool mine = side != 0;
    // Searches from the end and stops at the side's first line found, so an older line does not
    // come back once the newest has expired.
    for (auto entry = session.chat.rbegin(); entry != session.chat.rend(); ++entry)
    {
        if (entry->mine != mine)
            continue;
        if (entry->receivedAtMs == 0)
            return false;
        // The outputs are filled in even when the line has expired, so they count only when the
        // result is true.
        ageSeconds = (float) secondsSinceStamp (entry->receivedAtMs, juce::Time::getMillisecondCounter());
        durationSeconds = chatBubbleSeconds (entry->text.length());
        text = entry->text;
        return ageSeconds >= 0.0f && ageSeconds < durationSeconds;
    }
    return false;
}

void repaintTree (juce::Component& component)
{
    // A parent's repaint does not renew a child's own cached image, so each child is asked as
    // well.
    component.repaint();
    for (auto* child : component.getChildren())
        repaintTree (*child);
}

} // namespace tavrel
