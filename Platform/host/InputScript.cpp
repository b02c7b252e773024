// The input script: parser and player.

#include "InputScript.h"
#include "Capture.h"
#include "CARDInternal.h"
#include "DVD.h"
#include "DVDInternal.h"
#include "HostFile.h"
#include "HostMain.h"
#include "OSReport.h"
#include "OSSched.h"
#include "PAD.h"
#include "PADInternal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
// The motion-remote ports.
constexpr s32 kRemotes = 4;

// What a line acts on. The value picks the field rules in ParseFields and the call made in Play,
// so a new device needs a case in both and a name in ParseLine.
enum class Device
{
    Pad,
    Reset,
    Disc,
    Card,
    Remote,
    Capture,
    Quit
};

// Which pad fields a line gives.
enum : u32
{
    // Bits of Line::given. PlayPad copies just the fields whose bit is set, so a pad keeps from
    // earlier lines whatever the present one leaves out. A fixed stick position and a rotation
    // have separate bits because each is played differently.
    kErr = 1,
    kBtn = 2,
    kStick = 4,
    kSub = 8,
    kTrig = 16,
    kAb = 32,
    kStickRot = 64,
    kSubRot = 128
};

// A stick moving in a circle. The angle is worked out afresh from the frames since `start`, not
// added up step by step, so skipped or repeated frames cause no drift.
struct Rotation
{
    bool on = false;
    f32 radius = 0.0f;
    f32 degPerFrame = 0.0f;
    u32 start = 0;
};

// One parsed line. Which of the members below mean something depends on `device`. Numbering starts
// at 1, which leaves lineNo 0 free to mark a blank line or a comment.
struct Line
{
    u32 frame = 0;
    u32 lineNo = 0;
    Device device = Device::Quit;
    s32 index = 0; // pad, card slot or remote number
    // Pad lines put the bits above here. A disc line sets it to 1 once its state was seen, and
    // remote lines use remote.given instead.
    u32 given = 0;
    PADStatus pad{};
    f32 stickRot[2] = {};
    f32 subRot[2] = {};
    bool flag = false; // reset down, card inserted
    s32 discState = 0;
    std::string name;
    InputScriptRemoteLine remote{};
};

// The loaded script and how far it has played. `lines` is sorted by frame, and those before `next`
// have been played; `pads` builds up the status of each port from line to line. The handlers and
// `frame` outlive a change of text, while InputScriptSetText starts the playback state anew.
struct Script
{
    std::string source;
    std::vector<Line> lines;
    size_t next = 0;
    u32 frame = 0;
    PADStatus pads[PAD_MAX_CONTROLLERS];
    bool seen[PAD_MAX_CONTROLLERS] = {};
    Rotation stickRot[PAD_MAX_CONTROLLERS];
    Rotation subRot[PAD_MAX_CONTROLLERS];
    s32 lastDiscState = 0;
    InputScriptCardHandler cardHandler = nullptr;
    InputScriptRemoteHandler remoteHandler = nullptr;
    InputScriptRemoteResetHandler remoteResetHandler = nullptr;
    bool remoteReported = false;
    // Frames of the first and last line naming each pad.
    bool padNamed[PAD_MAX_CONTROLLERS] = {};
    // Holds a frame only while padNamed is set for the port; otherwise it may still be the value
    // of an earlier script.
    u32 padFirst[PAD_MAX_CONTROLLERS] = {};
    u32 padLast[PAD_MAX_CONTROLLERS] = {};
    // The same for each remote.
    bool remoteNamed[kRemotes] = {};
    u32 remoteFirst[kRemotes] = {};
    u32 remoteLast[kRemotes] = {};
};

// Built on first use and never deleted, so the script can be reached from start-up code and from
// code that runs at exit.
Script& S()
{
    static Script* s = new Script;
    return *s;
}

