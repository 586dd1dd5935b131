#include "processor/exports/wav_export_file.h"

#include "processor/exports/offline_render.h"

namespace tavrel
{

namespace
{
    constexpr int bitsPerSample = 24;

    // The WAV writer owns the stream it is given; this one lends it the replacement
    // file's, which must outlive the writer to be checked and put in place.
    class LentStream final : public juce::OutputStream
    {
    public:
        explicit LentStream (juce::OutputStream& lent) : target (lent) {}

        bool write (const void* data, size_t numBytes) override { return target.write (data, numBytes); }
        void flush() override {}   // the owner flushes once, onto the disk
        bool setPosition (juce::int64 position) override { return target.setPosition (position); }
        juce::int64 getPosition() override { return target.getPosition(); }

    private:
        juce::OutputStream& target;
    };
}

WavExportFile::WavExportFile (const juce::File& target) : file (target)
{
    auto stream = std::make_unique<LentStream> (file.getStream());
    writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), renderSampleRate, 2, bitsPerSample, {}, 0));
    if (writer != nullptr)
        stream.release();   // now the writer's
}

WavExportFile::~WavExportFile() = default;

bool WavExportFile::write (const juce::AudioBuffer<float>& audio)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::Result WavExportFile::finish()
{
    if (writer == nullptr)
        return juce::Result::fail ("The WAV file could not be started");
    writer.reset();   // writes the header's final lengths
    return file.keepAsNewFile();
}

} // namespace tavrel
