// The photo's file name as the shell gives it: any bytes. A name the pop-up takes must name a file
// right inside the writable folder, whatever the bytes.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "menus/PhotoForm.h"

E2D_FUZZ_TARGET(photoname) {
    namespace fs = std::filesystem;
    const std::string name = e2d::fuzz::text(data, size);
    if (!PhotoForm::isPlainFileName(name)) return;
    const fs::path folder = fs::path("/writable");
    const fs::path full = (folder / name).lexically_normal();
    if (full.parent_path() != folder || full.filename() != fs::path(name)) std::abort();
}
