#pragma once

// The two offline render threads: the whole game ("Tavrel export") and the loop or the
// notes played ("Tavrel loop render"). Each renders the job its entry point filled into
// a WAV file with a synthesizer of its own, publishing its progress and, at the end, its
// status; it takes `lock` only to store the finished file's path, or to post why a render
// failed as the window's notice, kept until a view has shown it.
// A stopped render keeps what it wrote so far as a shorter but whole file; a failed one
// leaves no file. A file never takes another's place: when its name was taken during the
// render, it takes the next free one.

#include "processor/exports/game_render.h"
#include "processor/exports/loop_render.h"
#include "processor/tavrel_processor.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

class TavrelAudioProcessor::ExportThread : public juce::Thread
{
public:
    explicit ExportThread (TavrelAudioProcessor& owner);
    void run() override;

    // Written by exportGameAsWav before the thread starts; read by the thread alone while it runs.
    ExportJob job;

private:
    TavrelAudioProcessor& processor;
};

class TavrelAudioProcessor::LoopThread : public juce::Thread
{
public:
    explicit LoopThread (TavrelAudioProcessor& owner);
    void run() override;

    // Written by startLoopRender before the thread starts; read by the thread alone while it runs.
    LoopJob job;

private:
    TavrelAudioProcessor& processor;
};

} // namespace tavrel
