/*
 * Captures standard output around engineLog calls and compares the text, including the level mark,
 * byte for byte.
 */
#include "engine/resources/EngineLog.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineLog, WritesMarkTagAndMessageToStandardOutput)
{
    struct Case {
        int level;
        const char* expected;
    };
    // Levels 0 to 2 each have a mark; 7 has none, so its line starts directly with the tag.
    const Case cases[] = {
        {0, "🔨TEXTURES: Error in texture generation: 5\n"},
        {1, "🛑TEXTURES: Error in texture generation: 5\n"},
        {2, "⚠️TEXTURES: Error in texture generation: 5\n"},
        {7, "TEXTURES: Error in texture generation: 5\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        engineLog(c.level, "TEXTURES", "Error in texture generation: %d\n", 5);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << "level " << c.level;
    }
}

} // namespace
