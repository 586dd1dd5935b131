// The editor's tests run with the framework's GUI started once for the whole program, on
// the main thread, which is the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { framework.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
};

const auto* const guiEnvironmentRegistered = ::testing::AddGlobalTestEnvironment (new GuiEnvironment);

} // namespace
