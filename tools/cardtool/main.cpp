// cardtool: makes, formats, damages and dumps folder memory cards
// (docs/formats.md, "Memory cards").
//
//   cardtool create <folder> [--sector-size N] [--sectors N] [--encoding ansi|sjis]
//                            [--unformatted] [--other-device]
//   cardtool format <folder>
//   cardtool damage <folder> broken|worn|directory|blocks|ini|empty|missing|size|fifo|unreadable|folder|copy
//   cardtool dump <folder> [<out folder>]
//
// The damages empty .. folder put something that cannot be read in the
// place of dir.bin (a 0-byte file, nothing, a file of the wrong size, a
// FIFO, a link to itself that no one can open, a folder); copy removes the
// directory's second copy, as on a card written before it existed.
//
// dump lists the card's state and files; with an out folder it also writes
// each file's bytes (NAME.bin), its banner (NAME_banner.bmp) and its icons
// (NAME_iconN.bmp) as the status record places them. A game file's save
// data (after its icon block) is listed block by block.

#include "CARD.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "SaveData.h"
#include "ToolArgs.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The damage words here must match those Damage compares with, and the options those in Create and
// in the table in main.
const char kUsage[] = "usage: cardtool create <folder> [--sector-size N] [--sectors N] [--encoding ansi|sjis]\n"
                      "                       [--unformatted] [--other-device]\n"
                      "       cardtool format <folder>\n"
                      "       cardtool damage <folder> broken|worn|directory|blocks|ini|empty|missing|size|\n"
                      "                       fifo|unreadable|folder|copy\n"
                      "       cardtool dump <folder> [<out folder>]\n"
                      "  create makes a folder memory card (formatted, ANSI, 59 blocks of 8192 bytes\n"
                      "  unless given); format empties it; damage breaks it in one of twelve ways;\n"
                      "  dump lists its files (and the blocks of their save data) and writes their\n"
                      "  bytes, banners and icons as BMP.\n";

// Base 0 lets strtoul take decimal, 0x hex and octal with a leading 0, so "010" is 8. The whole
// text must be a number in range; otherwise `out` keeps its value, and Create's defaults survive a
// refused option.
bool ParseU32(const char* text, u32 min, u32 max, u32& out)
{
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 0);
    if (!end || *end || end == text || v < min || v > max)
    {
        return false;
    }
    out = u32(v);
    return true;
}

