// window_env.cpp — opens one real window (under Xvfb in ctest) for every render test,
// since textures and render textures need a GL context.
#include <gtest/gtest.h>

#include "raylib.h"

namespace {

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(640, 480, "korvane render tests");
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override { CloseWindow(); }
};

::testing::Environment* const windowEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
