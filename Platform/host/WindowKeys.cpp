// Key names, the default layout and injected window events.

#include "WindowKeys.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace
{
// One row of the key table. A name must hold no blank, because WindowParseInjected cuts its text
// into items at blanks.
struct NamedKey
{
    const char* name;
    // Never 0 in the table, as 0 is WindowKeyFromName's answer for an unknown name.
    WindowKey key;
};

// Scancodes (USB usage numbers) of the keys that can be named.
constexpr NamedKey kKeys[] = {
    {"A", 4},
    {"B", 5},
    {"C", 6},
    {"D", 7},
    {"E", 8},
    {"F", 9},
    {"G", 10},
    {"H", 11},
    {"I", 12},
    {"J", 13},
    {"K", 14},
    {"L", 15},
    {"M", 16},
    {"N", 17},
    {"O", 18},
    {"P", 19},
    {"Q", 20},
    {"R", 21},
    {"S", 22},
    {"T", 23},
    {"U", 24},
    {"V", 25},
    {"W", 26},
    {"X", 27},
    {"Y", 28},
    {"Z", 29},
    {"1", 30},
    {"2", 31},
    {"3", 32},
    {"4", 33},
    {"5", 34},
    {"6", 35},
    {"7", 36},
    {"8", 37},
    {"9", 38},
    {"0", 39},
    {"Return", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equals", 46},
    {"LeftBracket", 47},
    {"RightBracket", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Apostrophe", 52},
    {"Grave", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"F11", 68},
    {"F12", 69},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"Right", 79},
    {"Left", 80},
    {"Down", 81},
    {"Up", 82},
    {"NumLock", 83},
    {"KPDivide", 84},
    {"KPMultiply", 85},
    {"KPMinus", 86},
    {"KPPlus", 87},
    {"KPEnter", 88},
    {"KP1", 89},
    {"KP2", 90},
    {"KP3", 91},
    {"KP4", 92},
    {"KP5", 93},
    {"KP6", 94},
    {"KP7", 95},
    {"KP8", 96},
    {"KP9", 97},
    {"KP0", 98},
    {"KPPeriod", 99},
    {"LCtrl", 224},
    {"LShift", 225},
    {"LAlt", 226},
    {"LGui", 227},
    {"RCtrl", 228},
    {"RShift", 229},
    {"RAlt", 230},
    {"RGui", 231},
};

// What a control is called in the settings and which key it has by default. The row's place in
// kControls is the control's enum value.
struct ControlInfo
{
    const char* name;
    // A name from kKeys, looked up by WindowDefaultKey. A name missing there gives key 0, a
    // control with no key, without a message.
    const char* key; // default
};

// Indexed by WindowControl, so the rows must stand in the enum's order. A row too few still
// compiles but leaves null names, which WindowControlFromName would hand to strcasecmp.
constexpr ControlInfo kControls[kWindowControlCount] = {
    {"a", "X"},
    {"b", "Z"},
    {"x", "C"},
    {"y", "S"},
    {"z", "D"},
    {"l", "Q"},
    {"r", "E"},
    {"start", "Return"},
    {"up", "T"},
    {"down", "G"},
    {"left", "F"},
    {"right", "H"},
    {"stick_up", "Up"},
    {"stick_down", "Down"},
    {"stick_left", "Left"},
    {"stick_right", "Right"},
    {"cstick_up", "I"},
    {"cstick_down", "K"},
    {"cstick_left", "J"},
    {"cstick_right", "L"},
    {"reset", "F9"},
    {"cover", "F10"},
    {"capture", "F12"},
    {"quit", "Escape"},
    {"fullscreen", "F11"},
};

// Reads a retrace number; *out is written on success only.
bool ParseFrame(const std::string& s, u32* out)
{
    // Digits only, since strtoull by itself would also take leading blanks and a sign. Ten
    // characters hold the largest u32, 4294967295, so an eleventh is refused even when it is a
    // leading zero.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    errno = 0;
    // Ten digits can still pass the u32 range: 4294967296 gets through the check above and is
    // refused here.
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno != 0 || v > 0xFFFFFFFFull)
    {
        return false;
    }
    *out = u32(v);
    return true;
}
} // namespace

