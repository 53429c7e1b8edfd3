/*
 * Supplies wall-clock timestamps and random ids, and keeps one such id in a file as the device's
 * identity. Ids come from one process-wide generator, seeded on first use and guarded by a mutex.
 */
#include "game/brenlo/analytics/clients/ClientIds.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/platform/AtomicFile.h"

namespace vexmoor::brenlo::analytics {

std::int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string NewRandomId() {
    static std::mutex lock;
    static std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    constexpr char kHex[] = "0123456789abcdef";
    constexpr int kWords = 2, kNibbles = 16, kNibbleBits = 4;
    constexpr std::uint64_t kNibbleMask = (1u << kNibbleBits) - 1;
    std::string id(kWords * kNibbles, '0');
    std::lock_guard guard(lock);
    for (int w = 0; w < kWords; ++w) {
        std::uint64_t bits = generator();
        // Takes the lowest four bits first, so a word ending in hex 1a starts its half of the id
        // with "a1".
        for (int n = 0; n < kNibbles; ++n, bits >>= kNibbleBits)
            id[static_cast<std::size_t>(w * kNibbles + n)] = kHex[bits & kNibbleMask];
    }
    return id;
}

std::string PersistentDeviceId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string id;
    // Only the length is checked; an empty or cut-off first line gets a new id.
    if (in && std::getline(in, id) && id.size() == NewRandomId().size()) return id;
    id = NewRandomId();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // If the write fails, the new id still serves this run, but the next run creates another.
    engine::AtomicFile::Write(file.string(), id + "\n");
    return id;
}

}  // namespace vexmoor::brenlo::analytics
