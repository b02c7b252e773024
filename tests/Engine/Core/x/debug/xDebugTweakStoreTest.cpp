// Development configurations only.
// Tweak store: name order, queue merges, erasure, links, name copies, the
// static arena and chained callbacks.

#include "TweakTestFixture.h"

#include <vector>

namespace
{
int g_v1 = 1, g_v2 = 2, g_v3 = 3;

TEST_F(TweakTest, NameOrderFoldsCaseAndPutsBarAndControlPrefixesFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
    };
    // Each a sorts strictly before b.
    const Case cases[] = {
        {"A", "A|x"},
        {"A|x", "A|x|y"},
        {"A|x|y", "A|z"},
        {"A|z", "A b"},
        {"A b", "AB"},
        {"A|zzz", "A!"},
        {"\x01z", "\x02"
                  "a"},
        {"\x02z", " "},
        {"abc", "ABD"},
        {"Ab", "aBc"},
    };
    for (const Case& c : cases)
    {
        EXPECT_LT(dt::sicompare(S(c.a), S(c.b)), 0) << c.a << " < " << c.b;
        EXPECT_GT(dt::sicompare(S(c.b), S(c.a)), 0) << c.b << " > " << c.a;
        EXPECT_LT(dt::sistrcmp(c.a, c.b), 0) << c.a << " < " << c.b;
    }
    EXPECT_EQ(dt::sicompare(S("Foo|Bar"), S("foo|bar")), 0);
    EXPECT_EQ(dt::sistrcmp("Foo|Bar", "FOO|BAR"), 0);
    EXPECT_EQ(dt::special_char_lookup[0], -2);
    EXPECT_EQ(dt::special_char_lookup[(u8)'|'], -1);
    EXPECT_EQ(dt::special_char_lookup[(u8)'Q'], 'q');

    EXPECT_EQ(std::string(dt::parent_name(S("a|b|c")).text, dt::parent_name(S("a|b|c")).size), "a|b");
    EXPECT_EQ(dt::parent_name(S("abc")).size, 0u);
    EXPECT_EQ(dt::parent_name(S("abc")).text, nullptr);
    EXPECT_EQ(std::string(dt::child_name(S("a|b|c")).text, dt::child_name(S("a|b|c")).size), "c");
    EXPECT_EQ(std::string(dt::child_name(S("abc")).text), "abc");
}

