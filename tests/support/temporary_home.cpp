// Every processor and online test runs with HOME in a folder of its own, so the files
// they write (the safety log, the online display name) land there and not in the user's
// folders. The configuration folder follows HOME once XDG_CONFIG_HOME is out of the way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;
        auto pattern = (std::filesystem::temp_directory_path() / "tavrel-home-XXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
        if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
            previousConfig = config;
        unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
        if (previous.empty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previous.c_str(), 1);
        if (! previousConfig.empty())
            setenv ("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
    }

private:
    std::string previous, previousConfig, folder;
};

const auto* const temporaryHomeRegistered = ::testing::AddGlobalTestEnvironment (new TemporaryHome);

} // namespace
