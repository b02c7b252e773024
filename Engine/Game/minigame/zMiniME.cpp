/*
 * Reads a scene's mini-game script into curves and timed actions and plays the active games
 * against the first pad. SceneEnter clears the manager and loads the script; ParseMGD counts
 * first, lays five arrays in one heap block and fills them in a second pass. StartMinigame wakes
 * games by id, Update advances them and sends their events through zMiniMESend, and Render draws
 * the cards and the marks of good presses. SceneExit drops the pointers without freeing the block,
 * so no pointer to a game, action or curve may outlive the scene. Press times, effects and the
 * fault count are shared by the whole file.
 */
#include "zMiniME.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "iTime.h"
#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xIM.h"
#include "xIni.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zMiniMECards.h"
#include "zMiniMEWidgets.h"
#include "zPourStream.h"
#include "zRenderState.h"
#include "zScene.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern const char* const sEventTable[eEventCount];

namespace
{
zMiniME sMgr;

// Everything in a script happens this much later than written.
constexpr f32 k_SHIFT = 0.15f;
// Half-widths of the windows around an input's time. For an input at 2.0 a press at 2.1 is good,
// one at 2.2 is bad and one at 2.5 is ignored.
constexpr f32 k_GOOD = 0.15f;
constexpr f32 k_BAD = 0.3f;
// A type 0 game stays active this long after its last listed action.
constexpr f32 k_END_WAIT = 4.0f;
constexpr u32 k_INPUT_COUNT = 10; // index = input code
constexpr u32 k_STIR = 9;

struct InputCode
{
    const char* name;
    u32 bit;      // in the first pad's pressed mask; 0 for stirring
    u32 padEvent; // sent after a good press
    u32 cardID;   // card texture, 0 for none
};

// The row number is the input code, so the order is fixed by k_STIR and by the untimed games,
// which accept codes 1 to 4. Row 0 stands for no input: its zero bit can never match a press. A
// new row also needs k_INPUT_COUNT raised, which sizes the tables beside this one.
const InputCode k_INPUTS[k_INPUT_COUNT] = {
    {"", 0, 0, 0},
    {"pressA", 0x00010000, eEventPadPressX, 0x32B90727},
    {"pressB", 0x00020000, eEventPadPressSquare, 0x32B9073E},
    {"pressC", 0x00040000, eEventPadPressTriangle, 0x32B90728},
    {"pressD", 0x00080000, eEventPadPressO, 0x32B9073F},
    {"pressL1", 0x00000100, eEventPadPressL1, 0},
    {"pressR1", 0x00001000, eEventPadPressR1, 0},
    {"pressL2", 0x00000200, eEventPadPressL2, 0},
    {"pressR2", 0x00002000, eEventPadPressR2, 0},
    {"stir", 0, eEventPadPressStart, 0},
};

// Time of the latest press per input code, on the shifted clock of the game that saw it. The games
// share this one table.
f32 last_hit[k_INPUT_COUNT] = {};

// A null texture means not looked up yet or not found; FindCard tries again in both cases.
struct CardTexture
{
    u32 id;
    RwTexture* texture;
};
CardTexture textures[k_INPUT_COUNT] = {};

// Pairs of time and value: a card fades in over the first 7% of its run, holds 255 until 93% and
// fades out to 0.
const f32 alphas[] = {0.0f, 0.0f, 0.07f, 255.0f, 0.93f, 255.0f, 1.0f, 0.0f};
xResponseCurve alphaCurve = {};

constexpr s32 k_MAX_GOOD_FX = 8;
f32 sGoodFX[k_MAX_GOOD_FX] = {};
s32 sNumGoodFX = 0;
constexpr u32 sGoodFXTex = 0x79F455A8;
RwTexture* sGoodFXTexture = nullptr;
constexpr f32 GX1 = 0.333f;
constexpr f32 GY1 = 0.15f;
constexpr f32 GDX = 0.16f;
constexpr f32 GDY = 0.2f;

// Event name table: the hash of each event name 0..1066 without its
// prefix; later events cannot be named in a script.
constexpr u32 k_EVENT_NAMES = 1067;
u32 eventData[k_EVENT_NAMES] = {};
bool eventDataBuilt = false;

void BuildEventData()
{
    // The table is hashed once, at the first event name read, and serves later scenes too.
    if (eventDataBuilt)
    {
        return;
    }
    for (u32 i = 0; i < k_EVENT_NAMES; i++)
    {
        eventData[i] = xStrHash(sEventTable[i]);
    }
    // The killed event keeps the hash of its older name.
    eventData[36] = 0xB2F488D8;
    // Set last, after slot 36 has been overwritten; that line has to follow the loop, which would
    // otherwise put the plain hash back.
    eventDataBuilt = true;
}

u8 U8_COLOR_CLAMP(f32 v)
{
    // The limits are tested before the cast because converting a float outside 0 to 255 to u8 is
    // undefined in C++. 300 gives 255 and -2 gives 0.
    return v < 0.0f ? 0 : v > 255.0f ? 255 : static_cast<u8>(v);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char* SkipBlanks(char* s)
{
    while (IsBlank(*s))
    {
        s++;
    }
    return s;
}

// Cuts the field at `s` at its first blank or tab; returns the start of
// the next field.
char* CutField(char* s)
{
    // Cuts in the caller's buffer. From "0.5  2" it leaves "0.5" and returns the address of "2".
    while (*s != '\0' && !IsBlank(*s))
    {
        s++;
    }
    // At the end of the text nothing is written and the result points at the NUL, so reading a
    // field that is not there gets an empty string rather than running past the end.
    if (*s != '\0')
    {
        *s++ = '\0';
    }
    return SkipBlanks(s);
}

// Case-insensitive search of `word` in `text`; the position or -1.
s32 FindNoCase(const char* text, const char* word)
{
    const size_t n = std::strlen(word);
    for (s32 i = 0; text[i] != '\0'; i++)
    {
        size_t k = 0;
        while (k < n && text[i + k] != '\0' &&
               std::tolower((unsigned char)text[i + k]) == std::tolower((unsigned char)word[k]))
        {
            k++;
        }
        // An empty word matches at position 0 of a text that has characters; an empty text gives
        // -1 for whatever word.
        if (k == n)
        {
            return i;
        }
    }
    return -1;
}

bool Contains(const char* text, const char* word)
{
    return FindNoCase(text, word) >= 0;
}

const char* const k_ACTION_WORDS[3] = {"event", "input", "text"};

// The kind of an action key (0 event, 1 input, 2 text), or -1.
s32 ActionKind(const char* key, s32* at)
{
    // The words are tried in this order, so a key that holds two of them takes the earlier kind.
    // The position doubles as the length of the time written in front: "12.5input" gives kind 1
    // and position 4.
    for (s32 k = 0; k < 3; k++)
    {
        const s32 pos = FindNoCase(key, k_ACTION_WORDS[k]);
        if (pos >= 0)
        {
            if (at != nullptr)
            {
                *at = pos;
            }
            return k;
        }
    }
    return -1;
}

bool IsGameKey(const char* key)
{
    return ActionKind(key, nullptr) >= 0 || Contains(key, "type") || Contains(key, "camera");
}

struct SectionKind
{
    bool curve;
    bool game;
};

// Points alone make a curve and game keys alone make a game. A section with neither, such as an
// empty one, counts as both, and a section with both counts as neither. ParseMGD calls this in its
// counting and its filling pass, and the two must agree or the arrays would be too small; it holds
// because only keys are looked at and they are not changed in between.
SectionKind Classify(const xIniFile* ini, s32 s)
{
    bool hasPoint = false;
    bool hasGame = false;
    const xIniSection& sec = ini->Sections[s];
    for (s32 v = sec.first; v < sec.first + sec.count; v++)
    {
        const char* key = ini->Values[v].tok;
        hasPoint = hasPoint || Contains(key, "curvepoint");
        hasGame = hasGame || IsGameKey(key);
    }
    return {!hasGame, !hasPoint};
}

// The script being read, for the messages of its faults.
const char* sScriptPath = "mgd file";
// Faults said one by one before the rest are only counted.
constexpr s32 k_SCRIPT_FAULTS_SAID = 8;
s32 sScriptFaults = 0;

// One line about the script, named by its file.
void SayScriptLine(const char* fmt, va_list ap) __attribute__((format(printf, 1, 0)));
void SayScriptLine(const char* fmt, va_list ap)
{
    // Longer messages are cut to 255 characters by vsnprintf, which still ends them with a NUL.
    char text[256];
    std::vsnprintf(text, sizeof(text), fmt, ap);
    OSReport("Minigame data file %s: %s\n", sScriptPath, text);
}

void ScriptFault(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void ScriptFault(const char* fmt, ...)
{
    // The count goes up even when nothing is printed. The first eight calls see 0 to 7 and speak;
    // the ninth sees 8 and returns.
    if (sScriptFaults++ >= k_SCRIPT_FAULTS_SAID)
    {
        return;
    }
    va_list ap;
    va_start(ap, fmt);
    SayScriptLine(fmt, ap);
    va_end(ap);
}

// What the reading came to (said whatever the count of faults before it),
// and the count of the faults not said one by one.
void ScriptVerdict(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void ScriptVerdict(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    SayScriptLine(fmt, ap);
    va_end(ap);
}

void EndScriptFaults()
{
    // With 11 faults, eight were printed and this line reports the other 3. The count then starts
    // again at 0, so this belongs after the last fault of a script.
    if (sScriptFaults > k_SCRIPT_FAULTS_SAID)
    {
        OSReport("Minigame data file %s: %d faults more\n", sScriptPath, sScriptFaults - k_SCRIPT_FAULTS_SAID);
    }
    sScriptFaults = 0;
}

// Lines the settings reader passes over without a word: neither blank, a
// comment, a section head nor a setting, or a setting before any section.
void ScanLines(const char* text, u32 size)
{
    // Once a well-formed section head has been seen this stays true; a malformed head leaves it as
    // it was.
    bool inSection = false;
    u32 line = 1;
    for (u32 at = 0; at < size; line++)
    {
        // The end is found by size and not by a NUL, and for the same reason the searches below
        // use memchr with the line's length: strchr would run on into later lines.
        u32 end = at;
        while (end < size && text[end] != '\n' && text[end] != '\r')
        {
            end++;
        }
        u32 b = at;
        while (b < end && (text[b] == ' ' || text[b] == '\t'))
        {
            b++;
        }
        if (b < end && text[b] != '#')
        {
            const char* l = text + b;
            const u32 n = end - b;
            const void* eq = std::memchr(l, '=', n);
            if (l[0] == '[')
            {
                const void* close = std::memchr(l, ']', n);
                // "[]" is treated like a head without a closing bracket, since its name would be
                // empty.
                if (close == nullptr || static_cast<const char*>(close) == l + 1)
                {
                    ScriptFault("line %u: a section head without its name or its ']': not read", line);
                }
                else
                {
                    inSection = true;
                }
            }
            else if (eq == nullptr || static_cast<const char*>(eq) == l)
            {
                ScriptFault("line %u is not a setting 'key = value': not read", line);
            }
            else if (!inSection)
            {
                ScriptFault("line %u lies before any section: not read", line);
            }
        }
        // The scan stopped either at the size or on a line break, so one of the two steps below
        // moves on whenever text is left, and the loop ends.
        at = end;
        // One line break: CR LF, LF or CR.
        if (at < size && text[at] == '\r')
        {
            at++;
        }
        if (at < size && text[at] == '\n')
        {
            at++;
        }
    }
}

// Where each line of the script being read begins, so that a fault found
// after the settings reader has cut the text up still names its line.
struct LineMap
{
    u32* starts = nullptr;
    u32 count = 0;
    const char* text = nullptr;
    u32 size = 0;
};
LineMap sLines;

void MapLines(const char* text, u32 size)
{
    // Starts at 1 because the text before the first break is a line too. "a\nb\n" has three
    // starts, 0, 2 and 4, the last one being an empty line.
    u32 count = 1;
    for (u32 at = 0; at < size; at++)
    {
        // CR LF, LF and CR each end one line.
        count += text[at] == '\n' || (text[at] == '\r' && (at + 1 == size || text[at + 1] != '\n'));
    }
    void* mem = iMemMgrMalloc(count * (u32)sizeof(u32), 0);
    // When the memory is refused the count stays 0, and LineOf then answers 0 for whatever it is
    // asked; the script is still read.
    sLines = {static_cast<u32*>(mem), mem != nullptr ? count : 0, text, size};
    if (mem == nullptr)
    {
        return;
    }
    u32 line = 0;
    sLines.starts[line++] = 0;
    for (u32 at = 0; at < size; at++)
    {
        // This test has to match the counting loop above exactly, since that loop sized the array
        // being filled here.
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == size || text[at + 1] != '\n')))
        {
            sLines.starts[line++] = at + 1;
        }
    }
}

void ForgetLines()
{
    // ParseMGD calls this on each way out, because the map points into a text buffer that
    // LoadScript frees afterwards.
    if (sLines.starts != nullptr)
    {
        iMemMgrFree(sLines.starts);
    }
    sLines = {};
}

// The line of the script that `p` (a key, a value or a section name)
// lies on; 0 when the lines are not known. The reader keeps the last line
// in a copy of its own.
u32 LineOf(const char* p)
{
    if (sLines.count == 0)
    {
        return 0;
    }
    if (p < sLines.text || p >= sLines.text + sLines.size)
    {
        return sLines.count;
    }
    const u32 at = u32(p - sLines.text);
    return u32(std::upper_bound(sLines.starts, sLines.starts + sLines.count, at) - sLines.starts);
}

// A number field as `get_F32` reads it, checked: a value that is no finite
// float (nan, inf, 1e39), or one below 0 where the field is a count of
// something, is said with its line and `ok` goes false.
f32 CheckedF32(char* text, char** next, const char* field, bool notNegative, u32 line, bool& ok)
{
    text = SkipBlanks(text);
    // Parsed as f64 so that 1e39 is still a finite number here and can be compared with FLT_MAX
    // before it is narrowed. A field that is missing or has no digits reads as 0.
    const f64 v = std::atof(text);
    // The field is cut and `next` set before the range test, so after a bad number the caller can
    // go on and check the fields behind it. `ok` is only ever lowered here, which lets one flag
    // serve a whole action.
    char* n = CutField(text);
    if (next != nullptr)
    {
        *next = n;
    }
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX || (notNegative && v < 0.0))
    {
        ScriptFault("line %u: the %s %s is out of range (%s)", line, field, text,
                    notNegative ? "a number of 0 or more" : "a finite number");
        ok = false;
        return 0.0f;
    }
    return static_cast<f32>(v);
}