// Puts every port back to "no controller" and passes that on at once, so a button held or a stick
// turning under the old script does not carry over into the next one.
void ResetPads()
{
    Script& s = S();
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        std::memset(&s.pads[i], 0, sizeof(s.pads[i]));
        s.pads[i].err = PAD_ERR_NO_CONTROLLER;
        s.seen[i] = false;
        s.stickRot[i] = Rotation{};
        s.subRot[i] = Rotation{};
        pad_internal::SetStatus(i, s.pads[i]);
    }
    s.lastDiscState = 0;
    if (s.remoteResetHandler)
    {
        // Every remote is gone with the script that drove it.
        s.remoteResetHandler();
    }
}

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
    {
        return false;
    }
    for (size_t i = 0; i < n; i++)
    {
        // The casts matter: tolower is defined only for unsigned char values and EOF, and a plain
        // char may be negative.
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
        {
            return false;
        }
    }
    return true;
}

// The whole text must be one number within lo..hi: "12x" stops at the 'x' and is refused. The base
// is fixed at 10 or 16, so a leading zero does not mean octal and "010" is ten.
bool ParseLong(const std::string& text, long lo, long hi, long* out)
{
    if (text.empty())
    {
        return false;
    }
    // Decimal, or hexadecimal after "0x".
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    // On overflow strtol returns the nearest limit of long, which could pass a wide range; errno
    // is what tells the two apart, and so it is cleared before the call.
    if (errno != 0 || *end != 0 || v < lo || v > hi)
    {
        return false;
    }
    *out = v;
    return true;
}

bool ParseFloat(const std::string& text, f32* out)
{
    if (text.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns away before the cast to f32.
    if (errno != 0 || *end != 0 || !std::isfinite(v) || std::fabs(v) > 1e6)
    {
        return false;
    }
    *out = (f32)v;
    return true;
}

// Keeps empty parts: "1,,2" gives three, "A|" gives two and an empty text gives one. The number
// and button parsers refuse an empty part among several, so a stray separator makes the line
// malformed instead of being skipped.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;)
    {
        size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
        {
            return parts;
        }
        from = at + 1;
    }
}

// The number of parts must match exactly. When a later part is bad, the earlier ones are already
// in `out`, so a caller must not use it after false.
bool ParseInts(const std::string& text, size_t count, long lo, long hi, long* out)
{
    std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != count)
    {
        return false;
    }
    for (size_t i = 0; i < count; i++)
    {
        if (!ParseLong(parts[i], lo, hi, &out[i]))
        {
            return false;
        }
    }
    return true;
}

bool ParseFloats(const std::string& text, size_t count, f32* out)
{
    std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != count)
    {
        return false;
    }
    for (size_t i = 0; i < count; i++)
    {
        if (!ParseFloat(parts[i], &out[i]))
        {
            return false;
        }
    }
    return true;
}

// An empty text means that no button is down, so "btn=" releases them all. After "0x" comes the
// raw mask, up to 0xFFFF; anything else is names joined by '|', as in "A|START". A decimal number
// matches no name and is refused.
bool ParseButtons(const std::string& text, u16* out)
{
    if (text.empty())
    {
        *out = 0;
        return true;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        long v = 0;
        if (!ParseLong(text, 0, 0xFFFF, &v))
        {
            return false;
        }
        *out = (u16)v;
        return true;
    }
    static const struct
    {
        const char* name;
        u16 bit;
    } kNames[] = {
        {"LEFT", PAD_BTN_LEFT}, {"RIGHT", PAD_BTN_RIGHT}, {"DOWN", PAD_BTN_DOWN}, {"UP", PAD_BTN_UP},
        {"Z", PAD_BTN_Z},       {"R", PAD_BTN_R},         {"L", PAD_BTN_L},       {"A", PAD_BTN_A},
        {"B", PAD_BTN_B},       {"X", PAD_BTN_X},         {"Y", PAD_BTN_Y},       {"START", PAD_BTN_START},
    };
    u16 bits = 0;
    for (const std::string& part : Split(text, '|'))
    {
        bool found = false;
        for (const auto& n : kNames)
        {
            if (EqualNoCase(part, n.name))
            {
                bits |= n.bit;
                found = true;
                break;
            }
        }
        if (!found)
        {
            return false;
        }
    }
    *out = bits;
    return true;
}

