// A program that leaves a thread inside a stand-in driver library's call that
// hangs, and ends as programs do, through its exit handlers: the stub tests
// check that it ends. Arguments: the library's path and "g3" or "wr1000";
// the world (ZARVO_SIM_WINRADIO) has that receiver hang at its first tuning,
// a G3 under the serial "G3A". It prints "hung" once the call hangs, and ends
// with 0 then, or with 2 when it could not get there.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
template <class Function>
Function Entry(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    const bool g3 = std::strcmp(argv[2], "g3") == 0;
    auto hanging = Entry<int (*)()>(library, "WinRadioSimHangingCalls");
    if (!hanging)
        return 2;
    std::thread([library, g3] {
        constexpr unsigned int Hz = 470000000;
        if (g3) {
            const int handle = Entry<int (*)(const char*)>(library, "G3Open")("G3A");
            Entry<int (*)(int, unsigned int)>(library, "G3SetFreqAsync")(handle, Hz);
        } else {
            const int handle = Entry<int (*)(int)>(library, "OpenRadioDevice")(0);
            Entry<int (*)(int, unsigned int)>(library, "SetFrequency")(handle, Hz);
        }
    }).detach();
    for (int wait = 0; hanging() == 0; ++wait) {
        if (wait == 2000)
            return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("hung\n");
    std::fflush(stdout);
    return 0;
}
