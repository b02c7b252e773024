// platform.ini reader.

#include "HostSettings.h"
#include "HostFile.h"
#include "OSReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>

namespace
{
// The one settings object of the process, handed out by both HostGetSettings and HostEditSettings,
// so an edit made through the second shows at once in references taken from the first. It is built
// on the first call, however early in start-up that comes, and never deleted, so it can still be
// read while static objects are destroyed at exit.
HostSettings& Current()
{
    static HostSettings* s = new HostSettings;
    return *s;
}

// Cuts white space from both ends and leaves what lies inside: " my disc\r" gives "my disc", and a
// text of blanks alone gives an empty string. Cutting '\r' lets files with CRLF line ends parse,
// as the line loop splits at '\n' alone.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
    {
        return std::string();
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Takes decimal digits alone: no sign, no blank, no hexadecimal prefix. On failure *out keeps what
// the caller put there.
bool ParseUnsigned(const std::string& v, u32 lo, u32 hi, u32* out)
{
    // Ten digits are enough for the largest u32, 4294967295, and hold the sum below to 9999999999
    // at most, far inside a u64. An eleventh digit is refused even when it is a leading zero.
    if (v.empty() || v.size() > 10)
    {
        return false;
    }
    u64 n = 0;
    for (char c : v)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        n = n * 10 + (u64)(c - '0');
    }
    // The range is tested on the 64-bit value, before it is narrowed: 4294967296 cast first would
    // become 0 and pass a range that starts at 0.
    if (n < lo || n > hi)
    {
        return false;
    }
    *out = (u32)n;
    return true;
}

// Index of `v` among `names` (case-insensitive), or a number in range.
bool ParseChoice(const std::string& v, const char* const* names, u32 count, u32* out)
{
    for (u32 i = 0; i < count; i++)
    {
        if (strcasecmp(v.c_str(), names[i]) == 0)
        {
            *out = i;
            return true;
        }
    }
    // With kLang, "french" and "2" both give 2, and "6" is refused because the last index is 5.
    // Callers that want names alone test the first character as well.
    return ParseUnsigned(v, 0, count - 1, out);
}

// Unknown keys already reported. The set lives as long as the process, so a key is reported once
// over all texts parsed, not once per text.
std::set<std::string>& ReportedUnknown()
{
    static std::set<std::string>* s = new std::set<std::string>;
    return *s;
}
} // namespace

const HostSettings& HostGetSettings()
{
    return Current();
}

HostSettings& HostEditSettings()
{
    return Current();
}

namespace
{
// A relative folder or file of a settings file is taken from the file's
// own folder, so that a platform.ini finds the disc beside it wherever the
// program is started from.
std::string FromBase(const std::string& value, const char* baseDir)
{
    // An empty value must stay empty: "input.script=" would otherwise turn into the base folder
    // and no longer mean that there is no script.
    if (baseDir == nullptr || *baseDir == 0 || value.empty() || value[0] == '/')
    {
        return value;
    }
    const std::string base = baseDir;
    // Base "conf" and value "disc" give "conf/disc"; base "/" gives "/disc", without a doubled
    // slash.
    return base.back() == '/' ? base + value : base + "/" + value;
}
} // namespace

int HostParseSettings(const char* text, const char* source, HostSettings* out)
{
    return HostParseSettingsIn(text, source, nullptr, out);
}