// stick=X,Y or stick=rot:R,DEG
bool ParseStick(const std::string& value, s8* x, s8* y, f32* rot, bool* isRot)
{
    if (value.compare(0, 4, "rot:") == 0)
    {
        *isRot = true;
        // "rot:100,90" is radius 100 and 90 degrees a frame. The radius may be negative, which
        // starts the circle on the opposite side; its size is held to 127 so that positions fit an
        // s8. The fixed position is left alone in this form.
        return ParseFloats(value.substr(4), 2, rot) && std::fabs(rot[0]) <= 127.0f;
    }
    long v[2];
    if (!ParseInts(value, 2, -128, 127, v))
    {
        return false;
    }
    *isRot = false;
    *x = (s8)v[0];
    *y = (s8)v[1];
    return true;
}

bool SafeCaptureName(const std::string& name)
{
    // "." and ".." consist of allowed characters and would pass the loop below, so they are
    // refused by name. As '/' is not allowed either, a capture name cannot lead into another
    // folder.
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
    {
        return false;
    }
    for (char c : name)
    {
        if (!(std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == '.'))
        {
            return false;
        }
    }
    return true;
}

// Device name with a number suffix in [0, count): "pad2" -> 2.
bool DeviceIndex(const std::string& token, const char* prefix, s32 count, s32* out)
{
    size_t n = std::strlen(prefix);
    // Exactly one character must follow the prefix, so "pad" and "pad10" both fail. Case counts
    // here, unlike in button names.
    if (token.size() != n + 1 || token.compare(0, n, prefix) != 0)
    {
        return false;
    }
    // A character that is no digit lands outside the range too: 'x' gives 72 and '/' gives -1.
    s32 i = token[n] - '0';
    if (i < 0 || i >= count)
    {
        return false;
    }
    *out = i;
    return true;
}

// Parses the fields of one line; an empty result means it is good.
std::string ParseFields(Line& line, const std::vector<std::string>& fields)
{
    // Quit takes nothing, and reset and card take exactly one word, so they are settled here. The
    // other devices go on to the loop of key=value fields.
    switch (line.device)
    {
    case Device::Quit:
        return fields.empty() ? "" : "quit takes no fields";
    case Device::Reset:
    case Device::Card:
    {
        const char* on = line.device == Device::Reset ? "down" : "insert";
        const char* off = line.device == Device::Reset ? "up" : "remove";
        if (fields.size() != 1 || (fields[0] != on && fields[0] != off))
        {
            return std::string("expected '") + on + "' or '" + off + "'";
        }
        line.flag = fields[0] == on;
        return "";
    }
    default:
        break;
    }
    for (const std::string& field : fields)
    {
        size_t eq = field.find('=');
        if (eq == std::string::npos)
        {
            return "field '" + field + "' has no '='";
        }
        std::string key = field.substr(0, eq);
        std::string value = field.substr(eq + 1);
        bool ok = false;
        long v[3] = {0, 0, 0};
        if (line.device == Device::Pad)
        {
            PADStatus& p = line.pad;
            if (key == "err")
            {
                ok = ParseLong(value, -3, 0, v);
                p.err = (s8)v[0];
                line.given |= kErr;
            }
            else if (key == "btn")
            {
                ok = ParseButtons(value, &p.button);
                line.given |= kBtn;
            }
            else if (key == "stick" || key == "sub")
            {
                bool isRot = false;
                bool stick = key == "stick";
                ok = ParseStick(value, stick ? &p.stickX : &p.substickX, stick ? &p.stickY : &p.substickY,
                                stick ? line.stickRot : line.subRot, &isRot);
                // The form of the value decides the bit, so "stick=10,0" and "stick=rot:10,5"
                // reach PlayPad as different orders for the same stick.
                line.given |= stick ? (isRot ? kStickRot : kStick) : (isRot ? kSubRot : kSub);
            }
            else if (key == "trig")
            {
                ok = ParseInts(value, 2, 0, 255, v);
                // The values are copied before `ok` is tested. That is enough because ParseLine
                // hands over nothing of a line that has an error.
                p.triggerLeft = (u8)v[0];
                p.triggerRight = (u8)v[1];
                line.given |= kTrig;
            }
            else if (key == "ab")
            {
                ok = ParseInts(value, 2, 0, 255, v);
                p.analogA = (u8)v[0];
                p.analogB = (u8)v[1];
                line.given |= kAb;
            }
            else
            {
                return "unknown pad field '" + key + "'";
            }
        }
        else if (line.device == Device::Disc)
        {
            if (key != "state")
            {
                return "unknown disc field '" + key + "'";
            }
            ok = ParseLong(value, -1, 11, v);
            line.discState = (s32)v[0];
            line.given |= 1;
        }
        else if (line.device == Device::Capture)
        {
            if (key != "name")
            {
                return "unknown capture field '" + key + "'";
            }
            ok = SafeCaptureName(value);
            line.name = value;
            if (!ok)
            {
                return "capture name '" + value + "' must be letters, digits, '_', '-' or '.'";
            }
        }
        else if (line.device == Device::Remote)
        {
            // Remote fields carry their own bits in r.given, one for each key, so that the handler
            // can tell a field left out from one given as zero.
            InputScriptRemoteLine& r = line.remote;
            if (key == "type")
            {
                ok = ParseLong(value, -128, 127, v);
                r.type = (s32)v[0];
                r.given |= 1;
            }
            else if (key == "hold")
            {
                ok = ParseLong(value, 0, 0xFFFFFFFFL, v);
                r.hold = (u32)v[0];
                r.given |= 2;
            }
            else if (key == "acc")
            {
                ok = ParseFloats(value, 3, r.acc);
                r.given |= 4;
            }
            else if (key == "stick")
            {
                ok = ParseFloats(value, 2, r.stick);
                r.given |= 8;
            }
            else if (key == "wpad_err")
            {
                ok = ParseLong(value, -128, 127, v);
                r.wpadErr = (s32)v[0];
                r.given |= 16;
            }
            else
            {
                return "unknown remote field '" + key + "'";
            }
        }
        if (!ok)
        {
            return "bad value in '" + field + "'";
        }
    }
    // A line without fields never enters the loop, so what a device must have is tested after it.
    // Pad and remote lines need no field: "0 pad1" alone plugs the pad in.
    if (line.device == Device::Disc && line.given == 0)
    {
        return "disc needs state=N";
    }
    if (line.device == Device::Capture && line.name.empty())
    {
        return "capture needs name=NAME";
    }
    return "";
}

