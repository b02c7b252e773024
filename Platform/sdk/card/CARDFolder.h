#ifndef CARDFOLDER_H
#define CARDFOLDER_H

// The folder card on the host (not for game code): card.ini, dir.bin (and
// its second copy, dir2.bin) and blocks.bin, their parsers and writers. The card kit, tools/cardtool and
// the tests share them. docs/formats.md has the layout.

#include "SDKTypes.h"

#include <string>
#include <vector>

namespace card_folder
{
constexpr u32 kDirMagic = 0x43444952; // "CDIR"
constexpr u32 kDirVersion = 1;
constexpr u32 kEntries = 127;
constexpr u32 kEntrySize = 64;
constexpr u32 kDirSize = 12 + kEntries * kEntrySize + 4; // header, entries, CRC-32
constexpr u32 kMaxCardBytes = 16u << 20;
constexpr u32 kNoAddr = 0xFFFFFFFFu; // an entry's icon or comment address: none
// The directory and its second copy, from which a directory that cannot be
// read is mended. Each entry holds its blocks, so the two are the card's
// block table as well.
constexpr const char kDirFile[] = "dir.bin";
constexpr const char kDirCopyFile[] = "dir2.bin";

struct Config
{
    bool otherDevice = false; // device=other: something that is not a memory card
    bool formatted = true;
    u16 encoding = 0; // 0 ANSI, 1 Shift-JIS
    u32 sectorSize = 8192;
    u32 sectors = 59;    // data blocks
    bool worn = false;   // every access fails with an I/O error
    bool broken = false; // the file system needs the check's repair
};

struct Entry
{
    char name[32];
    u32 length;
    u32 time;
    u8 gameName[4];
    u8 company[2];
    u8 bannerFormat;
    u8 attr;
    u32 iconAddr;
    u16 iconFormat;
    u16 iconSpeed;
    u32 commentAddr;
    u16 firstBlock;
    u16 blocks;

    bool used() const { return name[0] != 0; }
};

struct Directory
{
    Entry entries[kEntries];
};

// card.ini. False (with the reason) for a line or value it cannot take.
bool ParseConfig(const char* text, size_t size, Config* out, std::string* why);
std::string ConfigText(const Config& cfg);

// dir.bin against the card's geometry. False (with the reason) for a bad
// size, magic, CRC or entry; `out` then holds the entries that are sound
// (a repair keeps those).
bool ParseDirectory(const u8* data, size_t size, const Config& cfg, Directory* out, std::string* why);
std::vector<u8> DirectoryBytes(const Directory& dir);

// The CRC-32 that guards dir.bin (reflected 0xEDB88320, zlib's).
u32 Crc32(const u8* data, size_t size);

// Whether a file's banner and icons (from the icon address on, as the
// formats give their sizes) and its two comment lines lie inside its
// `length` bytes. kNoAddr stands for none.
bool ImagesFit(u8 bannerFormat, u16 iconFormat, u32 iconAddr, u32 commentAddr, u32 length);

// Host files. Reads give false when the file is missing, unreadable or not
// a plain file (a FIFO, a device, a folder), without waiting on it.
bool ReadFile(const std::string& path, std::vector<u8>* out);
// Written under the name PATH.tmp and renamed into place; `written` (when
// given) is called between the two. A failed write or rename leaves no
// PATH.tmp behind.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, void (*written)(void*) = nullptr,
                     void* arg = nullptr);

// Writes dir.bin, then its second copy, each as WriteFileAtomic does;
// `written` is also called after each rename. False when dir.bin could not
// be written: the copy is then left as it was. `copied` (when given) says
// whether the copy was written too.
bool WriteDirectory(const std::string& folder, const Directory& dir, bool* copied = nullptr,
                    void (*written)(void*) = nullptr, void* arg = nullptr);

// Where a card's directory was read from.
enum class DirFrom
{
    Directory, // dir.bin is sound
    Copy,      // dir.bin is not, its second copy is: the check mends dir.bin from it
    None       // neither is sound: `out` holds dir.bin's sound entries
};
// Reads the directory of the card in `folder`; `why` gets what is wrong
// with dir.bin (and, with DirFrom::None, with its copy).
DirFrom ReadDirectory(const std::string& folder, const Config& cfg, Directory* out, std::string* why);

// Makes (or remakes) a folder card: card.ini, an empty directory (both
// copies) and a zeroed data area.
bool MakeCard(const std::string& folder, const Config& cfg, std::string* why);

// The first run of `blocks` free blocks, or -1.
s32 FindFreeRun(const Directory& dir, const Config& cfg, u32 blocks);
u32 FreeBlockCount(const Directory& dir, const Config& cfg);
} // namespace card_folder

#endif
