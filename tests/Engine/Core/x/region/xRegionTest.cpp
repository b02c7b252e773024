/*
 * Checks the text codes of regions, the PAL and NTSC switch, and the region chosen for disc
 * messages. The first two tests call the functions directly, while the third restarts the emulated
 * host with each row's language and font encoding before asking for the region.
 */
#include "HostSettings.h"
#include "OSSystem.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "xRegion.h"
#include "zMain.h"

#include <gtest/gtest.h>

namespace
{
TEST(xRegionTest, CodesAndTheirFallback)
{
    EXPECT_STREQ(xRegionCode(eRegionUK), "UK");
    EXPECT_STREQ(xRegionCode(eRegionUS), "US");
    EXPECT_STREQ(xRegionCode(eRegionTW), "TW");
    for (s32 bad : {21, -1})
    {
        PlatformTest_OSReportCaptureBegin();
        EXPECT_STREQ(xRegionCode((xRegion)bad), "US");
        EXPECT_EQ(PlatformTest_OSReportCaptureEnd(),
                  "xRegionCode:: Invalid region " + std::to_string(bad) + "; using US\n");
    }
    EXPECT_TRUE(xRegionCodeIsValid("uk"));
    EXPECT_TRUE(xRegionCodeIsValid("Jp"));
    EXPECT_FALSE(xRegionCodeIsValid("GB"));
    EXPECT_FALSE(xRegionCodeIsValid(""));
    char s[5];
    // The bytes are written from the highest down, 0x4D 'M' to 0x53 'S', and the fifth character
    // holds the terminator.
    SCENEIDSTR(0x4D4E5553, s);
    EXPECT_STREQ(s, "MNUS");
}

TEST(xRegionTest, VideoMode)
{
    zMainSetPAL();
    EXPECT_TRUE(zMainIsPAL());
    EXPECT_FALSE(zMainIsNTSC());
    zMainSetNTSC();
    EXPECT_TRUE(zMainIsNTSC());
}

TEST(xRegionTest, DiscMessageRegionFollowsTheConsoleLanguageWithoutALocalisation)
{
    struct Case
    {
        u8 language;
        u32 encoding;
        xRegion region;
    };
    // The encoding decides between the two English rows: ANSI gives US and SJIS gives JP.
    const Case cases[] = {
        {OS_LANG_ENGLISH, OS_FONT_ENCODE_ANSI, eRegionUS},
        {OS_LANG_ENGLISH, OS_FONT_ENCODE_SJIS, eRegionJP},
        {OS_LANG_GERMAN, 0, eRegionDE},
        {OS_LANG_FRENCH, 0, eRegionFR},
        {OS_LANG_SPANISH, 0, eRegionES},
        {OS_LANG_ITALIAN, 0, eRegionIT},
        {OS_LANG_DUTCH, 0, eRegionNL},
    };
    for (const Case& c : cases)
    {
        HostSettings s;
        s.language = c.language;
        s.fontEncoding = c.encoding;
        PlatformTest_HostStart(s);
        EXPECT_EQ(GetRegion(), c.region) << (int)c.language << " " << c.encoding;
    }
}
} // namespace
