#pragma once

#include <cstdint>

namespace Kelmor
{
// The engine's pseudo-random generator: the classic C library linear
// congruential generator, so that a seed repeats the same run on every
// platform. Never std::rand, whose sequence differs between libraries.
class KelmorRandom
{
public:
    void Seed(uint32_t seed) { m_state = seed; }
    // 0 to 32767.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_state = 1;
};
}
