// Costs of the exports beyond the picture: meshing a construction for printing and writing
// its files, and choosing an animation's palette and mapping its frames to it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "export/model_files.h"
#include "export/palette.h"
#include "export/print_model.h"

namespace kaln {
namespace {

// An example of the source tree, read and recomputed once per benchmark.
Construction& example(const char* name) {
    static Construction constructions[2];
    static bool read[2] = {false, false};
    const int k = std::string_view(name) == "loci" ? 0 : 1;
    if (!read[k]) {
        const std::filesystem::path path =
            std::filesystem::path(KALN_SOURCE_DIR) / "examples" / (std::string(name) + ".k3d");
        readConstruction(constructions[k], path);
        constructions[k].currentList().recompute(constructions[k].angleUnit);
        read[k] = true;
    }
    return constructions[k];
}

// loci.k3d: a surface locus of 90 × 90 samples, a circle locus and more.
void BM_PrintModelOfLoci(benchmark::State& state) {
    const ElementList& list = example("loci").currentList();
    std::size_t triangles = 0;
    for (auto _ : state) {
        const PrintModel model = buildPrintModel(list, {});
        triangles = model.triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_PrintModelOfLoci)->Unit(benchmark::kMillisecond);

void BM_PrintModelOfPolyhedra(benchmark::State& state) {
    const ElementList& list = example("polyhedra").currentList();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPrintModel(list, {}).triangleCount());
}
BENCHMARK(BM_PrintModelOfPolyhedra)->Unit(benchmark::kMillisecond);

void BM_ModelBytes(benchmark::State& state) {
    const PrintModel model = buildPrintModel(example("loci").currentList(), {});
    const auto format = static_cast<ModelFormat>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = format == ModelFormat::Stl   ? stlBytes(model).size()
                : format == ModelFormat::Glb ? glbBytes(model).size()
                                             : objText(model, "m.mtl").obj.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ModelBytes)
    ->Arg(static_cast<int>(ModelFormat::Stl))
    ->Arg(static_cast<int>(ModelFormat::Obj))
    ->Arg(static_cast<int>(ModelFormat::Glb))
    ->Unit(benchmark::kMillisecond);

// 50 frames of 640 × 480 of the worst kind, every pixel another colour (a figure's frames have
// far fewer: flat colours and the shades of a few lit surfaces): the palette from all of
// them (counting), then every frame mapped (mapping), as a GIF of a sweep is encoded.
std::vector<std::vector<uint32_t>> shadedFrames() {
    constexpr int W = 640, H = 480, FRAMES = 50;
    std::vector<std::vector<uint32_t>> frames(FRAMES, std::vector<uint32_t>(W * H));
    for (int f = 0; f < FRAMES; ++f)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(y * W + x)] =
                    static_cast<uint32_t>(((x + f) & 0xFF) << 16 | (y & 0xFF) << 8 |
                                          ((x * y) >> 10 & 0xFF));
    return frames;
}
constexpr uint32_t KEPT[] = {0x000000, 0x00FF00, 0xFF0000};

void BM_AnimationPaletteCounting(benchmark::State& state) {
    const auto frames = shadedFrames();
    for (auto _ : state) {
        ColourCount count(KEPT);
        for (const auto& frame : frames)
            count.add(frame, countingStride(frame.size() * frames.size()));
        benchmark::DoNotOptimize(count.palette().data());
    }
}
BENCHMARK(BM_AnimationPaletteCounting)->Unit(benchmark::kMillisecond);

void BM_AnimationPaletteMapping(benchmark::State& state) {
    const auto frames = shadedFrames();
    ColourCount count(KEPT);
    for (const auto& frame : frames)
        count.add(frame, countingStride(frame.size() * frames.size()));
    const std::vector<uint32_t> palette = count.palette();
    std::vector<uint8_t> indices;
    for (auto _ : state) {
        PaletteMapper mapper(palette);
        for (const auto& frame : frames)
            mapper.map(frame, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_AnimationPaletteMapping)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kaln
