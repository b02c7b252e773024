// The cooker's registered rows and writers: each is registered under the
// type of a kind in the table (a writer under a misspelt type would never
// run, and the kind would cook without its generated data; a row the table
// does not name would be no kind at all), and the programs that cook take
// every registering file along.

#include "CookKinds.h"
#include "CookRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pkgtool;

TEST(CookRegistry, EveryRowAndWriterIsRegisteredUnderAKindOfTheTable)
{
    const std::vector<std::string> types = RegisteredKindTypes();
    ASSERT_FALSE(types.empty()) << "the registering files were not linked";
    for (const std::string& type : types)
    {
        EXPECT_NE(FindKind(type), nullptr) << "\"" << type << "\"";
    }
}
