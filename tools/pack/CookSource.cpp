#include "CookSource.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

// The text's bytes as the parser reads them, each step noting how far it
// got: the parser tells its handler what it read but not where.
struct TrackedChars
{
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** reached = nullptr;

    reference operator*() const { return *p; }
    TrackedChars& operator++()
    {
        ++p;
        *reached = p;
        return *this;
    }
    TrackedChars operator++(int)
    {
        TrackedChars before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedChars& o) const { return p == o.p; }
    bool operator!=(const TrackedChars& o) const { return p != o.p; }
};

// One list or object being read: where it is in the document, and for an
// object the keys it has had.
struct Open
{
    bool object = false;
    size_t index = 0; // the next element's index (lists)
    std::string key;  // the last key read (objects)
    std::set<std::string> keys;
};

// A fault found while reading: where it starts (1-based byte), and the
// path to it from the document's top.
struct Found
{
    size_t at = 0;
    std::vector<std::string> path; // keys and "[i]" steps
    std::string what;
};

// Builds the document through the library's own builder, but not below
// the depth limit, and notes each key given twice.
class SourceReader
{
public:
    SourceReader(json& doc, const char* begin) : m_dom(doc, false), m_begin(begin), m_reached(begin) {}

    const char** Reached() { return &m_reached; }

    bool null() { return Leaf() ? m_dom.null() : true; }
    bool boolean(bool v) { return Leaf() ? m_dom.boolean(v) : true; }
    bool number_integer(json::number_integer_t v) { return Leaf() ? m_dom.number_integer(v) : true; }
    bool number_unsigned(json::number_unsigned_t v) { return Leaf() ? m_dom.number_unsigned(v) : true; }
    bool number_float(json::number_float_t v, const json::string_t& s)
    {
        return Leaf() ? m_dom.number_float(v, s) : true;
    }
    bool string(json::string_t& v) { return Leaf() ? m_dom.string(v) : true; }
    bool binary(json::binary_t& v) { return Leaf() ? m_dom.binary(v) : true; }

    bool start_object(std::size_t n)
    {
        if (!Enter())
        {
            return true;
        }
        m_open.push_back(Open{true, 0, {}, {}});
        return m_dom.start_object(n);
    }
    bool key(json::string_t& k)
    {
        if (m_skip > 0)
        {
            return true;
        }
        Open& o = m_open.back();
        o.key = k;
        if (!o.keys.insert(k).second)
        {
            Note("is given twice: a field takes one value");
        }
        return m_dom.key(k);
    }
    bool end_object() { return Leave() ? m_dom.end_object() : true; }

    bool start_array(std::size_t n)
    {
        if (!Enter())
        {
            return true;
        }
        m_open.push_back(Open{false, 0, {}, {}});
        return m_dom.start_array(n);
    }
    bool end_array() { return Leave() ? m_dom.end_array() : true; }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e)
    {
        failed = true;
        at = position;
        what = e.what();
        // Without the library's "[json.exception.NAME.ID] " prefix.
        if (const size_t end = what.find("] "); !what.empty() && what[0] == '[' && end != std::string::npos)
        {
            what = what.substr(end + 2);
        }
        return false;
    }

    bool failed = false;
    size_t at = 0;
    std::string what;
    std::vector<Found> found;

private:
    // The position just read, 1-based: the byte that ended the token.
    size_t Position() const { return size_t(m_reached - m_begin); }

    std::vector<std::string> Path() const
    {
        std::vector<std::string> path;
        for (const Open& o : m_open)
        {
            path.push_back(o.object ? o.key : "[" + std::to_string(o.index) + "]");
        }
        return path;
    }

    // `steps`: how much of the path names the place (all of it when 0).
    void Note(const std::string& what, size_t steps = 0)
    {
        std::vector<std::string> path = Path();
        if (steps != 0 && path.size() > steps)
        {
            path.resize(steps);
        }
        found.push_back(Found{Position(), path, what});
    }

    // A value in the open list moves its index on.
    void Step()
    {
        if (!m_open.empty() && !m_open.back().object)
        {
            m_open.back().index++;
        }
    }

    bool Leaf()
    {
        if (m_skip > 0)
        {
            return false;
        }
        Step();
        return true;
    }

    // A list or object starts: false when it is skipped (too deep, or
    // inside one that is too deep).
    bool Enter()
    {
        if (m_skip > 0)
        {
            m_skip++;
            return false;
        }
        if (m_open.size() >= kSourceMaxDepth)
        {
            // Named by the asset's field that holds it (the document's
            // own nesting by nothing more).
            const bool inAsset = m_open.size() > 2 && m_open[0].object && m_open[0].key == "assets";
            Note("nests lists and objects more than " + std::to_string(kSourceMaxDepth) + " deep", inAsset ? 3 : 1);
            m_skip = 1;
            return false;
        }
        return true;
    }

    // A list or object ends: false when it was not built.
    bool Leave()
    {
        if (m_skip > 0)
        {
            if (--m_skip == 0)
            {
                Step(); // the dropped value still took its place
            }
            return false;
        }
        m_open.pop_back();
        Step();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    const char* m_begin;
    const char* m_reached;
    std::vector<Open> m_open;
    size_t m_skip = 0; // the depth inside a skipped value
};

