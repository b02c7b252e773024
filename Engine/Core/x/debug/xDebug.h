#ifndef XDEBUG_H
#define XDEBUG_H

// Assertions, levelled debug output and the on-screen debug text buffer.
//
// Every check is written as xASSERT(cond), xASSERTMSG(cond, fmt, ...) or
// xFAIL(fmt, ...). A failed check prints, logs to Assert.log, shows its box
// and then carries on, so code behind a check must still guard itself. The
// release configuration compiles the checks, the printer and their texts to
// nothing.

#include "xTypes.h"

#include <cstdarg>

enum en_VERBOSE_MSGLEVEL
{
    DBML_NONE = 0,
    DBML_RELDISP = 1,
    DBML_DISP = 2,
    DBML_USER = 3,
    DBML_ERR = 4,
    DBML_TIME = 5,
    DBML_WARN = 6,
    DBML_VALID = 7,
    DBML_INFO = 8,
    DBML_DBG = 9,
    DBML_TEST = 10,
    DBML_VDBG = 11,
    DBML_SPEW = 12
};

// Traps into an attached debugger.
void iDebugBreak();

// Called by data-validation checks when a check fails.
void xDebugValidateFailed();

// The scene renderer brackets its drawing with these (kept in every build).
void xDebugRenderLoopStart();
void xDebugRenderLoopEnd();
extern unsigned char gInRenderLoop;

#ifdef X_DEBUG

// Growing text buffer (fixed capacity; appends that do not fit are dropped).
struct xSB
{
    char* buf;
    unsigned max;
    char* cur;
    char* disp;
};

void xSBCreate(xSB* sb, unsigned size);
char* xSBAppend(xSB* sb, const char* text);
void xSBReset(xSB* sb);
void xSBDestroy(xSB* sb);
void xSBRender(xSB* sb);

// Lines of on-screen text shown at most.
constexpr int XSB_MAX_LINES = 31;

extern int g_msglvl;
extern int g_prepend_msglevel;
extern char g_lprbuf[2048];
extern xSB screenSB;

// Debug-mode service state: 1 shows the on-screen text, 0 hides it (the
// tweak menu's mode also uses 2); the number of display states the start
// button cycles through.
extern int xprintf_display;
extern int xprintf_display_modes;

void DBStartup(en_VERBOSE_MSGLEVEL level, char* userLogName, char* errLogName,
               void (*notify)(en_VERBOSE_MSGLEVEL, const char*));
