// The folder card's files: card.ini (the card's kind and state), dir.bin
// (127 directory entries, big-endian, with a CRC-32) and its second copy
// dir2.bin, and blocks.bin (the data blocks).

#include "CARDFolder.h"
#include "BeReader.h"
#include "BeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace card_folder
{
namespace
{
// Strips spaces, tabs and carriage returns from both ends, so a card.ini with CRLF line ends
// parses like one with LF. Text made of these characters alone comes back empty, which ParseConfig
// then skips as a blank line.
std::string Trim(const std::string& s)
{
    size_t a = 0;
    size_t b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
    {
        a++;
    }
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
    {
        b--;
    }
    return s.substr(a, b - a);
}

// Accepts plain decimal digits only, so a sign, a space or a hex prefix fails. *out is written
// only on success.
bool ParseU32(const std::string& v, u32 lo, u32 hi, u32* out)
{
    // Ten digits reach at most 9999999999, which fits the u64 sum below. The range test therefore
    // sees the true number and not a wrapped one.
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
    if (n < lo || n > hi)
    {
        return false;
    }
    *out = (u32)n;
    return true;
}

bool ParseBool(const std::string& v, bool* out)
{
    if (v == "0" || strcasecmp(v.c_str(), "no") == 0 || strcasecmp(v.c_str(), "false") == 0)
    {
        *out = false;
        return true;
    }
    if (v == "1" || strcasecmp(v.c_str(), "yes") == 0 || strcasecmp(v.c_str(), "true") == 0)
    {
        *out = true;
        return true;
    }
    return false;
}

// Filled by the first call to Crc32 and then reused.
u32 s_crcTable[256];
bool s_crcReady = false;
} // namespace

// The common reflected CRC-32, starting from all ones and inverted at the end. The nine ASCII
// bytes "123456789" give 0xCBF43926, a quick test after changing it.
u32 Crc32(const u8* data, size_t size)
{
    if (!s_crcReady)
    {
        for (u32 i = 0; i < 256; i++)
        {
            u32 c = i;
            for (int k = 0; k < 8; k++)
            {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            s_crcTable[i] = c;
        }
        s_crcReady = true;
    }
    u32 c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++)
    {
        c = s_crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Works on a local Config and copies it to *out only when the whole text is good, so a failure
// leaves the caller's settings alone and puts the reason in *why. A key that is left out keeps the
// value cfg started with, and if a key is repeated the last line wins.
bool ParseConfig(const char* text, size_t size, Config* out, std::string* why)
{
    Config cfg;
    size_t p = 0;
    int lineNo = 0;
    char msg[160];
    while (p < size)
    {
        size_t e = p;
        while (e < size && text[e] != '\n')
        {
            e++;
        }
        std::string line = Trim(std::string(text + p, e - p));
        // Steps over the newline. After a last line without one, p becomes size + 1, which also
        // ends the loop.
        p = e + 1;
        lineNo++;
        if (line.empty() || line[0] == '#' || line[0] == ';')
        {
            continue;
        }
        // The string can hold a NUL, but the strcasecmp calls below stop at one, so "yes" followed
        // by a NUL and other bytes would pass as "yes" without this test.
        if (line.find('\0') != std::string::npos)
        {
            std::snprintf(msg, sizeof(msg), "card.ini line %d: not text", lineNo);
            *why = msg;
            return false;
        }
        // Splits at the first '='; a later one stays part of the value.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
        {
            std::snprintf(msg, sizeof(msg), "card.ini line %d: not a key=value line", lineNo);
            *why = msg;
            return false;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string val = Trim(line.substr(eq + 1));
        bool ok;
        if (key == "device")
        {
            // Compared with case, unlike the encoding and the yes/no values. The field may be set
            // even for a bad value, which does no harm because cfg is dropped when ok is false.
            ok = val == "card" || val == "other";
            cfg.otherDevice = val == "other";
        }
        else if (key == "formatted")
        {
            ok = ParseBool(val, &cfg.formatted);
        }
        else if (key == "encoding")
        {
            ok = strcasecmp(val.c_str(), "ansi") == 0 || strcasecmp(val.c_str(), "sjis") == 0;
            cfg.encoding = strcasecmp(val.c_str(), "sjis") == 0 ? 1 : 0;
        }
        else if (key == "sector_size")
        {
            // Whole 512-byte units, at most 64 KB.
            ok = ParseU32(val, 512, 65536, &cfg.sectorSize) && cfg.sectorSize % 512 == 0;
        }
        else if (key == "sectors")
        {
            ok = ParseU32(val, 1, 4091, &cfg.sectors);
        }
        else if (key == "worn")
        {
            ok = ParseBool(val, &cfg.worn);
        }
        else if (key == "broken")
        {
            ok = ParseBool(val, &cfg.broken);
        }
        else
        {
            std::snprintf(msg, sizeof(msg), "card.ini line %d: unknown key '%.40s'", lineNo, key.c_str());
            *why = msg;
            return false;
        }
        if (!ok)
        {
            std::snprintf(msg, sizeof(msg), "card.ini line %d: bad value for %.40s", lineNo, key.c_str());
            *why = msg;
            return false;
        }
    }
    // Tested after the last line because the two keys may come in either order. Each can be in
    // range while the product is not: 4091 sectors of 8192 bytes make 33513472 bytes, over the
    // limit.
    if ((u64)cfg.sectors * cfg.sectorSize > kMaxCardBytes)
    {
        *why = "card.ini: the card is larger than 16 MB";
        return false;
    }
    *out = cfg;
    return true;
}

// The inverse of ParseConfig, which skips the leading '#' line and refuses keys it does not know.
// A key added here must be added there too, or new cards will not load.
std::string ConfigText(const Config& cfg)
{
    char text[320];
    std::snprintf(text, sizeof(text),
                  "# Folder memory card (see docs/formats.md)\n"
                  "device=%s\nformatted=%d\nencoding=%s\nsector_size=%u\nsectors=%u\nworn=%d\nbroken=%d\n",
                  cfg.otherDevice ? "other" : "card", cfg.formatted ? 1 : 0, cfg.encoding ? "sjis" : "ansi",
                  cfg.sectorSize, cfg.sectors, cfg.worn ? 1 : 0, cfg.broken ? 1 : 0);
    return text;
}

// Returns true only if the whole directory is sound, but a bad CRC or a bad entry does not stop
// the reading: *out then still holds the entries that passed, with the refused ones left zeroed. A
// wrong size or header leaves *out empty. When several things are wrong, *why names the last one
// found.
bool ParseDirectory(const u8* data, size_t size, const Config& cfg, Directory* out, std::string* why)
{
    std::memset(out, 0, sizeof(*out));
    if (size != kDirSize)
    {
        *why = "dir.bin has the wrong size";
        return false;
    }
    BeReader r(data, size);
    u32 magic = r.readU32();
    u32 version = r.readU32();
    u32 count = r.readU32();
    if (magic != kDirMagic || version != kDirVersion || count != kEntries)
    {
        *why = "dir.bin has a wrong header";
        return false;
    }
    bool sound = true;
    // The CRC is the last four bytes and covers all that comes before it, the header included.
    u32 crc = xBeLoad32(data + kDirSize - 4);
    if (crc != Crc32(data, kDirSize - 4))
    {
        *why = "dir.bin fails its CRC";
        sound = false;
    }
    std::vector<u8> taken(cfg.sectors, 0);
    char msg[160];
    for (u32 i = 0; i < kEntries; i++)
    {
        // The fields are read in file order and add up to 64 bytes. DirectoryBytes writes the same
        // order, so the two must change together.
        Entry e{};
        r.bytes(e.name, 32);
        e.length = r.readU32();
        e.time = r.readU32();
        r.bytes(e.gameName, 4);
        r.bytes(e.company, 2);
        r.u8v(e.bannerFormat);
        r.u8v(e.attr);
        e.iconAddr = r.readU32();
        e.iconFormat = r.readU16();
        e.iconSpeed = r.readU16();
        e.commentAddr = r.readU32();
        e.firstBlock = r.readU16();
        e.blocks = r.readU16();
        if (!e.used())
        {
            continue;
        }
        // The name needs a NUL within its 32 bytes, so it has at most 31 characters. The length
        // must be exactly the blocks' size: 3 blocks of 8192 bytes need 24576. The block range
        // test also keeps the indexes into taken below within its bounds.
        bool ok = std::memchr(e.name, 0, 32) != nullptr && e.blocks > 0 &&
                  (u32)e.firstBlock + e.blocks <= cfg.sectors && e.length == (u32)e.blocks * cfg.sectorSize &&
                  ImagesFit(e.bannerFormat, e.iconFormat, e.iconAddr, e.commentAddr, e.length);
        // Names must differ across the whole card, whatever the gameName and company. Only entries
        // already accepted are compared, so the first of two equal names is kept.
        for (u32 k = 0; ok && k < i; k++)
        {
            if (out->entries[k].used() && std::strncmp(out->entries[k].name, e.name, 32) == 0)
            {
                ok = false;
            }
        }
        // All blocks are tested before one is marked, so a refused entry claims nothing and cannot
        // make a later good entry fail.
        for (u32 b = 0; ok && b < e.blocks; b++)
        {
            if (taken[e.firstBlock + b])
            {
                ok = false;
            }
        }
        if (!ok)
        {
            std::snprintf(msg, sizeof(msg), "dir.bin entry %u is not sound", i);
            *why = msg;
            sound = false;
            continue;
        }
        for (u32 b = 0; b < e.blocks; b++)
        {
            taken[e.firstBlock + b] = 1;
        }
        out->entries[i] = e;
    }
    return sound && r.ok();
}

std::vector<u8> DirectoryBytes(const Directory& dir)
{
    std::vector<u8> bytes(kDirSize, 0);
    BeWriter w(bytes.data(), bytes.size());
    w.u32v(kDirMagic);
    w.u32v(kDirVersion);
    w.u32v(kEntries);
    for (const Entry& e : dir.entries)
    {
        if (!e.used())
        {
            // An unused slot is written as zeros, so nothing left over in its other fields reaches
            // the file.
            w.fill(0, kEntrySize);
            continue;
        }
        w.bytes(e.name, 32);
        w.u32v(e.length);
        w.u32v(e.time);
        w.bytes(e.gameName, 4);
        w.bytes(e.company, 2);
        w.u8v(e.bannerFormat);
        w.u8v(e.attr);
        w.u32v(e.iconAddr);
        w.u16v(e.iconFormat);
        w.u16v(e.iconSpeed);
        w.u32v(e.commentAddr);
        w.u16v(e.firstBlock);
        w.u16v(e.blocks);
    }
    // Must come last, since it sums the bytes that w has already put into the buffer.
    w.u32v(Crc32(bytes.data(), kDirSize - 4));
    return bytes;
}

// Tells whether the comment and the images lie inside a file of the given length. ParseDirectory
// refuses an entry for which this is false.
bool ImagesFit(u8 bannerFormat, u16 iconFormat, u32 iconAddr, u32 commentAddr, u32 length)
{
    // The comment takes 64 bytes, so in an 8192-byte file it may start at 8128 at the latest. The
    // sum is done in 64 bits because an address near the top of u32 would otherwise wrap to a
    // small number and pass.
    if (commentAddr != kNoAddr && (u64)commentAddr + 64 > length)
    {
        return false;
    }
    if (iconAddr == kNoAddr)
    {
        return true;
    }
    // The banner, then each icon that has a format, from the icon address on.
    u64 end = iconAddr;
    // Only the low two bits choose the banner's size: 2 gives 6144 bytes, 1 gives 3584, anything
    // else none.
    const u32 banner = bannerFormat & 3;
    end += banner == 2 ? 96 * 32 * 2 : banner == 1 ? 96 * 32 + 512 : 0;
    for (int i = 0; i < 8; i++)
    {
        // Two bits per icon, the lowest pair first. With iconFormat 0x0005 icons 0 and 1 take 1024
        // bytes each; after a 6144-byte banner at address 0 the end is 8192, which just fits an
        // 8192-byte file, while an address of 64 gives 8256 and fails.
        const u32 f = (iconFormat >> (2 * i)) & 3;
        end += f == 2 ? 32 * 32 * 2 : f == 1 ? 32 * 32 : 0;
    }
    // The first test matters when no image has a size: end then equals iconAddr, and an address
    // equal to length would pass the second test alone.
    return iconAddr < length && end <= length;
}

bool ReadFile(const std::string& path, std::vector<u8>* out)
{
    out->clear();
    // Opened without waiting, so that a FIFO or a device in the file's place
    // is refused below rather than waited on.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        return false;
    }
    struct stat st;
    // The size is limited before the buffer is made, so an oversized file costs no memory.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (off_t)kMaxCardBytes + 65536)
    {
        close(fd);
        return false;
    }
    out->resize((size_t)st.st_size);
    size_t got = 0;
    while (got < out->size())
    {
        ssize_t k = read(fd, out->data() + got, out->size() - got);
        if (k <= 0)
        {
            break;
        }
        got += (size_t)k;
    }
    close(fd);
    // If the file ends early or a read fails, the buffer is cut to what arrived and the result is
    // still true. Callers must judge the length themselves, as ParseDirectory does with its size
    // test.
    out->resize(got);
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so the path holds
// either the old content or the whole new one. A failure removes the temporary file and leaves the
// old one in place. The optional written callback runs between the write and the rename.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, void (*written)(void*), void* arg)
{
    std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        return false;
    }
    const u8* p = (const u8*)data;
    size_t done = 0;
    while (done < size)
    {
        ssize_t k = write(fd, p + done, size - done);
        if (k <= 0)
        {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += (size_t)k;
    }
    close(fd);
    if (written)
    {
        written(arg);
    }
    if (rename(tmp.c_str(), path.c_str()) != 0)
    {
        // Something that is not a file stands in the way (a folder): the
        // write fails and leaves the folder as it was.
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Returns whether dir.bin was replaced; *copied, which may be null, tells the same of the second
// copy. A caller that needs both must test both, as MakeCard does.
bool WriteDirectory(const std::string& folder, const Directory& dir, bool* copied, void (*written)(void*), void* arg)
{
    const std::vector<u8> bytes = DirectoryBytes(dir);
    auto put = [&](const char* name) {
        if (!WriteFileAtomic(folder + "/" + name, bytes.data(), bytes.size(), written, arg))
        {
            return false;
        }
        // WriteFileAtomic has already called written before its rename; this call comes after it.
        // A full save thus makes four calls, two for each file.
        if (written)
        {
            written(arg);
        }
        return true;
    };
    const bool ok = put(kDirFile);
    // The copy is written only after dir.bin is in place. If dir.bin fails, the old copy is not
    // touched and still matches the old directory.
    const bool copy = ok && put(kDirCopyFile);
    if (copied)
    {
        *copied = copy;
    }
    return ok;
}

// Tries dir.bin, then the second copy. With DirFrom::Copy, *why still says what was wrong with
// dir.bin; with DirFrom::None it names both troubles, and *out keeps whatever entries could be
// saved from dir.bin.
DirFrom ReadDirectory(const std::string& folder, const Config& cfg, Directory* out, std::string* why)
{
    std::vector<u8> bytes;
    why->clear();
    if (!ReadFile(folder + "/" + kDirFile, &bytes))
    {
        std::memset(out, 0, sizeof(*out));
        *why = "dir.bin cannot be read";
    }
    else if (ParseDirectory(bytes.data(), bytes.size(), cfg, out, why))
    {
        return DirFrom::Directory;
    }
    // Parsed into its own Directory because ParseDirectory clears its target first, which would
    // lose the entries saved from dir.bin if the copy is bad too.
    Directory copy;
    std::string copyWhy;
    if (!ReadFile(folder + "/" + kDirCopyFile, &bytes))
    {
        copyWhy = "its second copy cannot be read";
    }
    else if (ParseDirectory(bytes.data(), bytes.size(), cfg, &copy, &copyWhy))
    {
        *out = copy;
        return DirFrom::Copy;
    }
    else
    {
        copyWhy = "its second copy: " + copyWhy;
    }
    *why += "; " + copyWhy;
    return DirFrom::None;
}

// Makes an empty card: settings, both directory files and zeroed blocks. A folder that already
// exists is accepted and its card files are replaced. A failure partway leaves the files written
// so far.
bool MakeCard(const std::string& folder, const Config& cfg, std::string* why)
{
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    {
        *why = "cannot make the folder " + folder;
        return false;
    }
    std::string ini = ConfigText(cfg);
    Directory dir{};
    bool copied = false;
    std::vector<u8> blocks((size_t)cfg.sectors * cfg.sectorSize, 0);
    if (!WriteFileAtomic(folder + "/card.ini", ini.data(), ini.size()) || !WriteDirectory(folder, dir, &copied) ||
        !copied || !WriteFileAtomic(folder + "/blocks.bin", blocks.data(), blocks.size()))
    {
        *why = "cannot write the card files in " + folder;
        return false;
    }
    return true;
}

// Returns the first block of the lowest free run that is long enough, or -1 if there is none or
// blocks is 0.
s32 FindFreeRun(const Directory& dir, const Config& cfg, u32 blocks)
{
    std::vector<u8> taken(cfg.sectors, 0);
    for (const Entry& e : dir.entries)
    {
        if (e.used())
        {
            // Clipped to the card's size, so an entry that reaches past cfg.sectors cannot write
            // outside taken.
            for (u32 b = 0; b < e.blocks && e.firstBlock + b < cfg.sectors; b++)
            {
                taken[e.firstBlock + b] = 1;
            }
        }
    }
    u32 run = 0;
    for (u32 b = 0; b < cfg.sectors; b++)
    {
        run = taken[b] ? 0 : run + 1;
        if (run == blocks && blocks > 0)
        {
            // b is the run's last block. With blocks 0, 1 and 4 taken and 3 wanted, the run 2-3 is
            // too short and the count restarts at 5; at b = 7 it reaches 3, giving 7 + 1 - 3 = 5.
            return (s32)(b + 1 - blocks);
        }
    }
    return -1;
}

// Counts free blocks wherever they lie, so FindFreeRun can still return -1 for a number no larger
// than this.
u32 FreeBlockCount(const Directory& dir, const Config& cfg)
{
    u32 used = 0;
    for (const Entry& e : dir.entries)
    {
        if (e.used())
        {
            used += e.blocks;
        }
    }
    // Stops at 0, since the unsigned subtraction would wrap to a huge count if the entries claimed
    // more blocks than the card has.
    return used >= cfg.sectors ? 0 : cfg.sectors - used;
}
} // namespace card_folder
