#include "processor/support/safety_log.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

void TavrelAudioProcessor::writeSafetyLog()
{
    // Several trips between two updates give one line, with the latest trip's values.
    const int trips = fromAudio.guardTrips.load();
    if (trips == guardTripsLogged)
        return;
    guardTripsLogged = trips;
    const auto trip = fromAudio.latestGuardTrip.read();

    // The texts are copied under the lock: another thread may be deriving a new sound.
    LoggedSound sound;
    {
        const ProcessorLock::ScopedLockType held (lock);
        sound = { locked.soundName, locked.soundTexts.categoryText, locked.soundTexts.fxText };
    }
    const auto time = juce::Time::getCurrentTime().toString (true, true);
    // A trip comes whether or not the window is open: a line not kept is said when it is.
    if (const auto logged = appendSafetyLogLine (safetyLogFile(), makeSafetyLogLine (time, trip, juce::PluginHostType().getHostDescription(), sound));
        logged.failed())
        postFailure (logged.getErrorMessage());
}

} // namespace tavrel
