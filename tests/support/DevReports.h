#ifndef DEVREPORTS_H
#define DEVREPORTS_H

// Development builds print reports (assertions, validation checks, debug
// lines) that release builds leave out. Tests that read them check the
// behaviour in every build and the reports only where they are printed.

#include <gtest/gtest.h>

#ifdef X_DEBUG
constexpr bool kReports = true;
#else
constexpr bool kReports = false;
#endif

// EXPECT_EQ(found, expected) where reports are printed; nothing elsewhere.
// Take any captured output before it, so the capture ends in every build.
#define EXPECT_REPORT(found, expected)                                                                                 \
    if (!kReports)                                                                                                     \
    {                                                                                                                  \
    }                                                                                                                  \
    else                                                                                                               \
        EXPECT_EQ(found, expected)

#endif