// One line of text; false with a reason when it is malformed.
bool ParseLine(const std::string& raw, u32 lineNo, Line* out, std::string* why)
{
    // A '#' anywhere starts a comment, even inside a field. Without one, find gives npos and
    // substr takes the whole line.
    std::string text = raw.substr(0, raw.find('#'));
    std::istringstream in(text);
    std::vector<std::string> tokens;
    std::string tok;
    while (in >> tok)
    {
        tokens.push_back(tok);
    }
    // Nothing is written to `out`, so its lineNo stays 0; InputScriptSetText reads that as a good
    // line with nothing to play.
    if (tokens.empty())
    {
        return true; // blank or comment
    }
    Line line;
    line.lineNo = lineNo;
    long frame = 0;
    // The sign is tested apart because strtol accepts "+5" and "-0", and both would pass the
    // range.
    if (!ParseLong(tokens[0], 0, 0xFFFFFFFFL, &frame) || tokens[0][0] == '-' || tokens[0][0] == '+')
    {
        *why = "'" + tokens[0] + "' is not a frame number";
        return false;
    }
    line.frame = (u32)frame;
    if (tokens.size() < 2)
    {
        *why = "no device";
        return false;
    }
    const std::string& dev = tokens[1];
    if (DeviceIndex(dev, "pad", PAD_MAX_CONTROLLERS, &line.index))
    {
        line.device = Device::Pad;
    }
    else if (dev == "reset")
    {
        line.device = Device::Reset;
    }
    else if (dev == "disc")
    {
        line.device = Device::Disc;
    }
    else if (dev == "cardA" || dev == "cardB")
    {
        line.device = Device::Card;
        line.index = dev == "cardA" ? 0 : 1;
    }
    else if (DeviceIndex(dev, "remote", kRemotes, &line.index))
    {
        line.device = Device::Remote;
    }
    else if (dev == "capture")
    {
        line.device = Device::Capture;
    }
    else if (dev == "quit")
    {
        line.device = Device::Quit;
    }
    else
    {
        *why = "unknown device '" + dev + "'";
        return false;
    }
    *why = ParseFields(line, std::vector<std::string>(tokens.begin() + 2, tokens.end()));
    // `out` is filled only after every field was good, so a line with one bad field has no effect
    // at all.
    if (!why->empty())
    {
        return false;
    }
    *out = line;
    out->lineNo = lineNo;
    return true;
}

