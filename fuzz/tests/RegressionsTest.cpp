// Every input that once broke a fuzz target, fed again to the same function by the ordinary test
// build: a crash, a hang or a leak here fails the test run under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

std::vector<std::filesystem::path> inputsOf(const std::string& target, const char* folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(E2D_FUZZ_ROOT) / target / folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void feed(const std::string& target, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.string());
    e2d::fuzz::targets().at(target)(bytes.data(), bytes.size());
}

class Regressions : public ::testing::TestWithParam<std::string> {};

TEST_P(Regressions, EveryKeptInputRunsCleanly) {
    for (const auto& file : inputsOf(GetParam(), "regressions")) feed(GetParam(), file);
}

// The small seeds kept beside a target (those not taken from the asset pack) run too, so a target
// that no longer builds its inputs right shows here before a fuzzing run.
TEST_P(Regressions, TheKeptSeedsRunCleanly) {
    for (const auto& file : inputsOf(GetParam(), "corpus")) feed(GetParam(), file);
}

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : e2d::fuzz::targets()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Regressions, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(FuzzTargets, EveryReaderOfOutsideBytesHasOne) {
    for (const char* name : {"tables", "lists", "layout", "atlas", "effect", "skeleton", "skeleton_atlas",
                             "png", "store", "script", "armature"})
        EXPECT_EQ(e2d::fuzz::targets().count(name), 1u) << name;
}

}  // namespace
