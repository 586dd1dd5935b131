#include "processor/support/safety_log.h"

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

bool appendSafetyLogLine (const juce::File& file, const juce::String& line, juce::int64 limitBytes)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto text = line + "\r\n";
    if (file.existsAsFile() && file.getSize() + (juce::int64) text.getNumBytesAsUTF8() > limitBytes)
        file.moveFileTo (file.getSiblingFile (file.getFileNameWithoutExtension() + ".old" + file.getFileExtension()));

    // A stream on an existing file appends to it.
    juce::FileOutputStream stream (file, 16384);
    if (! stream.openedOk())
        return false;
    if (! stream.writeText (text, false, false, nullptr))
        return false;
    stream.flush();
    return stream.getStatus().wasOk();
}

} // namespace tavrel
