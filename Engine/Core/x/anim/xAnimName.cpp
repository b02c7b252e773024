// Name patterns of transition sources. A pattern must consume the whole
// name; matching runs left to right and never backtracks:
//   c        the character itself (case-sensitive)
//   #        one or more decimal digits
//   *        skips up to the first character that can start the next element
//   +        one character, then as *
//   ?        exactly one character
//   (A|B)    the first alternative that matches (empty ones never do)
//   <A;B>    what A matches, unless B matches at the same place
//   {...}    captures the text matched inside into the capture buffer
// Captures are stored one after another as zero-terminated strings, the
// list ending in a byte 1.

#include "xAnim.h"
#include "xDebug.h"

#include <cstring>

namespace
{
struct Matcher
{
    char* extra;         // capture buffer, XANIM_NAME_BUFFER bytes, or null
    u32 write;           // where the next capture goes
    const char* capture; // start of the open capture, or null
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bracket closing the group that opens at `p`, or `end`.
const char* FindClose(const char* p, const char* end)
{
    s32 depth = 0;
    for (; p < end; p++)
    {
        if (*p == '(' || *p == '<')
        {
            depth++;
        }
        else if (*p == ')' || *p == '>')
        {
            if (--depth == 0)
            {
                return p;
            }
        }
    }
    return end;
}

// The next top-level `sep` in [p, end), or end.
const char* FindSep(const char* p, const char* end, char sep)
{
    s32 depth = 0;
    for (; p < end; p++)
    {
        if (*p == '(' || *p == '<')
        {
            depth++;
        }
        else if (*p == ')' || *p == '>')
        {
            depth--;
        }
        else if (*p == sep && depth == 0)
        {
            return p;
        }
    }
    return end;
}

// Past the enclosing group's closing bracket, from inside it.
const char* LeaveGroup(const char* p, const char* end)
{
    s32 depth = 0;
    for (; p < end; p++)
    {
        if (*p == '(' || *p == '<')
        {
            depth++;
        }
        else if (*p == ')' || *p == '>')
        {
            if (depth == 0)
            {
                return p + 1;
            }
            depth--;
        }
    }
    return end;
}

// The element that follows a skip, looking past capture and exclusion
// brackets and the ends of alternatives. `end` when the pattern ends.
const char* NextElement(const char* p, const char* end)
{
    while (p < end)
    {
        const char c = *p;
        if (c == '{' || c == '}' || c == '<' || c == '>' || c == ')')
        {
            p++;
        }
        else if (c == '|' || c == ';')
        {
            p = LeaveGroup(p + 1, end);
        }
        else
        {
            return p;
        }
    }
    return end;
}

bool IsSpecial(char c)
{
    return std::strchr("#*+?(){}<>|;", c) != nullptr;
}

// Skips name characters up to the first that can start the element at
// `next` (pattern end at `end`).
void Skip(const char*& n, const char* next, const char* end)
{
    if (next >= end)
    {
        n += std::strlen(n);
        return;
    }
    const char c = *next;
    if (c == '*' || c == '+' || c == '?')
    {
        return;
    }
    if (c == '#')
    {
        while (*n && !IsDigit(*n))
        {
            n++;
        }
        return;
    }
    if (c == '(')
    {
        // Stop at the first literal of any alternative.
        char stops[XANIM_NAME_BUFFER];
        u32 count = 0;
        const char* close = FindClose(next, end);
        for (const char* a = next + 1; a < close;)
        {
            const char* ae = FindSep(a, close, '|');
            const char* first = a;
            while (first < ae && (*first == '{' || *first == '}' || *first == '<' || *first == '>'))
            {
                first++;
            }
            if (first < ae && !IsSpecial(*first) && count < sizeof(stops))
            {
                stops[count++] = *first;
            }
            a = ae + 1;
        }
        while (*n && !std::memchr(stops, *n, count))
        {
            n++;
        }
        return;
    }
    while (*n && *n != c)
    {
        n++;
    }
}

void EndCaptures(Matcher& m)
{
    if (m.extra && m.write < XANIM_NAME_BUFFER)
    {
        m.extra[m.write] = 1;
    }
}

bool MatchSeq(Matcher& m, const char*& n, const char* textStart, const char* p, const char* pe, const char* end)
{
    while (p < pe)
    {
        const char c = *p;
        switch (c)
        {
        case '#':
            if (!IsDigit(*n))
            {
                return false;
            }
            while (IsDigit(*n))
            {
                n++;
            }
            p++;
            break;
        case '+':
        case '?':
            if (n == textStart || !*n)
            {
                return false;
            }
            n++;
            p++;
            if (c == '+')
            {
                Skip(n, NextElement(p, end), end);
            }
            break;
        case '*':
            p++;
            Skip(n, NextElement(p, end), end);
            break;
        case '(':
        {
            const char* close = FindClose(p, pe);
            bool matched = false;
            for (const char* a = p + 1; a < close && !matched;)
            {
                const char* ae = FindSep(a, close, '|');
                if (ae > a)
                {
                    const u32 write = m.write;
                    const char* capture = m.capture;
                    const char* nn = n;
                    if (MatchSeq(m, nn, n, a, ae, end))
                    {
                        n = nn;
                        matched = true;
                    }
                    else
                    {
                        m.write = write;
                        m.capture = capture;
                        EndCaptures(m);
                    }
                }
                a = ae + 1;
            }
            if (!matched)
            {
                return false;
            }
            p = close < pe ? close + 1 : pe;
            break;
        }
        case '<':
        {
            const char* close = FindClose(p, pe);
            const char* semi = FindSep(p + 1, close, ';');
            const char* n0 = n;
            if (!MatchSeq(m, n, n0, p + 1, semi, end))
            {
                return false;
            }
            if (semi < close)
            {
                const u32 write = m.write;
                const char* capture = m.capture;
                const char* nb = n0;
                const bool excluded = MatchSeq(m, nb, n0, semi + 1, close, end);
                m.write = write;
                m.capture = capture;
                EndCaptures(m);
                if (excluded)
                {
                    return false;
                }
            }
            p = close < pe ? close + 1 : pe;
            break;
        }
        case '{':
            xASSERTMSG(m.capture == nullptr, "startExtra == NULL");
            xASSERTMSG(m.extra != nullptr, "extra != NULL");
            if (!m.extra)
            {
                return false;
            }
            m.capture = n;
            p++;
            break;
        case '}':
        {
            xASSERTMSG(m.capture != nullptr, "startExtra != NULL");
            if (m.capture && m.extra)
            {
                const u32 len = u32(n - m.capture);
                if (m.write + len + 2 > XANIM_NAME_BUFFER)
                {
                    xFAIL("capture longer than the %u-byte buffer: refused", XANIM_NAME_BUFFER);
                    return false;
                }
                std::memcpy(m.extra + m.write, m.capture, len);
                m.write += len;
                m.extra[m.write++] = '\0';
                m.extra[m.write] = 1;
            }
            m.capture = nullptr;
            p++;
            break;
        }
        default:
            if (*n != c)
            {
                return false;
            }
            n++;
            p++;
            break;
        }
    }
    return true;
}
} // namespace

bool _xCheckAnimName(const char* name, const char* pattern, char* extra)
{
    if (!name || !pattern)
    {
        return false;
    }
    Matcher m{extra, 0, nullptr};
    EndCaptures(m);
    const char* end = pattern + std::strlen(pattern);
    const char* n = name;
    return MatchSeq(m, n, name, pattern, end, end) && *n == '\0';
}