// An id field as `get_U32` reads it, checked: a number of more than 32
// bits (a negative one among them) is said with its line and `ok` goes
// false. Names are hashed and always in range.
u32 CheckedU32(char* text, char** next, const char* field, u32 line, bool& ok)
{
    text = SkipBlanks(text);
    if (*text != '"')
    {
        errno = 0;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text, &end, 16);
        // strtoull sets ERANGE beyond its own range, and it wraps a minus sign, so "-1" becomes a
        // value far above 32 bits and fails the second test. A field without hexadecimal digits
        // passes and reads as 0.
        if (end != text && (errno == ERANGE || v > 0xFFFFFFFFull))
        {
            char* n = CutField(text);
            if (next != nullptr)
            {
                *next = n;
            }
            ScriptFault("line %u: the %s %s is out of range (a hexadecimal number of 0 to FFFFFFFF)", line, field,
                        text);
            ok = false;
            return 0;
        }
    }
    // The text is still uncut at this point, so get_U32 can read the same field again from its
    // start.
    return get_U32(text, next);
}

// The id in a mini-game section's name after its '=' (a decimal number, as
// atoi reads it), checked against the 32 bits it is kept in.
bool SectionID(const char* digits, u32* id)
{
    while (IsBlank(*digits))
    {
        digits++;
    }
    const bool minus = *digits == '-';
    const char* d = digits + (minus || *digits == '+');
    u64 v = 0;
    for (; *d >= '0' && *d <= '9'; d++)
    {
        v = v * 10 + u64(*d - '0');
        // Tested after each digit, so the 64-bit sum cannot overflow however long the number is.
        // 4294967295 passes and 4294967296 fails. On failure `id` keeps its old value; without
        // digits it becomes 0.
        if (v > 0xFFFFFFFFull)
        {
            return false;
        }
    }
    if (minus && v != 0)
    {
        return false;
    }
    *id = u32(v);
    return true;
}

