// Loads the alarm schedule "Qarn.txt" of the current directory, as the clock
// does at start-up, and prints the time it took and the memory it holds.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "clock/alarms/AlarmSchedule.h"
#include "tests/support/ResidentMemory.h"

int main()
{
    const long before = ResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    const AlarmMap alarms = LoadAlarmSchedule(kAlarmFileName);
    const auto took = std::chrono::steady_clock::now() - start;
    // Lines naming one file share its image: each image counted once.
    std::set<const void*> images;
    std::size_t soundBytes = 0;
    for (const auto& [key, entry] : alarms) {
        for (const AlarmRing& ring : entry.m_rings) {
            if (images.insert(ring.sound.get()).second) {
                soundBytes += ring.sound->size();
            }
        }
    }
    std::printf("%zu alarms, %.1f ms, %ld KiB more resident (%zu KiB of distinct sound images)\n",
                alarms.size(), std::chrono::duration<double, std::milli>(took).count(),
                ResidentKiB() - before, soundBytes / 1024);
    return 0;
}