// The asset and field a path names: "assets", an index, then the asset's
// field and what lies inside it.
std::string Place(const json& doc, const std::vector<std::string>& path)
{
    auto join = [](std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
        std::string out;
        for (auto it = from; it != to; ++it)
        {
            out += (it == from || (*it)[0] == '[') ? *it : "." + *it;
        }
        return out;
    };
    if (path.size() >= 2 && path[0] == "assets" && path[1][0] == '[')
    {
        const size_t i = std::stoul(path[1].substr(1));
        std::string asset = "assets" + path[1];
        const auto assets = doc.find("assets");
        if (assets != doc.end() && assets->is_array() && i < assets->size() && (*assets)[i].is_object())
        {
            const auto name = (*assets)[i].find("name");
            if (name != (*assets)[i].end() && name->is_string() && !name->get<std::string>().empty())
            {
                asset = name->get<std::string>();
            }
        }
        std::string out = "asset \"" + asset + "\": ";
        if (path.size() > 2)
        {
            out += "field \"" + join(path.begin() + 2, path.end()) + "\": ";
        }
        return out;
    }
    return path.empty() || path[0][0] == '[' ? std::string() : "field \"" + join(path.begin(), path.end()) + "\": ";
}

// Longest line shown whole under a message; a longer one is shown around
// the column.
constexpr size_t kShownLine = 120;
} // namespace

std::string SourcePositionMessage(const std::string& file, const std::string& text, size_t at, const std::string& what)
{
    size_t pos = std::min(at == 0 ? 0 : at - 1, text.size());
    // The parser stops at the end of the token it could not take: point at
    // the token's start.
    if (pos < text.size() && text[pos] == '"')
    {
        size_t q = pos;
        while (q > 0)
        {
            q--;
            if (text[q] == '"' && (q == 0 || text[q - 1] != '\\'))
            {
                pos = q;
                break;
            }
            if (text[q] == '\n')
            {
                break;
            }
        }
    }
    else
    {
        auto word = [](char c) { return std::isalnum((unsigned char)c) || c == '.' || c == '-' || c == '+'; };
        while (pos > 0 && pos < text.size() && word(text[pos]) && word(text[pos - 1]))
        {
            pos--;
        }
    }
    const size_t begin = pos == 0 ? 0 : text.rfind('\n', pos - 1) + 1; // npos + 1 is 0
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(begin), '\n'));
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end;
    const size_t column = pos - begin + 1;
    // A long line (a whole source on one line) is shown around the column.
    size_t from = begin, to = end;
    std::string lead, tail;
    if (end - begin > kShownLine)
    {
        from = pos - begin > kShownLine / 2 ? pos - kShownLine / 2 : begin;
        to = std::min(end, from + kShownLine);
        lead = from > begin ? "..." : "";
        tail = to < end ? "..." : "";
    }
    const std::string shown = lead + text.substr(from, to - from) + tail;
    std::string caret(lead.size(), ' ');
    for (size_t i = from; i < pos && i < to; i++)
    {
        caret += text[i] == '\t' ? '\t' : ' ';
    }
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what + "\n    " + shown +
           "\n    " + caret + "^";
}

bool ReadSourceJson(const std::string& file, const std::string& text, json& doc, std::vector<std::string>& errors)
{
    SourceReader reader(doc, text.data());
    const TrackedChars first{text.data(), reader.Reached()};
    const TrackedChars last{text.data() + text.size(), reader.Reached()};
    const bool parsed = json::sax_parse(first, last, &reader) && !reader.failed;
    for (const Found& f : reader.found)
    {
        errors.push_back(SourcePositionMessage(file, text, f.at, Place(doc, f.path) + f.what));
    }
    if (!parsed)
    {
        // The parser's own words, without its position.
        std::string reason = reader.what;
        const size_t colon = reason.find(": ", reason.find("column"));
        if (reason.find("column") != std::string::npos && colon != std::string::npos)
        {
            reason = reason.substr(colon + 2);
        }
        errors.push_back(SourcePositionMessage(file, text, reader.at, "is not valid JSON: " + reason));
        return false;
    }
    return reader.found.empty();
}
} // namespace pkgtool
