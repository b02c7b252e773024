// A virtual X server for whole-program window runs: Xvfb on a free display
// (it names the display itself), its screen kept in a file (XWD layout),
// stopped and its folder removed when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

struct XvfbServer
{
    pid_t pid = -1;
    int display = -1;
    std::string folder;

    static std::string FindProgram(const char* name)
    {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':'))
        {
            const std::string p = (dir.empty() ? "." : dir) + "/" + name;
            if (access(p.c_str(), X_OK) == 0)
            {
                return p;
            }
        }
        return std::string();
    }

    // Starts the server; false with the reason in `why` when it cannot.
    bool Start(std::string* why)
    {
        const std::string program = FindProgram("Xvfb");
        if (program.empty())
        {
            *why = "Xvfb is not installed (apt-get install xvfb)";
            return false;
        }
        char tmpl[] = "/tmp/xvfbscreen.XXXXXX";
        if (!mkdtemp(tmpl))
        {
            *why = "no folder for the screen file";
            return false;
        }
        folder = tmpl;
        int fds[2];
        if (pipe(fds) != 0)
        {
            *why = "no pipe";
            return false;
        }
        pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-fbdir",
                  folder.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0)
        {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof(buf));
            if (n <= 0)
            {
                break;
            }
            number.append(buf, size_t(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
        {
            *why = "Xvfb did not start";
            return false;
        }
        display = std::atoi(number.c_str());
        return true;
    }

    // The file the server keeps its screen in.
    std::string Screen() const { return folder + "/Xvfb_screen0"; }

    ~XvfbServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
        {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
};
