#ifndef XSERIAL_H
#define XSERIAL_H

// The object-state serializer. Every persistent owner (the players, the
// game progression, each visited scene) is a client named by a
// four-character id tag and owns a fixed-size sandbox of bits inside one
// main buffer made at start-up. A cursor (`xSerial`) is bound to a client
// with `setClient`, then writes or reads values bit by bit from the
// sandbox's start; the same sequence of typed writes and reads restores the
// same values. Sandboxes keep their bits until the main buffer is wiped.
//
// xSerial_svgame_register copies the sandboxes into and out of save files.

#include "xTypes.h"

// Bits per sandbox word and bytes per sandbox word.
constexpr s32 XSER_BITOP_DEPTH = 32;
constexpr s32 XSER_BITOP_ELESIZE = 4;
// Size of every sandbox the start-up size table does not name.
constexpr s32 k_XSER_DEFAULT_SANDBOX_BYTES = 400;
// Most clients the serializer holds (the program starts it with 200).
constexpr s32 k_XSER_MAX_CLIENTS = 200;

// One entry of the start-up size table; the table ends at the first entry
// whose id tag is 0. The size is raised to the next multiple of 4.
struct st_SERIAL_PERCID_SIZE
{
    u32 idtag;
    s32 needsize;
};

// One client record.
struct st_SERIAL_CLIENTINFO
{
    u32 idtag;     // 0: not claimed yet
    s32* membuf;   // first word of the sandbox
    s32 trueoff;   // byte offset of the sandbox in the main buffer
    s32 actsize;   // sandbox bytes, a multiple of 4
    s32 watermark; // most bits any cursor reached on this client
};

// The program's custom sandbox sizes ("PLYR" 328 bytes).
extern st_SERIAL_PERCID_SIZE g_xser_sizeinfo[];

// Start-up with room for `count` clients and the table of custom sizes
// (null: every sandbox has the default size); counted, only the first call
// builds. Both return the start-up count after the call.
s32 xSerialStartup(s32 count, const st_SERIAL_PERCID_SIZE* sizes);
s32 xSerialShutdown();
// Returns every sandbox to all-zero bits; claims and watermarks stay.
void xSerialWipeMainBuffer();

// The record of `idtag`, claiming a free one for a new id; null when the
// serializer is not started or every record is claimed.
st_SERIAL_CLIENTINFO* XSER_get_client(u32 idtag);

// A cursor. Bound to a client it reads and writes that client's sandbox at
// one position. A cursor that was never bound is a scratch stream holding
// up to 256 bits itself, written at `wbit` and read at `rbit`.
class xSerial
{
public:
    xSerial() = default;
    ~xSerial() = default;

    // Binds the cursor to the client (claimed when new) and rewinds it.
    void setClient(u32 idtag);

    // One bit (bit 0 of the value); the read gives 0 or 1.
    s32 Write_b1(s32 bit);
    s32 Read_b1(s32* bit);
    s32 Read_b1(u32* bit);
    // Two bits: bit 0, then bit 1. Reads change only those bits of the target.
    s32 Write_b2(u32 bits);
    s32 Read_b2(u32* bits);
    // n > 0: n elements of `elesize` (1, 2 or 4) bytes, each stored value's
    // bytes from the most significant down; n < 0: -n bits from consecutive
    // 32-bit values, bit 0 first. Returns the bits moved.
    s32 Write(char* data, s32 elesize, s32 n);
    s32 Read(char* data, s32 elesize, s32 n);
    // Whole values: the stored value's bytes from the most significant
    // down, each byte from bit 0 up. Reads past the written bits give 0
    // bits.
    s32 Write(u8 value);
    s32 Write(s16 value);
    s32 Write(s32 value);
    s32 Write(u32 value);
    s32 Write(f32 value);
    s32 Read(u8* value);
    s32 Read(s16* value);
    s32 Read(s32* value);
    s32 Read(u32* value);
    s32 Read(f32* value);

    // Bits written or read since the cursor was bound.
    s32 DBCurTally() const;
    // Development: prints the bound sandbox.
    void DBBitDump(s32 flags) const;

    // The bound client.
    u32 idtag = 0;
    s32 baseoff = 0;
    st_SERIAL_CLIENTINFO* ctxtdata = nullptr;
    s32 warned = 0;
    s32 curele = 0;
    s32 bitidx = 0;
    s32 bittally = 0;

    // Scratch stream of a cursor never bound to a client.
    u8 bits[32] = {};
    s32 wbit = 0; // bits written
    s32 rbit = 0; // bits read

private:
    void wrbit(s32 bit);
    s32 rdbit();
    s32 WriteBytes(u32 value, s32 nbytes);
    s32 ReadBytes(u32* value, s32 nbytes);
    // ReadBytes into *value as a T (nothing stored when value is null).
    template <typename T>
    s32 ReadAs(T* value, s32 nbytes);
    void NoteWatermark();
};

// The serializer's flags (bit 0: a loaded save held another serializer
// version), the main buffer's size and the claimed clients in ascending id
// tag order, for the save-game clients.
u32& xSerial_flg_info();
s32 xSerial_buf_bytcnt();
s32 xSerial_claimed_count();
st_SERIAL_CLIENTINFO* xSerial_claimed(s32 i);

struct st_XSAVEGAME_DATA;
enum en_SAVEGAME_MODE : int;
// Adds the serializer's blocks ("SVID", one per claimed sandbox, "SFIL") to
// a save, or their loaders to a load. Always 1.
s32 xSerial_svgame_register(st_XSAVEGAME_DATA* xsg, en_SAVEGAME_MODE mode);

// Calls `func` once per claimed client in ascending id tag order with a
// cursor bound to it; stops when `func` returns 0.
void xSerialTraverse(s32 (*func)(u32 clientID, xSerial* xser));

// Development: lists every claimed client's watermark.
void xSerial_DB_dumpWatermarks();

#endif
