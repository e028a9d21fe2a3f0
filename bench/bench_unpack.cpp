// How long the shape-file readers take: unpacking a packed file of about 20 KB (two passes,
// prefix code then run-length, as the game's files are), and reading an ST file's body, from
// bytes already in memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "shapes/resource_container.h"
#include "shapes/shape3d.h"
#include "shapes/unpack.h"
#include "support/sample_shapes.h"

namespace wb {
namespace {

// The sample dashboard cut to the bytes that pack into about 20 KB.
const std::vector<uint8_t>& PackedFile() {
  static const std::vector<uint8_t> packed = [] {
    std::vector<uint8_t> unpacked = test::SampleDashboard();
    unpacked.resize(27 * 1024);
    return test::PackTwoPasses(unpacked);
  }();
  return packed;
}

void BM_Unpack20KB(benchmark::State& state) {
  const std::vector<uint8_t>& packed = PackedFile();
  std::size_t unpacked = 0;
  for (auto _ : state) {
    const shapes::ShapeResult<std::vector<uint8_t>> result = shapes::Unpack(packed);
    if (!result) state.SkipWithError(result.Error().c_str());
    unpacked = result->size();
    benchmark::DoNotOptimize(result->data());
  }
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
  state.counters["unpacked_bytes"] = static_cast<double>(unpacked);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.size()));
}
BENCHMARK(BM_Unpack20KB);

void BM_ReadBody(benchmark::State& state) {
  const std::vector<uint8_t> st = test::SampleBody(60, 54, 150, 52, 94);
  for (auto _ : state) {
    const auto container = shapes::ResourceContainer::Read(st);
    const auto body = shapes::ReadShape3D(*container->Find("car1"));
    benchmark::DoNotOptimize(body->vertices.data());
  }
}
BENCHMARK(BM_ReadBody);

}  // namespace
}  // namespace wb
