// The console log of a release build: everything written to standard error after the
// redirection lands in "console <launch time>.log" and still reaches the old console.

#include "main/ConsoleLog.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lumigra {
namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ConsoleLogTest, StandardErrorLandsInTheLogAndStillReachesTheConsole) {
    testing::TemporaryFolder folder;
    // The console this test stands in for: a file.
    const auto console = folder / "console-before.txt";
    const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);

    const auto log = ConsoleLog::redirectConsole(folder / "logs");
    ASSERT_TRUE(log);
    EXPECT_TRUE(std::regex_match(log->filename().string(),
                                 std::regex(R"(console \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.log)")));
    struct stat info{};
    ASSERT_EQ(::stat(log->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::fprintf(stderr, "a line for the log\n");
    for (int i = 0; i < 200 && contents(console).find("a line for the log") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(contents(*log).find("a line for the log"), std::string::npos);
    EXPECT_NE(contents(console).find("a line for the log"), std::string::npos);

    // A folder that cannot be made gives no log and leaves standard error as it was.
    std::ofstream(folder / "a file") << "x";
    EXPECT_FALSE(ConsoleLog::redirectConsole(folder / "a file" / "logs"));
}

}  // namespace
}  // namespace lumigra
