#ifndef XUTIL_H
#define XUTIL_H

// Small engine utilities: start count, the 32-bit CRC of save games and
// packages, text of four-character ids, a weighted coin toss, record sorts
// keyed by a field, ASCII to Shift-JIS for memory-card comments and two
// debug dumps.

#include "xTypes.h"

extern s32 g_xutilinit;
extern u32 g_crc32_table[256];
extern s32 g_crc_needinit;

s32 xUtilStartup();
s32 xUtilShutdown();

// CRC-32/MPEG-2: polynomial 0x04C11DB7, most significant bit first, start
// value 0xFFFFFFFF, no final inversion. Start with xUtil_crc_init(), feed any
// number of pieces with xUtil_crc_update and use the last result.
u32 xUtil_crc_init();
u32 xUtil_crc_update(u32 crc_accum, const u8* data, s32 datasize);

// The id's four characters as text in one of 7 static buffers (0..6; any
// other number uses buffer 0). Buffers 4 and 5 show the bytes reversed,
// buffer 6 shows both orders ("ABCD/DCBA"). Valid until that buffer is reused.
char* xUtil_idtag2string(u32 id, s32 bufnum);

// 1 with probability wt, else 0; 0.0 and 1.0 draw no random number.
s32 xUtil_yesno(f32 wt);

// In-place ascending sorts of num records of width bytes (a multiple of 4),
// keyed by the field at byte key_offset (a multiple of 4) of each record.
void quicksort_int(void* base, u32 num, u32 width, u32 key_offset);
void quicksort_uint(void* base, u32 num, u32 width, u32 key_offset);
void quicksort_float(void* base, u32 num, u32 width, u32 key_offset);
// Key is a char* field, compared without letter case.
void quicksort_istr(void* base, u32 num, u32 width, u32 key_offset);
// Insertion sort for short arrays (at most 100 records).
void isort_float(void* base, u32 num, u32 width, u32 key_offset);

// Writes the full-width Shift-JIS form of an ASCII text, two bytes a
// character, into dst of dstSize bytes. The whole destination is cleared
// first and the text always ends with a zero byte; characters that do not
// fit are dropped. Bytes outside 0x20..0x7E are reported and shown as a
// full-width question mark.
void strtosjis(u8* dst, const u8* src, u32 dstSize);

// Debug dumps at DBML_DBG. mode 0: bits, 4 bytes a line; mode above 0: hex,
// 16 bytes a line. The last argument is not used.
void xUtil_niceBufDump(const char* buf, s32 size, s32 mode, s32 unused);
void xUtil_spit_flagbits(u32 flags, s32 bytes);

#endif
