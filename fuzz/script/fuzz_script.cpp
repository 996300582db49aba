// The headless host's script of timed input.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "hosts/headless/Script.h"

E2D_FUZZ_TARGET(script) {
    using e2d::host::Script;
    Script script = Script::parse(e2d::fuzz::text(data, size));
    for (const Script::Event& event : script.events()) (void)event.name.size();
    e2d::fuzz::endInput();
}