void SendResult(u32 toID, u32 event)
{
    const f32 zero[4] = {};
    zMiniMESend(toID, event, zero);
}

// The card of an input code, looked up once and then kept until SceneExit. Null for a code outside
// the table, for an input without a card, and for a texture that was not found, so callers have to
// test it.
RwTexture* FindCard(u32 code)
{
    if (code >= k_INPUT_COUNT || k_INPUTS[code].cardID == 0)
    {
        return nullptr;
    }
    CardTexture& c = textures[code];
    c.id = k_INPUTS[code].cardID;
    if (c.texture == nullptr)
    {
        c.texture = static_cast<RwTexture*>(xSTFindAsset(c.id));
    }
    return c.texture;
}

} // namespace

// Scripted events and press results alike leave through this pointer, so pointing it elsewhere
// redirects them all. A replacement receives four floats in `params`.
zMiniMESendFunc zMiniMESend = zMiniMESendToScene;

void zMiniMERenderCard(RwTexture* texture, f32 x, f32 y, f32 w, f32 h, u8 alpha)
{
    // The fill state is applied first so that the texture and the blending set after it have the
    // last word. The quad is blended by its alpha over what is already drawn. Both callers in this
    // file test the texture for null beforehand.
    zRenderState(eRenderStateFill);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(texture));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDSRCALPHA);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDINVSRCALPHA);
    xIM2DRenderQuad(x, y, x + w, y + h, 1.0f, 1.0f, alpha, 255, 255, 255);
}

void zMiniMERenderCardCentered(RwTexture* texture, f32 cx, f32 cy, f32 w, f32 h, u8 alpha)
{
    zMiniMERenderCard(texture, cx - 0.5f * w, cy - 0.5f * h, w, h, alpha);
}

void zMiniMESendToScene(u32 toID, u32 event, const f32* params)
{
    zEntEvent(toID, event, params[0], params[1], params[2], params[3]);
}

