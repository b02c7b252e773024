// Tweak self-test entries, which exercise the menu's own machinery (every
// value kind, read-only display, label lists, a vector, buttons, removal
// and re-insertion next to the selection, bulk filling), and the store's
// check of its name pool.

#include "xDebugTweakStore.h"

#ifdef X_DEBUG

#include "xString.h"
#include "xVec3.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace debug_tweak
{
// Wraps from 999 back to 0. validate_stuff does its full check only when it finds 0 here, so the
// first call and then one call in a thousand pay for it, while validate_runs counts the full
// checks.
u32 validate_counter = 0;
u32 validate_runs = 0;

namespace
{
#define TESTER "\x01{c=ffffff00}Tweak Box|tester|"

char s_callback_text[32] = "sploink0";
// Holds the next free number as text, so the menu shows it and test_add_overflow parses it back:
// "0" adds 0000 to 0099 and leaves "100" for the next press.
char s_overflow_text[16] = "0";

void test_callback(const tweak_info&)
{
    static int counter = 0;
    counter = (counter + 1) % 10;
    s_callback_text[strlen(s_callback_text) - 1] = (char)('0' + counter);
}

// The sort order is "0 Above", "1 Add/Remove Node", "2 Below", so each press removes rows on one
// side of the pressed row and adds rows on both. That exercises the index shifts of selected in
// flush_inserts and flush_erases.
void test_add_remove(const tweak_info&)
{
    static bool second = false;
    if (!second)
    {
        xDebugRemoveTweak(TESTER "2 Below");
        xDebugAddTweak(TESTER "2 Below|3", "Whatever", 0, 0, 0);
        xDebugAddTweak(TESTER "0 Above|1", "Whatever", 0, 0, 0);
        xDebugAddTweak(TESTER "0 Above|2", "Whatever", 0, 0, 0);
    }
    else
    {
        xDebugRemoveTweak(TESTER "0 Above");
        xDebugAddTweak(TESTER "0 Above|3", "Whatever", 0, 0, 0);
        xDebugAddTweak(TESTER "2 Below|1", "Whatever", 0, 0, 0);
        xDebugAddTweak(TESTER "2 Below|2", "Whatever", 0, 0, 0);
    }
    second = !second;
}

void test_add_overflow(const tweak_info&)
{
    static float data = 123.0f;
    int n = atoi(s_overflow_text);
    for (int i = n; i < n + 100; i++)
    {
        char name[128];
        snprintf(name, sizeof(name), TESTER "Overflow Data|%04d", i);
        // DTF_BUFFER is required here: name is a stack array reused on each pass, so the store has
        // to keep its own copy. The four-digit padding makes text order agree with numeric order
        // up to 9999.
        xDebugAddTweak(name, &data, -1000000000.0f, 1000000000.0f, 0, 0, DTF_BUFFER);
    }
    snprintf(s_overflow_text, sizeof(s_overflow_text), "%d", n + 100);
}

void test_clear_overflow(const tweak_info&)
{
    strcpy(s_overflow_text, "0");
    xDebugRemoveTweak(TESTER "Overflow Data");
}

// Tweak records keep the address of their callback, not a copy, so these objects have to outlive
// the entries that use them.
const tweak_callback test_callback_cb = tweak_callback::create_change(test_callback);
const tweak_callback test_add_remove_cb = tweak_callback::create_change(test_add_remove);
const tweak_callback test_add_overflow_cb = tweak_callback::create_change(test_add_overflow);
const tweak_callback test_clear_overflow_cb = tweak_callback::create_change(test_clear_overflow);

// Label i belongs to value i in s_map_values, and both lengths must match the 9 passed at
// registration. The initial 3.001 of test_map is exactly the value paired with "Three".
const char* s_labels[9] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const float s_map_values[9] = {1.1f, -2.0f, 3.001f, 4.0f, 50.0f, 600.0f, 6.999f, 8.3f, -9.0f};
} // namespace

// The variables are static because the store keeps their addresses and uses them long after this
// function has returned.
void add_test_tweaks()
{
    static unsigned int test_u32 = 11;
    static unsigned short test_u16 = 12;
    static unsigned char test_u8 = 13;
    static int test_i32 = 14;
    static short test_i16 = 15;
    static signed char test_i8 = 16;
    static float test_f32 = 17.0f;
    static bool test_bool = false;
    static unsigned int test_select = 0;
    static float test_map = 3.001f;
    static xVec3 test_vector = {-1.0f, 0.0f, 1.0f};

    xDebugAddTweak(TESTER "test u32", &test_u32, 0u, 0u, 0, 0, 0);
    xDebugAddTweak(TESTER "test u16", &test_u16, (unsigned short)0, (unsigned short)10000, 0, 0, 0);
    xDebugAddTweak(TESTER "test group|test u8", &test_u8, (unsigned char)0, (unsigned char)100, 0, 0, 0);
    xDebugAddTweak(TESTER "test i32", &test_i32, -100000, 100000, 0, 0, 0);
    xDebugAddTweak(TESTER "test group|test i16", &test_i16, (short)-10000, (short)10000, 0, 0, 0);
    xDebugAddTweak(TESTER "test i8", &test_i8, (signed char)-100, (signed char)100, 0, 0, 0);
    xDebugAddTweak(TESTER "test group|test f32", &test_f32, -1.0f, -1.0f, 0, 0, 0);
    xDebugAddTweak(TESTER "test bool", &test_bool, 0, 0, 0);
    xDebugAddSelectTweak(TESTER "test select", &test_select, s_labels, (const unsigned int*)0, 9, 0, 0, 0);
    xDebugAddSelectTweak(TESTER "test map", &test_map, s_labels, s_map_values, 9, 0, 0, 0);
    xDebugAddTweak(TESTER "test map value", &test_map, 0.0f, 0.0f, 0, 0, 0);
    xDebugAddTweak(TESTER "test read-only", "splat", 0, 0, 0);
    // Registering one name repeatedly walks through the ownership changes in insert: copied,
    // copied again over itself, literal (the copy is freed), copied anew, then removed and added
    // as a literal. A mistake in any step shows up in validate_stuff as a leaked or duplicate
    // string.
    xDebugAddTweak(TESTER "test callback", s_callback_text, &test_callback_cb, 0, DTF_BUFFER);
    xDebugAddTweak(TESTER "test callback", s_callback_text, &test_callback_cb, 0, DTF_BUFFER);
    xDebugAddTweak(TESTER "test callback", s_callback_text, &test_callback_cb, 0, 0);
    xDebugAddTweak(TESTER "test callback", s_callback_text, &test_callback_cb, 0, DTF_BUFFER);
    xDebugRemoveTweak(TESTER "test callback");
    xDebugAddTweak(TESTER "test callback", s_callback_text, &test_callback_cb, 0, 0);
    xDebugAddTweak(TESTER "test vector|", &test_vector, 0, 0, 0);
    xDebugAddTweak(TESTER "1 Add/Remove Node", "Toggle", &test_add_remove_cb, 0, 0);
    // The literal is split because a hex escape swallows every hex digit that follows; unsplit,
    // the A and both d's would join \x01. The control characters put Add before Clear, and both
    // before "Overflow Data".
    xDebugAddTweak(TESTER "Overflow \x01"
                          "Add 100",
                   s_overflow_text, &test_add_overflow_cb, 0, 0);
    xDebugAddTweak(TESTER "Overflow \x02"
                          "Clear",
                   s_overflow_text, &test_clear_overflow_cb, 0, 0);
}

// Compares the name pool with the buffered rows of the table. The insert queue is not examined, so
// call it only after a flush; a queued buffered name would otherwise count as a leak.
void validate_stuff()
{
    u32 counter = validate_counter;
    validate_counter = (validate_counter + 1) % 1000;
    if (counter != 0)
    {
        return;
    }
    validate_runs++;
    u32 total = 0;
    for (u32 i = 0; i < values_size; i++)
    {
        if (values[i].flags & DTF_BUFFER)
        {
            total++;
            strings.get_iterator((const string_type*)values[i].name.text);
        }
    }
    xASSERTMSG(total == strings.size(), "total == strings->size()");
    // The costly search below runs only when the pool holds more strings than there are buffered
    // rows, which means a leak or a duplicate.
    if (strings.size() <= total)
    {
        return;
    }
    for (auto it = strings.begin(); it != strings.end(); ++it)
    {
        bool found = false;
        const string_type& str = *it;
        substr text = substr::create(str.text, (u32)strnlen(str.text, MAX_NAME));
        for (u32 i = 0; i < values_size && !found; i++)
        {
            found = (values[i].flags & DTF_BUFFER) && sicompare(values[i].name, text) == 0;
        }
        xASSERTMSG(found, "Tweak: String leak: %s", it->text);
        auto it2 = it;
        // The search above matches by text, so a second copy of a live name also counts as found.
        // Comparing each string with the later ones exposes that case.
        for (++it2; it2 != strings.end(); ++it2)
        {
            xASSERTMSG(xStricmp(it->text, it2->text) != 0, "Tweak: String duplicate: %s", it->text);
        }
    }
}
#undef TESTER
} // namespace debug_tweak

#endif // X_DEBUG
