#ifndef CHILDRUN_H
#define CHILDRUN_H

// The two sides of a whole-program test (ProgramRun.h). The parent test
// makes a fresh folder and starts this test program again as its child
// (RunTestChild), the environment variable `env` naming the folder; the
// child test runs the program there and ends its process. Each side skips
// where it is not the one to run: the child without `env`, the parent in
// the child (whose filter picks the child test alone) and outside the
// development configurations, whose test hooks the runs use.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// In a parent test: skips it where it does not run. A second argument adds
// to the message, why the run needs a development configuration.
#ifdef X_DEBUG
#define SKIP_UNLESS_PARENT_RUN(env, ...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (std::getenv(env))                                                                                          \
        {                                                                                                              \
            GTEST_SKIP();                                                                                              \
        }                                                                                                              \
    } while (false)
#else
#define SKIP_UNLESS_PARENT_RUN(env, ...) GTEST_SKIP() << "development configurations only" << std::string(__VA_ARGS__)
#endif

// In a child test: skips it when it runs on its own, without `env`.
#define SKIP_UNLESS_CHILD_RUN(env)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!std::getenv(env))                                                                                         \
        {                                                                                                              \
            GTEST_SKIP() << "runs as a child of the test that sets " << (env);                                         \
        }                                                                                                              \
    } while (false)

// In a child test: declares `var`, the folder its parent named in `env`,
// and skips the test when it runs on its own (a child whose run is for the
// development build only leaves `var` unused in the others).
#define CHILD_RUN_FOLDER(var, env)                                                                                     \
    SKIP_UNLESS_CHILD_RUN(env);                                                                                        \
    [[maybe_unused]] const char* const var = std::getenv(env)

// In a parent test: a fresh folder /tmp/NAME.XXXXXX for its child's run
// (the child writes its disc there and leaves what the parent reads). An
// empty path, and a failure of the test, when none can be made.
inline std::filesystem::path FreshRunFolder(const char* name)
{
    std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot make a folder " << tmpl;
        return {};
    }
    return tmpl;
}

#endif
