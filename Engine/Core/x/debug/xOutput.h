#ifndef XOUTPUT_H
#define XOUTPUT_H

// Output manager: messages printed through named channels.
//
// A module names its channel with a short string ("zScene.cpp", "PACKER",
// "MATH"). Each registered channel has its own severity threshold beside a
// global one; a channel message prints on the development console when the
// channel's threshold, or else the global threshold, admits its severity.
// Unregistered channels print nothing below critical. The release build
// compiles every call out.

enum xOutSeverity
{
    xOutSevIgnore = -1,
    xOutSevCrit = 1,
    xOutSevErr = 2,
    xOutSevWarn = 3,
    xOutSevInfo = 4,
    xOutSevBabble = 5,
    xOutSevForce = 2147483647
};

#ifdef X_DEBUG

void xOutSetSev(int sev);
int xOutGetSev();

void xOutEnable(const char* name, xOutSeverity sev);
void xOutEnable(unsigned hash, const char* name, xOutSeverity sev);
bool xOutEnabled(const char* name);
bool xOutEnabled(unsigned hash);
bool xOutTrumps(const char* name, xOutSeverity sev);
bool xOutTrumps(unsigned hash, xOutSeverity sev);

void xOutCrit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void xOutErr(const char* name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void xOutWarn(const char* name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void xOutInfo(const char* name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void xOutBabble(const char* name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

#else // release: the calls and their texts are compiled out

// Never defined: only named inside sizeof, so the arguments are neither
// evaluated nor emitted, yet still count as used for the compiler.
int xOut_Discard(...);

#define xOutSetSev(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutGetSev() 0
#define xOutEnable(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutEnabled(...) (((void)sizeof(xOut_Discard(__VA_ARGS__))), false)
#define xOutTrumps(...) (((void)sizeof(xOut_Discard(__VA_ARGS__))), false)
#define xOutCrit(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutErr(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutWarn(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutInfo(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))
#define xOutBabble(...) ((void)sizeof(xOut_Discard(__VA_ARGS__)))

#endif // X_DEBUG

#endif // XOUTPUT_H