void zMiniMEScriptPath(u32 sceneID, char* out)
{
    char id[5];
    SCENEIDSTR(sceneID, id);
    // A scene id AB01 gives "AB/AB01.mgd", 11 characters and the NUL, so `out` needs room for 12
    // bytes.
    std::snprintf(out, 12, "%c%c/%s.mgd", id[0], id[1], id);
}

// Field readers ------------------------------------------------------------

f32 get_F32(char* text, char** next)
{
    // Reads in place: the field is ended with a NUL in the script's own buffer, and the following
    // one has to be read from `next`. "0.5 2" gives 0.5 and leaves `next` at "2".
    text = SkipBlanks(text);
    const f32 v = static_cast<f32>(std::atof(text));
    char* n = CutField(text);
    if (next != nullptr)
    {
        *next = n;
    }
    return v;
}

u32 get_U32(char* text, char** next)
{
    text = SkipBlanks(text);
    u32 v = 0;
    char* n = nullptr;
    // A quoted name may hold blanks, since it ends at the closing quote, and its id is the hash of
    // the name. Without quotes the field is hexadecimal, so 10 means 16.
    if (*text == '"')
    {
        char* name = text + 1;
        char* close = std::strchr(name, '"');
        if (close != nullptr)
        {
            *close = '\0';
            n = SkipBlanks(close + 1);
        }
        else
        {
            // `next` then stands at the end of the line, so the fields that follow read as empty.
            n = name + std::strlen(name);
            ScriptFault("the name \"%s has no closing '\"': the rest of its line is the name", name);
        }
        v = xStrHash(name);
    }
    else
    {
        v = static_cast<u32>(std::strtoul(text, nullptr, 16));
        n = CutField(text);
    }
    if (next != nullptr)
    {
        *next = n;
    }
    return v;
}

u32 get_input(char* text, char** next)
{
    text = SkipBlanks(text);
    // Cut first, so that the comparison below sees this field alone and not the rest of the line.
    char* n = CutField(text);
    if (next != nullptr)
    {
        *next = n;
    }
    for (u32 code = 1; code < k_INPUT_COUNT; code++)
    {
        if (xStricmp(text, k_INPUTS[code].name) == 0)
        {
            return code;
        }
    }
    xASSERTMSG(0, "ERROR:  unknown input type '%s'\n", text);
    ScriptFault("unknown input type '%s': no input", text);
    // An action with code 0 is still kept, but no press can meet it: a timed game never sees it
    // hit, and an untimed game stays stalled on it.
    return 0;
}

u32 get_event(char* text, char** next)
{
    // Has to come before the search, as the hashes are all 0 until it has run.
    BuildEventData();
    text = SkipBlanks(text);
    char* n = CutField(text);
    if (next != nullptr)
    {
        *next = n;
    }
    const u32 hash = xStrHash(text);
    // The position in the table is the event number itself. Names are compared by hash, and the
    // first match wins.
    for (u32 i = 0; i < k_EVENT_NAMES; i++)
    {
        if (eventData[i] == hash)
        {
            return i;
        }
    }
    xASSERTMSG(0, "ERROR:  unknown event '%s'\n", text);
    ScriptFault("unknown event '%s': event 0", text);
    return 0;
}

s32 get_group_type(const char* text)
{
    while (IsBlank(*text))
    {
        text++;
    }
    // The results are flag bits, 1 for a group that needs all its inputs and 2 for one that needs
    // any. Only the beginning of the text counts, and anything that is not "or" falls back to 1.
    if (std::strlen(text) >= 3 && FindNoCase(text, "and") == 0)
    {
        return 1;
    }
    if (std::strlen(text) >= 2 && FindNoCase(text, "or") == 0)
    {
        return 2;
    }
    return 1;
}

// The engine ---------------------------------------------------------------

void zMiniME::ForgetPresses()
{
    // The times belong to a game's own clock, which Start sets back to 0, so times from an earlier
    // run say nothing about a new one.
    for (f32& h : last_hit)
    {
        h = 0.0f;
    }
}

zMiniME* zMiniME::GetMgr()
{
    return &sMgr;
}

void zMiniME::Init(xIniFile*)
{
    zPourStreamManager::Init();
}

