// The disc: a host folder whose files are numbered by a sorted walk.

#include "DVDInternal.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "OSSched.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Set at the start of InitFrom, so a disc folder that cannot be found still counts as initialised:
// the disc is then empty, and neither DVDInit nor EnsureInit looks for it again.
bool s_inited = false;

// Lower-case disc path to entry number, which is a position in Entries(). InitFrom clears and
// fills the two together; they must stay in step.
std::map<std::string, s32>& Index()
{
    static std::map<std::string, s32>* m = new std::map<std::string, s32>;
    return *m;
}

std::string Lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
    {
        c = (char)std::tolower((unsigned char)c);
    }
    return r;
}

// Compares whole path components, not characters, so with root /disc the path /disc2/a is outside.
// The root itself is outside too, as p needs at least one component more. Links are not followed
// here, so both paths must already be resolved.
bool Inside(const fs::path& root, const fs::path& p)
{
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q)
    {
        if (q == p.end() || *r != *q)
        {
            return false;
        }
    }
    return q != p.end();
}

// Disc path to the table key: components joined by '/', lower case; an
// empty result for paths that try to leave the root.
bool NormalisePath(const char* path, std::string* key)
{
    std::string out;
    std::string comp;
    const char* p = path;
    for (;;)
    {
        char c = *p;
        // The terminating zero ends a component just as a slash does, so the last one needs no
        // extra code. "/Data//./Map.BIN" gives the key "data/map.bin".
        if (c == '/' || c == '\\' || c == 0)
        {
            // Refused even where the path would stay inside the root, as in a/../b.
            if (comp == "..")
            {
                return false;
            }
            if (!comp.empty() && comp != ".")
            {
                if (!out.empty())
                {
                    out += '/';
                }
                out += comp;
            }
            comp.clear();
            if (c == 0)
            {
                break;
            }
        }
        else
        {
            comp += c;
        }
        p++;
    }
    *key = Lower(out);
    return !out.empty();
}
} // namespace

namespace dvd_internal
{
std::vector<Entry>& Entries()
{
    static std::vector<Entry>* v = new std::vector<Entry>;
    return *v;
}

bool Inited()
{
    return s_inited;
}

void InitFrom(const std::string& rootSetting)
{
    s_inited = true;
    Entries().clear();
    Index().clear();
    // Drops requests still queued, without calling their completion routines: their entry numbers
    // belong to the old table.
    DriveReset();
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(rootSetting), ec);
    if (ec || !fs::is_directory(root, ec))
    {
        OSReportError("DVD: disc folder \"%s\" not found; the disc is empty\n", rootSetting.c_str());
        return;
    }
    std::vector<Entry> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        const fs::directory_entry& de = *it;
        std::error_code e2;
        if (de.is_directory(e2))
        {
            continue;
        }
        // Resolving links first means a link is judged by where it leads, not by where it lies.
        fs::path real = fs::weakly_canonical(de.path(), e2);
        if (e2 || !Inside(root, real) || !fs::is_regular_file(real, e2))
        {
            OSReportError("DVD: \"%s\" leaves the disc folder or is not a file; left out\n", de.path().c_str());
            continue;
        }
        u64 size = fs::file_size(real, e2);
        // Read lengths and offsets are s32, so a file must not be longer than an s32 can count.
        if (e2 || size > 0x7FFFFFFFu)
        {
            OSReportError("DVD: \"%s\" cannot be sized or is too large; left out\n", de.path().c_str());
            continue;
        }
        Entry en;
        en.name = fs::relative(de.path(), root, e2).generic_string();
        en.lower = Lower(en.name);
        en.hostPath = real.string();
        en.length = (u32)size;
        en.startAddr = 0;
        found.push_back(en);
    }
    // The host's walk order is unspecified; sorting gives an unchanged folder the same entry
    // numbers on each run.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // Names that differ only by letter case cannot both be on the disc.
    std::map<std::string, int> counts;
    for (const Entry& e : found)
    {
        counts[e.lower]++;
    }
    u64 addr = 0x8000;
    for (const Entry& e : found)
    {
        // Every file of such a group goes, not all but one. None of them takes an entry number or
        // an address.
        if (counts[e.lower] > 1)
        {
            OSReportError("DVD: \"%s\" differs from another file only by letter case; left out\n", e.name.c_str());
            continue;
        }
        // addr has 64 bits, so the sum cannot wrap before it is compared with the 32-bit limit.
        if (addr + e.length > 0xFFFFFFFFu)
        {
            OSReportError("DVD: the disc is full at \"%s\"; later files left out\n", e.name.c_str());
            break;
        }
        Entry en = e;
        en.startAddr = (u32)addr;
        // Rounds the end up to the next multiple of 0x8000. A file of 0x8001 bytes at 0x8000 ends
        // at 0x10001, so the next one starts at 0x18000.
        addr = (addr + e.length + 0x7FFF) & ~(u64)0x7FFF;
        // An empty file would leave addr where it was; the extra step keeps the next file from
        // sharing its start address.
        if (e.length == 0)
        {
            addr += 0x8000;
        }
        Index()[en.lower] = (s32)Entries().size();
        Entries().push_back(en);
    }
}

// The disc of the settings, read at the settings' rate.
void InitFromSettings()
{
    InitFrom(HostGetSettings().discRoot);
    // Must follow InitFrom, whose DriveReset puts the default latency and rate back.
    SetTiming(OSMicrosecondsToTicks(100), HostGetSettings().discRate);
}

void EnsureInit()
{
    if (!s_inited)
    {
        InitFromSettings();
    }
}
} // namespace dvd_internal

void DVDInit()
{
    os_sched::Ensure();
    if (!dvd_internal::Inited())
    {
        dvd_internal::InitFromSettings();
    }
    os_sched::Point();
}

s32 DVDConvertPathToEntrynum(const char* path)
{
    os_sched::Point();
    dvd_internal::EnsureInit();
    if (!path)
    {
        return -1;
    }
    std::string key;
    if (!NormalisePath(path, &key))
    {
        if (std::string(path).find("..") != std::string::npos)
        {
            OSReportError("DVD: path \"%s\" leaves the disc root; refused\n", path);
        }
        return -1;
    }
    auto it = Index().find(key);
    return it == Index().end() ? -1 : it->second;
}

bool DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo)
{
    os_sched::Point();
    dvd_internal::EnsureInit();
    auto& v = dvd_internal::Entries();
    if (!fileInfo || entrynum < 0 || entrynum >= (s32)v.size())
    {
        return false;
    }
    *fileInfo = DVDFileInfo{};
    fileInfo->startAddr = v[entrynum].startAddr;
    fileInfo->length = v[entrynum].length;
    fileInfo->entrynum = entrynum;
    return true;
}

bool DVDOpen(const char* path, DVDFileInfo* fileInfo)
{
    s32 n = DVDConvertPathToEntrynum(path);
    return n >= 0 && DVDFastOpen(n, fileInfo);
}

bool DVDClose(DVDFileInfo* fileInfo)
{
    os_sched::Point();
    if (!fileInfo)
    {
        return false;
    }
    dvd_internal::CancelFile(fileInfo);
    // Queue refuses a negative entry number, so a closed record cannot be read until it is opened
    // again.
    fileInfo->entrynum = -1;
    return true;
}
