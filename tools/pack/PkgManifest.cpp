// Manifest reader of the package tool.

#include "PkgManifest.h"

#include "xString.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace pkgtool
{
namespace
{
// Turns manifest text into a package description for the writer and loads the asset bytes on the
// way. PkgParseManifest works line by line and lets the first word choose the branch; numbers go
// through ParseInt, asset paths through SafeRelativePath and then ReadFile. Order matters for
// layers: an asset line joins the layer opened last, so a layer line has to precede it. The first
// bad line ends the parse with false and a numbered message, leaving the description partly
// filled.
bool ParseInt(const std::string& s, s64 lo, s64 hi, s64& out)
{
    if (s.empty())
    {
        return false;
    }
    // strtoll reports overflow through errno and does not clear it on success, so a stale value
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: "16" stays 16, "0x10" is also 16, and "010" is octal
    // 8.
    const long long v = std::strtoll(s.c_str(), &end, 0);
    // The parse must stop at the terminator, so "12k" is refused instead of being read as 12.
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
    {
        return false;
    }
    out = v;
    return true;
}

// A relative path that stays inside the folder: no leading "/", no "..",
// no backslashes, no empty components.
bool SafeRelativePath(const std::string& p)
{
    // An embedded NUL is refused because C file calls would stop at it and open another path than
    // the one checked here.
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
    {
        return false;
    }
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
    {
        // Whole components are compared, so "a..b" passes while "a/../b" does not; "a//b" gives an
        // empty part.
        if (part.empty() || part == "..")
        {
            return false;
        }
    }
    // getline yields no empty part after a final slash, so "art/" gets through the loop and must
    // be caught here.
    return p.back() != '/';
}

bool ReadFile(const std::string& path, std::vector<u8>& out)
{
    // A folder (".", "art/.") opens as a stream but cannot be read.
    std::error_code ec;
    // The error_code overload makes a failed lookup come back as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec))
    {
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}
} // namespace

bool PkgParseManifest(const std::string& text, const std::string& folder, PkgDesc& pkgDesc, std::string& error)
{
    // Settings the manifest does not mention keep the PkgDesc defaults, whatever the caller passed
    // in.
    pkgDesc = PkgDesc{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        lineNo++;
        // The cut comes before the split into words, so "#" starts a comment even in the middle of
        // a word, and a file name cannot contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
        {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
        {
            w.push_back(s);
        }
        if (w.empty())
        {
            continue;
        }
        const std::string& key = w[0];
        s64 v = 0;
        if (key == "subversion" || key == "client" || key == "compatible" || key == "modified")
        {
            // The range given here is what keeps the s32 casts below lossless.
            if (w.size() != 2 || !ParseInt(w[1], INT32_MIN, INT32_MAX, v))
            {
                return fail(key + " takes one number");
            }
            if (key == "subversion")
            {
                if (v < PKR_SUBVER_BASELINE || v > PKR_SUBVER_LAYERED)
                {
                    return fail("subversion must be 1, 2 or 3");
                }
                pkgDesc.subver = s32(v);
            }
            else if (key == "client")
            {
                if (v == 0)
                {
                    return fail("client version must not be 0");
                }
                pkgDesc.cltver = s32(v);
            }
            else if (key == "compatible")
            {
                pkgDesc.compatver = s32(v);
            }
            else
            {
                pkgDesc.time_mod = s32(v);
            }
        }
        else if (key == "flags")
        {
            if (w.size() != 2 || !ParseInt(w[1], 0, UINT32_MAX, v))
            {
                return fail("flags takes one number");
            }
            pkgDesc.flags = u32(v);
        }
        else if (key == "created")
        {
            if (w.size() < 2 || !ParseInt(w[1], INT32_MIN, INT32_MAX, v))
            {
                return fail("created takes a time in seconds and an optional text");
            }
            pkgDesc.time_made = s32(v);
            // A later created line replaces the text of an earlier one. The words are joined again
            // with single spaces, so runs of blanks collapse.
            pkgDesc.created.clear();
            for (size_t i = 2; i < w.size(); i++)
            {
                pkgDesc.created += (i > 2 ? " " : "") + w[i];
            }
        }
        else if (key == "platform" || key == "video" || key == "language" || key == "title")
        {
            if (w.size() != 2)
            {
                return fail(key + " takes one word");
            }
            (key == "platform"   ? pkgDesc.platform
             : key == "video"    ? pkgDesc.video
             : key == "language" ? pkgDesc.language
                                 : pkgDesc.title) = w[1];
        }
        else if (key == "layer")
        {
            // A wrong word count is turned into -1 as well, so one check covers both mistakes.
            const s32 type = w.size() == 2 ? PkgLayerTypeFromName(w[1]) : -1;
            if (type < 0)
            {
                return fail("layer takes one layer type name (DEFAULT, TEXTURE, ... JSPINFO)");
            }
            PkgLayer layer;
            layer.type = type;
            pkgDesc.layers.push_back(layer);
        }
        else if (key == "asset")
        {
            if (pkgDesc.layers.empty())
            {
                return fail("asset before the first layer line");
            }
            if (w.size() < 3 || w[1].empty() || w[1].size() > 4)
            {
                return fail("asset takes a type of 1 to 4 characters and a file");
            }
            PkgAsset a;
            std::string type = w[1];
            // Short types are filled with blanks on the right, since a 4CC needs four characters:
            // "AB" becomes "AB" and two spaces.
            type.resize(4, ' ');
            a.type = xFourCC(type[0], type[1], type[2], type[3]);
            const std::string& file = w[2];
            if (!SafeRelativePath(file))
            {
                return fail("asset file \"" + file + "\" must be a relative path inside the manifest's folder");
            }
            a.source = file;
            // The default name is what follows the last slash: "art/rock.bin" gives "rock.bin". A
            // name= option below can replace it.
            a.name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
            a.infoflags = SOURCE_FILE;
            bool haveId = false;
            for (size_t i = 3; i < w.size(); i++)
            {
                const std::string& opt = w[i];
                if (opt.rfind("id=", 0) == 0)
                {
                    if (!ParseInt(opt.substr(3), 1, UINT32_MAX, v))
                    {
                        return fail("bad asset id \"" + opt + "\"");
                    }
                    a.id = u32(v);
                    haveId = true;
                }
                else if (opt.rfind("name=", 0) == 0)
                {
                    a.name = opt.substr(5);
                }
                else if (opt.rfind("align=", 0) == 0)
                {
                    // v & (v - 1) clears the lowest set bit, so just a power of two leaves 0: 32 &
                    // 31 is 0, but 24 & 23 is 16 and is refused.
                    if (!ParseInt(opt.substr(6), 1, PKR_LAYER_ROUND, v) || (v & (v - 1)) != 0)
                    {
                        return fail("align must be a power of two up to 2048");
                    }
                    a.align = s32(v);
                }
                else if (opt == "transform")
                {
                    a.infoflags |= READ_TRANSFORM;
                }
                else
                {
                    return fail("unknown asset option \"" + opt + "\"");
                }
            }
            // The hash waits until the options are read, because a name= anywhere on the line
            // changes the text it is taken from. An explicit id skips it.
            if (!haveId)
            {
                a.id = xStrHash(a.name.c_str());
                if (a.id == 0)
                {
                    return fail("asset name \"" + a.name + "\" hashes to 0; give an id");
                }
            }
            // Without the "." an empty folder would give a path with a leading slash, which points
            // at the root.
            const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + file;
            if (!ReadFile(path, a.data))
            {
                return fail("cannot read \"" + path + "\"");
            }
            if (a.data.size() > size_t(INT32_MAX / 2))
            {
                return fail("asset file \"" + file + "\" is too large");
            }
            // The size before the push is the index the asset is about to get, so this line must
            // stay ahead of the push_back.
            pkgDesc.layers.back().assets.push_back(pkgDesc.assets.size());
            pkgDesc.assets.push_back(std::move(a));
        }
        else
        {
            return fail("unknown keyword \"" + key + "\"");
        }
    }
    return true;
}

} // namespace pkgtool
