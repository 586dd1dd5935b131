// Every processor test runs with HOME in a folder of its own, so the files the processor
// writes (the safety log) land there and not in the user's music folder.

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
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
        if (previous.empty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previous.c_str(), 1);
    }

private:
    std::string previous, folder;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new TemporaryHome);

} // namespace
