#ifndef HOSTSETTINGS_H
#define HOSTSETTINGS_H

// Host settings of the substitute console, read from platform.ini: plain
// "key=value" lines, ';' or '#' starting a comment line. Unknown keys are
// reported once and ignored; a bad value is reported and the default kept.

#include "HostLog.h"
#include "SDKTypes.h"
#include "WindowKeys.h"

#include <string>
#include <vector>

enum class HostClock
{
    Real,
    Fixed
};

enum class HostVideo
{
    Ntsc,
    Pal,
    Eurgb60,
    Mpal
};

struct HostSettings
{
    std::string discRoot = "disc"; // disc.root: the folder that is the disc
    std::string hostRoot = ".";    // host.root: the development host's folder
    std::string cardA;             // card.a: the folder that is the memory card in slot A; empty = no card
    std::string cardB;             // card.b: the same for slot B
    HostClock clock = HostClock::Fixed;
    std::string backend = "headless"; // backend: headless or window (the command line's -backend= wins)
    u32 arenaMB = 96;                 // os.arena_mb
    HostVideo video = HostVideo::Ntsc;
    u8 language = 0;            // os.language: english..dutch (0-5)
    u32 fontEncoding = 0;       // os.font_encoding: ansi 0, sjis 1
    u32 soundMode = 1;          // os.sound_mode: mono 0, stereo 1
    u32 runFrames = 0;          // run.frames: retraces before the run ends; 0 = no limit
    bool failOnAssert = false;  // run.fail_on_assert: a run with a failed assertion ends with a failure status
    std::string inputScript;    // input.script: the input script file; empty = none
    u32 hostlinkPort = 0;       // hostlink.port: TCP port of the host channel on 127.0.0.1; 0 = off
    u32 hostlinkFrameMs = 4;    // hostlink.frame_ms: real time a frame may spend on host traffic (1-1000)
    u32 hostlinkIdleMs = 30000; // hostlink.idle_ms: a tool silent this long is dropped (100-86400000)
    std::string captureDir;     // capture.dir: the folder of frame captures; empty = host.root
    u32 captureEvery = 0;       // capture.every: capture the shown frame every N retraces; 0 = never
    u32 discRate = 3u << 20;    // disc.rate: bytes a second the disc reads; 0 = reads take no time
    std::string digestFile;     // digest.file: run digests file in the host folder; empty = none
    std::string audioWav;       // audio.wav: WAV file of the mixed sound in the host folder; empty = none
    u32 gxThreads = 0;          // gx.threads: host threads drawing triangles (1-64); 0 = every core
    bool gxStats = false;       // gx.stats: print the pixels of each drawing state class (development builds)
    std::string gxFrameFile;    // gx.frame_file: file that one frame's drawing is written to; empty = none
    u32 gxFrameAt = 1;          // gx.frame_at: the frame written, counted in display copies (1-10000000)
    HostLogLevel logLevel = HostLogLevel::All; // log.level: what reaches the terminal (console.log has all)
    // The window back end.
    u32 windowScale = 1;                      // window.scale: the picture's whole-number scale (1-16)
    bool windowFallback = false;              // window.fallback: headless = run headless when no window can open; none
    bool windowFixedStep = false;             // window.clock: fixed = the window's run keeps the fixed step; real
    s32 windowKeyboardPort = 0;               // window.keyboard_port: the port the keyboard plays (0-3); none = -1
    WindowKeyLayout windowKeys;               // window.key.<control>: the key of a control
    std::vector<WindowInjected> windowInject; // window.inject: events pushed at retraces (for tests)
};

// The settings in force (defaults until platform.ini is read).
const HostSettings& HostGetSettings();
HostSettings& HostEditSettings();

// Parses ini text over `out` (which holds the defaults); `source` names
// the text in messages. Returns the number of problems reported.
int HostParseSettings(const char* text, const char* source, HostSettings* out);
// The same with relative paths (disc.root, host.root, card.a, card.b, input.script,
// capture.dir) taken from the folder `baseDir` (null: as they stand).
int HostParseSettingsIn(const char* text, const char* source, const char* baseDir, HostSettings* out);
// Reads a settings file; false (with a report) when it cannot be read.
// Relative paths in it are taken from the file's own folder.
bool HostLoadSettingsFile(const char* path, HostSettings* out);

#endif
