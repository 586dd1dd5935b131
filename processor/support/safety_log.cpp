/*
 * Turns a guard trip into one line of text and appends it to a file of limited size. Building the
 * line touches no disk; appending measures it, moves a file it would overfill aside, then writes.
 */
#include "processor/support/safety_log.h"

#include "platform/checked_file_writer.h"
#include "platform/platform.h"

namespace tavrel
{

juce::File safetyLogFile()
{
    return tavrelUserFolder().getChildFile ("Logs").getChildFile ("safety.log");
}

juce::String makeSafetyLogLine (const juce::String& time, const GuardTrip& trip, const juce::String& host, const LoggedSound& sound)
{
    auto line = time + "  guard tripped: " + describeGuardReason (trip)
              + "  host=" + host
              + "  rate=" + juce::String (trip.sampleRate, 0)
              + "  patch=" + sound.name + " (" + sound.category + ")  fx=" + sound.effects
              + "  stages:";
    for (int stage = 0; stage < numFxStages; ++stage)
        line << " " << fxStageLabels[(size_t) stage] << "=" << juce::String (trip.stagePeaks[(size_t) stage], 2);
    line << " out=" << juce::String (trip.peak, 2);
    return line;
}

juce::Result appendSafetyLogLine (const juce::File& file, const juce::String& line, juce::int64 limitBytes)
{
    const auto text = line + "\r\n";
    // Counted in UTF-8 bytes with the line end, as it lands on disk; a name with accents has more
    // bytes than characters.
    const auto bytes = (juce::int64) text.getNumBytesAsUTF8();
    // At a limit of 1000, a 950-byte file still takes 50 bytes but makes way for 51.
    if (file.existsAsFile() && file.getSize() + bytes > limitBytes)
        file.moveFileTo (file.getSiblingFile (file.getFileNameWithoutExtension() + ".old" + file.getFileExtension()));

    if (const auto appended = appendFileChecked (file, text.toRawUTF8(), (size_t) bytes); appended.failed())
        return juce::Result::fail ("The safety log could not be kept. " + appended.getErrorMessage());
    return juce::Result::ok();
}

} // namespace tavrel