const char* WindowControlName(WindowControl control)
{
    return u32(control) < kWindowControlCount ? kControls[u32(control)].name : nullptr;
}

bool WindowControlFromName(const std::string& name, WindowControl* out)
{
    for (u32 i = 0; i < kWindowControlCount; i++)
    {
        if (strcasecmp(name.c_str(), kControls[i].name) == 0)
        {
            *out = WindowControl(i);
            return true;
        }
    }
    return false;
}

WindowKey WindowKeyFromName(const std::string& name)
{
    for (const NamedKey& k : kKeys)
    {
        if (strcasecmp(name.c_str(), k.name) == 0)
        {
            return k.key;
        }
    }
    return 0;
}

// The first row with the code wins. The pointer is to a string literal, so the caller neither
// frees it nor has to copy it.
const char* WindowKeyName(WindowKey key)
{
    for (const NamedKey& k : kKeys)
    {
        if (k.key == key)
        {
            return k.name;
        }
    }
    return "?";
}

// Goes through the key's name: Start gives "Return", which gives 40. Count and larger values give
// 0 rather than reading past the table.
WindowKey WindowDefaultKey(WindowControl control)
{
    return u32(control) < kWindowControlCount ? WindowKeyFromName(kControls[u32(control)].key) : 0;
}

bool WindowParseInjected(const std::string& text, std::vector<WindowInjected>* out, std::string* why)
{
    // Gathered apart from *out, which is replaced only once the whole text has parsed. An empty
    // text parses to an empty list.
    std::vector<WindowInjected> events;
    size_t at = 0;
    while (at < text.size())
    {
        if (text[at] == ' ' || text[at] == '\t')
        {
            at++;
            continue;
        }
        size_t end = text.find_first_of(" \t", at);
        const std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        // Checked before the item is parsed: the 256th event is taken, and a 257th item fails
        // whatever it says.
        if (events.size() >= kWindowInjectMax)
        {
            *why = "more than 256 events";
            return false;
        }
        // The two colons split the item: in "120:down:X" they are at 3 and 8, giving frame 120,
        // kind "down" and key "X". "60:close" has no second colon.
        const size_t c1 = item.find(':');
        const size_t c2 = c1 == std::string::npos ? std::string::npos : item.find(':', c1 + 1);
        WindowInjected e;
        if (c1 == std::string::npos || !ParseFrame(item.substr(0, c1), &e.frame))
        {
            *why = "\"" + item + "\" does not start with a frame number and ':'";
            return false;
        }
        const std::string kind = item.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        // Close takes no third field, so "60:close:" falls through to the format message below.
        if (strcasecmp(kind.c_str(), "close") == 0 && c2 == std::string::npos)
        {
            e.kind = WindowInjected::Close;
        }
        else if ((strcasecmp(kind.c_str(), "down") == 0 || strcasecmp(kind.c_str(), "up") == 0) &&
                 c2 != std::string::npos)
        {
            e.kind = strcasecmp(kind.c_str(), "down") == 0 ? WindowInjected::KeyDown : WindowInjected::KeyUp;
            // Everything after the second colon is the key name, so "1:down:X:Y" looks for a key
            // "X:Y" and fails.
            e.key = WindowKeyFromName(item.substr(c2 + 1));
            if (e.key == 0)
            {
                *why = "\"" + item.substr(c2 + 1) + "\" names no key";
                return false;
            }
        }
        else
        {
            *why = "\"" + item + "\" is not FRAME:down:KEY, FRAME:up:KEY or FRAME:close";
            return false;
        }
        // Kept in the order of the text. HostWindowOpen sorts its own copy by frame.
        events.push_back(e);
    }
    *out = events;
    return true;
}
