// What the display tick costs (Now, Plus, ToSystemTime, Diff) and one SNTP
// round trip against a server on 127.0.0.1.
#include <benchmark/benchmark.h>

#include "tests/support/SntpTestServer.h"
#include "time/NtpTime.h"
#include "time/SntpClient.h"

namespace {

void BM_Now(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(CNtpTime::Now());
    }
}
BENCHMARK(BM_Now);

void BM_Plus(benchmark::State& state)
{
    const CNtpTime t = CNtpTime::Now();
    double offset = 2.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(t.Plus(offset));
    }
}
BENCHMARK(BM_Plus);

void BM_ToSystemTime(benchmark::State& state)
{
    CNtpTime t = CNtpTime::Now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(t.ToSystemTime());
    }
}
BENCHMARK(BM_ToSystemTime);

void BM_Diff(benchmark::State& state)
{
    CNtpTime a = CNtpTime::Now();
    CNtpTime b = a.Plus(-0.4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a.Diff(b));
    }
}
BENCHMARK(BM_Diff);

void BM_QueryLoopback(benchmark::State& state)
{
    SntpTestServer server([](const Datagram& request) { return GoodReply(request); });
    CSntpClient client;
    CSntpResponse response;
    for (auto _ : state) {
        if (!client.Query("127.0.0.1", response, server.Port())) {
            state.SkipWithError("query failed");
            break;
        }
    }
}
BENCHMARK(BM_QueryLoopback)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