void zMiniME::ParseMGD(u32* data, u32 size)
{
    char* text = reinterpret_cast<char*>(data);
    if (text != nullptr)
    {
        // A text ends at its first NUL.
        if (const void* nul = std::memchr(text, 0, size))
        {
            const u32 at = u32(static_cast<const char*>(nul) - text);
            ScriptFault("a NUL byte at offset %u: the %u bytes from there are not read", at, size - at);
            size = at;
        }
        // Both walk the text while it is whole, ahead of xIniParse.
        ScanLines(text, size);
        MapLines(text, size);
    }
    xIniFile* ini = xIniParse(text, static_cast<s32>(size));
    if (ini == nullptr)
    {
        ForgetLines();
        EndScriptFaults();
        ScriptVerdict("no room to read its %u bytes: no minigames", size);
        return;
    }

    // First pass: upper bounds for the arrays. A point or action that is later refused for a bad
    // number was counted all the same, so the second pass can use fewer slots than counted but not
    // more.
    s32 nCurves = 0, nPoints = 0, nGames = 0, nActions = 0;
    for (s32 s = 0; s < ini->NumSections; s++)
    {
        const SectionKind kind = Classify(ini, s);
        nCurves += kind.curve;
        nGames += kind.game;
        const xIniSection& sec = ini->Sections[s];
        for (s32 v = sec.first; v < sec.first + sec.count; v++)
        {
            const char* key = ini->Values[v].tok;
            nPoints += Contains(key, "curvepoint");
            nActions += ActionKind(key, nullptr) >= 0;
        }
    }
    OSReport("%d curves\n", nCurves);
    OSReport("%d curvepoints\n", nPoints);
    OSReport("%d minigames\n", nGames);
    OSReport("%d actions\n", nActions);

    // The five arrays follow each other, each starting on 8 bytes.
    auto up8 = [](u32 n) { return (n + 7u) & ~7u; };
    const u32 curvesAt = 0;
    const u32 idsAt = curvesAt + up8(u32(nCurves) * (u32)sizeof(xResponseCurve));
    const u32 pointsAt = idsAt + up8(u32(nCurves) * (u32)sizeof(u32));
    const u32 gamesAt = pointsAt + up8(u32(nPoints) * 2 * (u32)sizeof(f32));
    const u32 actionsAt = gamesAt + up8(u32(nGames) * (u32)sizeof(zMinigame));
    const u32 bytes = actionsAt + u32(nActions) * (u32)sizeof(_zMinigameActions);
    u8* block = nullptr;
    if (bytes != 0)
    {
        void* mem =
            xMemAlloc(gActiveHeap, bytes, 8, eMemMgrTag_CookingMinigame, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
        // The heap's marker for an empty allocation is no usable memory and is turned into null,
        // so one test below covers both cases.
        block = (mem == XMEM_ZERO_SIZE_PTR) ? nullptr : static_cast<u8*>(mem);
    }
    OSReport("Allocated %d bytes (%6.2f KB) for cooking minigames.\n", (s32)bytes, bytes / 1024.0f);
    // Null has two meanings here: nothing was asked for, or the heap had no room. The byte count
    // tells them apart, and either way the array pointers and counts stay as SceneEnter left them.
    if (block == nullptr)
    {
        EndScriptFaults();
        if (bytes != 0)
        {
            ScriptVerdict("no room for its %d curves and %d minigames (%u bytes): none are read", nCurves, nGames,
                          bytes);
        }
        else
        {
            ScriptVerdict("it holds no curve and no minigame");
        }
        xIniDestroy(ini);
        ForgetLines();
        return;
    }
    curves = reinterpret_cast<xResponseCurve*>(block + curvesAt);
    curveIDs = reinterpret_cast<u32*>(block + idsAt);
    curvepoints = reinterpret_cast<f32*>(block + pointsAt);
    minigames = reinterpret_cast<zMinigame*>(block + gamesAt);
    actions = reinterpret_cast<_zMinigameActions*>(block + actionsAt);

    // These run on across the sections. A section's own points and actions are the slice from the
    // count at its start to the count at its end. gameIndex also counts refused games, so the
    // default ids of later games do not shift.
    s32 pointCount = 0;
    s32 actionCount = 0;
    s32 gameIndex = 0;
    bool groupStart = false;
    s32 pendingGroup = 0;
    zMinigameInput* lastInput = nullptr;

    for (s32 s = 0; s < ini->NumSections; s++)
    {
        const SectionKind kind = Classify(ini, s);
        const xIniSection& sec = ini->Sections[s];
        const s32 firstPoint = pointCount;
        const s32 firstAction = actionCount;
        u32 type = 0;
        for (s32 v = sec.first; v < sec.first + sec.count; v++)
        {
            char* key = ini->Values[v].tok;
            char* val = ini->Values[v].val;
            s32 at = 0;
            const s32 action = ActionKind(key, &at);
            const u32 line = LineOf(key);
            bool ok = true;
            if (xStricmp(key, "curvepoint") == 0)
            {
                char* next = nullptr;
                const f32 t = CheckedF32(val, &next, "curve point's time", false, line, ok);
                const f32 y = CheckedF32(next, nullptr, "curve point's value", false, line, ok);
                if (ok)
                {
                    // The count moves only for a good point, so a refused one leaves no gap in the
                    // pairs.
                    curvepoints[2 * pointCount] = t;
                    curvepoints[2 * pointCount + 1] = y;
                    pointCount++;
                }
                else
                {
                    ScriptFault("line %u: the curve point is not read", line);
                }
            }
            else if (action >= 0)
            {
                // Read whole before it is kept: an action with a number out
                // of range is not read.
                _zMinigameActions a = {};
                a.base.type = action;
                if (at > 0)
                {
                    char time[64];
                    // The time is copied out because CheckedF32 cuts its text in place and the key
                    // is to stay whole. For "12.5input" `at` is 4 and the copy is "12.5"; a key
                    // that starts with the word keeps time 0.
                    std::snprintf(time, sizeof(time), "%.*s", (int)at, key);
                    a.base.time = CheckedF32(time, nullptr, "time", false, line, ok);
                }
                char* next = val;
                if (action == eMinigameActionEvent)
                {
                    a.event.event = get_event(next, &next);
                    a.event.toWidgetID = CheckedU32(next, &next, "receiver id", line, ok);
                    for (f32& p : a.event.params)
                    {
                        p = CheckedF32(next, &next, "event parameter", false, line, ok);
                    }
                }
                else if (action == eMinigameActionInput)
                {
                    a.input.input = get_input(next, &next);
                    a.input.frequency = CheckedF32(next, &next, "frequency", true, line, ok);
                    a.input.duration = CheckedF32(next, &next, "duration", true, line, ok);
                    a.input.curveID = CheckedU32(next, &next, "curve id", line, ok);
                }
                else
                {
                    a.text.hintTextID = CheckedU32(next, &next, "hint text id", line, ok);
                    a.text.textBoxID = CheckedU32(next, &next, "text box id", line, ok);
                }
                // Tested after all fields are read, so a line with two bad numbers reports both of
                // them. The slot is not taken, and the open group still waits for its first input.
                if (!ok)
                {
                    ScriptFault("line %u: the %s action is not read", line, k_ACTION_WORDS[action]);
                }
                else
                {
                    _zMinigameActions& kept = actions[actionCount++];
                    kept = a;
                    if (action == eMinigameActionInput)
                    {
                        if (groupStart)
                        {
                            // Only the first input after a group start gets the kind, in bits 1
                            // and 2, and the stop line puts bit 4 on the last. An "or" group of
                            // three inputs has the flags 2, 0, 4; a group of one has 2 and 4
                            // together, 6.
                            kept.base.flags |= pendingGroup & 3;
                            groupStart = false;
                        }
                        // The address stays good while more actions are read, since the array was
                        // allocated at its full size and does not move.
                        lastInput = &kept.input;
                    }
                }
            }
            else if (Contains(key, "type"))
            {
                type = get_U32(val);
            }
            else if (Contains(key, "group"))
            {
                if (Contains(val, "start"))
                {
                    xASSERTMSG(groupStart == false, "groupStart == false");
                    if (groupStart)
                    {
                        ScriptFault("[%s]: a group starts before the last one took an input", sec.sec);
                    }
                    groupStart = true;
                    // Skips the five letters of "start": "start or" leaves " or", which gives 2,
                    // and a bare "start" gives 1.
                    pendingGroup = std::strlen(val) > 5 ? get_group_type(val + 5) : 1;
                    // Cleared so that a stop line without an input in between cannot mark an input
                    // from before the group.
                    lastInput = nullptr;
                }
                else if (Contains(val, "stop"))
                {
                    if (lastInput != nullptr)
                    {
                        lastInput->flags |= 4;
                    }
                    lastInput = nullptr;
                }
            }
            else
            {
                xASSERTMSG(0, "ERROR:  unknown command '%s = %s' in mgd file\n", key, val);
                ScriptFault("[%s]: unknown command '%s = %s': not read", sec.sec, key, val);
            }
        }

        if (kind.curve)
        {
            xResponseCurve& c = curves[curve_count];
            const u32 nodes = u32(pointCount - firstPoint);
            // A curve of fewer than two points cannot be evaluated; it
            // stays empty.
            if (nodes >= 2)
            {
                // Two floats make one point: if earlier sections hold 5 points, the nodes of this
                // curve begin at float 10.
                c.reset(1, curvepoints + 2 * firstPoint, nodes);
            }
            else if (sec.count != 0)
            {
                ScriptFault("curve [%s] has %u points, fewer than 2: it stays empty", sec.sec, nodes);
            }
            // The same hash that get_U32 makes of a quoted name, so an input can name its curve by
            // the section's name.
            curveIDs[curve_count] = xStrHash(sec.sec);
            curve_count++;
        }
        if (kind.game)
        {
            const char* eq = std::strchr(sec.sec, '=');
            // A section without '=' in its name takes its place among the game sections as its id;
            // "name=12" takes 12.
            u32 id = static_cast<u32>(gameIndex);
            if (eq != nullptr && !SectionID(eq + 1, &id))
            {
                // Its id would be another game's: the game is not read.
                ScriptFault("line %u: the minigame id %s of [%s] is out of range (0 to 4294967295): the minigame "
                            "is not read",
                            LineOf(sec.sec), eq + 1, sec.sec);
                // Hands the slots of the refused game back to the next one.
                actionCount = firstAction;
                // A later stop line would otherwise set its bit on an action that by then belongs
                // to another game.
                if (lastInput != nullptr && lastInput >= &actions[firstAction].input)
                {
                    lastInput = nullptr;
                }
                gameIndex++;
                continue;
            }
            zMinigame& g = minigames[minigame_count];
            g.actions = actions + firstAction;
            g.action_count = u32(actionCount - firstAction);
            // Keeps the low seven bits, so a type of 80 hexadecimal becomes 0, the timed kind.
            g.type = type & 0x7F;
            g.minigameID = id;
            if (eq != nullptr)
            {
                OSReport("Minigame %s (ID = %d)\n", sec.sec, (s32)g.minigameID);
            }
            if (sec.count == 0)
            {
                ScriptFault("section [%s] is empty: an empty curve and a minigame without actions", sec.sec);
            }
            else if (g.action_count == 0)
            {
                ScriptFault("minigame [%s] has no actions", sec.sec);
            }
            gameIndex++;
            minigame_count++;
        }
    }
    // Curves named by inputs that the file does not hold.
    for (s32 i = 0; i < actionCount; i++)
    {
        const _zMinigameActions& a = actions[i];
        if (a.base.type != eMinigameActionInput || a.input.curveID == 0)
        {
            continue;
        }
        bool found = false;
        for (s32 c = 0; c < curve_count && !found; c++)
        {
            found = curveIDs[c] == a.input.curveID;
        }
        if (!found)
        {
            ScriptFault("an input names curve %08X, which the file does not hold", a.input.curveID);
        }
    }

    for (s32 m = 0; m < minigame_count; m++)
    {
        const zMinigame& g = minigames[m];
        OSReport("\nminigame %d\n", m);
        OSReport("type %d\n", (s32)g.type);
        OSReport("%d actions\n", (s32)g.action_count);
        for (u32 i = 0; i < g.action_count; i++)
        {
            const _zMinigameActions& a = g.actions[i];
            OSReport("action event %d type: %d\n", (s32)i, a.base.type);
            switch (a.base.type)
            {
            case eMinigameActionEvent:
                OSReport("action %d:  %6.2f event %08X %08X %6.2f %6.2f %6.2f %6.2f\n", (s32)i, a.base.time,
                         a.event.event, a.event.toWidgetID, a.event.params[0], a.event.params[1], a.event.params[2],
                         a.event.params[3]);
                break;
            case eMinigameActionInput:
                OSReport("action %d:  %6.2f input %08X %6.2f %6.2f %08X  %s%s\n", (s32)i, a.base.time, a.input.input,
                         a.input.frequency, a.input.duration, a.input.curveID, (a.base.flags & 3) ? "GroupStart " : "",
                         (a.base.flags & 4) ? "GroupStop " : "");
                break;
            case eMinigameActionText:
                OSReport("action %d:  %6.2f text  %08X %08X\n", (s32)i, a.base.time, a.text.hintTextID,
                         a.text.textBoxID);
                break;
            default:
                OSReport("ERROR unknown action type %d\n", a.base.type);
                break;
            }
        }
    }
    xIniDestroy(ini);
    ForgetLines();
    // Comes after the last possible fault, so the total it prints is complete.
    EndScriptFaults();
}

void zMiniME::LoadScript(u32 sceneID)
{
    char path[12];
    zMiniMEScriptPath(sceneID, path);
    // A scene without a script is normal and leaves no message; it simply has no mini-games.
    if (!iFileExists(path, XFILE_DRIVE_CDVD))
    {
        return;
    }
    tag_xFile f{};
    if (iFileOpen(path, IFILE_READ, &f) != 0)
    {
        return;
    }
    // Taken from the open file because the load reports a rounded size.
    const u32 fileSize = iFileGetSize(&f);
    iFileClose(&f);
    OSReport("Reading minigame data file %s...\n", path);
    sScriptPath = path;
    sScriptFaults = 0;
    u32 loaded = 0;
    void* buf = fileSize != 0 ? iFileLoad(path, nullptr, &loaded, IFILE_READ) : nullptr;
    if (fileSize == 0)
    {
        ScriptVerdict("it is empty: no minigames");
    }
    else if (buf == nullptr)
    {
        ScriptVerdict("it could not be read: no minigames");
    }
    else
    {
        // The load rounds the size up; only the file's own bytes are text.
        ParseMGD(static_cast<u32*>(buf), fileSize < loaded ? fileSize : loaded);
        // The arrays keep numbers, hashes and pointers into their own block, and none into this
        // text, so it can go now.
        iFileFree(buf);
    }
    // `path` is a local array, so the shared pointer must not be left on it after the return.
    sScriptPath = "mgd file";
    OSReport("Done.\n");
}

void zMiniME::SceneEnter(zScene* s)
{
    zMiniME& me = sMgr;
    // ParseMGD uses curve_count and minigame_count as its write positions, so both have to be 0
    // before LoadScript. The old block is not freed here.
    me.curves = nullptr;
    me.curveIDs = nullptr;
    me.curve_count = 0;
    me.curvepoints = nullptr;
    me.minigames = nullptr;
    me.minigame_count = 0;
    me.actions = nullptr;
    if (s != nullptr)
    {
        me.LoadScript(s->sceneID);
    }
    alphaCurve.reset(1, alphas, 4);
    zAnalogInput::SceneEnter(s);
}

void zMiniME::SceneExit()
{
    zAnalogInput::SceneExit();
    zPourStreamManager::ShutDown();
    // The scene's memory goes with it.
    zMiniME& me = sMgr;
    // With the counts at 0 the loops of Update, Render and StartMinigame find no game, so the null
    // pointers are not followed.
    me.curves = nullptr;
    me.curveIDs = nullptr;
    me.curve_count = 0;
    me.curvepoints = nullptr;
    me.minigames = nullptr;
    me.minigame_count = 0;
    me.actions = nullptr;
    // Card textures belong to the scene's packages.
    for (CardTexture& c : textures)
    {
        c.texture = nullptr;
    }
    // RenderGoodFX draws nothing while this is null; the next good press looks the texture up
    // again.
    sGoodFXTexture = nullptr;
}

void zMiniME::HandleInput(f32 dt)
{
    history.Update(dt);
    history.DetectStirring(dt, &mPad[0], 0);
}

void zMiniME::Update(f32 dt)
{
    zMiniME& me = sMgr;
    // Comes first, because the games ask the history about stirring in this same update.
    me.HandleInput(dt);
    for (s32 i = 0; i < me.minigame_count; i++)
    {
        if (me.minigames[i].active)
        {
            me.minigames[i].Update(dt);
        }
    }
    zAnalogInput::Update(dt);
    zPourStreamManager::UpdateAll(dt);
}

void zMiniME::Render()
{
    zMiniME& me = sMgr;
    for (s32 i = 0; i < me.minigame_count; i++)
    {
        if (me.minigames[i].active)
        {
            me.minigames[i].Render();
        }
    }
    if (me.minigame_count > 0)
    {
        me.history.Render();
    }
    zCMGPourWidget::RenderAll();
    RenderGoodFX();
}

void zMiniME::StartMinigame(u32 widgetID, u32 gameID, const f32* params)
{
    zMiniME& me = sMgr;
    const f32 zero[4] = {};
    // The parameters are only logged; null is shown as four zeros.
    const f32* p = params != nullptr ? params : zero;
    for (s32 i = 0; i < me.minigame_count; i++)
    {
        zMinigame& g = me.minigames[i];
        // A game that is already running is not started over. If several idle games share the id,
        // all of them start with the same receiver.
        if (!g.active && g.minigameID == gameID)
        {
            OSReport("Start Minigame %08X %6.2f %6.2f %6.2f %6.2f\n", gameID, p[0], p[1], p[2], p[3]);
            g.Start(widgetID);
        }
    }
}

void zMiniME::NewGoodFX()
{
    if (sGoodFXTexture == nullptr)
    {
        sGoodFXTexture = static_cast<RwTexture*>(xSTFindAsset(sGoodFXTex));
    }
    // When eight effects are running, a new one is dropped; the press itself has been reported by
    // then.
    if (sNumGoodFX < k_MAX_GOOD_FX)
    {
        sGoodFX[sNumGoodFX++] = iTimeGetGame();
    }
}

void zMiniME::RenderGoodFX()
{
    if (sGoodFXTexture == nullptr)
    {
        return;
    }
    const f32 W = static_cast<f32>(FB_XRES);
    const f32 H = static_cast<f32>(FB_YRES);
    const f32 now = iTimeGetGame();
    // The index moves on only when an entry stays. A removal puts the last entry into this slot,
    // and that one has to be looked at next.
    for (s32 i = 0; i < sNumGoodFX;)
    {
        // Age as a share of the half second an effect lasts. After 0.25 it is 0.5: the picture is
        // 1.17 times its size and its alpha is 64.
        const f32 u = (now - sGoodFX[i]) / 0.5f;
        if (u > 1.0f)
        {
            sGoodFX[i] = sGoodFX[--sNumGoodFX];
            continue;
        }
        // A start time ahead of the clock is kept but not drawn, as a negative share would give an
        // alpha above 128.
        if (u >= 0.0f)
        {
            const f32 grow = 1.0f + 0.333f * u;
            zMiniMERenderCardCentered(sGoodFXTexture, GX1 * W, GY1 * H, GDX * W * grow, GDY * H * grow,
                                      static_cast<u8>(static_cast<s32>(128.0f - 128.0f * u)));
        }
        i++;
    }
}

// One mini-game --------------------------------------------------------------

void zMinigame::Start(u32 replyTo)
{
    replyToID = replyTo;
    // The two ways to play use different state: a type 0 game follows the clock, the other types
    // follow current_action.
    time = 0.0f;
    current_action = actions;
    active = 1;
}

void zMinigame::Stop()
{
    active = 0;
}

void zMinigame::Update(f32 dt)
{
    if (!active)
    {
        return;
    }
    // A mini-game without actions has nothing to wait for.
    if (action_count == 0)
    {
        // The return matters as well: the end test of a type 0 game reads actions[action_count -
        // 1], and with a count of 0 that index would wrap around.
        Stop();
        return;
    }
    time += dt;
    f32 freq = 0.0f, dur = 0.0f;
    const bool stirring = zMiniME::GetMgr()->history.IsStirring(freq, dur);
    // An action written at 1.0 is therefore due when the game has run for 1.15. Early in a game
    // this is negative.
    const f32 t = time - k_SHIFT;
    const u32 pressed = mPad[0].pressed;

    if (type == 0)
    {
        // The whole list is gone through on each update and each action checks its own time
        // window, so several inputs can be open at once.
        for (u32 i = 0; i < action_count; i++)
        {
            _zMinigameActions& a = actions[i];
            const f32 T = a.base.time;
            if (a.base.type == eMinigameActionEvent)
            {
                // The second test makes it fire once, in the first update that reaches T. With T =
                // 1.00 and a step of 0.02, t = 1.01 sends and t = 1.03 no longer does.
                if (t >= T && t - T < dt)
                {
                    zMiniMESend(a.event.toWidgetID, a.event.event, a.event.params);
                }
            }
            else if (a.base.type == eMinigameActionInput)
            {
                // A code outside the table becomes 0, which keeps the lookups in k_INPUTS and
                // last_hit within their bounds.
                const u32 code = a.input.input < k_INPUT_COUNT ? a.input.input : 0;
                // True in the update whose step from t reaches T. The "and" result starts as won
                // and is lost by a failure; the "or" result starts as lost and is won by one good
                // press. A game holds this state once, so it follows one group at a time.
                if ((a.base.flags & 3) != 0 && T >= t && T < t + dt)
                {
                    groupAnd = 1;
                    groupOr = 0;
                    groupType = a.base.flags & 3;
                }
                // Stirring has no pad bit and is taken from the history instead.
                const bool hit = code == k_STIR ? stirring : (code != 0 && (pressed & k_INPUTS[code].bit) != 0);
                const f32 close = t - k_GOOD;
                // True in the last update in which a press would still be good. For T = 2.0 and a
                // step of 0.02 that is t = 2.14, as 1.99 <= 2.0 < 2.01.
                const bool closing = T >= close && T < close + dt;
                if (hit)
                {
                    // Noted for every press, even one too far from T to count, since the test for
                    // a missed input below reads it.
                    last_hit[code] = t;
                    const f32 d = std::fabs(t - T);
                    if (d <= k_GOOD)
                    {
                        SendResult(replyToID, eEventCMG_DDRSuccess);
                        SendResult(replyToID, k_INPUTS[code].padEvent);
                        zMiniME::NewGoodFX();
                        groupOr = 1;
                    }
                    else if (d <= k_BAD)
                    {
                        SendResult(replyToID, eEventCMG_DDRFailure);
                        groupAnd = 0;
                    }
                }
                else if (closing && t - last_hit[code] > k_BAD)
                {
                    SendResult(replyToID, eEventCMG_DDRFailure);
                    groupAnd = 0;
                }
                if (closing && (a.base.flags & 4) != 0)
                {
                    // Judged when the window of the group's last input closes, and after that
                    // input's own outcome, which has to be part of the result.
                    const bool ok = ((groupType & 1) && groupAnd) || ((groupType & 2) && groupOr);
                    SendResult(replyToID, ok ? eEventCMG_DDRGroupSuccess : eEventCMG_DDRGroupFailure);
                }
            }
        }
        // Measured from the last action in the list, whatever times the others have. With that one
        // at 10.0 the game ends at t = 14.0.
        if (t >= actions[action_count - 1].base.time + k_END_WAIT)
        {
            Stop();
        }
        return;
    }

    _zMinigameActions* end = actions + action_count;
    // Games of other types ignore the written times. Events go out one after another until an
    // input is reached; the game then waits there, and the next update tries the same input again.
    // Text actions are stepped over.
    while (current_action < end)
    {
        _zMinigameActions& a = *current_action;
        if (a.base.type == eMinigameActionEvent)
        {
            zMiniMESend(a.event.toWidgetID, a.event.event, a.event.params);
        }
        else if (a.base.type == eMinigameActionInput)
        {
            const u32 code = a.input.input;
            // Only the four inputs that have a card can be met here; with another code the game
            // stays stalled.
            if (code >= 1 && code <= 4 && (pressed & k_INPUTS[code].bit) != 0)
            {
                stalled = 0;
            }
            else
            {
                OSReport("stalled waiting for %d\n", (s32)code);
                // Tells Render to show the card of the awaited button.
                stalled = 1;
                return;
            }
        }
        current_action++;
    }
    Stop();
}

void zMinigame::Render()
{
    if (!active)
    {
        return;
    }
    const f32 W = static_cast<f32>(FB_XRES);
    const f32 H = static_cast<f32>(FB_YRES);
    if (type == 0)
    {
        for (u32 i = 0; i < action_count; i++)
        {
            const _zMinigameActions& a = actions[i];
            if (a.base.type != eMinigameActionInput)
            {
                continue;
            }
            const f32 T = a.base.time;
            // A card is on screen for 3.0, from 2.725 before its written time to 0.275 after it.
            // This uses the unshifted clock.
            if (time < T - 2.725f || time > T + 0.275f)
            {
                continue;
            }
            RwTexture* tex = FindCard(a.input.input);
            if (tex == nullptr)
            {
                continue;
            }
            // Runs from 0 to 1 while the card moves left from 0.75 to 0.25 of the width. At the
            // moment the press is due, T + 0.15, it is 2.875 / 3 = 0.958, which puts the card's
            // left edge at about 0.27 of the width.
            const f32 u = (time - (T - 2.725f)) / 3.0f;
            f32 alpha = 0.0f;
            if (alphaCurve.valid())
            {
                alphaCurve.eval_smooth(u, &alpha);
            }
            zMiniMERenderCard(tex, W * (0.75f - 0.5f * u), 0.125f * H, 0.075f * W, 0.1f * H, U8_COLOR_CLAMP(alpha));
        }
        return;
    }
    // Update sets `stalled` only on an input action, which is why the input fields can be read
    // below. The other tests cover a game that has not started and one whose list has been used
    // up.
    if (stalled && current_action != nullptr && current_action < actions + action_count)
    {
        RwTexture* tex = FindCard(current_action->input.input);
        if (tex != nullptr)
        {
            zMiniMERenderCard(tex, 0.5f * W, 0.25f * H, 0.075f * W, 0.1f * H, 255);
        }
    }
}
