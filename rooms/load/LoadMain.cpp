// vexmoor-rooms-load: N simulated client pairs in N rooms against a running server or cluster, with the
// workload of a real match: one ENet host per client, state at 10 Hz unreliable and 2 remote calls a
// second reliable to the partner. It reports relay latency from the send call to the receive call
// (messages that arrive while it drains included), reliable calls lost by sequence number, messages
// delivered a second and, given the servers' pids, their CPU use.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "net/Endpoint.h"
#include "net/Enet.h"
#include "rooms/load/SimulatedClients.h"

namespace {

using load::Clock;

constexpr auto kSetupTimeout = std::chrono::seconds(120);
// Traffic already flows for this long before the measured time begins.
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr auto kLossGrace = std::chrono::seconds(1);  // calls sent this close to the end are not counted lost
constexpr std::size_t kFilesPerClient = 2;            // its socket, with room to spare
constexpr const char* kUsage =
    "usage: vexmoor-rooms-load (--server HOST:PORT | --servers A,B,C | --directory redis://HOST:PORT)\n"
    "                          --rooms N --seconds S [--threads T] [--server-pid PID[,PID...]]\n"
    "  --servers    nodes of a cluster: pair i creates its room through node i mod n and its second\n"
    "               player joins through the next node, so rooms spread and joins cross nodes\n"
    "  --directory  the same, with the nodes read from the cluster's directory\n"
    "  --server-pid the servers' CPU use over the measured time is printed (100% is one core)\n"
    "Prints, as its last lines: p50 X ms, p99 X ms, lost N (reliable calls never delivered), msgs/s N\n"
    "(messages delivered a second).\n";

// Empty parts are dropped, so "a,,b," gives a and b.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// The live nodes' public addresses, as the directory has them.
std::vector<std::string> NodesOf(const std::string& url) {
    // A wrong scheme, a bad endpoint or a failed connection or query all give an empty list, which
    // main reports as no live nodes.
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return {};
    const auto endpoint = net::ParseEndpoint(url.substr(scheme.size()));
    if (!endpoint) return {};
    redisContext* c = redisConnect(endpoint->host.c_str(), endpoint->port);
    std::vector<std::string> nodes;
    // hiredis returns null only when it cannot allocate a context; other connection errors come in
    // a context that still has to be freed.
    if (c == nullptr || c->err != 0) {
        if (c != nullptr) redisFree(c);
        return nodes;
    }
    auto* ids = static_cast<redisReply*>(redisCommand(c, "SMEMBERS vexmoor:nodes"));
    if (ids != nullptr && ids->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < ids->elements; ++i) {
            // %b takes a pointer and a length, so an id may hold any bytes. A node without an
            // address gives a nil reply and is left out.
            auto* address = static_cast<redisReply*>(
                redisCommand(c, "HGET vexmoor:node:%b address", ids->element[i]->str, ids->element[i]->len));
            if (address != nullptr && address->type == REDIS_REPLY_STRING)
                nodes.emplace_back(address->str, address->len);
            if (address != nullptr) freeReplyObject(address);
        }
    }
    if (ids != nullptr) freeReplyObject(ids);
    redisFree(c);
    // Redis returns set members in no particular order; sorting gives the same pairs the same
    // nodes from run to run.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// User plus system time the process has used since it started, or -1 if its stat file cannot be
// read. Only the difference of two readings says something about the run.
double CpuSeconds(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and can itself contain spaces and parentheses, so the
    // fields are counted from the last one. Adding 2 skips it and the space after it.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long utime = 0, stime = 0;
    // After the command: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoul(f);
        if (i == 15) stime = std::stoul(f);
    }
    // The kernel counts in clock ticks: at 100 a second, 250 ticks are 2.5 seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Reorders v, which is why it is not const: nth_element puts just the wanted value in its place,
// cheaper than a full sort. For five values and p = 0.5, k is 2, the third smallest. The min keeps
// p = 1 inside the vector.
double Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> servers;
    std::vector<long> pids;
    std::string directory;
    long rooms = 0, threads = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches none of the branches below and is
        // reported as a bad argument.
        const bool value = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if ((a == "--server" || a == "--servers") && value) {
            servers = Split(argv[++i]);
        } else if (a == "--directory" && value) {
            directory = argv[++i];
        } else if (a == "--rooms" && value) {
            // atol gives 0 for text that is not a number, which the check for positive values
            // below turns into the usage message.
            rooms = std::atol(argv[++i]);
        } else if (a == "--seconds" && value) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--threads" && value) {
            threads = std::atol(argv[++i]);
        } else if (a == "--server-pid" && value) {
            for (const auto& p : Split(argv[++i]))
                pids.push_back(std::atol(p.c_str()));
        } else {
            std::fprintf(stderr, "vexmoor-rooms-load: bad argument %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // The directory's nodes replace any list given with --server or --servers.
    if (!directory.empty()) {
        servers = NodesOf(directory);
        if (servers.empty()) {
            std::fprintf(stderr, "vexmoor-rooms-load: no live nodes in %s\n", directory.c_str());
            return 1;
        }
    }
    // Every address is checked before a thread starts. Exit code 2 stands for wrong arguments, 1
    // for a run that could not be carried out.
    for (const auto& s : servers) {
        if (!net::ParseEndpoint(s)) {
            std::fprintf(stderr, "vexmoor-rooms-load: expected HOST:PORT, got %s\n", s.c_str());
            return 2;
        }
    }
    if (servers.empty() || rooms <= 0 || seconds <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A quarter of the hardware threads, between 1 and 8: 16 give 4. The count may be reported as
    // 0 when unknown, and the clamp makes that 1.
    if (threads <= 0) {
        threads = std::clamp<long>(static_cast<long>(std::thread::hardware_concurrency()) / 4, 1, 8);
    }
    // More threads than rooms would leave some without a pair to run.
    threads = std::min(threads, rooms);
    net::EnsureEnet();

    // One socket per simulated client.
    const std::size_t clientCount = static_cast<std::size_t>(rooms) * 2;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit on open files as far as the hard limit allows. 1000 rooms are 2000
    // clients and need 2000 * 2 + 64 = 4064.
    if (files.rlim_cur < clientCount * kFilesPerClient + 64) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, clientCount * kFilesPerClient + 64);
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Shared between main and the workers: they count up ready, main sets the phases. It is
    // declared before workers so that it is destroyed after them.
    load::Schedule schedule;
    // No timestamp gets past this value, so nothing falls into the measured time until the real
    // start is stored.
    schedule.from = std::numeric_limits<std::int64_t>::max();
    std::vector<std::unique_ptr<load::ClientThread>> workers;
    // The first extra threads take one room more. Ten rooms on four threads give counts of 3, 3, 2
    // and 2, with first at 0, 3, 6 and 8, so each pair has a number of its own across threads.
    const auto perThread = static_cast<std::size_t>(rooms / threads),
               extra = static_cast<std::size_t>(rooms % threads);
    std::size_t first = 0;
    for (long t = 0; t < threads; ++t) {
        const std::size_t count = perThread + (static_cast<std::size_t>(t) < extra ? 1 : 0);
        workers.push_back(std::make_unique<load::ClientThread>(first, count, servers, schedule));
        first += count;
    }
    for (auto& w : workers)
        w->Start();

    const auto setupStart = Clock::now();
    while (schedule.ready.load() < clientCount && Clock::now() - setupStart < kSetupTimeout)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::fprintf(stderr, "vexmoor-rooms-load: %zu of %zu clients in their rooms after %.1f s\n",
                 schedule.ready.load(), clientCount,
                 std::chrono::duration<double>(Clock::now() - setupStart).count());
    if (schedule.ready.load() < clientCount) {
        // A run with fewer clients than asked for would give misleading figures, so it ends before
        // any sending.
        schedule.stop = true;
        return 1;
    }

    schedule.sending = true;
    std::this_thread::sleep_for(kWarmUp);
    // Read after the warm-up and just before the start, so that setup and warm-up stay out of the
    // CPU figure. Entries match pids by index.
    std::vector<double> cpuStart;
    for (const long pid : pids)
        cpuStart.push_back(CpuSeconds(pid));
    const auto start = Clock::now();
    schedule.from = load::Micros(start);
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    const auto end = Clock::now();
    schedule.sending = false;
    schedule.lossUntil = load::Micros(end - kLossGrace);
    // The rates divide by the time that really passed, which can be slightly longer than the
    // seconds asked for.
    const double elapsed = std::chrono::duration<double>(end - start).count();
    double cpu = 0;
    // Read before the drain, whose idle time does not belong to the measured period.
    for (std::size_t i = 0; i < pids.size(); ++i)
        cpu += CpuSeconds(pids[i]) - cpuStart[i];
    std::this_thread::sleep_for(kDrainTime);  // what arrives now still counts, with its latency
    schedule.stop = true;

    load::Figures all;
    // Each thread is joined before its figures are collected, so they no longer change. The
    // latency samples are pooled because percentiles of single threads cannot be combined into one
    // for the whole run.
    for (auto& w : workers) {
        w->Join();
        load::Figures f = w->Collect();
        all.latencyMs.insert(all.latencyMs.end(), f.latencyMs.begin(), f.latencyMs.end());
        all.callsSent += f.callsSent;
        all.callsDelivered += f.callsDelivered;
        all.callsLost += f.callsLost;
        all.statesSent += f.statesSent;
        all.statesDelivered += f.statesDelivered;
        all.disconnects += f.disconnects;
    }
    // With 1000 sent and 990 delivered this is 1%. The min keeps the difference from falling below
    // zero should more be counted as delivered than as sent, and the test avoids dividing by zero.
    const double statesDropped =
        all.statesSent ? 100.0 * double(all.statesSent - std::min(all.statesSent, all.statesDelivered)) /
                             double(all.statesSent)
                       : 0;
    std::printf("rooms %ld clients %zu servers %zu threads %ld seconds %.1f\n", rooms, clientCount,
                servers.size(), threads, elapsed);
    std::printf(
        "calls sent %llu delivered %llu, states sent %llu delivered %llu (%.2f%% unreliable dropped)\n",
        static_cast<unsigned long long>(all.callsSent), static_cast<unsigned long long>(all.callsDelivered),
        static_cast<unsigned long long>(all.statesSent), static_cast<unsigned long long>(all.statesDelivered),
        statesDropped);
    if (all.disconnects > 0)
        std::printf("disconnects %llu\n", static_cast<unsigned long long>(all.disconnects));
    // Summed over all the given servers, so it can pass 100%: 30 CPU seconds in 20 seconds are
    // 150%.
    if (!pids.empty()) std::printf("server cpu %.1f%%\n", 100.0 * cpu / elapsed);
    const double p50 = Percentile(all.latencyMs, 0.50), p99 = Percentile(all.latencyMs, 0.99);
    // The usage text promises these four as the last lines, in this order; further output belongs
    // above them.
    std::printf("p50 %.3f ms\n", p50);
    std::printf("p99 %.3f ms\n", p99);
    std::printf("lost %llu\n", static_cast<unsigned long long>(all.callsLost));
    std::printf("msgs/s %.0f\n", double(all.callsDelivered + all.statesDelivered) / elapsed);
    return 0;
}
