#ifndef PRINTCAPTURE_H
#define PRINTCAPTURE_H

// Captures what code under test prints: standard output (DBprintf lines),
// standard error (assertion reports, error lines), then the development
// console (OSReport and error reports).

#include <functional>
#include <string>

class PrintCapture
{
public:
    ~PrintCapture() { End(); }

    // Starts a capture, ending any capture still running.
    void Begin();
    // Everything printed since Begin (empty when no capture runs).
    std::string End();
    bool Active() const { return mActive; }

private:
    bool mActive = false;
};

// Everything `fn` prints.
std::string CapturePrinted(const std::function<void()>& fn);

#endif