s8 RotationValue(const Rotation& r, u32 frame, bool y)
{
    // The unsigned difference relies on start being no later than frame, which holds because a
    // line is played at or after its own frame. With radius 100, 90 degrees a frame and start 10,
    // frame 11 gives x 0, y 100 and frame 12 gives x -100, y 0.
    f64 deg = (f64)r.degPerFrame * (f64)(frame - r.start);
    f64 rad = deg * 3.14159265358979323846 / 180.0;
    f64 v = (f64)r.radius * (y ? std::sin(rad) : std::cos(rad));
    // A cast alone cuts toward zero, and the sine of 30 degrees comes out a hair under one half:
    // radius 100 would give 49 instead of 50.
    v = std::round(v);
    return (s8)std::clamp(v, -128.0, 127.0);
}

void PlayPad(const Line& line)
{
    Script& s = S();
    s32 i = line.index;
    PADStatus& p = s.pads[i];
    if (line.given & kErr)
    {
        // An error changes nothing else in the status, so buttons and sticks keep their values and
        // are there again when a later line clears it.
        p.err = line.pad.err;
    }
    else if (!s.seen[i])
    {
        // The first line naming a pad plugs it in unless it says otherwise. Later lines leave the
        // error as it is, so a pad unplugged with err= stays so until another err= line.
        p.err = PAD_ERR_NONE;
    }
    s.seen[i] = true;
    if (line.given & kBtn)
    {
        p.button = line.pad.button;
    }
    if (line.given & kStick)
    {
        p.stickX = line.pad.stickX;
        p.stickY = line.pad.stickY;
        // A fixed position ends the rotation; left on, it would overwrite the position later in
        // the same InputScriptApplyDue.
        s.stickRot[i].on = false;
    }
    if (line.given & kStickRot)
    {
        // The circle starts at the frame the line names, not the one it is played in, so a line
        // played late joins at the angle it would have reached. When one line gives both forms,
        // the rotation wins, as it is applied second.
        s.stickRot[i] = {true, line.stickRot[0], line.stickRot[1], line.frame};
    }
    if (line.given & kSub)
    {
        p.substickX = line.pad.substickX;
        p.substickY = line.pad.substickY;
        s.subRot[i].on = false;
    }
    if (line.given & kSubRot)
    {
        s.subRot[i] = {true, line.subRot[0], line.subRot[1], line.frame};
    }
    if (line.given & kTrig)
    {
        p.triggerLeft = line.pad.triggerLeft;
        p.triggerRight = line.pad.triggerRight;
    }
    if (line.given & kAb)
    {
        p.analogA = line.pad.analogA;
        p.analogB = line.pad.analogB;
    }
}

void PlayDisc(const Line& line)
{
    Script& s = S();
    // DVD_STATE_END straight after an open cover goes through CloseCover instead of being forced
    // as a state. Any other step, including DVD_STATE_END after some other state, is forced
    // directly.
    if (line.discState == DVD_STATE_END && s.lastDiscState == DVD_STATE_COVER_OPEN)
    {
        dvd_internal::CloseCover();
    }
    else
    {
        dvd_internal::SetForcedState(line.discState);
    }
    // Remembered for the next disc line, as the choice above depends on what the script itself set
    // last and does not ask the drive.
    s.lastDiscState = line.discState;
}

