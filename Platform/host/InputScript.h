#ifndef INPUTSCRIPT_H
#define INPUTSCRIPT_H

// The input script: one text file that plays everything a player or the
// hardware does in a headless run, keyed by retrace count. Each line is
//
//   <frame> <device> [fields...]        ('#' starts a comment)
//
// and a state holds until a later line changes it. Devices:
//
//   pad0..pad3   err=N (0, -1 unplugged, -2 not ready, -3 transfer error)
//                btn=NAME|NAME... or btn=0xNNNN (names LEFT RIGHT DOWN UP Z
//                R L A B X Y START; "btn=" releases all)
//                stick=X,Y  sub=X,Y  (raw -128..127, y up) or the rotation
//                form stick=rot:R,DEG_PER_FRAME
//                trig=L,R  ab=A,B  (0..255)
//                Every port starts unplugged; the first line that names a
//                port plugs it in (err=0) unless it gives err itself. A line
//                changes only the fields it gives.
//   reset        down | up         the console's reset button
//   disc         state=N           drive state -1..11; state=0 after an
//                                  open cover (5) closes the cover
//   cardA/cardB  insert | remove   a memory card put in or pulled out
//   remote0..3   type=N hold=0xNNNN acc=X,Y,Z stick=X,Y wpad_err=N
//                                  (handed to the motion-remote kit of the
//                                  branch build)
//   capture      name=NAME         write the shown frame (letters, digits,
//                                  '_', '-', '.')
//   quit                           end the run at this retrace
//
// A malformed line is reported with its line number and skipped; the rest
// of the script still plays. Lines are played in frame order (lines of the
// same frame in file order).

#include "SDKTypes.h"

#include <string>

// Replaces the script with `text` (`source` names it in messages) and
// starts it from the beginning: every port unplugged again. Returns the
// number of lines reported and skipped.
int InputScriptSetText(const char* text, const char* source);
// Reads the script from a file; false, with a report, when it cannot be
// read (no script then).
bool InputScriptLoadFile(const char* path);
// No script: every port unplugged, nothing pending.
void InputScriptClear();

// Called at every retrace with the retrace count: plays the lines due.
void InputScriptOnRetrace(u32 retraceCount);
// Plays the lines due at the current retrace count (those of frame 0
// before the first retrace); the controller reads call it.
void InputScriptApplyDue();
// True when the script drives pad `port` at retrace `frame`: from its
// first line naming the port to its last, and while a rotation it started
// turns the stick. A live pad (the window back end) leaves such a port to
// the script.
bool InputScriptDrivesPad(s32 port, u32 frame);
// Retrace count last seen.
u32 InputScriptFrame();
// Forgets the script and the retrace count (a fresh console).
void InputScriptReset();

// Lines for kits outside the pad kit (the motion remote, the memory card)
// are handed to these handlers when due; without a handler they are
// reported once and ignored (card lines go to the memory-card kit when no
// handler is set).
struct InputScriptRemoteLine
{
    u32 given; // bits of the fields the line gives (1 type, 2 hold, 4 acc, 8 stick, 16 wpad_err)
    s32 type;
    u32 hold;
    f32 acc[3];
    f32 stick[2];
    s32 wpadErr;
};
typedef void (*InputScriptCardHandler)(s32 slot, bool inserted);
typedef void (*InputScriptRemoteHandler)(s32 remote, const InputScriptRemoteLine& line);
// Called when the script is replaced or cleared: every remote is gone then.
typedef void (*InputScriptRemoteResetHandler)();
void InputScriptSetCardHandler(InputScriptCardHandler handler);
void InputScriptSetRemoteHandler(InputScriptRemoteHandler handler);
void InputScriptSetRemoteResetHandler(InputScriptRemoteResetHandler handler);

// A live remote (the window back end's keyboard or controller on port
// `remote`) hands its state to the motion-remote kit the way a remote line
// of the script does; false, and nothing done, in a build without the kit.
bool InputScriptFeedRemote(s32 remote, const InputScriptRemoteLine& line);
// True when the script drives remote `remote` at retrace `frame`: from its
// first line naming the remote to its last. A live remote leaves such a
// port to the script.
bool InputScriptDrivesRemote(s32 remote, u32 frame);

#endif
