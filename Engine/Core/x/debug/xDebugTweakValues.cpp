// Tweak values: access at the variable's width, label lists, value and edit
// texts, parsing, digit-by-digit editing with clamping, reset and cancel,
// hook dispatch and the list of entries that differ from their default.

#include "xDebugTweakStore.h"

#ifdef X_DEBUG

#include "xString.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace debug_tweak
{
// Raw bits of the variable saved by store_value and written back by restore_value. There is one
// slot for the whole store, so a second store_value replaces the first and only one edit at a time
// can be cancelled.
u32 old_uint_value = 0;
// Table indices of entries whose DTF_CHANGED flag is set. An entry's change_index is its slot
// here, which lets mark_unchanged remove it without a search.
u16 changed_values[MAX_CHANGED];
// Counts flagged entries and may exceed MAX_CHANGED, so loops over changed_values must cap it
// first, as sort_changed does.
u32 changed_values_size = 0;
bool need_sort_changed = false;

namespace
{
// Formatted values are at most this long, terminator included.
constexpr u32 VALUE_MAX = 128;
// Stripped texts are at most this long, terminator included.
constexpr u32 STRIP_MAX = 256;

// Cuts the text to 127 characters plus the terminator, so `buffer` needs VALUE_MAX bytes. A null
// text gives an empty string.
void copy_text(char* buffer, const char* text)
{
    if (text == 0)
    {
        buffer[0] = 0;
        return;
    }
    u32 n = (u32)strnlen(text, VALUE_MAX - 1);
    memcpy(buffer, text, n);
    buffer[n] = 0;
}

// Whole-number text as the standard atoi reads it (blanks, sign, digits),
// without undefined results for out-of-range numbers.
long long read_integer(const char* text)
{
    errno = 0;
    // Text without leading digits reads as 0, and numbers beyond the long long range stop at its
    // limits. Narrowing to the entry's type is left to read_value.
    long long n = strtoll(text, 0, 10);
    return n;
}

// Gate for reading or writing through v.value: the size must be 1, 2 or 4 and the pointer set. A
// null pointer just returns false, while any other size also reports a failure.
bool width_ok(const value_type& v)
{
    if (v.value_size == 1 || v.value_size == 2 || v.value_size == 4)
    {
        return v.value != 0;
    }
    xFAIL("tweak value size %d", v.value_size);
    return false;
}

// The default cut to the variable's width.
unsigned default_bits(const value_type& v)
{
    unsigned def;
    if (v.type == DTT_BOOL)
    {
        def = v.bool_context.value_def;
    }
    else
    {
        // For types other than bool, the default is taken from the first four bytes of the
        // context, whatever its type. A float default is therefore handled as its bit pattern.
        memcpy(&def, v.all_context, 4);
    }
    // The upper bytes must go before is_default compares. An int default of -1 on a one-byte
    // variable becomes 0xFF here, since 0xFFFFFFFF could never equal a value read from one byte as
    // unsigned.
    if (v.value_size == 1)
    {
        def &= 0xFF;
    }
    else if (v.value_size == 2)
    {
        def &= 0xFFFF;
    }
    return def;
}

bool is_default(const value_type& v)
{
    unsigned cur;
    return get_value(v, cur) && cur == default_bits(v);
}

// Step size of an edit digit, counted from the units: 0 gives 1, 2 gives 100, -1 gives 0.1 and -2
// gives 0.01. Digits outside the tables use the largest or smallest step.
float digit_multiplier(int digit)
{
    static const float up[10] = {1.0f, 10.0f, 100.0f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
    static const float down[6] = {0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f};
    if (digit > 9)
    {
        return 1e9f;
    }
    if (digit >= 0)
    {
        return up[digit];
    }
    if (digit < -6)
    {
        return down[5];
    }
    return down[-digit - 1];
}

unsigned count_digits_unsigned(unsigned v)
{
    unsigned n = 1;
    while (v >= 10)
    {
        v /= 10;
        n++;
    }
    return n;
}
} // namespace

bool get_value(const value_type& v, unsigned& value)
{
    // When this fails, `value` is left unwritten, so callers must test the result or set a
    // starting value themselves.
    if (!width_ok(v))
    {
        return false;
    }
    return get_value(static_cast<const tweak_info&>(v), value, 0);
}

bool get_value(const value_type& v, int& value)
{
    if (!width_ok(v))
    {
        return false;
    }
    return get_value(static_cast<const tweak_info&>(v), value, 0);
}

void set_value(const value_type& v, unsigned value)
{
    if (width_ok(v))
    {
        set_value(static_cast<const tweak_info&>(v), value, 0);
    }
}

void set_value(const value_type& v, int value)
{
    set_value(v, (unsigned)value);
}

// Works from the record's address, so `v` must be the entry inside the table. A copy of it asserts
// and gives INVALID_INDEX.
u16 value_index(const value_type& v)
{
    bool inside = (&v >= values) && (&v < (values + values_size));
    xASSERT((&v >= values) && (&v < (values + values_size)));
    if (!inside)
    {
        return INVALID_INDEX;
    }
    return (u16)(&v - values);
}

// Position of the current value in the label list. labels_size doubles as the answer for "no
// match" or "unreadable". Without a value table the variable itself is the index and is returned
// unchecked, so callers must compare the result with labels_size before using it.
u32 get_select_index(const value_type& v)
{
    unsigned cur = 0;
    if (!get_value(v, cur))
    {
        return v.select_context.labels_size;
    }
    const void* table = v.select_context.values;
    if (table == 0)
    {
        return cur;
    }
    for (u32 i = 0; i < v.select_context.labels_size; i++)
    {
        unsigned item;
        // Table items have the same width as the variable, so item i starts i * value_size bytes
        // in.
        get_value(v, item, (const u8*)table + (size_t)i * v.value_size);
        if (item == cur)
        {
            return i;
        }
    }
    return v.select_context.labels_size;
}

// Reverse of get_select_index. Without a value table the index is its own value and is not
// range-checked. With one, an index past the labels asserts and then yields 0.
u32 get_select_value(const value_type& v, u32 index)
{
    const void* table = v.select_context.values;
    if (table == 0)
    {
        return index;
    }
    xASSERTMSG(index < v.select_context.labels_size, "(index >= 0) && (index < v.select_context.labels_size)");
    if (index >= v.select_context.labels_size)
    {
        return 0;
    }
    if (v.value_size != 1 && v.value_size != 2 && v.value_size != 4)
    {
        xFAIL("tweak value size %d", v.value_size);
        return 0;
    }
    unsigned item = 0;
    get_value(v, item, (const u8*)table + (size_t)index * v.value_size);
    return item;
}

// Number of decimals needed to show a value, from 1 to 5. It scales by 100000 and drops trailing
// zeros: 1.25 becomes 125000, then 12500, 1250 and 125, whose last digit is not 0, so the answer
// is 2.
int calc_precision(float value)
{
    float x = value * 100000.0f;
    int p = 5;
    while (p > 1)
    {
        // The cast to long long below is undefined for values it cannot hold. Writing the test as
        // a negated "less than" also catches NaN, for which each comparison is false.
        if (!(std::fabs(x) < 9.0e18f))
        {
            return 1;
        }
        if ((long long)x % 10 != 0)
        {
            return p;
        }
        p--;
        x = x * 0.1f;
    }
    return 1;
}

int count_digits(int value)
{
    // Widened first because negating the lowest int would overflow. The sign is not counted, so
    // -250 has 3 digits.
    long long v = value < 0 ? -(long long)value : value;
    int n = 1;
    while (v >= 10)
    {
        v /= 10;
        n++;
    }
    return n;
}

int count_digits(float value)
{
    float v = std::fabs(value);
    int n = 1;
    // The largest float has 39 digits, so the cap of 40 only matters for infinity, which stays
    // infinite when divided and would loop forever.
    while (v >= 10.0f && n < 40)
    {
        v /= 10.0f;
        n++;
    }
    return n;
}

// `width` is the edit digit that must be visible, not a character count: zero or more pads with
// leading zeros up to that digit, and a negative one asks for that many decimals on floats.
// `buffer` needs VALUE_MAX bytes and ends up empty when nothing can be read.
void write_value(char* buffer, const value_type& v, int width)
{
    // The hook runs before the variable is read, so a value it refreshes is already in the text.
    on_update(v);
    buffer[0] = 0;
    int w = width > 0 ? width : 0;
    switch (v.type)
    {
    case DTT_BRANCH:
        if (v.flags & DTF_SELECTED)
        {
            strcpy(buffer, (v.flags & DTF_EXPANDED) ? ">" : "<");
        }
        break;
    case DTT_INT:
    {
        int x;
        if (!get_value(v, x))
        {
            break;
        }
        convert_mem_to_tweak(v, &x);
        // Width 2 shows 7 as 007. A negative number gets one more column for its sign, so -7
        // becomes -007 and its digits stay in place.
        snprintf(buffer, VALUE_MAX, "%0*d", w + 1 + (x < 0 ? 1 : 0), x);
        break;
    }
    case DTT_UINT:
    {
        unsigned x;
        if (!get_value(v, x))
        {
            break;
        }
        convert_mem_to_tweak(v, &x);
        snprintf(buffer, VALUE_MAX, "%0*u", w + 1, x);
        break;
    }
    case DTT_FLOAT:
    {
        if (v.value == 0)
        {
            break;
        }
        float f = get_value_float(v, 0);
        convert_mem_to_tweak(v, &f);
        int p = calc_precision(f);
        if (width >= 0)
        {
            // The field counts the integer digits, the dot and the decimals. With width 2, 1.5 has
            // one decimal, so the field is 2 + 1 + 2 = 5 and the text is 001.5.
            snprintf(buffer, VALUE_MAX, "%0*.*f", width + p + 2 + (f < 0 ? 1 : 0), p, (double)f);
        }
        else
        {
            // Width -3 forces at least three decimals, so 1.5 shows as 1.500 and the digit being
            // edited exists in the text.
            snprintf(buffer, VALUE_MAX, "%0*.*f", 1, p > -width ? p : -width, (double)f);
        }
        break;
    }
    case DTT_BOOL:
    {
        if (v.value == 0)
        {
            break;
        }
        u8 b = *(const u8*)v.value;
        convert_mem_to_tweak(v, &b);
        strcpy(buffer, b ? "true" : "false");
        break;
    }
    case DTT_SELECT:
    {
        u32 i = get_select_index(v);
        if (i < v.select_context.labels_size && v.select_context.labels != 0)
        {
            copy_text(buffer, v.select_context.labels[i]);
        }
        break;
    }
    case DTT_MESSAGE:
    {
        const char* text = (const char*)v.value;
        convert_mem_to_tweak(v, &text);
        copy_text(buffer, text);
        break;
    }
    case DTT_FLAG:
    {
        unsigned x;
        if (!get_value(v, x))
        {
            break;
        }
        convert_mem_to_tweak(v, &x);
        // True needs every bit of the mask. With mask 6, a variable holding 2 shows false.
        strcpy(buffer, (x & v.flag_context.mask) == v.flag_context.mask ? "true" : "false");
        break;
    }
    default:
        break;
    }
}

// Wraps the digit being edited in colour markup. `buffer` needs VALUE_MAX + 32 bytes: up to 127
// characters of text, 17 of markup and the terminator.
void write_edit_value(char* buffer, const value_type& v, int digit)
{
    if (v.type == DTT_SELECT)
    {
        write_value(buffer, v, 0);
        return;
    }
    char t[VALUE_MAX];
    write_value(t, v, digit);
    int len = (int)strlen(t);
    const char* dot = strchr(t, '.');
    // Positions count from the dot, or from the end of the text when there is none. Digit 2 of 042
    // lands on index 3 - 3 = 0. Digit -1 of 1.25 lands on 1 + 1 = 2, the first decimal.
    int pos = dot ? (int)(dot - t) : len;
    if (digit >= 0)
    {
        pos -= digit + 1;
    }
    else
    {
        pos += -digit;
    }
    if (pos < 0)
    {
        pos = 0;
    }
    // No character stands at this place, as with an empty text. Formatting t[pos] would then print
    // the terminator and cut the string short, so the markup is added empty.
    if (pos >= len)
    {
        snprintf(buffer, VALUE_MAX + 32, "%s{c=ffdd3333}{~:c}", t);
        return;
    }
    snprintf(buffer, VALUE_MAX + 32, "%.*s{c=ffdd3333}%c{~:c}%s", pos, t, t[pos], t + pos + 1);
}

// Returns true only when the variable was written, and on_change has then already run. Text that
// is null, unknown for the type or equal to the current value changes nothing and returns false.
bool read_value(value_type& v, const char* text)
{
    if (text == 0)
    {
        return false;
    }
    switch (v.type)
    {
    case DTT_INT:
    {
        int old;
        if (!get_value(v, old))
        {
            return false;
        }
        convert_mem_to_tweak(v, &old);
        long long n = read_integer(text);
        // Limited to the int range before the cast: 3000000000 becomes 2147483647 instead of
        // wrapping to a negative number.
        int nw = (int)(n > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : n < -0x80000000LL ? -0x80000000LL : n);
        if (nw == old)
        {
            return false;
        }
        convert_tweak_to_mem(v, &nw);
        set_value(v, nw);
        on_change(v);
        return true;
    }
    case DTT_UINT:
    {
        unsigned old;
        if (!get_value(v, old))
        {
            return false;
        }
        convert_mem_to_tweak(v, &old);
        unsigned nw = (unsigned)read_integer(text);
        if (nw == old)
        {
            return false;
        }
        convert_tweak_to_mem(v, &nw);
        set_value(v, nw);
        on_change(v);
        return true;
    }
    case DTT_FLOAT:
    {
        if (v.value == 0)
        {
            return false;
        }
        float old = get_value_float(v, 0);
        convert_mem_to_tweak(v, &old);
        float nw = (float)strtod(text, 0);
        // Parsed text rarely matches a float exactly, so differences up to 0.001 count as equal:
        // 1.0005 over a current 1.0 returns false and runs no hook.
        if (std::fabs(nw - old) <= 0.001f)
        {
            return false;
        }
        convert_tweak_to_mem(v, &nw);
        set_value_float(v, nw, 0);
        on_change(v);
        return true;
    }
    case DTT_BOOL:
    {
        u8 b;
        if (xStricmp(text, "true") == 0)
        {
            b = 1;
        }
        else if (xStricmp(text, "false") == 0)
        {
            b = 0;
        }
        else
        {
            return false;
        }
        if (v.value == 0 || *(u8*)v.value == b)
        {
            return false;
        }
        *(u8*)v.value = b;
        on_change(v);
        return true;
    }
    case DTT_SELECT:
    {
        char want[STRIP_MAX];
        char raw[MAX_NAME];
        u32 n = (u32)strnlen(text, MAX_NAME - 1);
        memcpy(raw, text, n);
        raw[n] = 0;
        // Both the wanted text and each label are stripped, so a label with colour markup still
        // matches its plain form. If two labels strip to the same text, the first one decides.
        strip_ugly(want, raw);
        if (v.select_context.labels == 0)
        {
            return false;
        }
        for (u32 i = 0; i < v.select_context.labels_size; i++)
        {
            char label[STRIP_MAX];
            strip_ugly(label, v.select_context.labels[i] ? v.select_context.labels[i] : "");
            if (xStricmp(label, want) != 0)
            {
                continue;
            }
            unsigned value = get_select_value(v, i);
            unsigned cur;
            if (!get_value(v, cur) || cur == value)
            {
                return false;
            }
            set_value(v, value);
            on_change(v);
            return true;
        }
        return false;
    }
    case DTT_FLAG:
    {
        unsigned cur;
        if (!get_value(v, cur))
        {
            return false;
        }
        unsigned nw;
        if (xStricmp(text, "true") == 0)
        {
            nw = cur | v.flag_context.mask;
        }
        else if (xStricmp(text, "false") == 0)
        {
            nw = cur & ~v.flag_context.mask;
        }
        else
        {
            return false;
        }
        if (nw == cur)
        {
            return false;
        }
        set_value(v, nw);
        on_change(v);
        return true;
    }
    default:
        return false;
    }
}

namespace
{
// Copies at most STRIP_MAX - 1 kept characters of `size` source bytes.
void strip_ugly_n(char* dest, const char* src, u32 size)
{
    u32 out = 0;
    int depth = 0;
    for (u32 i = 0; i < size && src[i] != 0; i++)
    {
        // Read as signed, bytes from 0x80 up are negative and fail the test against 0x20 together
        // with the control characters. Only tab and 0x20 to 0x7F are kept.
        s8 c = (s8)src[i];
        if (c == '{')
        {
            depth++;
            continue;
        }
        // Everything between braces is dropped, nested ones included, so {c=ffdd3333}Hi{~:c} gives
        // Hi. An unclosed brace drops the rest of the text.
        if (depth > 0)
        {
            if (c == '}')
            {
                depth--;
            }
            continue;
        }
        if (c < 0x20 && c != '\t')
        {
            continue;
        }
        if (out < STRIP_MAX - 1)
        {
            dest[out++] = (char)c;
        }
    }
    dest[out] = 0;
}
} // namespace

void strip_ugly(char* dest, const char* src)
{
    // A null source gets size 0, so it is never read and the result is empty. Otherwise the size
    // is no limit and the terminator ends the copy.
    strip_ugly_n(dest, src, src ? 0xFFFFFFFFu : 0);
}

void strip_ugly(char* dest, const substr& src)
{
    strip_ugly_n(dest, src.text, src.text ? src.size : 0);
}

void strip_ugly(char* text)
{
    char copy[STRIP_MAX];
    u32 n = (u32)strnlen(text, STRIP_MAX - 1);
    memcpy(copy, text, n);
    copy[n] = 0;
    strip_ugly_n(text, copy, n);
}

// Keeps the edit digit within the longer of the two range limits. A range of -1000 to 50 has at
// most 4 digits, so the digit stays in 0 to 3. Call it before using edit_digit with a new entry or
// range.
void clip_edit_digit(value_type& v)
{
    int n;
    switch (v.type)
    {
    case DTT_INT:
    {
        int a = count_digits(v.int_context.value_min);
        int b = count_digits(v.int_context.value_max);
        n = a > b ? a : b;
        break;
    }
    case DTT_UINT:
    {
        int a = (int)count_digits_unsigned(v.uint_context.value_min);
        int b = (int)count_digits_unsigned(v.uint_context.value_max);
        n = a > b ? a : b;
        break;
    }
    case DTT_FLOAT:
    {
        int a = count_digits(v.float_context.value_min);
        int b = count_digits(v.float_context.value_max);
        n = a > b ? a : b;
        if (v.edit_digit >= n)
        {
            v.edit_digit = (s16)(n - 1);
        }
        // Floats may go five places below the units, the most decimals calc_precision gives. They
        // return early because the shared check further down would raise a negative digit to 0.
        if (v.edit_digit < -5)
        {
            v.edit_digit = -5;
        }
        return;
    }
    default:
        return;
    }
    if (v.edit_digit >= n)
    {
        v.edit_digit = (s16)(n - 1);
    }
    if (v.edit_digit < 0)
    {
        v.edit_digit = 0;
    }
}

void modify_value(value_type& v, int steps)
{
    switch (v.type)
    {
    case DTT_INT:
    {
        int x;
        if (!get_value(v, x))
        {
            break;
        }
        convert_mem_to_tweak(v, &x);
        double m = v.edit_digit < 0 ? 1.0 : (double)digit_multiplier(v.edit_digit);
        // Computed in double so a large step cannot overflow the int. The clamps work in displayed
        // units, and the result is converted to the variable's units only afterwards: 95 plus 10
        // with a maximum of 100 stores the converted 100.
        double s = (double)x + m * steps;
        if (s > 1e9)
        {
            s = 1e9;
        }
        else if (s < -1e9)
        {
            s = -1e9;
        }
        if (s < v.int_context.value_min)
        {
            s = v.int_context.value_min;
        }
        if (s > v.int_context.value_max)
        {
            s = v.int_context.value_max;
        }
        int r = (int)s;
        convert_tweak_to_mem(v, &r);
        set_value(v, r);
        break;
    }
    case DTT_UINT:
    {
        unsigned x;
        if (!get_value(v, x))
        {
            break;
        }
        convert_mem_to_tweak(v, &x);
        double m = v.edit_digit < 0 ? 1.0 : (double)digit_multiplier(v.edit_digit);
        double s = (double)x + m * steps;
        if (s > 1e9)
        {
            s = 1e9;
        }
        else if (s < 0)
        {
            s = 0;
        }
        if (s < v.uint_context.value_min)
        {
            s = v.uint_context.value_min;
        }
        if (s > v.uint_context.value_max)
        {
            s = v.uint_context.value_max;
        }
        unsigned r = (unsigned)s;
        convert_tweak_to_mem(v, &r);
        set_value(v, r);
        break;
    }
    case DTT_FLOAT:
    {
        if (v.value == 0)
        {
            break;
        }
        float f = get_value_float(v, 0);
        convert_mem_to_tweak(v, &f);
        double s = (double)f + (double)digit_multiplier(v.edit_digit) * steps;
        if (s > 1e9)
        {
            s = 1e9;
        }
        else if (s < -1e9)
        {
            s = -1e9;
        }
        if (s < v.float_context.value_min)
        {
            s = v.float_context.value_min;
        }
        if (s > v.float_context.value_max)
        {
            s = v.float_context.value_max;
        }
        float r = (float)s;
        convert_tweak_to_mem(v, &r);
        set_value_float(v, r, 0);
        break;
    }
    case DTT_SELECT:
    {
        // An unmatched value starts at labels_size. With 3 labels, a step of -1 then selects index
        // 2, and +1 is clamped to 2 as well. With no labels, the index ends at 0, fails the range
        // test and nothing is written.
        long long i = (long long)get_select_index(v) + steps;
        long long n = v.select_context.labels_size;
        if (i >= n)
        {
            i = n - 1;
        }
        if (i < 0)
        {
            i = 0;
        }
        if (i >= 0 && i < n)
        {
            set_value(v, get_select_value(v, (u32)i));
        }
        break;
    }
    default:
        break;
    }
    // Runs even when clamping left the value as it was, so hooks must not assume a difference.
    on_change(v);
}

bool reset_value(value_type& v, bool recurse)
{
    // Tested before the type, so a read-only branch also shields everything below it from a reset
    // that starts there.
    if (v.flags & DTF_READ_ONLY)
    {
        return false;
    }
    if (v.type == DTT_BRANCH)
    {
        if (!recurse)
        {
            return false;
        }
        u16 at = value_index(v);
        if (at == INVALID_INDEX)
        {
            return false;
        }
        bool any = false;
        u16 end = end_child(at);
        // Descendants follow their branch in the table, so a flat walk is enough. Passing false
        // for recurse keeps a nested branch from walking its own part a second time. The |= still
        // calls reset_value after an earlier success.
        for (u32 i = (u32)at + 1; i < end && i < values_size; i++)
        {
            any |= reset_value(values[i], false);
        }
        return any;
    }
    if (v.value_size == 0)
    {
        return false;
    }
    if (is_default(v))
    {
        return false;
    }
    set_value(v, default_bits(v));
    on_change(v);
    return true;
}

void store_value(const value_type& v)
{
    unsigned cur = 0;
    if (get_value(v, cur))
    {
        old_uint_value = cur;
    }
}

void restore_value(value_type& v)
{
    unsigned cur;
    // An unchanged variable is neither written nor reported, so cancelling an edit that did
    // nothing runs no hook.
    if (get_value(v, cur) && cur != old_uint_value)
    {
        set_value(v, old_uint_value);
        on_change(v);
    }
}

namespace
{
// Brings the changed mark in line with the variable's current bits. Entries without a variable or
// size have no default to compare with and keep their mark.
void judge(value_type& v)
{
    if (v.value_size == 0 || v.value == 0)
    {
        return;
    }
    if (is_default(v))
    {
        mark_unchanged(v);
    }
    else
    {
        mark_changed(v);
    }
}
} // namespace

void on_change(value_type& v)
{
    judge(v);
    if (v.cb && v.cb->on_change)
    {
        // Compared by address after the hook. The hook may alter the table, and this reference
        // could then name a different entry that must not be judged here.
        const char* name = v.name.text;
        v.cb->on_change(v);
        // The hook may correct the value (constraints); judge again when the
        // record still holds the same entry.
        if (v.name.text == name && get_index(&v) != INVALID_INDEX)
        {
            judge(v);
        }
    }
}

// Defines a function that forwards to the callback member of the same name. Both the callback
// table and each hook in it are optional.
#define TWEAK_HOOK(hook)                                                                                               \
    void hook(const value_type& v)                                                                                     \
    {                                                                                                                  \
        if (v.cb && v.cb->hook)                                                                                        \
        {                                                                                                              \
            v.cb->hook(v);                                                                                             \
        }                                                                                                              \
    }
TWEAK_HOOK(on_select)
TWEAK_HOOK(on_unselect)
TWEAK_HOOK(on_start_edit)
TWEAK_HOOK(on_stop_edit)
TWEAK_HOOK(on_expand)
TWEAK_HOOK(on_collapse)
TWEAK_HOOK(on_update)
#undef TWEAK_HOOK

void convert_mem_to_tweak(const value_type& v, void* value)
{
    // Converts in place a local copy of the value, whose type follows the entry: int, unsigned,
    // float, u8 or text pointer. Used after reading; convert_tweak_to_mem is its counterpart
    // before writing.
    if (v.cb && v.cb->convert_mem_to_tweak)
    {
        v.cb->convert_mem_to_tweak(v, value);
    }
}

void convert_tweak_to_mem(const value_type& v, void* value)
{
    if (v.cb && v.cb->convert_tweak_to_mem)
    {
        v.cb->convert_tweak_to_mem(v, value);
    }
}

void mark_changed(value_type& v)
{
    if (v.flags & DTF_CHANGED)
    {
        return;
    }
    u16 index = get_index(&v);
    if (index == INVALID_INDEX)
    {
        return;
    }
    v.flags |= DTF_CHANGED;
    need_sort_changed = true;
    // Slots run from 0 to 255, which just fits the u8 change_index. Further entries get the flag
    // and are counted, but have no slot.
    if (changed_values_size < MAX_CHANGED)
    {
        changed_values[changed_values_size] = index;
        v.change_index = (u8)changed_values_size;
    }
    changed_values_size++;
}

void mark_unchanged(value_type& v)
{
    if (!(v.flags & DTF_CHANGED))
    {
        return;
    }
    v.flags &= ~DTF_CHANGED;
    // Past the capacity the list covers only some of the flagged entries, so just the count drops.
    // At exactly the capacity the list is rebuilt from the flags, which picks up entries that had
    // no slot.
    if (changed_values_size > MAX_CHANGED)
    {
        changed_values_size--;
    }
    else if (changed_values_size == MAX_CHANGED)
    {
        refresh_changed();
    }
    else
    {
        u16 index = get_index(&v);
        u8 slot = v.change_index;
        if (index != INVALID_INDEX && slot < changed_values_size && changed_values[slot] == index)
        {
            // The last index fills the gap: removing 5 from 5, 9, 12 leaves 12, 9. The moved entry
            // needs its new slot, and the list must be sorted again.
            u16 last = changed_values[changed_values_size - 1];
            changed_values[slot] = last;
            values[last].change_index = slot;
            changed_values_size--;
            need_sort_changed = true;
        }
    }
}

void refresh_changed()
{
    changed_values_size = 0;
    for (u32 i = 0; i < values_size; i++)
    {
        if (values[i].flags & DTF_CHANGED)
        {
            // The flag has to be cleared first, because mark_changed ignores entries that already
            // carry it.
            values[i].flags &= ~DTF_CHANGED;
            mark_changed(values[i]);
        }
    }
    // mark_changed requested a sort, but the scan added indices in rising order, so the list is
    // already sorted.
    need_sort_changed = false;
}

int compare_U16(const void* a, const void* b)
{
    // Both values are widened from u16, so the difference always fits an int.
    return (int)*(const u16*)a - (int)*(const u16*)b;
}

void sort_changed()
{
    if (!need_sort_changed)
    {
        return;
    }
    u32 n = changed_values_size < MAX_CHANGED ? changed_values_size : MAX_CHANGED;
    qsort(changed_values, n, sizeof(u16), compare_U16);
    // Slots moved: keep every listed entry's slot right for later removals.
    for (u32 i = 0; i < n; i++)
    {
        values[changed_values[i]].change_index = (u8)i;
    }
    need_sort_changed = false;
}
} // namespace debug_tweak

#endif // X_DEBUG
