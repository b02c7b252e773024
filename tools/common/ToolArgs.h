#ifndef TOOLARGS_H
#define TOOLARGS_H

// The command-line checks every tool makes before it reads its arguments:
// --help and -h print the usage on standard output and end with status 0;
// an option the tool does not know prints the usage on standard error and
// ends with status 2; and where the usage puts a name (a file, a folder, a
// card), an argument that looks like an option is refused with status 2 as
// well (Names), so that no option is ever taken for a file or folder name. A
// name that starts with '-' is given as ./-name. A negative number ("-1",
// "-0.5") is an argument, not an option.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace toolargs
{
struct Option
{
    const char* name;
    bool takesValue; // the next argument is its value, never an option
};

// True when `arg` looks like an option.
inline bool IsOption(const char* arg)
{
    if (arg[0] != '-' || arg[1] == '\0')
    {
        return false; // "-" alone names standard input or output
    }
    const char c = arg[1];
    return !(std::isdigit((unsigned char)c) || (c == '.' && std::isdigit((unsigned char)arg[2])));
}

// Returns -1 when the arguments may be read, else the status to exit with
// (after printing the usage where it belongs).
inline int Check(int argc, char** argv, const char* tool, const char* usage, std::initializer_list<Option> known)
{
    for (int i = 1; i < argc; i++)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; i++)
    {
        const char* a = argv[i];
        if (!IsOption(a))
        {
            continue;
        }
        const Option* found = nullptr;
        for (const Option& o : known)
        {
            if (std::strcmp(a, o.name) == 0)
            {
                found = &o;
            }
        }
        if (found == nullptr)
        {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n", tool, a);
            std::fputs(usage, stderr);
            return 2;
        }
        if (found->takesValue)
        {
            i++;
        }
    }
    return -1;
}

// A name the usage puts at argv[at]: what it names, for the message.
struct Name
{
    int at;
    const char* what; // "card folder", "package", ...
};

// Returns -1 when every name is there and none is an option, else prints
// which one is missing or which option stands in its place, then the usage,
// on standard error, and returns 2.
inline int Names(int argc, char** argv, const char* tool, const char* usage, std::initializer_list<Name> names)
{
    for (const Name& n : names)
    {
        if (n.at >= argc)
        {
            std::fprintf(stderr, "%s: no %s given\n", tool, n.what);
            std::fputs(usage, stderr);
            return 2;
        }
        if (IsOption(argv[n.at]))
        {
            std::fprintf(stderr, "%s: no %s given: \"%s\" is an option\n", tool, n.what, argv[n.at]);
            std::fputs(usage, stderr);
            return 2;
        }
    }
    return -1;
}

// The usage on standard error with status 2, for arguments of the wrong
// number or form.
inline int Refuse(const char* usage)
{
    std::fputs(usage, stderr);
    return 2;
}
} // namespace toolargs

#endif
