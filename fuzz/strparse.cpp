// Arbitrary bytes through the string helpers that read parameter and
// configuration text: the float-list parser, the tokenizers, and the view
// helpers over views cut from the same bytes.

#include "xString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A NUL-terminated copy: the helpers read text up to its NUL.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const std::vector<char> original = text;

    // Float lists must leave the text as it was.
    f32 floats[16];
    xStrParseFloatList(floats, text.data(), 16);
    if (text != original)
    {
        std::abort();
    }

    // Constant-text tokenizers, with the buffer sized as the callers size it.
    const char* delims = ", \t\r\n=[]";
    int longest = 0;
    const int count = xStrTokCount(text.data(), delims, &longest);
    std::vector<char> buffer(sizeof(char*) + static_cast<size_t>(longest) + 1);
    int seen = 0;
    for (char* t = xStrTokBuffer(text.data(), delims, buffer.data()); t;
         t = xStrTokBuffer(nullptr, delims, buffer.data()))
    {
        if (static_cast<int>(std::strlen(t)) > longest)
        {
            std::abort();
        }
        seen++;
    }
    if (seen != count || text != original)
    {
        std::abort();
    }

    // The writable tokenizer finds the same tokens.
    std::vector<char> writable = original;
    char* cursor = nullptr;
    int tokens = 0;
    for (char* t = xStrTok(writable.data(), delims, &cursor); t; t = xStrTok(nullptr, delims, &cursor))
    {
        tokens++;
    }
    if (tokens != count)
    {
        std::abort();
    }

    // Views: the first byte picks the view's length, which may run past a
    // NUL inside the data but never past the copy.
    const u32 viewSize = size > 0 ? static_cast<u32>(data[0] % (size + 1)) : 0;
    substr view = substr::create(text.data(), viewSize);
    size_t digits = 0;
    atox(view, digits);
    find_char(view, ';');
    find_char(view, substr::create(delims, 3));
    find_char(view, substr::create(delims, static_cast<u32>(std::strlen(delims))));
    icompare(view, substr::create(text.data() + (size / 2), static_cast<u32>(size - size / 2)));
    substr trimmed = view;
    trim_ws(trimmed);
    if (trimmed.text < view.text || trimmed.text + trimmed.size > view.text + view.size)
    {
        std::abort();
    }
    xStrHash(text.data(), viewSize);
    xStricmp(text.data(), text.data() + size / 2);
    xStristr(text.data(), text.data() + size / 2);
    return 0;
}
