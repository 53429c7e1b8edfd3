// The content tool runs in CI on every regeneration test; these show where its time goes.
// Reading the sources is the baseline the other two are compared with.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/tools/Generator.h"
#include "content/tools/Validator.h"

namespace {

const std::filesystem::path kSource = VEXMOOR_SOURCE_DIR;

void BM_ContentLoadSources(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vexmoor::content::LoadSources(kSource / "content"));
}
BENCHMARK(BM_ContentLoadSources)->Unit(benchmark::kMillisecond);

void BM_ContentGenerateAll(benchmark::State& state) {
    auto sources = vexmoor::content::LoadSources(kSource / "content");
    for (auto _ : state)
        benchmark::DoNotOptimize(vexmoor::content::GenerateResources(sources));
}
BENCHMARK(BM_ContentGenerateAll)->Unit(benchmark::kMillisecond);

void BM_ContentValidateShipped(benchmark::State& state) {
    std::vector<vexmoor::content::Problem> problems;
    auto shipped = vexmoor::content::ReadShipped(kSource / "resources", problems);
    for (auto _ : state)
        benchmark::DoNotOptimize(vexmoor::content::Validate(shipped));
}
BENCHMARK(BM_ContentValidateShipped)->Unit(benchmark::kMillisecond);

}  // namespace
