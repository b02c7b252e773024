#include "xDebug.h"

#include <cstdio>

// First cut of the assertion and printing core: enough for every module to
// assert and print. The full behaviour (Assert.log, the box, the prompt,
// the levels and the screen buffer) replaces it.

unsigned char gInRenderLoop = 0;

void xDebugRenderLoopStart() { gInRenderLoop = 1; }
void xDebugRenderLoopEnd() { gInRenderLoop = 0; }
void xDebugValidateFailed() {}

#ifdef X_DEBUG

int g_msglvl = DBML_DBG;
int g_prepend_msglevel = 1;
xSB screenSB = {};

static const char* s_func = "";
static const char* s_file = "";
static unsigned s_line = 0;
static const char* s_expr = "";

void xDebug_assert2_info(const char* func, const char* file, unsigned line, const char* expr)
{
    s_func = func;
    s_file = file;
    s_line = line;
    s_expr = expr;
}

void xDebug_assert2(const char* fmt, ...)
{
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof(msg), fmt, ap);
    va_end(ap);
    printf("%s(%d) : ASSERTION FAILED (%s) in %s\n%s\n", s_file, (int)s_line, s_expr, s_func, msg);
    fflush(stdout);
}

void xDebugStackTrace() {}
int xDebugBoing() { return 0; }

void DBprintf(en_VERBOSE_MSGLEVEL level, const char* fmt, ...)
{
    if (level <= 0 || level > g_msglvl)
    {
        return;
    }
    char line[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof(line), fmt, ap);
    va_end(ap);
    fputs(line, stdout);
    fflush(stdout);
}

void xprintf(const char*, ...) {}

#else

void xprintf(const char*, ...) {}

#endif