void Play(const Line& line)
{
    Script& s = S();
    switch (line.device)
    {
    case Device::Pad:
        PlayPad(line);
        break;
    case Device::Reset:
        os_sched::SetResetButton(line.flag);
        break;
    case Device::Disc:
        PlayDisc(line);
        break;
    case Device::Card:
        // A registered handler takes the place of the built-in card slots; the two are not both
        // called.
        if (s.cardHandler)
        {
            s.cardHandler(line.index, line.flag);
        }
        else
        {
            card_internal::SetInserted(line.index, line.flag);
        }
        break;
    case Device::Remote:
        if (s.remoteHandler)
        {
            s.remoteHandler(line.index, line.remote);
        }
        else if (!s.remoteReported)
        {
            // One report for each script text, however many remote lines it has;
            // InputScriptSetText clears the flag.
            s.remoteReported = true;
            OSReportError("input script %s line %u: no motion remote in this build; remote lines ignored\n",
                          s.source.c_str(), line.lineNo);
        }
        break;
    case Device::Capture:
        CaptureRequestFrame(line.name.c_str());
        break;
    case Device::Quit:
        HostRequestQuit();
        break;
    }
}

// The first and last frame of the lines naming a port.
void NoteNamed(const Line& line, bool* named, u32* first, u32* last)
{
    // Needs the lines in frame order: the first one met then has the lowest frame, and `last`,
    // overwritten each time, ends on the highest.
    if (!named[line.index])
    {
        named[line.index] = true;
        first[line.index] = line.frame;
    }
    last[line.index] = line.frame;
}
} // namespace

int InputScriptSetText(const char* text, const char* source)
{
    Script& s = S();
    s.source = source ? source : "";
    s.lines.clear();
    s.next = 0;
    s.remoteReported = false;
    // Comes before parsing, so a new text starts from unplugged pads even when all its lines turn
    // out malformed. Lines already due are not played in this function but at the next
    // InputScriptApplyDue.
    ResetPads();
    int problems = 0;
    std::istringstream in(text ? text : "");
    std::string raw;
    u32 lineNo = 0;
    while (std::getline(in, raw))
    {
        lineNo++;
        if (!raw.empty() && raw.back() == '\r')
        {
            raw.pop_back();
        }
        Line line;
        std::string why;
        // Set to 0 so that a line ParseLine accepts without filling in can be told from a real one
        // below.
        line.lineNo = 0;
        if (!ParseLine(raw, lineNo, &line, &why))
        {
            OSReportError("input script %s line %u: %s; line skipped\n", s.source.c_str(), lineNo, why.c_str());
            problems++;
            continue;
        }
        if (line.lineNo != 0)
        {
            s.lines.push_back(line);
        }
    }
    // The sort must be stable, as lines of the same frame play in the order of the text: "10 pad0
    // btn=A" followed by "10 pad0 btn=B" has to end with B down. Playback and NoteNamed both count
    // on the frame order made here.
    std::stable_sort(s.lines.begin(), s.lines.end(), [](const Line& a, const Line& b) { return a.frame < b.frame; });
    // Clearing the flags is enough: the first and last frames are read only for ports that are
    // named.
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        s.padNamed[i] = false;
    }
    for (s32 i = 0; i < kRemotes; i++)
    {
        s.remoteNamed[i] = false;
    }
    for (const Line& line : s.lines)
    {
        if (line.device == Device::Pad)
        {
            NoteNamed(line, s.padNamed, s.padFirst, s.padLast);
        }
        else if (line.device == Device::Remote)
        {
            NoteNamed(line, s.remoteNamed, s.remoteFirst, s.remoteLast);
        }
    }
    return problems;
}

bool InputScriptLoadFile(const char* path)
{
    std::string text;
    std::string why;
    if (!HostReadFile(path, SIZE_MAX, &text, &why))
    {
        OSReportError("input script %s: %s; no input script\n", path, why.c_str());
        // Drops the script loaded before, so that a failed load leaves none in force instead of an
        // old one.
        InputScriptClear();
        return false;
    }
    // Malformed lines have been reported and skipped by then, and the count is not looked at: true
    // means that the file was read.
    InputScriptSetText(text.c_str(), path);
    return true;
}

void InputScriptClear()
{
    // Takes the same path as a real text, so the pads are unplugged and the remote reset handler
    // runs here too.
    InputScriptSetText("", "");
}