void DBShutdown();
int DBChkMsgLvl(en_VERBOSE_MSGLEVEL level);
void DBprintf(en_VERBOSE_MSGLEVEL level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void xprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void xDebug_assert2_info(const char* func, const char* file, unsigned line, const char* expr);
void xDebug_assert2(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void xDebugReportAssertion(const char* file, int line, const char* func, const char* expr, const char* msg);
void xDebugStackTrace();
int xDebugBoing();
bool SkipButtonPressedAnyPad();
void xDebugAssertStartup();
void xDebugAssertShutdown();
void xDebugAssertScreen(const char* plain, const char* msg, const char* coloured);
void xDebugVSync();

// The controllers the assertion prompt polls. The pad layer installs its
// source at start-up: `update` refreshes every controller record (and lets
// input time pass), `pressed` answers the pressed-button mask of controller
// record `pad` (0 to 3), or of the debug pad for XDEBUG_PAD_DEBUG (0 when
// there is none). Until a source is installed the prompt cannot be
// answered, so it does not wait.
constexpr int XDEBUG_PAD_DEBUG = -1;
typedef void (*xDebugPadUpdateFunc)();
typedef u32 (*xDebugPadPressedFunc)(int pad);
// `held` answers the held-button mask the same way (null: none held).
void xDebugSetPadSource(xDebugPadUpdateFunc update, xDebugPadPressedFunc pressed, xDebugPadPressedFunc held = nullptr);
// The buttons of controller record `pad` (or XDEBUG_PAD_DEBUG) that went
// down this frame and those held, through the installed source; 0 without
// one. The debug screens read the debug pad with them.
u32 xDebugPadPressed(int pad);
u32 xDebugPadHeld(int pad);

// Buttons the prompt reads: Z on any controller continues, X on the debug
// pad breaks into the debugger.
constexpr u32 XDEBUG_PAD_Z = 0x100000;
constexpr u32 XDEBUG_PAD_X = 0x20000;

// In a headless run nobody can answer the prompt: it shows one frame of its
// bands, counts the assertion (see run.fail_on_assert) and carries on as
// if Z had been pressed.

namespace xdebug_internal
{
// The red of the prompt's pulsing bands after `frame` frames.
u8 PromptBandRed(u32 frame);
// The line the prompt shows under the box.
const char* PromptContinueText();
} // namespace xdebug_internal

#define xASSERT_REPORT_(cond_text, ...)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        xDebug_assert2_info(__FUNCTION__, __FILE_NAME__, __LINE__, cond_text);                                         \
        xDebug_assert2(__VA_ARGS__);                                                                                   \
        xDebugStackTrace();                                                                                            \
        if (xDebugBoing())                                                                                             \
        {                                                                                                              \
            iDebugBreak();                                                                                             \
        }                                                                                                              \
    } while (0)

#define xASSERT(cond)                                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            xASSERT_REPORT_(#cond, "%s", #cond);                                                                       \
        }                                                                                                              \
    } while (0)

#define xASSERTMSG(cond, ...)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            xASSERT_REPORT_(#cond, __VA_ARGS__);                                                                       \
        }                                                                                                              \
    } while (0)

#define xFAIL(...) xASSERT_REPORT_("*always*", __VA_ARGS__)

#else // release: the checks, the printer and their texts are compiled out

// On-screen print: an empty function in this build.
void xprintf(const char* fmt, ...);

// Never defined: only named inside sizeof, so the arguments are neither
// evaluated nor emitted, yet still count as used for the compiler.
int xDebug_Discard(...);

#define DBStartup(...) ((void)0)
#define DBShutdown() ((void)0)
#define DBChkMsgLvl(...) 0
#define DBprintf(...) ((void)sizeof(xDebug_Discard(__VA_ARGS__)))
#define xDebugAssertStartup() ((void)0)
#define xDebugAssertShutdown() ((void)0)
#define xDebugVSync() ((void)0)
#define xASSERT(cond) ((void)sizeof(!(cond)))
#define xASSERTMSG(cond, ...) ((void)sizeof(!(cond)), (void)sizeof(xDebug_Discard(__VA_ARGS__)))
#define xFAIL(...) ((void)sizeof(xDebug_Discard(__VA_ARGS__)))

#endif // X_DEBUG

// A failed check's report, made once per site: the development build prints
// `text` (the check's own words) with the file, line and function at
// DBML_VALID and calls xDebugValidateFailed; other builds do nothing.
#ifdef X_DEBUG
#define xVALIDATE_REPORT_ONCE(text)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        static bool xvalidate_reported_ = false;                                                                       \
        if (!xvalidate_reported_)                                                                                      \
        {                                                                                                              \
            xvalidate_reported_ = true;                                                                                \
            DBprintf(DBML_VALID, "%s(%d) : (%s) in '%s'\n", __FILE_NAME__, __LINE__, text, __FUNCTION__);              \
            xDebugValidateFailed();                                                                                    \
        }                                                                                                              \
    } while (0)
#else
#define xVALIDATE_REPORT_ONCE(text) ((void)0)
#endif

// A data-validation check: when `cond` fails, its text is reported once per
// site and every build returns from the enclosing function with the given
// value.
#define xVALIDATE(cond, ...)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            xVALIDATE_REPORT_ONCE(#cond);                                                                              \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (0)

#endif // XDEBUG_H