// Prints the reason itself, so callers just return 1.
bool LoadConfig(const std::string& folder, card_folder::Config& cfg)
{
    std::vector<u8> text;
    std::string why;
    if (!card_folder::ReadFile(folder + "/card.ini", &text))
    {
        std::fprintf(stderr, "cardtool: %s has no card.ini\n", folder.c_str());
        return false;
    }
    if (!card_folder::ParseConfig((const char*)text.data(), text.size(), &cfg, &why))
    {
        std::fprintf(stderr, "cardtool: %s: %s\n", folder.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<u8>& bytes)
{
    if (!card_folder::WriteFileAtomic(path, bytes.data(), bytes.size()))
    {
        std::fprintf(stderr, "cardtool: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// argv[2] is the folder and options start at argv[3]. An option that needs a value but stands last
// matches no branch with its i + 1 test, falls to the final else and is refused.
int Create(int argc, char** argv)
{
    if (argc < 3)
    {
        return toolargs::Refuse(kUsage);
    }
    card_folder::Config cfg;
    for (int i = 3; i < argc; i++)
    {
        std::string a = argv[i];
        bool ok = true;
        if (a == "--sector-size" && i + 1 < argc)
        {
            // The test for multiples of 512 runs after the parse has stored the value; a size that
            // fails it ends the command before any card is made.
            ok = ParseU32(argv[++i], 512, 65536, cfg.sectorSize) && cfg.sectorSize % 512 == 0;
        }
        else if (a == "--sectors" && i + 1 < argc)
        {
            ok = ParseU32(argv[++i], 1, 4091, cfg.sectors);
        }
        else if (a == "--encoding" && i + 1 < argc)
        {
            std::string e = argv[++i];
            ok = e == "ansi" || e == "sjis";
            cfg.encoding = e == "sjis" ? 1 : 0;
        }
        else if (a == "--unformatted")
        {
            cfg.formatted = false;
        }
        else if (a == "--other-device")
        {
            cfg.otherDevice = true;
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            // For an option with a value, i has already moved on, so this names the bad value and
            // not the option.
            std::fprintf(stderr, "cardtool: bad argument \"%s\"\n", argv[i]);
            return toolargs::Refuse(kUsage);
        }
    }
    // Each number can be in range while the product is not: 4091 sectors of 8192 bytes make
    // 33513472 bytes, about twice the limit.
    if ((u64)cfg.sectors * cfg.sectorSize > card_folder::kMaxCardBytes)
    {
        std::fprintf(stderr, "cardtool: a card holds at most 16 MB\n");
        return 1;
    }
    std::string why;
    if (!card_folder::MakeCard(argv[2], cfg, &why))
    {
        std::fprintf(stderr, "cardtool: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Starts from the card's own card.ini, so size, encoding, device kind and the worn flag carry
// over; only the formatted and broken flags are set anew.
int Format(const std::string& folder)
{
    card_folder::Config cfg;
    if (!LoadConfig(folder, cfg))
    {
        return 1;
    }
    cfg.formatted = true;
    cfg.broken = false;
    std::string why;
    if (!card_folder::MakeCard(folder, cfg, &why))
    {
        std::fprintf(stderr, "cardtool: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

int Damage(const std::string& folder, const std::string& how)
{
    card_folder::Config cfg;
    // Comes before LoadConfig so that it also works on a card whose card.ini is absent or cannot
    // be parsed. The other damages need a readable one.
    if (how == "ini")
    {
        return WriteBytes(folder + "/card.ini", std::vector<u8>{'s', 'e', 'c', 't', 'o', 'r', 's', '=', 'x', '\n'}) ? 0
                                                                                                                    : 1;
    }
    if (!LoadConfig(folder, cfg))
    {
        return 1;
    }
    if (how == "broken" || how == "worn")
    {
        (how == "broken" ? cfg.broken : cfg.worn) = true;
        // The whole card.ini is written again from the parsed settings with one flag raised.
        std::string text = card_folder::ConfigText(cfg);
        return WriteBytes(folder + "/card.ini", std::vector<u8>(text.begin(), text.end())) ? 0 : 1;
    }
    if (how == "directory")
    {
        std::vector<u8> dir;
        // A missing or short directory is replaced by 100 zero bytes, so at least bytes 12 and 73
        // exist to be changed.
        if (!card_folder::ReadFile(folder + "/dir.bin", &dir) || dir.size() < 100)
        {
            dir.assign(100, 0);
        }
        for (size_t i = 12; i < dir.size(); i += 61)
        {
            // XOR with a nonzero value always alters the byte. The same positions are hit each
            // time, so a second run on the same file puts it back.
            dir[i] ^= 0x5A;
        }
        return WriteBytes(folder + "/dir.bin", dir) ? 0 : 1;
    }
    if (how == "blocks")
    {
        // 1000 is not a multiple of 512, so it fits no card that Create accepts, and Dump finds
        // the data area to be of the wrong size.
        return WriteBytes(folder + "/blocks.bin", std::vector<u8>(1000, 0)) ? 0 : 1;
    }
    const std::string dir = folder + "/" + card_folder::kDirFile;
    if (how == "empty" || how == "size")
    {
        std::vector<u8> bytes;
        card_folder::ReadFile(dir, &bytes);
        // "size" keeps the first half of the bytes, "empty" none.
        bytes.resize(how == "empty" ? 0 : bytes.size() / 2);
        return WriteBytes(dir, bytes) ? 0 : 1;
    }
    if (how == "missing" || how == "fifo" || how == "unreadable" || how == "folder" || how == "copy")
    {
        const std::string path = how == "copy" ? folder + "/" + card_folder::kDirCopyFile : dir;
        std::error_code ec;
        // Clears whatever an earlier damage left there, be it a file, link, FIFO or folder. A path
        // that is already absent is no error, so "missing" and "copy" are done after this step and
        // can be repeated.
        std::filesystem::remove_all(path, ec);
        bool ok = !ec;
        if (how == "fifo")
        {
            ok = ok && mkfifo(path.c_str(), 0644) == 0;
        }
        else if (how == "unreadable")
        {
            // The link text is relative and is the link's own name, so it resolves to itself and
            // opening it fails even for a user whom file permissions would not stop.
            std::filesystem::create_symlink(card_folder::kDirFile, path, ec);
            ok = ok && !ec;
        }
        else if (how == "folder")
        {
            // create_directory returns true only when it made a new folder, which holds because
            // the path was just removed.
            ok = ok && std::filesystem::create_directory(path, ec);
        }
        if (!ok)
        {
            std::fprintf(stderr, "cardtool: cannot change %s\n", path.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "cardtool: no damage called \"%s\"\n", how.c_str());
    return toolargs::Refuse(kUsage);
}

// Returns 1 when card.ini cannot be loaded or an output file cannot be written. Damage found in
// the directory, data area or save data is printed but leaves the status at 0, so a damaged card
// can still be listed.
int Dump(const std::string& folder, const char* out)
{
    card_folder::Config cfg;
    if (!LoadConfig(folder, cfg))
    {
        return 1;
    }
    std::printf("card %s: %s, %s, %s, %u blocks of %u bytes%s%s\n", folder.c_str(),
                cfg.otherDevice ? "not a memory card" : "memory card", cfg.formatted ? "formatted" : "unformatted",
                cfg.encoding ? "SJIS" : "ANSI", cfg.sectors, cfg.sectorSize, cfg.worn ? ", worn" : "",
                cfg.broken ? ", broken" : "");
    card_folder::Directory dir{};
    std::string why;
    // The result tells which source filled `dir`; the free count below depends on it as well as
    // the message.
    const card_folder::DirFrom from = card_folder::ReadDirectory(folder, cfg, &dir, &why);
    switch (from)
    {
    case card_folder::DirFrom::Directory:
        break;
    case card_folder::DirFrom::Copy:
        std::printf("directory: broken (%s); its second copy is sound and follows\n", why.c_str());
        break;
    case card_folder::DirFrom::None:
        std::printf("directory: broken (%s); the sound entries of dir.bin follow\n", why.c_str());
        break;
    }
    std::vector<u8> blocks;
    card_folder::ReadFile(folder + "/blocks.bin", &blocks);
    // This size match is what permits pointers into `blocks` later on. Without it the entries are
    // still listed, but nothing of their contents is read or written out.
    bool blocksOk = blocks.size() == (size_t)cfg.sectors * cfg.sectorSize;
    if (!blocksOk)
    {
        std::printf("data area: %zu bytes, not %u (worn)\n", blocks.size(), cfg.sectors * cfg.sectorSize);
    }
    if (from == card_folder::DirFrom::None)
    {
        // Blocks the lost entries held may look free: they are not.
        std::printf("free: not known (no sound directory)\n");
    }
    else
    {
        std::printf("free: %u blocks\n", card_folder::FreeBlockCount(dir, cfg));
    }
    int status = 0;
    if (out)
    {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
    }
    // The index printed is the slot in the directory, so the numbers can have gaps where slots are
    // unused.
    for (u32 i = 0; i < card_folder::kEntries; i++)
    {
        const card_folder::Entry& e = dir.entries[i];
        if (!e.used())
        {
            continue;
        }
        std::printf("file %u '%s': %u bytes from block %u, time %u, attributes %u, banner format %u, icons at "
                    "0x%X (formats 0x%04X, speeds 0x%04X), comments at 0x%X\n",
                    i, e.name, e.length, e.firstBlock, e.time, e.attr, e.bannerFormat, e.iconAddr, e.iconFormat,
                    e.iconSpeed, e.commentAddr);
        if (!blocksOk)
        {
            continue;
        }
        // Block 5 of 8192-byte blocks starts at 40960. The checks below compare offsets with
        // e.length only, so they rely on the entry itself lying inside the data area.
        const u8* file = blocks.data() + (size_t)e.firstBlock * cfg.sectorSize;
        // All ones marks a file without comments. The sum is made in 64 bits because 0xFFFFFFF0 +
        // 64 would wrap to 48 in 32 bits and pass.
        if (e.commentAddr != 0xFFFFFFFFu && (u64)e.commentAddr + 64 <= e.length)
        {
            // One byte more than each 32-byte half, zeroed, so a half without a terminator still
            // prints correctly.
            char line[2][33] = {};
            std::memcpy(line[0], file + e.commentAddr, 32);
            std::memcpy(line[1], file + e.commentAddr + 32, 32);
            std::printf("  comment: '%s' / '%s'\n", line[0], line[1]);
        }
        const u32 dataAt = savedata::DataOffset(cfg.sectorSize);
        // Only a file with an icon address, room for the 16-byte save header and the tag itself is
        // treated as a game file. The length test must come before memcmp: with 8192-byte blocks
        // the data starts at 24576, so the file needs 24592 bytes.
        if (e.iconAddr != 0xFFFFFFFFu && (u64)dataAt + 16 <= e.length && std::memcmp(file + dataAt, "GDAT", 4) == 0)
        {
            for (const std::string& l : savedata::Describe(file + dataAt, e.length - dataAt))
            {
                std::printf("  %s\n", l.c_str());
            }
        }
        if (!out)
        {
            continue;
        }
        std::string base = std::string(out) + "/" + e.name;
        // If the raw bytes cannot be written, this file's pictures are skipped, but the loop goes
        // on to the next file.
        if (!WriteBytes(base + ".bin", std::vector<u8>(file, file + e.length)))
        {
            status = 1;
            continue;
        }
        if (e.iconAddr == 0xFFFFFFFFu)
        {
            continue;
        }
        // A cursor over the pictures, which lie one after another: the banner if there is one,
        // then the icons. A banner is 96 * 32 * 2 = 6144 bytes and an icon 32 * 32 * 2 = 2048.
        u32 at = e.iconAddr;
        if ((e.bannerFormat & CARD_STAT_BANNER_MASK) == CARD_STAT_BANNER_RGB5A3 && (u64)at + 6144 <= e.length)
        {
            if (!WriteBytes(base + "_banner.bmp", cardimg::Bmp(cardimg::Untile(file + at, 96, 32))))
            {
                status = 1;
            }
            // Moves on even when the BMP could not be written, or the icons would be read from the
            // banner's pixels.
            at += 6144;
        }
        for (u32 k = 0; k < 8; k++)
        {
            // Two bits per icon, lowest first: icon 3 is in bits 6 and 7. The first one that is
            // not RGB5A3 or would run past the file ends the loop, and later icons are not looked
            // at.
            u32 f = (e.iconFormat >> (2 * k)) & 3;
            if (f != CARD_STAT_ICON_RGB5A3 || (u64)at + 2048 > e.length)
            {
                break;
            }
            char name[32];
            std::snprintf(name, sizeof(name), "_icon%u.bmp", k);
            if (!WriteBytes(base + name, cardimg::Bmp(cardimg::Untile(file + at, 32, 32))))
            {
                status = 1;
            }
            at += 2048;
        }
    }
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    // Zero or more is an exit code to return at once; a negative result means carry on. The same
    // holds for Names. The flag in the table is true for the options after which Create reads a
    // value.
    const int checked = toolargs::Check(argc, argv, "cardtool", kUsage,
                                        {{"--sector-size", true},
                                         {"--sectors", true},
                                         {"--encoding", true},
                                         {"--unformatted", false},
                                         {"--other-device", false}});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc < 3)
    {
        return toolargs::Refuse(kUsage);
    }
    std::string cmd = argv[1];
    const int named = toolargs::Names(argc, argv, "cardtool", kUsage, {{2, "card folder"}});
    if (named >= 0)
    {
        return named;
    }
    if (cmd == "create")
    {
        return Create(argc, argv);
    }
    // The exact argument count matters: extra words match no branch and end at the usage text.
    if (cmd == "format" && argc == 3)
    {
        return Format(argv[2]);
    }
    if (cmd == "damage" && argc == 4)
    {
        return Damage(argv[2], argv[3]);
    }
    // Only checks the out folder's name; when it passes, control falls through to the next test,
    // which runs Dump.
    if (cmd == "dump" && argc == 4)
    {
        const int out = toolargs::Names(argc, argv, "cardtool", kUsage, {{3, "out folder"}});
        if (out >= 0)
        {
            return out;
        }
    }
    if (cmd == "dump" && (argc == 3 || argc == 4))
    {
        return Dump(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    return toolargs::Refuse(kUsage);
}