TEST_F(TweakTest, RegistrationMakesSortedBranchesWithParentAndPeerLinks)
{
    xDebugAddTweak("AB", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("A b", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("A|B|C", &g_v2, 0, 10, 0, 0, 0);
    xDebugAddTweak("A|x", &g_v3, 0, 10, 0, 0, 0);
    u16 a = Index("A"), ab = Index("A|B"), abc = Index("A|B|C"), ax = Index("A|x");
    ASSERT_NE(a, dt::INVALID_INDEX);
    EXPECT_EQ(ab, a + 1);
    EXPECT_EQ(abc, a + 2);
    EXPECT_EQ(ax, a + 3);
    EXPECT_EQ(Index("A b"), a + 4);
    EXPECT_EQ(Index("AB"), a + 5);
    for (u16 b : {a, ab})
    {
        EXPECT_EQ(dt::values[b].type, DTT_BRANCH);
        EXPECT_EQ(dt::values[b].value, nullptr);
        EXPECT_EQ(dt::values[b].cb, nullptr);
        EXPECT_EQ(dt::values[b].value_size, 0);
    }
    EXPECT_EQ(dt::values[a].parent, dt::INVALID_INDEX);
    EXPECT_EQ(dt::values[ab].parent, a);
    EXPECT_EQ(dt::values[abc].parent, ab);
    EXPECT_EQ(dt::values[ax].parent, a);
    EXPECT_EQ(dt::values[ab].next, ax);
    EXPECT_EQ(dt::values[a].next, Index("A b"));
    EXPECT_EQ(dt::begin_child(a), ab);
    EXPECT_EQ(dt::begin_child(abc), dt::INVALID_INDEX);
    EXPECT_EQ(dt::end_child(a), a + 4);
    EXPECT_EQ(dt::end_child(ab), ax);
    EXPECT_EQ(dt::depth(dt::values[abc]), 2u);
    EXPECT_EQ(xDebugCountChildTweaks(dt::values[a]), 2u);
    EXPECT_EQ(xDebugGetParentTweak(dt::values[Index("A|B|C")]), &dt::values[Index("A|B")]);
    EXPECT_EQ(dt::find_lowest(S("A|B|nothing|deeper")), Index("A|B"));
    EXPECT_EQ(dt::find_lowest(S("Nope|x")), dt::INVALID_INDEX);
}

TEST_F(TweakTest, ReRegistrationUpdatesInPlaceKeepingTheStoresFlags)
{
    tweak_callback cb = tweak_callback::create();
    xDebugAddTweak("Re|val", &g_v1, 0, 10, 0, 0, DTF_NO_LOAD);
    dt::value_type* v = Entry("Re|val");
    v->flags |= DTF_EXPANDED | DTF_CHANGED;
    Select("Re|val");
    u32 count = dt::values_size;
    int other = 5;
    xDebugAddTweak("re|VAL", &other, 0, 20, &cb, &g_v2, DTF_NAME_NO_SCALE);
    EXPECT_EQ(dt::values_size, count);
    v = Entry("Re|val");
    EXPECT_EQ(v->value, &other);
    EXPECT_EQ(v->cb, &cb);
    EXPECT_EQ(v->context, &g_v2);
    EXPECT_EQ(v->int_context.value_max, 20);
    EXPECT_EQ(v->flags & 0xFF, DTF_NAME_NO_SCALE);
    EXPECT_TRUE(v->flags & DTF_EXPANDED);
    EXPECT_TRUE(v->flags & DTF_CHANGED);
    EXPECT_TRUE(v->flags & DTF_SELECTED);
    // The name text stays the first registration's.
    EXPECT_EQ(std::string(v->name.text, v->name.size), "Re|val");
}

TEST_F(TweakTest, RegisteringAnErasedNameRevivesItAndItsAncestors)
{
    xDebugAddTweak("Rv|a|b", &g_v1, 0, 10, 0, 0, 0);
    dt::flush_and_relink();
    u32 count = dt::values_size;
    dt::erase(S("Rv"));
    EXPECT_EQ(dt::erase_size, 3u);
    EXPECT_EQ(xDebugGetTweak("Rv|a|b"), nullptr);
    xDebugAddTweak("Rv|a|b", &g_v2, 0, 10, 0, 0, 0);
    EXPECT_EQ(dt::erase_size, 0u);
    EXPECT_EQ(dt::inserts.size(), 0u);
    dt::flush_and_relink();
    EXPECT_EQ(dt::values_size, count);
    EXPECT_EQ(Entry("Rv|a|b")->value, &g_v2);
    EXPECT_NE(Entry("Rv|a"), nullptr);
    EXPECT_NE(Entry("Rv"), nullptr);
}

TEST_F(TweakTest, TheSixtyFifthQueuedRegistrationFlushesTheQueueFirst)
{
    static char names[65][16];
    u32 before = dt::values_size;
    for (int i = 0; i < 64; i++)
    {
        snprintf(names[i], sizeof(names[i]), "Q%02d", i);
        xDebugAddTweak(names[i], &g_v1, 0, 10, 0, 0, 0);
    }
    EXPECT_EQ(dt::inserts.size(), 64u);
    EXPECT_EQ(dt::values_size, before);
    // The queue is kept in descending order.
    EXPECT_EQ(std::string(dt::inserts.begin()->name.text), "Q63");
    snprintf(names[64], sizeof(names[64]), "Q64");
    xDebugAddTweak(names[64], &g_v1, 0, 10, 0, 0, 0);
    EXPECT_EQ(dt::values_size, before + 64);
    EXPECT_EQ(dt::inserts.size(), 1u);
    dt::flush_and_relink();
    for (u32 i = 1; i < dt::values_size; i++)
    {
        ASSERT_LT(dt::sicompare(dt::values[i - 1].name, dt::values[i].name), 0) << i;
    }
}

TEST_F(TweakTest, EraseTakesTheSubtreeAndQueuedDescendantsOnly)
{
    xDebugAddTweak("E|x|y", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("EB", &g_v1, 0, 10, 0, 0, 0);
    dt::flush_and_relink();
    xDebugAddTweak("E|q", &g_v1, 0, 10, 0, 0, DTF_BUFFER);
    xDebugAddTweak("E|x|z", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("Other", &g_v1, 0, 10, 0, 0, 0);
    u32 strings = dt::strings.size();
    xDebugRemoveTweak("E");
    EXPECT_EQ(dt::erase_size, 3u);
    EXPECT_EQ(dt::inserts.size(), 1u);
    EXPECT_EQ(dt::strings.size(), strings - 1);
    dt::flush_and_relink();
    EXPECT_EQ(Entry("E"), nullptr);
    EXPECT_EQ(Entry("E|x|y"), nullptr);
    EXPECT_EQ(Entry("E|x|z"), nullptr);
    EXPECT_NE(Entry("EB"), nullptr);
    EXPECT_NE(Entry("Other"), nullptr);
}

TEST_F(TweakTest, ErasingTheSelectionMovesItDownElseUpElseClears)
{
    xDebugAddTweak("S1", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("S2", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("S3", &g_v1, 0, 10, 0, 0, 0);
    Select("S2");
    xDebugRemoveTweak("S2");
    EXPECT_EQ(Selected(), "S3");
    xDebugRemoveTweak("S3");
    EXPECT_EQ(Selected(), "S1");
    EXPECT_TRUE(Entry("S1")->flags & DTF_SELECTED);

    dt::reset();
    dt::flush_and_relink();
    // Everything goes: nothing is left to select.
    for (u16 i = 0; i < dt::values_size; i++)
    {
        dt::values[i].flags |= DTF_EXPANDED;
    }
    xDebugRemoveTweaks(S(""), nullptr, nullptr);
    EXPECT_EQ(dt::selected, dt::INVALID_INDEX);
    dt::flush_and_relink();
    EXPECT_EQ(dt::values_size, 0u);
}

bool g_filter_asked_x = false;
bool g_filter_asked_xy = false;
bool EraseFilter(const tweak_info& ti, void*)
{
    std::string n(ti.name.text, ti.name.size);
    g_filter_asked_x |= n == "F|x";
    g_filter_asked_xy |= n == "F|x|y";
    return n == "F|x";
}

TEST_F(TweakTest, FilteredPrefixEraseAsksOnlyAboutEntriesWhoseParentStays)
{
    xDebugAddTweak("F|x|y", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("F|w", &g_v1, 0, 10, 0, 0, 0);
    xDebugAddTweak("FF", &g_v1, 0, 10, 0, 0, 0);
    xDebugRemoveTweaks(S("F|"), EraseFilter, nullptr);
    EXPECT_TRUE(g_filter_asked_x);
    EXPECT_FALSE(g_filter_asked_xy);
    dt::flush_and_relink();
    EXPECT_EQ(Entry("F|x"), nullptr);
    EXPECT_EQ(Entry("F|x|y"), nullptr);
    EXPECT_NE(Entry("F|w"), nullptr);
    EXPECT_NE(Entry("F"), nullptr);
    EXPECT_NE(Entry("FF"), nullptr);
}

TEST_F(TweakTest, SixtyFourPendingErasuresWaitAndTheNextCompacts)
{
    static char names[65][16];
    for (int i = 0; i < 65; i++)
    {
        snprintf(names[i], sizeof(names[i]), "P%02d", i);
        xDebugAddTweak(names[i], &g_v1, 0, 10, 0, 0, 0);
    }
    dt::flush_and_relink();
    u32 count = dt::values_size;
    for (int i = 0; i < 64; i++)
    {
        xDebugRemoveTweak(names[i]);
    }
    EXPECT_EQ(dt::erase_size, 64u);
    EXPECT_EQ(dt::values_size, count);
    xDebugRemoveTweak(names[64]);
    EXPECT_EQ(dt::erase_size, 0u);
    EXPECT_EQ(dt::values_size, count - 65);
}

TEST_F(TweakTest, SelectionStaysOnItsEntryThroughMergesAndCompactions)
{
    xDebugAddTweak("M|mid", &g_v1, 0, 10, 0, 0, 0);
    Select("M|mid");
    static char names[40][16];
    for (int i = 0; i < 20; i++)
    {
        snprintf(names[i], sizeof(names[i]), "M|a%02d", i);
        xDebugAddTweak(names[i], &g_v1, 0, 10, 0, 0, 0);
        snprintf(names[20 + i], sizeof(names[20 + i]), "M|z%02d", i);
        xDebugAddTweak(names[20 + i], &g_v1, 0, 10, 0, 0, 0);
    }
    dt::flush_and_relink();
    EXPECT_EQ(Selected(), "M|mid");
    for (int i = 0; i < 20; i++)
    {
        xDebugRemoveTweak(names[i]);
    }
    dt::flush_and_relink();
    EXPECT_EQ(Selected(), "M|mid");
    EXPECT_TRUE(Entry("M|mid")->flags & DTF_SELECTED);
}

TEST_F(TweakTest, GetIndexAcceptsOnlyLiveTableRecords)
{
    xDebugAddTweak("G|t", &g_v1, 0, 10, 0, 0, 0);
    dt::flush_and_relink();
    xDebugAddTweak("G|queued", &g_v1, 0, 10, 0, 0, 0);
    const tweak_info* queued = xDebugGetTweak("G|queued");
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(dt::get_index(queued), dt::INVALID_INDEX);
    u16 i = Index("G|t");
    tweak_info copy = dt::values[i];
    EXPECT_EQ(dt::get_index(&copy), dt::INVALID_INDEX);
    EXPECT_EQ(dt::get_index((const tweak_info*)((const char*)&dt::values[i] + 4)), dt::INVALID_INDEX);
    EXPECT_EQ(dt::get_index(&dt::values[i]), i);
    EXPECT_EQ(dt::get_index(&dt::values[dt::values_size]), dt::INVALID_INDEX);
}

TEST_F(TweakTest, StaticArenaGivesZeroedSixteenByteBlocksAndRefusesOverflow)
{
    xDebugTweak_StaticReset();
    u8* a = (u8*)xDebugTweak_StaticAlloc(1);
    u8* b = (u8*)xDebugTweak_StaticAlloc(17);
    u8* c = (u8*)xDebugTweak_StaticAlloc(16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 32);
    memset(a, 0xCC, 64);
    xDebugTweak_StaticReset();
    u8* again = (u8*)xDebugTweak_StaticAlloc(48);
    EXPECT_EQ(again, a);
    for (int i = 0; i < 48; i++)
    {
        ASSERT_EQ(again[i], 0);
    }

    // A block that does not end before the arena's end is refused after the
    // report, and nothing is written past the arena.
    BeginCapture();
    void* big = xDebugTweak_StaticAlloc(dt::HIMEM_MORE_TWEAK_SIZE);
    std::string out = EndCapture();
    EXPECT_EQ(big, nullptr);
    EXPECT_NE(out.find("xDebugTweak_StaticCurr + size < xDebugTweak_StaticMax"), std::string::npos);
    EXPECT_EQ(xDebugTweak_StaticAlloc(0xFFFFFFF8u), nullptr);
    // What fits exactly up to one block before the end is still given.
    u32 left = dt::HIMEM_MORE_TWEAK_SIZE - 48 - 16;
    EXPECT_NE(xDebugTweak_StaticAlloc(left), nullptr);
    BeginCapture();
    EXPECT_EQ(xDebugTweak_StaticAlloc(16), nullptr);
    EndCapture();
    xDebugTweak_StaticReset();

    // The placement form allocates there too.
    int* p = new (xMemTweakType(), 16) int(7);
    EXPECT_EQ((void*)p, (void*)again);
    EXPECT_EQ(*p, 7);
}

TEST_F(TweakTest, CopiedNamesOfOneHundredTwentyEightOrMoreAreShortened)
{
    std::string longName = "Long|" + std::string(200, 'n');
    BeginCapture();
    xDebugAddTweak(longName.c_str(), &g_v1, 0, 10, 0, 0, DTF_BUFFER);
    std::string out = EndCapture();
    EXPECT_NE(out.find("v.name.size < MAX_NAME"), std::string::npos);
    std::string cut = longName.substr(0, 127);
    dt::value_type* v = Entry(cut.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name.size, 127u);
    EXPECT_EQ(strlen(v->name.text), 127u);
    EXPECT_TRUE(v->flags & DTF_BUFFER);
    // Registering the long name again updates the same entry.
    u32 count = dt::values_size;
    BeginCapture();
    xDebugAddTweak(longName.c_str(), &g_v2, 0, 10, 0, 0, DTF_BUFFER);
    EndCapture();
    dt::flush_and_relink();
    EXPECT_EQ(dt::values_size, count);
    EXPECT_EQ(Entry(cut.c_str())->value, &g_v2);
}

TEST_F(TweakTest, NameBuffersFollowTheBufferFlagAcrossRegistrations)
{
    u32 base = dt::strings.size();
    char name[32];
    strcpy(name, "Buf|name");
    xDebugAddTweak(name, &g_v1, 0, 10, 0, 0, DTF_BUFFER);
    EXPECT_EQ(dt::strings.size(), base + 2); // the branch "Buf" is copied too
    strcpy(name, "XXXXXXXX");
    EXPECT_NE(Entry("Buf|name"), nullptr);
    xDebugAddTweak("Buf|name", &g_v1, 0, 10, 0, 0, 0);
    EXPECT_EQ(dt::strings.size(), base + 1);
    EXPECT_FALSE(Entry("Buf|name")->flags & DTF_BUFFER);
    xDebugRemoveTweak("Buf");
    dt::flush_and_relink();
    EXPECT_EQ(dt::strings.size(), base);
}

TEST_F(TweakTest, AFullStoreDropsRegistrationsSilently)
{
    static float data = 1.0f;
    char name[64];
    int i = 0;
    for (; i < (int)dt::MAX_VALUES + 10; i++)
    {
        snprintf(name, sizeof(name), "Fill|%05d", i);
        xDebugAddTweak(name, &data, 0.0f, 1.0f, 0, 0, DTF_BUFFER);
    }
    dt::flush_and_relink();
    EXPECT_LE(dt::values_size + 8, dt::MAX_VALUES + 1);
    EXPECT_TRUE(dt::full());
    EXPECT_LE(dt::strings.size(), dt::MAX_STRINGS);
    u32 count = dt::values_size;
    xDebugAddTweak("Fill|late", &data, 0.0f, 1.0f, 0, 0, 0);
    dt::flush_and_relink();
    EXPECT_EQ(dt::values_size, count);
    EXPECT_EQ(xDebugGetTweak("Fill|late"), nullptr);
    xDebugRemoveTweak("Fill");
    dt::flush_and_relink();
    EXPECT_FALSE(dt::full());
}

std::vector<std::string> g_calls;
void A_change(const tweak_info& ti)
{
    g_calls.push_back("A.change" + std::string(ti.cb ? "" : "!"));
}
void B_change(const tweak_info&)
{
    g_calls.push_back("B.change");
}
void A_unselect(const tweak_info&)
{
    g_calls.push_back("A.unselect");
}
void B_unselect(const tweak_info&)
{
    g_calls.push_back("B.unselect");
}
void A_m2t(const tweak_info&, void* v)
{
    *(float*)v += 1.0f;
    g_calls.push_back("A.m2t");
}
void B_m2t(const tweak_info&, void* v)
{
    *(float*)v *= 10.0f;
    g_calls.push_back("B.m2t");
}
void A_t2m(const tweak_info&, void* v)
{
    *(float*)v -= 1.0f;
    g_calls.push_back("A.t2m");
}
void B_t2m(const tweak_info&, void* v)
{
    *(float*)v /= 10.0f;
    g_calls.push_back("B.t2m");
}
const tweak_callback* g_seen_cb[2];
int g_seen = 0;
void A_select(const tweak_info& ti)
{
    g_seen_cb[g_seen++ % 2] = ti.cb;
}
void B_select(const tweak_info& ti)
{
    g_seen_cb[g_seen++ % 2] = ti.cb;
}

TEST_F(TweakTest, ChainedCallbacksCallBothRecordsInTheirOrder)
{
    static tweak_callback A = tweak_callback::create(A_change, A_select, A_unselect, 0, 0, 0, 0, 0, A_m2t, A_t2m);
    static tweak_callback B = tweak_callback::create(B_change, B_select, B_unselect, 0, 0, 0, 0, 0, B_m2t, B_t2m);
    tweak_callback_wrapper* w = xDebugTweakChainCallbacks(&A, &B);
    ASSERT_NE(w, nullptr);
    static float f = 2.0f;
    tweak_info ti{};
    ti.cb = w;
    ti.value = &f;
    g_calls.clear();
    w->on_change(ti);
    w->on_unselect(ti);
    float x = 2.0f;
    w->convert_mem_to_tweak(ti, &x);
    EXPECT_FLOAT_EQ(x, 30.0f);
    w->convert_tweak_to_mem(ti, &x);
    EXPECT_FLOAT_EQ(x, 2.0f);
    std::vector<std::string> want = {"A.change", "B.change", "B.unselect", "A.unselect",
                                     "A.m2t",    "B.m2t",    "B.t2m",      "A.t2m"};
    EXPECT_EQ(g_calls, want);
    g_seen = 0;
    w->on_select(ti);
    EXPECT_EQ(g_seen_cb[0], &A);
    EXPECT_EQ(g_seen_cb[1], &B);
    // The wrapper lives in the static arena.
    xDebugTweak_StaticReset();
    EXPECT_EQ((void*)xDebugTweak_StaticAlloc(16), (void*)w);
}

TEST_F(TweakTest, FixedStackListLinksNodesAndReusesFreedOnes)
{
    static fixed_stack_list<int, 3> list;
    list.reset();
    EXPECT_TRUE(list.empty());
    *list.push_back() = 1;
    *list.push_back() = 2;
    *list.insert(list.begin()) = 0;
    EXPECT_EQ(list.size(), 3u);
    std::vector<int> seen;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        seen.push_back(*it);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    BeginCapture();
    EXPECT_EQ(list.push_back(), list.end());
    EndCapture();
    auto second = list.begin();
    ++second;
    int* p = &*second;
    list.erase(second);
    EXPECT_EQ(&*list.push_back(), p);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.head.next, &list.tail);
}
} // namespace