void InputScriptApplyDue()
{
    Script& s = S();
    // Ports whose status the script sets now; the others keep what they
    // answer (a test hook may have set it).
    bool changed[PAD_MAX_CONTROLLERS] = {};
    // Plays everything up to the present frame, not just lines that match it, so frames passed
    // over lose nothing: after a jump from 5 to 9, the lines of 6 to 9 play in order.
    while (s.next < s.lines.size() && s.lines[s.next].frame <= s.frame)
    {
        // `next` moves on before the line is played, so a second call in the same frame does not
        // play it again; it only works out the rotations anew, with the same result.
        const Line& line = s.lines[s.next++];
        if (line.device == Device::Pad)
        {
            changed[line.index] = true;
        }
        Play(line);
    }
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        PADStatus& p = s.pads[i];
        // Runs after the due lines, so a rotation begun in this frame shows at once, at angle 0: x
        // is the radius and y is 0. From then on the port counts as changed in every frame.
        if (s.stickRot[i].on)
        {
            p.stickX = RotationValue(s.stickRot[i], s.frame, false);
            p.stickY = RotationValue(s.stickRot[i], s.frame, true);
            changed[i] = true;
        }
        if (s.subRot[i].on)
        {
            p.substickX = RotationValue(s.subRot[i], s.frame, false);
            p.substickY = RotationValue(s.subRot[i], s.frame, true);
            changed[i] = true;
        }
        if (changed[i])
        {
            pad_internal::SetStatus(i, p);
        }
    }
}

void InputScriptOnRetrace(u32 retraceCount)
{
    // Must come before InputScriptApplyDue, which takes both the due lines and the rotation angles
    // from the stored frame.
    S().frame = retraceCount;
    pad_internal::SetFrame(retraceCount);
    InputScriptApplyDue();
}

bool InputScriptDrivesPad(s32 port, u32 frame)
{
    const Script& s = S();
    if (port < 0 || port >= PAD_MAX_CONTROLLERS || !s.padNamed[port])
    {
        return false;
    }
    // A rotation goes on after the last line that names the pad, so the port still belongs to the
    // script whatever the frame.
    if (s.stickRot[port].on || s.subRot[port].on)
    {
        return true;
    }
    // Both ends count: with lines at frames 10 and 50 the script drives the pad from 10 to 50,
    // including the frames between that have no line, and lets go at 51.
    return frame >= s.padFirst[port] && frame <= s.padLast[port];
}

// Sends a line that did not come from the script to the same handler that script lines use.
// Nothing is recorded in the script, so InputScriptDrivesRemote answers as before. False means
// that there is no handler or no such remote.
bool InputScriptFeedRemote(s32 remote, const InputScriptRemoteLine& line)
{
    const Script& s = S();
    if (s.remoteHandler == nullptr || remote < 0 || remote >= kRemotes)
    {
        return false;
    }
    s.remoteHandler(remote, line);
    return true;
}

bool InputScriptDrivesRemote(s32 remote, u32 frame)
{
    const Script& s = S();
    if (remote < 0 || remote >= kRemotes || !s.remoteNamed[remote])
    {
        return false;
    }
    // No exception for movement as with pads: a remote is the script's just from its first line to
    // its last, both included.
    return frame >= s.remoteFirst[remote] && frame <= s.remoteLast[remote];
}

u32 InputScriptFrame()
{
    return S().frame;
}

void InputScriptReset()
{
    // Clearing the text leaves the frame count as it was, so the count is set back here, both in
    // the script and in the pad library. The registered handlers stay.
    InputScriptClear();
    S().frame = 0;
    pad_internal::SetFrame(0);
}

void InputScriptSetCardHandler(InputScriptCardHandler handler)
{
    // Null gives card lines back to card_internal::SetInserted.
    S().cardHandler = handler;
}

void InputScriptSetRemoteHandler(InputScriptRemoteHandler handler)
{
    // Has to be set before the first remote line falls due: lines played without a handler are
    // passed over and not repeated once one is registered.
    S().remoteHandler = handler;
}

void InputScriptSetRemoteResetHandler(InputScriptRemoteResetHandler handler)
{
    // Storing the handler does not call it; it runs the next time a script is set, cleared or
    // reset.
    S().remoteResetHandler = handler;
}