// Applies the lines in order over what `out` already holds, so the caller fills in the defaults
// first and a later good line for the same key wins. A problem never stops the parse. A branch
// either leaves its verdict in `ok`, which the end of the loop reports and counts, or reports and
// counts by itself and continues, so that one line adds at most one problem.
int HostParseSettingsIn(const char* text, const char* source, const char* baseDir, HostSettings* out)
{
    static const char* const kClock[] = {"real", "fixed"};
    static const char* const kVideo[] = {"ntsc", "pal", "eurgb60", "mpal"};
    static const char* const kLang[] = {"english", "german", "french", "spanish", "italian", "dutch"};
    static const char* const kEnc[] = {"ansi", "sjis"};
    static const char* const kSound[] = {"mono", "stereo"};
    int problems = 0;
    int lineNo = 0;
    const char* p = text ? text : "";
    while (*p)
    {
        const char* eol = std::strchr(p, '\n');
        // A last line without '\n' leaves eol null; it takes the rest of the text, and p lands on
        // the terminator, which ends the loop.
        std::string line = eol ? std::string(p, (size_t)(eol - p)) : std::string(p);
        p = eol ? eol + 1 : p + std::strlen(p);
        lineNo++;
        line = Trim(line);
        // The marks count only as the first character after trimming. A ';' or '#' further on is
        // part of the value.
        if (line.empty() || line[0] == ';' || line[0] == '#')
        {
            continue;
        }
        // The first '=' divides the line, so a value may contain more of them: "a=b=c" is key "a"
        // with value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
        {
            OSReportError("%s(%d): not a key=value line, ignored\n", source, lineNo);
            problems++;
            continue;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string val = Trim(line.substr(eq + 1));
        u32 n = 0;
        bool ok = true;
        if (key == "disc.root")
        {
            // An empty root is a bad value and the folder set before stays, unlike card.a and
            // card.b, where empty has a meaning.
            ok = !val.empty();
            if (ok)
            {
                out->discRoot = FromBase(val, baseDir);
            }
        }
        else if (key == "host.root")
        {
            ok = !val.empty();
            if (ok)
            {
                out->hostRoot = FromBase(val, baseDir);
            }
        }
        else if (key == "card.a" || key == "card.b")
        {
            // An empty value leaves the slot empty.
            std::string& folder = key == "card.a" ? out->cardA : out->cardB;
            folder = val.empty() ? std::string() : FromBase(val, baseDir);
        }
        else if (key == "clock")
        {
            // ParseChoice would also take an index, so a leading digit is refused here: "clock=1"
            // is a bad value, while "os.language=1" selects german.
            ok = ParseChoice(val, kClock, 2, &n) && !val.empty() && (val[0] < '0' || val[0] > '9');
            if (ok)
            {
                out->clock = n == 0 ? HostClock::Real : HostClock::Fixed;
            }
        }
        else if (key == "backend")
        {
            ok = strcasecmp(val.c_str(), "headless") == 0 || strcasecmp(val.c_str(), "window") == 0;
            if (ok)
            {
                // Stores one of two fixed lower-case spellings whatever case the file used, so
                // that readers can compare the string exactly.
                out->backend = strcasecmp(val.c_str(), "window") == 0 ? "window" : "headless";
            }
        }
        else if (key == "gx.threads")
        {
            ok = ParseUnsigned(val, 0, 64, &n);
            if (ok)
            {
                out->gxThreads = n;
            }
        }
        else if (key == "os.arena_mb")
        {
            ok = ParseUnsigned(val, 24, 2048, &n);
            if (ok)
            {
                out->arenaMB = n;
            }
        }
        else if (key == "video")
        {
            ok = ParseChoice(val, kVideo, 4, &n) && (val[0] < '0' || val[0] > '9');
            if (ok)
            {
                // The index is cast straight to the enum, so kVideo and HostVideo must keep the
                // same order: "pal" is entry 1 and HostVideo::Pal is 1. A new mode goes at the
                // same place in both.
                out->video = (HostVideo)n;
            }
        }
        else if (key == "os.language")
        {
            ok = ParseChoice(val, kLang, 6, &n);
            if (ok)
            {
                out->language = (u8)n;
            }
        }
        else if (key == "os.font_encoding")
        {
            ok = ParseChoice(val, kEnc, 2, &n);
            if (ok)
            {
                out->fontEncoding = n;
            }
        }
        else if (key == "os.sound_mode")
        {
            ok = ParseChoice(val, kSound, 2, &n);
            if (ok)
            {
                out->soundMode = n;
            }
        }
        else if (key == "input.script")
        {
            out->inputScript = FromBase(val, baseDir);
        }
        else if (key == "gx.frame_file")
        {
            out->gxFrameFile = FromBase(val, baseDir);
        }
        else if (key == "gx.frame_at")
        {
            ok = ParseUnsigned(val, 1, 10000000, &n);
            if (ok)
            {
                out->gxFrameAt = n;
            }
        }
        else if (key == "capture.dir")
        {
            out->captureDir = FromBase(val, baseDir);
        }
        else if (key == "capture.every")
        {
            ok = ParseUnsigned(val, 0, 0xFFFFFFFFu, &n);
            if (ok)
            {
                out->captureEvery = n;
            }
        }
        else if (key == "disc.rate")
        {
            ok = ParseUnsigned(val, 0, 0xFFFFFFFFu, &n);
            if (ok)
            {
                out->discRate = n;
            }
        }
        else if (key == "digest.file")
        {
            // Kept as written, without baseDir: this name, like audio.wav, belongs to the host
            // folder and not to the folder of the settings file.
            out->digestFile = val;
        }
        else if (key == "audio.wav")
        {
            out->audioWav = val;
        }
        else if (key == "hostlink.port")
        {
            ok = ParseUnsigned(val, 0, 65535, &n);
            if (ok)
            {
                out->hostlinkPort = n;
            }
        }
        else if (key == "hostlink.frame_ms")
        {
            ok = ParseUnsigned(val, 1, 1000, &n);
            if (ok)
            {
                out->hostlinkFrameMs = n;
            }
        }
        else if (key == "hostlink.idle_ms")
        {
            ok = ParseUnsigned(val, 100, 86400000, &n);
            if (ok)
            {
                out->hostlinkIdleMs = n;
            }
        }
        else if (key == "log.level")
        {
            ok = HostLogLevelFromName(val, &out->logLevel);
        }
        else if (key == "run.frames")
        {
            ok = ParseUnsigned(val, 0, 0xFFFFFFFFu, &n);
            if (ok)
            {
                out->runFrames = n;
            }
        }
        else if (key == "gx.stats")
        {
            ok = ParseUnsigned(val, 0, 1, &n);
            if (ok)
            {
                out->gxStats = n != 0;
            }
        }
        else if (key == "run.fail_on_assert")
        {
            ok = ParseUnsigned(val, 0, 1, &n);
            if (ok)
            {
                out->failOnAssert = n != 0;
            }
        }
        else if (key == "window.scale")
        {
            ok = ParseUnsigned(val, 1, 16, &n);
            if (ok)
            {
                out->windowScale = n;
            }
            else
            {
                // This message names the scale that stays in force, so the branch continues past
                // the general "bad value" report; falling through would report and count the line
                // twice.
                OSReportError("%s(%d): window.scale must be a whole number from 1 to 16 (got \"%s\"); scale %u is "
                              "used\n",
                              source, lineNo, val.c_str(), out->windowScale);
                problems++;
                continue;
            }
        }
        else if (key == "window.fallback")
        {
            ok = strcasecmp(val.c_str(), "headless") == 0 || strcasecmp(val.c_str(), "none") == 0;
            if (ok)
            {
                out->windowFallback = strcasecmp(val.c_str(), "headless") == 0;
            }
        }
        else if (key == "window.clock")
        {
            ok = strcasecmp(val.c_str(), "real") == 0 || strcasecmp(val.c_str(), "fixed") == 0;
            if (ok)
            {
                out->windowFixedStep = strcasecmp(val.c_str(), "fixed") == 0;
            }
        }
        else if (key == "window.keyboard_port")
        {
            // "none" matches first and leaves n at 0, the same as port 0 would, so the name has to
            // be tested again below to store -1.
            ok = strcasecmp(val.c_str(), "none") == 0 || ParseUnsigned(val, 0, 3, &n);
            if (ok)
            {
                out->windowKeyboardPort = strcasecmp(val.c_str(), "none") == 0 ? -1 : s32(n);
            }
        }
        else if (key.compare(0, 11, "window.key.") == 0)
        {
            // Two names are looked up: the control from the rest of the key after the 11
            // characters of "window.key.", then the key from the value. The control comes first
            // because it is the index into windowKeys.keys, which the second message also reads to
            // say which key stays.
            WindowControl control;
            if (!WindowControlFromName(key.substr(11), &control))
            {
                OSReportError("%s(%d): \"%s\" names no pad control or console key; ignored\n", source, lineNo,
                              key.c_str());
                problems++;
                continue;
            }
            const WindowKey k = WindowKeyFromName(val);
            if (k == 0)
            {
                OSReportError("%s(%d): %s: \"%s\" names no key; %s stays on %s\n", source, lineNo, key.c_str(),
                              val.c_str(), WindowControlName(control),
                              WindowKeyName(out->windowKeys.keys[u32(control)]));
                problems++;
                continue;
            }
            out->windowKeys.keys[u32(control)] = k;
        }
        else if (key == "window.inject")
        {
            std::string why;
            if (!WindowParseInjected(val, &out->windowInject, &why))
            {
                OSReportError("%s(%d): window.inject: %s; no events are injected\n", source, lineNo, why.c_str());
                // No partial list is kept. Events that an earlier window.inject line gave are
                // dropped too, in keeping with the message.
                out->windowInject.clear();
                problems++;
                continue;
            }
        }
        else
        {
            // The report comes once, but each line counts: two "foo=1" lines give one message and
            // two problems.
            if (ReportedUnknown().insert(key).second)
            {
                OSReportError("%s(%d): unknown setting \"%s\" ignored\n", source, lineNo, key.c_str());
            }
            problems++;
            continue;
        }
        if (!ok)
        {
            OSReportError("%s(%d): bad value \"%s\" for %s; the default is used\n", source, lineNo, val.c_str(),
                          key.c_str());
            problems++;
        }
    }
    return problems;
}

// True means that the file was read as text, not that its lines were good: the count from
// HostParseSettingsIn is not passed on, and bad lines show only in the reports. On false, `out`
// has not been touched.
bool HostLoadSettingsFile(const char* path, HostSettings* out)
{
    std::string text;
    std::string why;
    if (!HostReadFile(path, 1u << 20, &text, &why))
    {
        OSReportError("platform: settings file \"%s\" %s; defaults are used\n", path, why.c_str());
        return false;
    }
    // The parser works on a C string and would stop at the first NUL, dropping the settings after
    // it without a word, so the whole file is refused before any line is applied.
    if (text.find('\0') != std::string::npos)
    {
        OSReportError("platform: settings file \"%s\" is not text; defaults are used\n", path);
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    // "conf/platform.ini" gives "conf" and a bare "platform.ini" gives ".". For "/platform.ini"
    // the result is empty, and the call below passes "/" instead, because FromBase takes an empty
    // base to mean none.
    const std::string base = slash ? std::string(path, size_t(slash - path)) : std::string(".");
    HostParseSettingsIn(text.c_str(), path, base.empty() ? "/" : base.c_str(), out);
    return true;
}
