// Each build type compiles with the flags the README gives it: the Check
// build CI runs is optimised and has assertions off, like the releases.
#include <gtest/gtest.h>

#include <string>

TEST(BuildType, CompilesWithTheFlagsOfItsType)
{
    struct Case
    {
        const char* type;
        bool optimised;
        bool assertionsOff;
    };
    const Case cases[] = {
        {"Check", true, true},
        {"RelWithDebInfo", true, true},
        {"Release", true, true},
        {"MinSizeRel", true, true},
        {"Debug", false, false},
    };
#ifdef __OPTIMIZE__
    const bool optimised = true;
#else
    const bool optimised = false;
#endif
#ifdef NDEBUG
    const bool assertionsOff = true;
#else
    const bool assertionsOff = false;
#endif
    const std::string type = ZARVO_BUILD_TYPE;
    for (const Case& c : cases) {
        if (type != c.type)
            continue;
        EXPECT_EQ(optimised, c.optimised) << type;
        EXPECT_EQ(assertionsOff, c.assertionsOff) << type;
        return;
    }
    GTEST_SKIP() << "no expectation for the build type \"" << type << "\"";
}
