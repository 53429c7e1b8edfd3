// The test binary's entry. Besides Google Test's own flags it answers --list-labels: one line per test,
// "<full name> <label>", the label being the folder the test lives in (unit, scene, e2e, coop; the enemy
// tests run headless scenes and count as scene). CTest labels the discovered tests from that list.
//
// A passing run prints no error lines: while a test runs, an error line that reaches the log's bottom sink
// (one no capture took) fails that test. The check sits on the engine's log, so it sees every thread of
// this process that logs through it and nothing of a child process's output or a sanitizer's report; it
// is the same whether CTest runs one test per process or the whole binary runs shuffled.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace {

// The sink under every test. A named type, so the end of a test can tell whether it is still in place.
struct UnexpectedErrors {
    void operator()(engine::LogLevel level, std::string_view line) const {
        engine::Log::Print(level, line);
        if (level == engine::LogLevel::Error)
            ADD_FAILURE() << "an error line no test expected: \"" << line
                          << "\" (a test that provokes it captures it with test::LogCapture and checks it)";
    }
};

class ErrorLineGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::Log::SetSink(UnexpectedErrors{}); }
    void OnTestEnd(const testing::TestInfo&) override {
        // A capture that puts back an empty sink instead of the one it found would turn this check off.
        engine::Log::Sink left = engine::Log::SetSink({});
        if (!left.target<UnexpectedErrors>())
            ADD_FAILURE() << "the test left another log sink in place of the one it found";
    }
};

std::string_view LabelOf(std::string_view file) {
    for (std::string_view label : {"unit", "scene", "e2e", "coop"})
        if (file.find("/tests/" + std::string(label) + "/") != std::string_view::npos) return label;
    return "scene";
}

void ListLabels() {
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *all.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            std::cout << suite.name() << '.' << test.name() << ' ' << LabelOf(test.file()) << '\n';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--list-labels") == 0) {
            ListLabels();
            return 0;
        }
    testing::UnitTest::GetInstance()->listeners().Append(new ErrorLineGuard);
    return RUN_ALL_TESTS();
}
