// e2d_rasterise ART_DIR PARTS_DIR OUT_DIR STAMP: every SVG under ART_DIR (but those in folders whose
// name starts with "_") drawn into OUT_DIR/<path>.png and OUT_DIR/<path>@2x.png. A picture is drawn
// again only when it is missing or older than its SVG, a part it names, or this program, so an
// unchanged source costs a look at two dates. E2D_RASTER_JOBS sets the threads (default: one a core).
// Every picture written goes through a file beside it and a rename, so a build cut short leaves
// no half picture that looks new. STAMP is touched when all is done.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/rasterise/Rasterise.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    std::string svg, out, out2x;
};

long long mtimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// Draws one picture when it is out of date; false with a line on stderr when it cannot be drawn.
bool update(const Picture& p, const std::string& partsDir, long long toolTime, std::atomic<int>& drawn) {
    std::string svg, expanded, why;
    std::vector<std::string> parts;
    if (!readText(p.svg, svg) || !rasterise::expandParts(svg, partsDir, expanded, parts, why)) {
        std::fprintf(stderr, "rasterise: %s: %s\n", p.svg.c_str(), why.empty() ? "unreadable" : why.c_str());
        return false;
    }
    long long newest = std::max(mtimeOf(p.svg), toolTime);
    for (const std::string& part : parts) newest = std::max(newest, mtimeOf(part));
    const long long done = std::min(mtimeOf(p.out), mtimeOf(p.out2x));
    if (done >= 0 && done >= newest) return true;
    for (const auto& [zoom, out] : {std::pair<double, std::string>{1.0, p.out}, {2.0, p.out2x}}) {
        std::vector<unsigned char> png;
        int w = 0, h = 0;
        if (!rasterise::drawPng(expanded, zoom, png, w, h, why) || !writeWhole(out, png)) {
            std::fprintf(stderr, "rasterise: %s at %gx: %s\n", p.svg.c_str(), zoom,
                         why.empty() ? "cannot be written" : why.c_str());
            return false;
        }
    }
    ++drawn;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ART_DIR PARTS_DIR OUT_DIR STAMP\n", argv[0]);
        return 2;
    }
    const std::string art = fs::path(argv[1]).lexically_normal().string(), parts = argv[2], outDir = argv[3];
    std::vector<Picture> pictures;
    for (auto it = fs::recursive_directory_iterator(art); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && !name.empty() && name[0] == '_') {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->path().extension() != ".svg" || name[0] == '_') continue;
        std::string rel = fs::relative(it->path(), art).generic_string();
        rel.erase(rel.size() - 4);
        pictures.push_back(
            {it->path().string(), outDir + "/" + rel + ".png", outDir + "/" + rel + "@2x.png"});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.svg < b.svg; });

    const long long toolTime = std::max(0LL, mtimeOf("/proc/self/exe"));
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    if (const char* env = std::getenv("E2D_RASTER_JOBS"))
        jobs = static_cast<unsigned>(std::max(1, std::atoi(env)));

    // Pictures with text go first, on this thread alone: the font machinery is set up once, here.
    std::atomic<int> drawn{0};
    std::atomic<bool> ok{true};
    std::vector<const Picture*> plain;
    for (const Picture& p : pictures) {
        std::string svg;
        if (readText(p.svg, svg) && svg.find("<text") != std::string::npos) {
            if (!update(p, parts, toolTime, drawn)) ok = false;
        } else {
            plain.push_back(&p);
        }
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < plain.size();)
            if (!update(*plain[i], parts, toolTime, drawn)) ok = false;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    std::printf("rasterise: %d of %zu pictures drawn\n", drawn.load(), pictures.size());
    if (!ok) return 1;
    std::ofstream(argv[4], std::ios::trunc) << drawn.load() << "\n";
    return 0;
}
