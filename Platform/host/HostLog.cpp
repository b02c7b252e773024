// The console log: standard output and error through two pipes, a host
// thread writing every line to console.log and the lines the level lets
// through to the terminal. The thread touches nothing of the console's; it
// only moves the program's text.

#include "HostLog.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
struct Log
{
    bool running = false;
    HostLogLevel level = HostLogLevel::All;
    int file = -1;              // console.log
    int terminal[2] = {-1, -1}; // the original standard output and error
    int pipes[2] = {-1, -1};    // read ends of the two pipes
    std::thread reader;
};

Log& L()
{
    static Log* l = new Log;
    return *l;
}

void WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0)
    {
        const ssize_t w = write(fd, p, n);
        if (w <= 0)
        {
            return;
        }
        p += w;
        n -= size_t(w);
    }
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

void TakeLine(const std::string& line, int stream)
{
    Log& l = L();
    WriteAll(l.file, line.data(), line.size());
    if (HostLogLineLevel(line, stream == 1) <= l.level)
    {
        WriteAll(l.terminal[stream], line.data(), line.size());
    }
}

void ReadLoop()
{
    Log& l = L();
    std::string pending[2];
    bool open[2] = {true, true};
    char buf[8192];
    while (open[0] || open[1])
    {
        pollfd p[2];
        int n = 0;
        int which[2];
        for (int s = 0; s < 2; s++)
        {
            if (open[s])
            {
                p[n] = pollfd{l.pipes[s], POLLIN, 0};
                which[n++] = s;
            }
        }
        if (poll(p, nfds_t(n), -1) < 0)
        {
            continue;
        }
        for (int i = 0; i < n; i++)
        {
            if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            {
                continue;
            }
            const int s = which[i];
            const ssize_t got = read(l.pipes[s], buf, sizeof(buf));
            if (got <= 0)
            {
                open[s] = false;
                continue;
            }
            pending[s].append(buf, size_t(got));
            size_t start = 0, nl;
            while ((nl = pending[s].find('\n', start)) != std::string::npos)
            {
                TakeLine(pending[s].substr(start, nl + 1 - start), s);
                start = nl + 1;
            }
            pending[s].erase(0, start);
        }
    }
    for (int s = 0; s < 2; s++)
    {
        if (!pending[s].empty())
        {
            TakeLine(pending[s], s);
        }
    }
}
} // namespace

bool HostLogLevelFromName(const std::string& name, HostLogLevel* out)
{
    static const struct
    {
        const char* name;
        HostLogLevel level;
    } kLevels[] = {{"errors", HostLogLevel::Errors},
                   {"warnings", HostLogLevel::Warnings},
                   {"info", HostLogLevel::Info},
                   {"all", HostLogLevel::All}};
    for (const auto& k : kLevels)
    {
        if (strcasecmp(name.c_str(), k.name) == 0)
        {
            *out = k.level;
            return true;
        }
    }
    return false;
}

HostLogLevel HostLogLineLevel(const std::string& line, bool fromStderr)
{
    bool error = fromStderr || line.find("ERROR") != std::string::npos;
#ifndef X_RELEASE
    // Failed assertions' reports: only builds with assertions print them
    // (and the release program carries no assertion texts).
    error = error || line.find("ASSERTION FAILED") != std::string::npos;
#endif
    if (error)
    {
        return HostLogLevel::Errors;
    }
    if (strncasecmp(line.c_str(), "warning", 7) == 0)
    {
        return HostLogLevel::Warnings;
    }
    // The package reader's and the scene loader's step-by-step trace.
    static const char* const kTrace[] = {"PKR: ", "STM: ", "\t", "--> '", "Queuing Layer", " (listed in load order)"};
    for (const char* t : kTrace)
    {
        if (StartsWith(line, t))
        {
            return HostLogLevel::All;
        }
    }
    return HostLogLevel::Info;
}

bool HostLogStart(const std::string& hostRoot, HostLogLevel level, std::string* why)
{
    Log& l = L();
    if (l.running)
    {
        return true;
    }
    const std::string path = (hostRoot.empty() ? std::string(".") : hostRoot) + "/console.log";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
    {
        *why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int fds[2][2];
    if (pipe2(fds[0], O_CLOEXEC) != 0)
    {
        close(file);
        *why = "no pipe for the log";
        return false;
    }
    if (pipe2(fds[1], O_CLOEXEC) != 0)
    {
        close(file);
        close(fds[0][0]);
        close(fds[0][1]);
        *why = "no pipe for the log";
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    l.level = level;
    l.file = file;
    for (int s = 0; s < 2; s++)
    {
        l.terminal[s] = fcntl(s + 1, F_DUPFD_CLOEXEC, 3);
        l.pipes[s] = fds[s][0];
        dup2(fds[s][1], s + 1);
        close(fds[s][1]);
    }
    // A line at a time, so that the terminal follows the run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    l.running = true;
    l.reader = std::thread(ReadLoop);
    return true;
}

void HostLogStop()
{
    Log& l = L();
    if (!l.running)
    {
        return;
    }
    l.running = false;
    std::fflush(stdout);
    std::fflush(stderr);
    // The terminal back on 1 and 2 closes the pipes' last write ends: the
    // reader drains them and ends.
    for (int s = 0; s < 2; s++)
    {
        dup2(l.terminal[s], s + 1);
    }
    l.reader.join();
    for (int s = 0; s < 2; s++)
    {
        close(l.pipes[s]);
        close(l.terminal[s]);
    }
    close(l.file);
}
